/*
 * Checks what the program's windows tell assistive technology: roles, names, label relations,
 * values, states and actions, asked of Qt's accessibility interfaces in the test's own process.
 * The tests show a real window, fetch the interface of a control by its object name, and compare
 * it with the widget or with fixed expectations. Several also act through the interface and then
 * look at the widget, its signals or the settings, so that an action which changes just the
 * accessible view would fail.
 */
#include "About.h"
#include "DesignLayout.h"
#include "KorimboIniFile.h"
#include "MainWindow.h"
#include "Options.h"
#include "RandomGenerator.h"
#include "SettingsFixtures.h"
#include "SpinEdit.h"
#include "VelURLLabel.h"

#include "NamedControl.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Qt's own view of the windows, as its AT-SPI bridge hands it to screen
// readers; the AT-SPI test walks the same tree from outside.
QAccessibleInterface* Accessible(QObject* object)
{
    // The failed expectation names the object but does not end the test, and the null is still
    // returned. A caller that wants to stop there has to assert on the result itself.
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(found, nullptr) << object->objectName().toStdString();
    return found;
}

// The direction is easy to mix up: with Label the result is the objects that name `of`, with
// Labelled the objects that `of` names. A caption therefore has Labelled targets, and the control
// beside it has Label targets.
QList<QObject*> Targets(QAccessibleInterface* of, QAccessible::Relation relation)
{
    QList<QObject*> targets;
    for (const auto& [target, kind] : of->relations(relation))
        targets << target->object();
    return targets;
}

// Object names rather than accessible names, in the order of the accessible tree, so a caption can
// change without upsetting the checks on which controls are present.
QStringList ChildNames(QAccessibleInterface* parent)
{
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i)
        names << parent->child(i)->object()->objectName();
    return names;
}

class AccessibilityTest : public WindowTest {
protected:
    template <typename T> static T* Control(QWidget* window, const char* name)
    {
        return NamedControl<T>(*window, name);
    }
};

// The steps build on each other: the value starts at 128, the loop of cases leaves it at 1, and
// the stepping goes on from there. A case added or moved shifts the later expectations.
TEST_F(AccessibilityTest, SpinEditsShowTheirValueAndRangeAndTakeValuesAsTheProgramDoes)
{
    TfrmKorimbo window;
    window.show();
    auto* strength = Control<TSpinEdit>(&window, "seStrength");
    QAccessibleInterface* edit = Accessible(strength);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->role(), QAccessible::SpinBox);
    EXPECT_EQ(edit->text(QAccessible::Name), QStringLiteral("Strength:"));
    QAccessibleValueInterface* value = edit->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 128);
    EXPECT_EQ(value->minimumValue().toInt(), 1);
    EXPECT_EQ(value->maximumValue().toInt(), 8192);
    EXPECT_EQ(edit->text(QAccessible::Value), QStringLiteral("128"));
    // The typed text, for a screen reader that follows the caret.
    ASSERT_NE(edit->textInterface(), nullptr);
    // The end offset -1 stands for the end of the text, so this asks for the whole of it.
    EXPECT_EQ(edit->textInterface()->text(0, -1), QStringLiteral("128"));

    // Set from outside as if typed: clamped, shown, announced as a change
    // and stored in the settings.
    QSignalSpy changes(strength, &TSpinEdit::OnChange);
    struct Case {
        int set;
        int shown;
    };
    // From 128 the values shown are 200, 8192, 1 and 1 again. The last case has to follow one that
    // already ends at the minimum, or the count of changes after the loop would be 4.
    for (const Case& c : {Case{200, 200}, Case{9000, 8192}, Case{0, 1}, Case{-5, 1}}) {
        value->setCurrentValue(c.set);
        EXPECT_EQ(strength->Text(), QString::number(c.shown)) << c.set;
        EXPECT_EQ(value->currentValue().toInt(), c.shown);
        EXPECT_EQ(window.Settings->PasswordStrength, c.shown);
    }
    EXPECT_EQ(changes.count(), 3) << "-5 shows the 1 already shown";

    QAccessibleActionInterface* actions = edit->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));
    // Two steps up from the 1 left by the loop give 3, and the step down then gives 2.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(strength->Value(), 3);
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(strength->Value(), 2);
    EXPECT_EQ(window.Settings->PasswordStrength, 2);
    // Puts the value at its maximum first, so the step up has nowhere to go.
    value->setCurrentValue(8192);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(strength->Value(), 8192) << "stepping stops at the maximum";

    // The length's maximum follows the character set, as the arrows do.
    QAccessibleInterface* length = Accessible(Control<TSpinEdit>(&window, "seLength"));
    EXPECT_EQ(length->valueInterface()->maximumValue().toInt(), 1246);
}

// Looks at the main window from the top down: the frame itself, which children it offers and which
// it leaves out, then how captions and controls refer to each other.
TEST_F(AccessibilityTest, MainWindowIsAFrameOfTheControlsTheUserCanSee)
{
    TfrmKorimbo window;
    window.show();
    QAccessibleInterface* frame = Accessible(&window);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name), QStringLiteral("Korimbo"));
    const QStringList children = ChildNames(frame);
    EXPECT_FALSE(children.contains(QStringLiteral("pbTest")));
    EXPECT_FALSE(children.contains(QStringLiteral("rePrint")));
    for (const char* shown : {"GroupBox2", "pbGeneratePassword", "edPassword", "reReport", "Button1"})
        EXPECT_TRUE(children.contains(QString::fromLatin1(shown))) << shown;
    // A child's index and its position have to agree both ways, as a reader that moves to a
    // sibling goes through the parent by index.
    for (int i = 0; i < frame->childCount(); ++i)
        EXPECT_EQ(frame->indexOfChild(frame->child(i)), i);

    // Each spin edit is named by the radio button beside it, not by the
    // group box around both; each label names the control its accelerator
    // reaches.
    for (const auto& [edit, radio] : {std::pair{"seStrength", "rbSizeByStrength"}, std::pair{"seLength", "rbSizeByLength"}}) {
        // The whole list is compared, so a second label, such as the group box, would fail as well
        // as a missing one.
        EXPECT_EQ(Targets(Accessible(Control<QWidget>(&window, edit)), QAccessible::Label),
                  QList<QObject*>({Control<QRadioButton>(&window, radio)}))
            << edit;
        // The radio button names the spin edit in turn, and stays the radio
        // button it was.
        QAccessibleInterface* button = Accessible(Control<QRadioButton>(&window, radio));
        EXPECT_EQ(Targets(button, QAccessible::Labelled), QList<QObject*>({Control<QWidget>(&window, edit)})) << radio;
        EXPECT_EQ(button->role(), QAccessible::RadioButton);
        EXPECT_EQ(button->text(QAccessible::Name), WithoutAccelerators(Control<QRadioButton>(&window, radio)->text()));
        EXPECT_TRUE(button->state().checkable);
        // The state's flags are one-bit integer fields; the cast makes this a comparison of two
        // bools.
        EXPECT_EQ(bool(button->state().checked), Control<QRadioButton>(&window, radio)->isChecked());
    }
    QAccessibleInterface* byLength = Accessible(Control<QRadioButton>(&window, "rbSizeByLength"));
    ASSERT_NE(byLength->actionInterface(), nullptr);
    // Goes through the accessible action instead of setChecked, and the setting checked below
    // shows that the window took the choice in.
    byLength->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(byLength->state().checked);
    EXPECT_TRUE(window.Settings->TargetPasswordByLength) << "chosen as by a click";
    for (const auto& [label, control] : {std::pair{"Label1", "edPassword"}, std::pair{"Label4", "reReport"},
                                         std::pair{"Label5", "edEstPassEntropy"}}) {
        QAccessibleInterface* caption = Accessible(Control<QLabel>(&window, label));
        EXPECT_EQ(Targets(caption, QAccessible::Labelled), QList<QObject*>({Control<QWidget>(&window, control)}))
            << label;
        EXPECT_TRUE(Targets(caption, QAccessible::Label).isEmpty()) << label;
        // Looks at the first label alone, so a control may have more. On an empty list value(0)
        // gives a null pointer, which fails the comparison instead of reading past the end.
        EXPECT_EQ(Targets(Accessible(Control<QWidget>(&window, control)), QAccessible::Label).value(0),
                  Control<QLabel>(&window, label))
            << control;
    }
    EXPECT_EQ(Accessible(Control<QLabel>(&window, "Label1"))->text(QAccessible::Name), QStringLiteral("Password:"));
}

TEST_F(AccessibilityTest, OptionsLabelsNameTheirControlsAndTheSelectedTabSaysSo)
{
    // Declared before the dialog, which keeps a bare pointer to it, so that the settings are
    // destroyed after the dialog. The pointer is assigned before show(), because the dialog loads
    // its controls from there when shown.
    TKorimboSettings settings = SettingsFromMissingFile();
    TfrmOptions options;
    options.Settings = &settings;
    options.show();
    // Inside group boxes too, a label is named by nothing and names its
    // control.
    for (const auto& [label, control] : {std::pair{"Label1", "edPunctuationSet"},
                                         std::pair{"Label2", "rbMandatoryOneFromEachSelected"}}) {
        QAccessibleInterface* caption = Accessible(Control<QLabel>(&options, label));
        EXPECT_EQ(Targets(caption, QAccessible::Labelled), QList<QObject*>({Control<QWidget>(&options, control)}))
            << label;
        EXPECT_TRUE(Targets(caption, QAccessible::Label).isEmpty()) << label;
    }

    auto* pages = Control<QTabWidget>(&options, "pcOptions");
    // A page is named by the caption of its tab, which tells a reader where it is once the focus
    // has moved inside the page.
    for (int page = 0; page < pages->count(); ++page)
        EXPECT_EQ(Accessible(pages->widget(page))->text(QAccessible::Name), pages->tabText(page));
    QAccessibleInterface* tabBar = Accessible(pages->tabBar());
    ASSERT_NE(tabBar, nullptr);
    EXPECT_EQ(tabBar->role(), QAccessible::PageTabList);
    // Goes to the second tab and then back to the first, so the selected state is seen both to
    // arrive at a tab and to leave it, whichever page was open at the start.
    for (const int current : {1, 0}) {
        pages->setCurrentIndex(current);
        int tabs = 0;
        for (int i = 0; i < tabBar->childCount(); ++i) {
            QAccessibleInterface* tab = tabBar->child(i);
            // The tab bar can have children that are not tabs, such as its scroll buttons. They
            // are passed over, so `tabs`, not `i`, is the index that matches the page control's.
            if (tab->role() != QAccessible::PageTab)
                continue;
            SCOPED_TRACE(tab->text(QAccessible::Name).toStdString());
            EXPECT_EQ(tab->text(QAccessible::Name), pages->tabText(tabs));
            EXPECT_TRUE(tab->state().selectable);
            EXPECT_EQ(bool(tab->state().selected), tabs == current);
            ++tabs;
        }
        // Without this count the loop would pass even if the bar offered no tabs at all.
        EXPECT_EQ(tabs, pages->count());
    }
}

// Covers the two parts of the box that a picture or a colour alone would explain to a sighted
// user: the icon needs a name, and the label has to present itself as a link that can be pressed.
TEST_F(AccessibilityTest, AboutBoxLinkIsALinkThatOpensThePageAndTheIconIsNamed)
{
    TfrmAbout about;
    about.show();
    QAccessibleInterface* box = Accessible(&about);
    EXPECT_EQ(box->role(), QAccessible::Dialog);
    EXPECT_FALSE(ChildNames(box).contains(QStringLiteral("lblBeta")));
    EXPECT_TRUE(ChildNames(box).contains(QStringLiteral("VelURLLabel1")));

    QAccessibleInterface* icon = Accessible(Control<QLabel>(&about, "Image1"));
    EXPECT_EQ(icon->role(), QAccessible::Graphic);
    EXPECT_FALSE(icon->text(QAccessible::Name).isEmpty());

    auto* label = Control<TVelURLLabel>(&about, "VelURLLabel1");
    QAccessibleInterface* link = Accessible(label);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), label->text());
    ASSERT_NE(link->actionInterface(), nullptr);
    // Comparing the full list shows that pressing is the one action offered.
    EXPECT_EQ(link->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    const QString homepage = label->URL();
    const QString scheme = QUrl(homepage).scheme();
    UrlRecorder recorder;
    // Takes over the scheme of the label's own address before the press, so the page goes to the
    // recorder and no browser starts. The handler is removed again right after the press, while
    // the recorder still exists, since Qt keeps a pointer to it.
    QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    QSignalSpy clicks(label, &TVelURLLabel::clicked);
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QDesktopServices::unsetUrlHandler(scheme);
    // One press has to give one click and one opened page; a link that handled the press twice
    // would show up in either check.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(recorder.opened, QList<QUrl>({QUrl(homepage)}));
}

TEST_F(AccessibilityTest, MouseAreaSaysWhatItIsForAndWhatToDo)
{
    auto dialog = std::make_unique<TRandomGenerator_F>();
    // Set before the showing; the progress bar's maximum of 64 further down is this number.
    dialog->BitsRequired = 64;
    dialog->show();
    QAccessibleInterface* area = Accessible(dialog->findChild<QWidget*>("MouseRNG"));
    EXPECT_EQ(area->role(), QAccessible::Canvas);
    EXPECT_FALSE(area->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(area->text(QAccessible::Description).contains(QStringLiteral("mouse")));

    QAccessibleInterface* progress = Accessible(dialog->findChild<QWidget*>("prbBitsCollected"));
    EXPECT_EQ(progress->role(), QAccessible::ProgressBar);
    EXPECT_EQ(progress->text(QAccessible::Name), QStringLiteral("Bits generated"));
    ASSERT_NE(progress->valueInterface(), nullptr);
    EXPECT_EQ(progress->valueInterface()->currentValue().toInt(), 0);
    EXPECT_EQ(progress->valueInterface()->maximumValue().toInt(), 64);
    // Hands the dialog one generated byte directly, with no mouse movement. A byte counts as eight
    // bits, so the bar goes from 0 to 8 of 64.
    dialog->MouseRNGByteGenerated(nullptr, 0x5A);
    EXPECT_EQ(progress->valueInterface()->currentValue().toInt(), 8);
}

} // namespace
