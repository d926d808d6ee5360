/*
 * Tests the Alt+letter accelerators of the program's windows: two controls that can be seen
 * together must not share a letter, and a label's letter must only move the focus. AcceleratorsOf
 * gathers the keys of one window, and ShownTogether, which asks PageOf for each control's stack
 * and page, decides whether an equal key is a clash. The second test proves that the gathering
 * finds something, so that the first cannot pass on empty lists. The last test presses the keys
 * for real and so needs a shown and active window, which it gets from Activate.
 */
#include "About.h"
#include "KorimboIniFile.h"
#include "MainWindow.h"
#include "Options.h"
#include "DiceRolls.h"
#include "RandomGenerator.h"
#include "SettingsFixtures.h"

#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One caption's accelerator. A tab bar gives one entry per tab, all with the bar itself as the
// control, so the caption is what tells them apart in a failure message.
struct Accelerator {
    int key;
    QWidget* control;
    QString caption;
};

int AcceleratorKey(const QString& caption)
{
    // For "&Save" Qt gives the sequence Alt+S, and key() drops the Alt, leaving Qt::Key_S. A
    // caption without a mnemonic gives an empty sequence, which must not be indexed; it becomes 0,
    // which callers read as "none".
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    return mnemonic.isEmpty() ? 0 : mnemonic[0].key();
}

// Every caption of `window` whose accelerator Qt registers: buttons of all
// kinds, labels with a focus control, group box titles and tabs.
std::vector<Accelerator> AcceleratorsOf(QWidget* window)
{
    std::vector<Accelerator> found;
    const auto add = [&found](QWidget* control, const QString& caption) {
        if (const int key = AcceleratorKey(caption))
            found.push_back({key, control, caption});
    };
    // The search goes down through all levels, so it also meets dialogs owned by this window and
    // their controls. Those have another window() and are skipped, since their accelerators work
    // in a window of their own.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->window() != window)
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            add(control, button->text());
        else if (auto* label = qobject_cast<QLabel*>(control); label && label->buddy())
            add(control, label->text());
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            add(control, group->title());
        else if (auto* tabs = qobject_cast<QTabBar*>(control)) {
            // The tabs of one bar are all visible at once, and as they share one control
            // ShownTogether is true for them: two tabs with the same letter count as a clash.
            for (int i = 0; i < tabs->count(); ++i)
                add(control, tabs->tabText(i));
        }
    }
    return found;
}

// The page of a stack (the pages of a tab control) that holds `control`, if
// any: controls on different pages of one stack are never shown together, so
// one keystroke never reaches both.
std::pair<const QWidget*, const QWidget*> PageOf(const QWidget* control)
{
    // Climbs from the control to the first ancestor whose parent is a stack, so with nested stacks
    // the innermost one counts. The window itself ends the climb.
    for (const QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return {w->parentWidget(), w};
    }
    return {nullptr, nullptr};
}

// False only for two controls on different pages of the same stack. A control outside any stack
// has a null stack and so counts as shown with all others, as a button below the tabs is.
bool ShownTogether(const QWidget* a, const QWidget* b)
{
    const auto [stackA, pageA] = PageOf(a);
    const auto [stackB, pageB] = PageOf(b);
    return !(stackA && stackA == stackB && pageA != pageB);
}

class KeyboardTest : public WindowTest {
protected:
    // Alt+letter reaches a shortcut only in the active window, so a test that presses keys has to
    // wait for the activation, which may come some time after show(). False means that it did not
    // come in time.
    static bool Activate(QWidget* window)
    {
        window->show();
        QApplication::setActiveWindow(window);
        return QTest::qWaitForWindowActive(window);
    }

    // Dialogs are given a pointer to this member, not a copy; as part of the fixture it outlives
    // the dialogs made in a test's body.
    TKorimboSettings settings = SettingsFromMissingFile();
};

TEST_F(KeyboardTest, NoTwoControlsOfAWindowShareAnAcceleratorLetter)
{
    // Functions rather than finished windows, so that each window is built when its turn comes and
    // destroyed before the next.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows = {
        {"main window", [] { return std::make_unique<TfrmKorimbo>(); }},
        {"options", [this] {
             auto options = std::make_unique<TfrmOptions>();
             options->Settings = &settings;
             return options;
         }},
        {"About box", [] { return std::make_unique<TfrmAbout>(); }},
        {"mouse dialog", [] { return std::make_unique<TRandomGenerator_F>(); }},
        {"dice dialog", [] { return std::make_unique<TfrmDiceRolls>(TDiceRequest{6, 6, 5, 2}); }},
    };
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> window = make();
        const std::vector<Accelerator> accelerators = AcceleratorsOf(window.get());
        for (std::size_t i = 0; i < accelerators.size(); ++i) {
            // Starting at i + 1 compares each pair once and nothing with itself: three
            // accelerators give the pairs 0-1, 0-2 and 1-2.
            for (std::size_t j = i + 1; j < accelerators.size(); ++j) {
                const Accelerator& a = accelerators[i];
                const Accelerator& b = accelerators[j];
                EXPECT_FALSE(a.key == b.key && ShownTogether(a.control, b.control))
                    << '"' << a.caption.toStdString() << "\" and \"" << b.caption.toStdString()
                    << "\" share " << QKeySequence(a.key).toString().toStdString();
            }
        }
    }
}

TEST_F(KeyboardTest, TheCheckShowsTheControlsItCounts)
{
    // The main window's and the options dialog's accelerators as drawn: the
    // check above sees them all, so a window without any is not passed
    // unread.
    TfrmKorimbo window;
    QStringList main;
    for (const Accelerator& a : AcceleratorsOf(&window))
        main << QKeySequence(a.key).toString();
    for (const char* key : {"S", "L", "O", "A", "G", "P", "R", "E", "T"})
        EXPECT_TRUE(main.contains(QString::fromLatin1(key))) << key;

    TfrmOptions options;
    // Exactly two are wanted: the same letter twice in one dialog passes the first test only
    // because PageOf puts the two controls on different pages.
    int punctuationP = 0;
    for (const Accelerator& a : AcceleratorsOf(&options))
        punctuationP += a.key == Qt::Key_P;
    // "&Punctuation" and "&Passwords may not start of end with "space"" are
    // drawn on different pages.
    EXPECT_EQ(punctuationP, 2);
}

// Every label with a focus control, on every page: its accelerator moves the
// focus there and checks, clicks or stores nothing.
TEST_F(KeyboardTest, LabelAcceleratorsOnlyMoveTheFocus)
{
    for (const bool inOptions : {false, true}) {
        SCOPED_TRACE(inOptions ? "options" : "main window");
        std::unique_ptr<QWidget> window;
        if (inOptions) {
            // Both rules start switched off, so that one chosen by a stray key press would show as
            // true after OK.
            settings.ForceCharFromEachSelectedCharSet = false;
            settings.ForceCharFromEachSelectedCharSetNotSpace = false;
            auto options = std::make_unique<TfrmOptions>();
            options->Settings = &settings;
            window = std::move(options);
        } else {
            window = std::make_unique<TfrmKorimbo>();
        }
        ASSERT_TRUE(Activate(window.get()));
        const TKorimboSettings before = settings;

        auto* pages = window->findChild<QTabWidget*>();
        const int pageCount = pages ? pages->count() : 1;
        int tried = 0;
        for (int page = 0; page < pageCount; ++page) {
            // The page has to be turned before the labels are looked at: those on hidden pages are
            // not visible and would be skipped.
            if (pages)
                pages->setCurrentIndex(page);
            for (QLabel* label : window->findChildren<QLabel*>()) {
                const int key = AcceleratorKey(label->text());
                // A disabled label, like its control, takes no keys.
                if (!label->buddy() || !key || !label->isVisible() || !label->isEnabled())
                    continue;
                SCOPED_TRACE(label->text().toStdString());
                // The states are compared by position, which works because both searches walk the
                // same tree of controls in the same order.
                std::vector<bool> checked;
                for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
                    checked.push_back(button->isChecked());

                QTest::keyClick(window.get(), static_cast<Qt::Key>(key), Qt::AltModifier);
                EXPECT_EQ(QApplication::focusWidget(), label->buddy());
                // A clicked button would change after its press animation.
                QTest::qWait(250);
                std::vector<bool> after;
                for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
                    after.push_back(button->isChecked());
                EXPECT_EQ(after, checked);
                ++tried;
            }
        }
        // A lower limit on the labels tried, or the loop could skip them all and the test would
        // still pass.
        EXPECT_GE(tried, inOptions ? 2 : 3);

        if (auto* options = qobject_cast<TfrmOptions*>(window.get())) {
            // The rules are read from the settings only after OK, when the dialog has had its
            // chance to store them.
            options->pbOKClick();
            EXPECT_FALSE(settings.ForceCharFromEachSelectedCharSet) << "Alt+G chose a rule";
            EXPECT_FALSE(settings.ForceCharFromEachSelectedCharSetNotSpace);
        }
        EXPECT_EQ(settings.PunctuationSet, before.PunctuationSet);
    }
}

} // namespace
