/*
 * Checks how SetControlsEnabled treats each kind of widget: plain containers keep their own state
 * and pass the change to their contents, editors also change their background, text edits turn
 * read-only, and group boxes grey their caption as well. The tests switch a widget off, look at
 * it, then switch it on again to see that the change is undone. OwnDisabled separates a widget
 * that was switched off itself from one that is merely inside a disabled parent.
 */
#include "ControlsEnabled.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Whether the widget itself was switched off, apart from what its parents do.
bool OwnDisabled(const QWidget* widget)
{
    // isEnabled() would not do here, since it is also false when only a parent is disabled; Qt
    // sets this attribute on the widget that was disabled explicitly.
    return widget->testAttribute(Qt::WA_ForceDisabled);
}

// A frame subclass must still count as a container, although QLabel, which derives from QFrame
// too, is handled as a control.
class TOwnPanel : public QFrame {
public:
    using QFrame::QFrame;
};

TEST(SetControlsEnabled, ContainersKeepTheirStateWhileTheirContentsChange)
{
    QWidget window;
    auto* tabs = new QTabWidget(&window);
    auto* page = new QWidget;
    // addTab gives the parentless page a parent inside the tab widget, which makes the button on
    // it a descendant of the window.
    tabs->addTab(page, "page");
    auto* onPage = new QPushButton("on page", page);
    auto* panel = new QFrame(&window);
    auto* inPanel = new QCheckBox("in panel", panel);
    auto* ownPanel = new TOwnPanel(&window);
    auto* inOwnPanel = new QPushButton("in own panel", ownPanel);
    auto* label = new QLabel("a label is a frame too", &window);
    // The dialog is a child of the panel in the object tree, yet a window of its own, so a plain
    // walk over the children would reach it.
    auto* ownedDialog = new QDialog(panel);

    SetControlsEnabled(&window, false);
    EXPECT_FALSE(OwnDisabled(&window));
    EXPECT_FALSE(OwnDisabled(tabs));
    EXPECT_FALSE(OwnDisabled(panel));
    EXPECT_FALSE(OwnDisabled(ownPanel));
    EXPECT_TRUE(OwnDisabled(onPage));
    EXPECT_TRUE(OwnDisabled(inPanel));
    EXPECT_TRUE(OwnDisabled(inOwnPanel));
    EXPECT_TRUE(OwnDisabled(label));
    EXPECT_FALSE(OwnDisabled(ownedDialog)) << "another window is not part of the control";

    SetControlsEnabled(&window, true);
    // isEnabled() is the stricter check on the way back: it also fails if an ancestor was left
    // disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{onPage, inPanel, inOwnPanel, label})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
}

TEST(SetControlsEnabled, EditorsTurnTheirBackgroundAndKeepTheirInsides)
{
    QWidget window;
    QWidget* editors[] = {new QLineEdit(&window), new QSpinBox(&window), new QDateTimeEdit(&window),
                          new QComboBox(&window)};
    for (QWidget* editor : editors) {
        SCOPED_TRACE(editor->metaObject()->className());
        SetControlsEnabled(editor, false);
        EXPECT_FALSE(editor->isEnabled());
        EXPECT_EQ(editor->palette().color(QPalette::Disabled, QPalette::Base), clBtnFace());
        // The active colours must change too; setting only the disabled group of the palette would
        // fail here.
        EXPECT_EQ(editor->palette().color(QPalette::Active, QPalette::Base), clBtnFace());
        // Composite editors, such as a spin box with its line edit, hold inner widgets. These may
        // be disabled through the editor but not individually.
        for (QWidget* inside : editor->findChildren<QWidget*>())
            EXPECT_FALSE(OwnDisabled(inside)) << inside->metaObject()->className();

        SetControlsEnabled(editor, true);
        EXPECT_TRUE(editor->isEnabled());
        EXPECT_EQ(editor->palette().color(QPalette::Active, QPalette::Base), clWindow());
    }
}

TEST(SetControlsEnabled, TextEditTurnsReadOnlyInsteadOfDisabled)
{
    QTextEdit edit;
    SetControlsEnabled(&edit, false);
    // A read-only text edit that stays enabled can still be scrolled and its text selected.
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base), clBtnFace());
    SetControlsEnabled(&edit, true);
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base), clWindow());
}

TEST(SetControlsEnabled, GroupBoxGreysItsCaptionAndDisablesItsContents)
{
    QWidget window;
    auto& box = *new QGroupBox("group", &window);
    auto* inside = new QCheckBox("inside", &box);
    auto* edit = new QTextEdit(&box);
    const QColor normal = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
    // The caption's expected grey is the application's disabled text colour, looked for below in
    // the box's active group.
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);

    SetControlsEnabled(&box, false);
    // Unlike a plain panel, the group box is switched off itself, along with its contents.
    EXPECT_TRUE(OwnDisabled(&box));
    EXPECT_TRUE(OwnDisabled(inside));
    EXPECT_TRUE(edit->isReadOnly());
    // The text edit inside keeps to its read-only rule: it is disabled only through the box.
    EXPECT_FALSE(OwnDisabled(edit));
    EXPECT_EQ(box.palette().color(QPalette::Active, QPalette::WindowText), grey);

    SetControlsEnabled(&box, true);
    EXPECT_TRUE(inside->isEnabled());
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(box.palette().color(QPalette::Active, QPalette::WindowText), normal);
}

TEST(SetControlsEnabled, PlainButtonAndNull)
{
    QWidget window;
    auto& button = *new QPushButton("OK", &window);
    SetControlsEnabled(&button, false);
    EXPECT_FALSE(button.isEnabled());
    SetControlsEnabled(&button, true);
    EXPECT_TRUE(button.isEnabled());
    // There is nothing to compare for null; the test passes if the call returns.
    SetControlsEnabled(nullptr, true);
}

} // namespace
