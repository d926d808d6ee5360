#include "SpinEdit.h"

#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace {

// What a screen reader sees of the spin edit: its value and range as the
// control shows and enforces them, and the two arrows as actions. A value set
// from there takes the path of the program's own SetValue, so it is clamped,
// fires OnChange and reaches the settings like any other change.
class TAccessibleSpinEdit : public QAccessibleWidget,
                            public QAccessibleValueInterface,
                            public QAccessibleTextInterface {
public:
    explicit TAccessibleSpinEdit(TSpinEdit* edit) : QAccessibleWidget(edit, QAccessible::SpinBox) {}

    TSpinEdit* edit() const { return static_cast<TSpinEdit*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text as typed, with its caret and selection, for a screen reader
    // that follows typing. Qt gives the inner line edit of a spin box no
    // interface of its own. The text is a number: every boundary but a
    // character's is the whole text.
    int characterCount() const override { return static_cast<int>(typed()->text().size()); }
    QString text(int start, int end) const override
    {
        if (end < 0 || end > characterCount())
            end = characterCount();
        start = std::clamp(start, 0, end);
        return typed()->text().mid(start, end - start);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        if (type != QAccessible::CharBoundary)
            return Piece(0, characterCount(), start, end);
        return Piece(offset, offset + 1, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        if (type != QAccessible::CharBoundary)
            return Piece(0, 0, start, end);
        return Piece(offset - 1, offset, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        if (type != QAccessible::CharBoundary)
            return Piece(characterCount(), characterCount(), start, end);
        return Piece(offset + 1, offset + 2, start, end);
    }
    int cursorPosition() const override { return typed()->cursorPosition(); }
    void setCursorPosition(int position) override { typed()->setCursorPosition(position); }
    int selectionCount() const override { return typed()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index == 0 && typed()->hasSelectedText()) {
            *start = typed()->selectionStart();
            *end = *start + static_cast<int>(typed()->selectedText().size());
        }
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void setSelection(int, int start, int end) override { typed()->setSelection(start, end - start); }
    void removeSelection(int) override { typed()->deselect(); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return edit()->Text();
        return QAccessibleWidget::text(type);
    }

    QVariant currentValue() const override { return edit()->Value(); }
    void setCurrentValue(const QVariant& value) override
    {
        if (edit()->isEnabled() && !edit()->isReadOnly())
            edit()->SetValue(value.toInt());
    }
    // A range of one value stands for an edit without bounds.
    QVariant minimumValue() const override
    {
        if (edit()->MinValue() == edit()->MaxValue())
            return std::numeric_limits<int>::min();
        return std::min(edit()->MinValue(), edit()->MaxValue());
    }
    QVariant maximumValue() const override
    {
        if (edit()->MinValue() == edit()->MaxValue())
            return std::numeric_limits<int>::max();
        return std::max(edit()->MinValue(), edit()->MaxValue());
    }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override
    {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (!edit()->isEnabled() || edit()->isReadOnly())
            return;
        if (name == increaseAction())
            edit()->stepBy(1);
        else if (name == decreaseAction())
            edit()->stepBy(-1);
        else
            QAccessibleWidget::doAction(name);
    }

    // Qt names a control in a group box after the box; the spin edit's name
    // stands on the radio button beside it.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        QWidget* label = edit()->AccessibleLabel();
        if (!label || !(match & QAccessible::Label))
            return found;
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [](const auto& relation) { return relation.second == QAccessible::Label; }),
                    found.end());
        found.prepend({QAccessible::queryAccessibleInterface(label), QAccessible::Label});
        return found;
    }

private:
    QLineEdit* typed() const { return edit()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly); }

    // The text from `from` to `to`, kept within the text.
    QString Piece(int from, int to, int* start, int* end) const
    {
        *start = std::clamp(from, 0, characterCount());
        *end = std::clamp(to, *start, characterCount());
        return text(*start, *end);
    }
};

QAccessibleInterface* SpinEditAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(TSpinEdit::staticMetaObject.className()))
        return new TAccessibleSpinEdit(static_cast<TSpinEdit*>(object));
    return nullptr;
}

} // namespace

TSpinEdit::TSpinEdit(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(SpinEditAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setAccelerated(true);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::OnChange);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (!QAccessible::isActive())
            return;
        QAccessibleValueChangeEvent changed(this, Value());
        QAccessible::updateAccessibility(&changed);
    });
    SetValue(0);
}

void TSpinEdit::SetAccessibleLabel(QAbstractButton* label)
{
    FAccessibleLabel = label;
    SetAccessibleLabelFor(label, this);
}

int TSpinEdit::Clamped(int value) const
{
    if (FMinValue == FMaxValue)
        return value;
    return std::clamp(value, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
}

int TSpinEdit::Value() const
{
    bool ok = false;
    const int value = Text().toInt(&ok, 10);
    return ok ? value : FMinValue;
}

void TSpinEdit::SetValue(int value)
{
    SetText(QString::number(Clamped(value)));
}

QString TSpinEdit::Text() const
{
    return lineEdit()->text();
}

void TSpinEdit::SetText(const QString& text)
{
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void TSpinEdit::stepBy(int steps)
{
    const long long next = static_cast<long long>(Value()) + steps;
    const long long bounded = std::clamp<long long>(next, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max());
    SetValue(static_cast<int>(bounded));
    selectAll();
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    if (FMinValue == FMaxValue)
        return StepUpEnabled | StepDownEnabled;
    const int value = Value();
    StepEnabled enabled = StepNone;
    if (value < FMaxValue)
        enabled |= StepUpEnabled;
    if (value > FMinValue)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State TSpinEdit::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    // Digits with an optional sign, and nothing that would not fit an int:
    // letters and a number too long to read are refused as they are typed or
    // pasted. A value outside the range is allowed; it is clamped when the
    // focus leaves, or by whoever reads it.
    qsizetype digitsFrom = 0;
    if (!input.isEmpty() && (input.front() == u'+' || input.front() == u'-'))
        digitsFrom = 1;
    for (qsizetype i = digitsFrom; i < input.size(); ++i) {
        if (input[i] < u'0' || input[i] > u'9')
            return QValidator::Invalid;
    }
    if (input.size() == digitsFrom)
        return QValidator::Intermediate;
    bool ok = false;
    input.toInt(&ok, 10);
    return ok ? QValidator::Acceptable : QValidator::Invalid;
}

void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event);
    // Switching to another window or opening a menu does not leave the
    // control; only moving the focus elsewhere in the window does.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    SetValue(Value());
}
