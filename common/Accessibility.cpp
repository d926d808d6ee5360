#include "Accessibility.h"

#include "DesignLayout.h"
#include "VelURLLabel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QObject>
#include <QKeySequence>
#include <QPointer>
#include <QRadioButton>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

#include <vector>

namespace {

// Fixed-pitch families whose zero is slashed or dotted and whose 1, l and I
// and brackets differ plainly; the first is Debian's own fixed-pitch face.
const QStringList& DistinctFixedFamilies()
{
    static const QStringList families = {
        QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Bitstream Vera Sans Mono"),
        QStringLiteral("Hack"),             QStringLiteral("Source Code Pro"),
        QStringLiteral("Fira Mono"),        QStringLiteral("Fira Code"),
        QStringLiteral("JetBrains Mono"),   QStringLiteral("Cascadia Mono"),
        QStringLiteral("Cascadia Code"),    QStringLiteral("Consolas"),
        QStringLiteral("Menlo"),            QStringLiteral("Ubuntu Mono"),
        QStringLiteral("Inconsolata"),
    };
    return families;
}

class TLabelAcceleratorFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A label registers only its own accelerator, so every shortcut
        // event it receives is that one.
        if (event->type() != QEvent::Shortcut)
            return false;
        auto* label = qobject_cast<QLabel*>(watched);
        QWidget* buddy = label ? label->buddy() : nullptr;
        if (!buddy)
            return false;
        if (buddy->focusPolicy() != Qt::NoFocus)
            buddy->setFocus(Qt::ShortcutFocusReason);
        label->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        return true;
    }
};

constexpr char NeverShownProperty[] = "korimboNeverShown";
constexpr char LabelForProperty[] = "korimboLabelFor";

bool NeverShown(const QWidget* control)
{
    return control->property(NeverShownProperty).toBool();
}

// A window as assistive technology sees it: its role, and the children the
// user can ever see. Qt lists hidden children too, only marked invisible.
class TAccessibleForm : public QAccessibleWidget {
public:
    TAccessibleForm(QWidget* form, QAccessible::Role role) : QAccessibleWidget(form, role) {}

    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = Children();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return static_cast<int>(Children().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> Children() const
    {
        // The same children Qt's own interface lists, less the never shown.
        QList<QWidget*> children;
        const int count = QAccessibleWidget::childCount();
        for (int i = 0; i < count; ++i) {
            QAccessibleInterface* child = QAccessibleWidget::child(i);
            QObject* object = child ? child->object() : nullptr;
            if (object && object->isWidgetType() && !NeverShown(static_cast<QWidget*>(object)))
                children << static_cast<QWidget*>(object);
        }
        return children;
    }
};

// A label with a focus control: it names that control. Qt would also have
// it named by the group box around it, which is announced instead of the
// control the label's accelerator reaches.
class TAccessibleCaption : public QAccessibleWidget {
public:
    explicit TAccessibleCaption(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text type) const override
    {
        const auto* label = static_cast<QLabel*>(widget());
        if (type == QAccessible::Name && label->accessibleName().isEmpty())
            return WithoutAccelerators(label->text());
        return QAccessibleWidget::text(type);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found;
        QWidget* buddy = static_cast<QLabel*>(widget())->buddy();
        if (buddy && (match & QAccessible::Labelled))
            found.append({QAccessible::queryAccessibleInterface(buddy), QAccessible::Labelled});
        return found;
    }
};

// A group box names the controls that it is the label of by Qt's rules and
// that have no label of their own, and no others: a spin edit named by its
// radio button or a label naming its control belongs to the group only as a
// child, or the box would be read out in place of their own captions.
class TAccessibleGroup : public QAccessibleWidget {
public:
    explicit TAccessibleGroup(QGroupBox* group) : QAccessibleWidget(group, QAccessible::Grouping) {}

    QString text(QAccessible::Text type) const override
    {
        const auto* group = static_cast<QGroupBox*>(widget());
        if (type == QAccessible::Name && group->accessibleName().isEmpty())
            return WithoutAccelerators(group->title());
        return QAccessibleWidget::text(type);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        if (!(match & QAccessible::Labelled))
            return found;
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* member = child(i);
            if (!member)
                continue;
            for (const auto& [target, kind] : member->relations(QAccessible::Label)) {
                if (target->object() == widget()) {
                    found.append({member, QAccessible::Labelled});
                    break;
                }
            }
        }
        return found;
    }
};

// A radio button or check box whose caption names another control: the
// button as Qt shows it, and the label of that control.
class TAccessibleCaptionButton : public QAccessibleWidget {
public:
    explicit TAccessibleCaptionButton(QAbstractButton* button)
        : QAccessibleWidget(button, qobject_cast<QRadioButton*>(button) ? QAccessible::RadioButton
                                                                          : QAccessible::CheckBox)
    {
    }

    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name && button()->accessibleName().isEmpty())
            return WithoutAccelerators(button()->text());
        if (type == QAccessible::Accelerator) {
            const QKeySequence key = QKeySequence::mnemonic(button()->text());
            return key.toString(QKeySequence::NativeText);
        }
        return QAccessibleWidget::text(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }
    QStringList actionNames() const override
    {
        if (!button()->isEnabled())
            return {};
        return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name == toggleAction() && button()->isEnabled())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        auto* control = qobject_cast<QWidget*>(button()->property(LabelForProperty).value<QObject*>());
        if (control && (match & QAccessible::Labelled))
            found.append({QAccessible::queryAccessibleInterface(control), QAccessible::Labelled});
        return found;
    }
};

// The hyperlink label is a link: its one action opens the page, as a click
// does.
class TAccessibleLink : public QAccessibleWidget {
public:
    explicit TAccessibleLink(TVelURLLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    TVelURLLabel* link() const { return static_cast<TVelURLLabel*>(widget()); }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name && link()->accessibleName().isEmpty())
            return link()->text();
        if (type == QAccessible::Value)
            return link()->URL();
        return QAccessibleWidget::text(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && link()->isEnabled())
            link()->Click();
    }
};

// One tab of a tab bar. Qt's own tabs do not say which of them is selected.
class TAccessibleTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TAccessibleTab(QTabBar* bar, int index) : FBar(bar), FIndex(index) {}

    int Index() const { return FIndex; }

    bool isValid() const override { return FBar && FIndex < FBar->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FBar ? FBar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FBar); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text type) const override
    {
        if (!isValid())
            return {};
        if (type == QAccessible::Name)
            return WithoutAccelerators(FBar->tabText(FIndex));
        if (type == QAccessible::Description)
            return FBar->tabToolTip(FIndex);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = FBar->tabRect(FIndex);
        return QRect(FBar->mapToGlobal(tab.topLeft()), tab.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.selectable = true;
        state.selected = FIndex == FBar->currentIndex();
        state.focusable = FBar->focusPolicy() != Qt::NoFocus;
        state.focused = state.selected && FBar->hasFocus();
        state.disabled = !FBar->isEnabled() || !FBar->isTabEnabled(FIndex);
        state.invisible = !FBar->isVisible() || !FBar->isTabVisible(FIndex);
        state.offscreen = !FBar->rect().intersects(FBar->tabRect(FIndex));
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid() && FBar->isTabEnabled(FIndex))
            FBar->setCurrentIndex(FIndex);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> FBar;
    int FIndex;
};

class TAccessibleTabBar : public QAccessibleWidget {
public:
    explicit TAccessibleTabBar(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TAccessibleTabBar() override
    {
        for (const QAccessible::Id id : std::as_const(FTabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }

    int childCount() const override { return bar()->count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= bar()->count())
            return nullptr;
        if (const auto known = FTabs.constFind(index); known != FTabs.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto* tab = new TAccessibleTab(bar(), index);
        FTabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = FTabs.constBegin(); it != FTabs.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const int index = bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
    }

private:
    mutable QHash<int, QAccessible::Id> FTabs;
};

// A list box of choices named by its caption. Qt names a combo box after its
// current item on Linux and leaves the caption to a relation; the program's
// lists say what they choose, and their item is their value.
class TAccessibleNamedComboBox : public QAccessibleWidget {
public:
    explicit TAccessibleNamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return static_cast<QComboBox*>(widget())->currentText();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("TVelURLLabel"))
        return new TAccessibleLink(static_cast<TVelURLLabel*>(widget));
    if (className == QLatin1String("QGroupBox") && !static_cast<QGroupBox*>(widget)->isCheckable())
        return new TAccessibleGroup(static_cast<QGroupBox*>(widget));
    if ((className == QLatin1String("QRadioButton") || className == QLatin1String("QCheckBox"))
        && widget->property(LabelForProperty).isValid())
        return new TAccessibleCaptionButton(static_cast<QAbstractButton*>(widget));
    if (className == QLatin1String("QTabBar"))
        return new TAccessibleTabBar(static_cast<QTabBar*>(widget));
    if (className == QLatin1String("QComboBox") && !widget->accessibleName().isEmpty())
        return new TAccessibleNamedComboBox(static_cast<QComboBox*>(widget));
    if (className == QLatin1String("QLabel") && static_cast<QLabel*>(widget)->buddy())
        return new TAccessibleCaption(static_cast<QLabel*>(widget));
    // A plain top-level window is a frame to assistive technology, not a
    // filler (popups and tool tips keep Qt's own view); dialogs keep their
    // role and lose their never-shown children.
    if (className == QLatin1String("QDialog"))
        return new TAccessibleForm(widget, QAccessible::Dialog);
    if (className == QLatin1String("QWidget") && widget->windowType() == Qt::Window)
        return new TAccessibleForm(widget, QAccessible::Window);
    return nullptr;
}

// Qt makes and keeps an interface for a control as soon as its caption is
// set, which for a form is before its labels have their focus controls; the
// one made then is dropped, so that the next question gets the one that
// knows them.
void ForgetAccessibleInterface(QObject* control)
{
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(control))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

TRgb ToRgb(const QColor& colour)
{
    const QRgb rgb = colour.rgb();
    return {static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
            static_cast<std::uint8_t>(qBlue(rgb))};
}

} // namespace

double ColourContrast(const QColor& a, const QColor& b)
{
    return ContrastRatio(ToRgb(a), ToRgb(b));
}

QColor ReadableColour(const QColor& wanted, const QColor& background, std::initializer_list<QColor> alternatives,
                      double minimum)
{
    std::vector<TRgb> offered;
    for (const QColor& alternative : alternatives)
        offered.push_back(ToRgb(alternative));
    const TRgb shown = ReadableOn(ToRgb(wanted), ToRgb(background), offered, minimum);
    return QColor(shown.Red, shown.Green, shown.Blue);
}

void InstallAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void SetAccessibleLabelFor(QAbstractButton* caption, QWidget* control)
{
    caption->setProperty(LabelForProperty, QVariant::fromValue(static_cast<QObject*>(control)));
    ForgetAccessibleInterface(caption);
}

void HideFromAssistiveTechnology(QWidget* control)
{
    control->setProperty(NeverShownProperty, true);
}

void LabelAcceleratorsMoveFocusOnly(QWidget* window)
{
    auto* filter = new TLabelAcceleratorFilter(window);
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy()) {
            label->installEventFilter(filter);
            ForgetAccessibleInterface(label);
        }
    }
}

QFont LegibleFixedFont(const QFont& windowFont)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Hinted and sized before its family is asked for: the font looked up
    // for that is then the one the field shows, not one more match at the
    // desktop's size on the way to the first paint.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (windowFont.pointSizeF() > 0) {
        if (font.pointSizeF() < windowFont.pointSizeF())
            font.setPointSizeF(windowFont.pointSizeF());
    } else if (QFontInfo(font).pixelSize() < QFontInfo(windowFont).pixelSize()) {
        font.setPixelSize(QFontInfo(windowFont).pixelSize());
    }
    if (!DistinctFixedFamilies().contains(QFontInfo(font).family())) {
        const QStringList installed = QFontDatabase::families();
        for (const QString& family : DistinctFixedFamilies()) {
            if (installed.contains(family)) {
                font.setFamily(family);
                break;
            }
        }
    }
    return font;
}
