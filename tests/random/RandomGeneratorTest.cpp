/*
 * Tests the dialog that gathers random bytes from mouse movement, from its first display to the
 * handover or wiping of the bytes. Bytes reach it in two ways: as mouse moves sent to its area
 * with the sampler ticked by hand, or straight through MouseRNGByteGenerated where the path of the
 * pointer does not matter. BitsCollected and CollectedBytes are read directly to check the state
 * behind the labels and buttons. Tests that call exec must queue their answer with AnswerNextModal
 * first, because exec does not return until the dialog closes.
 */
#include "RandomGenerator.h"

#include "Accessibility.h"
#include "ControlsEnabled.h"
#include "ModalHelper.h"
#include "MouseRNG.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Controls {
    QPushButton* ok;
    QPushButton* cancel;
    TMouseRNG* area;
    QLabel* stored;
    QLabel* required;
};

// Finds the children by object name, so renaming one in the dialog breaks the tests here. The
// check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns
// a value.
Controls ControlsOf(TRandomGenerator_F& dialog)
{
    Controls controls{dialog.findChild<QPushButton*>("pbOK"), dialog.findChild<QPushButton*>("pbCancel"),
                      dialog.findChild<TMouseRNG*>("MouseRNG"), dialog.findChild<QLabel*>("lblStored"),
                      dialog.findChild<QLabel*>("lblRequired")};
    EXPECT_TRUE(controls.ok && controls.cancel && controls.area && controls.stored && controls.required);
    return controls;
}

// The 8 MiB storage belongs inside the object, so the dialog lives on the heap.
std::unique_ptr<TRandomGenerator_F> ShownDialog(int bitsRequired, const QString& retryNotice = {})
{
    auto dialog = std::make_unique<TRandomGenerator_F>(nullptr);
    dialog->BitsRequired = bitsRequired;
    dialog->SetRetryNotice(retryNotice);
    dialog->show();
    QApplication::processEvents();
    return dialog;
}

// One byte from the component itself: four samples far enough apart.
void WaggleOneByte(TMouseRNG& area)
{
    // Kept across calls, so the path goes on where the last byte left it. Neighbouring steps lie
    // at least 34 pixels apart in x: the 40 comes and goes with each step, and step % 7 takes back
    // at most 6, as from step 6 (x = 26) to step 7 (x = 60).
    static int step = 0;
    for (int i = 0; i < 4; ++i, ++step) {
        const QPointF local(20 + (step % 2) * 40 + (step % 7), 20 + (step % 3) * 30);
        QMouseEvent move(QEvent::MouseMove, local, area.mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&area, &move);
        // Ticking by hand takes one sample per position, with no waiting for a timer.
        area.SampleTimerTick();
    }
}

bool StorageIsZero(const TRandomGenerator_F& dialog)
{
    // Looks at the whole storage rather than the first BitsCollected / 8 bytes, since wiping has
    // to reach the unused part too.
    return std::all_of(dialog.CollectedBytes.begin(), dialog.CollectedBytes.end(),
                       [](std::uint8_t b) { return b == 0; });
}

// The area takes the dialog's face colour when complete, or a shade of it
// where the face is hard to tell from the collecting area's colour.
void ExpectCompleteColour(const QColor& shown)
{
    // 3:1, what a state shown by colour alone needs to be seen.
    if (ColourContrast(clBtnFace(), clWindow()) >= 3.0) {
        EXPECT_EQ(shown, clBtnFace());
        return;
    }
    // The upper bound of 3.3 keeps the shade close to the limit, so it moves no further from the
    // face colour than it must. The hue may differ by 2 to leave room for rounding in the colour
    // channels; Qt reports -1 as the hue of a grey.
    EXPECT_GE(ColourContrast(shown, clWindow()), 3.0) << shown.name().toStdString();
    EXPECT_LT(ColourContrast(shown, clWindow()), 3.3) << "a shade, not another colour";
    EXPECT_NEAR(shown.hsvHue(), clBtnFace().hsvHue(), 2);
}

TEST(RandomGenerator, CollectsUntilRequiredThenStopsAndOffersOK)
{
    auto dialog = ShownDialog(128);
    const Controls controls = ControlsOf(*dialog);
    EXPECT_EQ(dialog->windowTitle(), "Random Data Generation");
    EXPECT_EQ(controls.required->text(), "Bits required: 128");
    EXPECT_EQ(controls.stored->text(), "Bits generated: 0");
    EXPECT_FALSE(controls.ok->isEnabled());
    EXPECT_TRUE(controls.area->isEnabled());
    EXPECT_EQ(controls.area->Color(), clWindow());

    auto* progress = dialog->findChild<QProgressBar*>("prbBitsCollected");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->maximum(), 128);
    EXPECT_EQ(progress->value(), 0);
    // Sixteen bytes make 128 bits. OK has to stay disabled up to 120 and become enabled exactly at
    // 128, with the label and the bar in step after each byte.
    for (int bits = 8; bits <= 128; bits += 8) {
        WaggleOneByte(*controls.area);
        ASSERT_EQ(dialog->BitsCollected, bits);
        ASSERT_EQ(controls.stored->text(), QString("Bits generated: %1").arg(bits));
        ASSERT_EQ(progress->value(), bits);
        ASSERT_EQ(controls.ok->isEnabled(), bits == 128);
    }
    EXPECT_EQ(progress->text(), "128 of 128 bits");
    EXPECT_FALSE(controls.area->isEnabled());
    ExpectCompleteColour(controls.area->Color());
    // QColor::rgb() reports an opaque alpha, so the pixel's alpha bits are set as well and only
    // the colour is compared.
    EXPECT_EQ(controls.area->Canvas().pixel(10, 10) | 0xff000000u, controls.area->Color().rgb());
    EXPECT_EQ(dialog->focusWidget(), controls.ok);

    // After completion nothing more is taken, neither from the area nor a
    // stray byte.
    WaggleOneByte(*controls.area);
    dialog->MouseRNGByteGenerated(controls.area, 0xAB);
    // 128 bits fill indexes 0 to 15, so an accepted 0xAB would show up at index 16.
    EXPECT_EQ(dialog->BitsCollected, 128);
    EXPECT_EQ(dialog->CollectedBytes[16], 0);
}

TEST(RandomGenerator, EnterDoesNothingWhileCollectingAndAcceptsWhenComplete)
{
    auto dialog = ShownDialog(16);
    const Controls controls = ControlsOf(*dialog);
    // A focused button of an active dialog may take the Enter key itself.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // The keys go to the dialog and to the focused Cancel button, because a Qt push button in a
    // dialog can take Enter as a click, which here would cancel the collection.
    for (QWidget* target : {static_cast<QWidget*>(dialog.get()), static_cast<QWidget*>(controls.cancel)}) {
        controls.cancel->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter);
        EXPECT_TRUE(dialog->isVisible());
    }

    // Two bytes meet the 16 bits required, after which the same key must accept.
    WaggleOneByte(*controls.area);
    WaggleOneByte(*controls.area);
    ASSERT_TRUE(controls.ok->isEnabled());
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->BitsCollected, 16) << "OK keeps the bytes for CopyRandomData";
    EXPECT_FALSE(controls.area->isEnabled());
}

TEST(RandomGenerator, EveryWayOfCancellingWipesAllStorage)
{
    // Each entry closes the dialog by a different route, and all of them must end in the same
    // wiped state.
    const std::vector<std::pair<const char*, std::function<void(TRandomGenerator_F&)>>> ways = {
        {"Cancel button", [](TRandomGenerator_F& d) { ControlsOf(d).cancel->click(); }},
        {"Esc", [](TRandomGenerator_F& d) { QTest::keyClick(ControlsOf(d).cancel, Qt::Key_Escape); }},
        {"close box", [](TRandomGenerator_F& d) { d.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        const auto& cancel = way.second;
        auto dialog = std::make_unique<TRandomGenerator_F>(nullptr);
        dialog->BitsRequired = 64;
        TRandomGenerator_F* raw = dialog.get();
        // Queued before exec, which blocks; the lambda runs while the dialog is open and closes it
        // by the route under test.
        AnswerNextModal([&, raw](QWidget* modal) {
            EXPECT_EQ(modal, raw);
            // Three bytes are 24 of the 64 bits required, so the dialog is cancelled while still
            // collecting.
            for (std::uint8_t b : {0x11, 0x22, 0x33})
                raw->MouseRNGByteGenerated(nullptr, b);
            // Not only the used bytes are wiped.
            raw->CollectedBytes.back() = 0x5A;
            cancel(*raw);
        });
        EXPECT_EQ(dialog->exec(), QDialog::Rejected);
        ExpectNoPendingModalAnswers();
        EXPECT_EQ(dialog->BitsCollected, 0);
        // The requirement is reset too, so BitsRequired has to be set again before the dialog is
        // reused; a requirement of 0 counts as already met.
        EXPECT_EQ(dialog->BitsRequired, 0);
        EXPECT_TRUE(StorageIsZero(*dialog));
        EXPECT_FALSE(ControlsOf(*dialog).area->isEnabled());
    }
}

// The caller's whole road: the bits in the order the mouse made them read
// from the top of the last byte handed over down to bit 0 of the first.
TEST(RandomGenerator, ModalRunFromPointerToCallerBuffer)
{
    auto dialog = std::make_unique<TRandomGenerator_F>(nullptr);
    dialog->BitsRequired = 16;
    TRandomGenerator_F* raw = dialog.get();
    AnswerNextModal([raw](QWidget*) {
        TMouseRNG& area = *ControlsOf(*raw).area;
        // 0x9C, then 0x8D.
        for (QPoint p : {QPoint(11, 20), QPoint(14, 25), QPoint(19, 31), QPoint(24, 36), QPoint(61, 60),
                         QPoint(66, 66), QPoint(71, 71), QPoint(76, 77)}) {
            // The low bits of p.x and p.y, x first, spell the expected bytes from the top down:
            // (11,20), (14,25), (19,31), (24,36) give 10 01 11 00, which is 0x9C, and the other
            // four give 10 00 11 01, which is 0x8D. The 1 added to both coordinates turns p into a
            // position in the widget, so changing either one changes the expected bytes.
            const QPointF local(p.x() + 1, p.y() + 1);
            QMouseEvent move(QEvent::MouseMove, local, area.mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&area, &move);
            area.SampleTimerTick();
        }
        ControlsOf(*raw).ok->click();
    });
    ASSERT_EQ(dialog->exec(), QDialog::Accepted);
    ExpectNoPendingModalAnswers();

    // Larger than the two bytes handed over, so that a write beyond them would be seen.
    std::vector<std::uint8_t> number(1025, 0);
    dialog->CopyRandomData(16, number.data());
    // The newest byte comes first. Read with the last byte as the most significant, the two form
    // 0x9C8D, the order in which the mouse made the bits.
    EXPECT_EQ(number[0], 0x8D);
    EXPECT_EQ(number[1], 0x9C);
    EXPECT_TRUE(std::all_of(number.begin() + 2, number.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(dialog->BitsCollected, 0);
    EXPECT_TRUE(StorageIsZero(*dialog));
}

TEST(RandomGenerator, CopyRandomDataHandsOverNewestFirstAndZeroes)
{
    // Builds a dialog that is never shown and feeds it directly. The requirement of 64 bits leaves
    // room for the few bytes given, which would be refused once it was met.
    auto holding = [](std::initializer_list<std::uint8_t> bytes) {
        auto dialog = std::make_unique<TRandomGenerator_F>(nullptr);
        dialog->BitsRequired = 64;
        for (std::uint8_t b : bytes)
            dialog->MouseRNGByteGenerated(nullptr, b);
        return dialog;
    };

    // 0xEE marks places the copy must not touch; 24 bits fill three of the four.
    std::vector<std::uint8_t> all(4, 0xEE);
    auto copy = holding({0xB1, 0xB2, 0xB3});
    copy->CopyRandomData(24, all.data());
    EXPECT_EQ(all, (std::vector<std::uint8_t>{0xB3, 0xB2, 0xB1, 0xEE}));
    EXPECT_EQ(copy->BitsCollected, 0);
    EXPECT_TRUE(StorageIsZero(*copy));

    // Fewer asked for than stored: the newest goes, the older stay put.
    auto dialog = holding({0xB1, 0xB2, 0xB3});
    std::vector<std::uint8_t> part(2, 0xEE);
    // Takes 0xB3 off the end, so the count drops from 24 to 16 and the place it held is zeroed,
    // while 0xB1 and 0xB2 remain for the next call.
    dialog->CopyRandomData(8, part.data());
    EXPECT_EQ(part, (std::vector<std::uint8_t>{0xB3, 0xEE}));
    EXPECT_EQ(dialog->BitsCollected, 16);
    EXPECT_EQ(dialog->CollectedBytes[0], 0xB1);
    EXPECT_EQ(dialog->CollectedBytes[1], 0xB2);
    EXPECT_EQ(dialog->CollectedBytes[2], 0);

    // More asked for than stored: only what is there; the rest is untouched.
    std::vector<std::uint8_t> more(4, 0xEE);
    // 32 bits are asked for but 16 remain, so two bytes are written and the count reaches 0.
    dialog->CopyRandomData(32, more.data());
    EXPECT_EQ(more, (std::vector<std::uint8_t>{0xB2, 0xB1, 0xEE, 0xEE}));
    EXPECT_EQ(dialog->BitsCollected, 0);
    EXPECT_TRUE(StorageIsZero(*dialog));
}

TEST(RandomGenerator, CopyRandomDataRefusesCountsBelowOneByte)
{
    auto dialog = std::make_unique<TRandomGenerator_F>(nullptr);
    dialog->BitsRequired = 64;
    for (std::uint8_t b : {0xB1, 0xB2})
        dialog->MouseRNGByteGenerated(nullptr, b);
    std::uint8_t untouched = 0xEE;
    // None of these counts holds a whole byte; even 7 / 8 is 0. The call must then leave both the
    // destination and the stored bytes alone.
    for (int bits : {-800, -8, 0, 7}) {
        dialog->CopyRandomData(bits, &untouched);
        EXPECT_EQ(untouched, 0xEE) << bits;
        EXPECT_EQ(dialog->BitsCollected, 16) << bits;
    }
    // A null destination must not use up the stored bytes either.
    dialog->CopyRandomData(16, nullptr);
    EXPECT_EQ(dialog->BitsCollected, 16);
}

TEST(RandomGenerator, RequirementsOutsideTheUsualRange)
{
    // Met before anything is collected: OK at once, no sampling.
    for (int bits : {0, -8}) {
        auto dialog = ShownDialog(bits);
        const Controls controls = ControlsOf(*dialog);
        EXPECT_TRUE(controls.ok->isEnabled()) << bits;
        EXPECT_FALSE(controls.area->isEnabled()) << bits;
    }

    // Not a multiple of 8: the byte that reaches it completes it.
    {
        auto dialog = ShownDialog(12);
        const Controls controls = ControlsOf(*dialog);
        // After this byte 8 of 12 bits are there; the next brings 16, which is enough.
        dialog->MouseRNGByteGenerated(controls.area, 1);
        EXPECT_FALSE(controls.ok->isEnabled());
        dialog->MouseRNGByteGenerated(controls.area, 2);
        EXPECT_TRUE(controls.ok->isEnabled());
        EXPECT_EQ(dialog->BitsCollected, 16);
        std::uint8_t out[2] = {0, 0};
        // The copy rounds down to whole bytes: 12 bits hand over one byte, the newest, and out[1]
        // keeps its 0. A caller that needs all 12 bits has to ask for 16.
        dialog->CopyRandomData(12, out);
        EXPECT_EQ(out[0], 2);
        EXPECT_EQ(out[1], 0);
    }

    // Beyond the storage: it fills up, then refuses; OK is never offered.
    {
        auto dialog = ShownDialog(TRandomGenerator_F::MaxBitsStored + 8);
        const Controls controls = ControlsOf(*dialog);
        // Setting the count by hand saves feeding in millions of bytes. One free byte is left, so
        // 0x77 must land in the last element and 0x78 must be refused.
        dialog->BitsCollected = TRandomGenerator_F::MaxBitsStored - 8;
        dialog->MouseRNGByteGenerated(controls.area, 0x77);
        EXPECT_EQ(dialog->CollectedBytes.back(), 0x77);
        dialog->MouseRNGByteGenerated(controls.area, 0x78);
        EXPECT_EQ(dialog->BitsCollected, TRandomGenerator_F::MaxBitsStored);
        EXPECT_FALSE(controls.ok->isEnabled());
        // Full storage ends the sampling even though the requirement is not met.
        EXPECT_FALSE(controls.area->isEnabled());
    }
}

TEST(RandomGenerator, CompleteAreaStandsApartOnLightAndDarkThemes)
{
    // The palette belongs to the whole application, so it is saved here and put back at the end
    // for the tests that follow.
    const QPalette platform = QApplication::palette();
    struct Theme {
        QRgb base;
        QRgb window;
    };
    // Qt's light grey on white, a dark theme's two greys, and a face that is
    // distinct as it is.
    for (const Theme& theme : {Theme{0xFFFFFF, 0xEFEFEF}, Theme{0x2D2D2D, 0x353535}, Theme{0xFFFFFF, 0x909090}}) {
        QPalette palette = platform;
        palette.setColor(QPalette::Base, QColor::fromRgb(theme.base));
        palette.setColor(QPalette::Window, QColor::fromRgb(theme.window));
        QApplication::setPalette(palette);
        // Created after the palette is set, so the dialog starts out in the theme's colours. One
        // byte meets its 8 bits.
        auto dialog = ShownDialog(8);
        const Controls controls = ControlsOf(*dialog);
        EXPECT_EQ(controls.area->Color(), clWindow());
        WaggleOneByte(*controls.area);
        ASSERT_TRUE(controls.ok->isEnabled());
        SCOPED_TRACE(QColor(theme.window).name().toStdString());
        ExpectCompleteColour(controls.area->Color());
        auto* progress = dialog->findChild<QProgressBar*>("prbBitsCollected");
        EXPECT_EQ(progress->value(), progress->maximum());
    }
    QApplication::setPalette(platform);
}

TEST(RandomGenerator, NoCaptionIsClippedAtTheDesktopFontAndLarger)
{
    const QFont platform = QApplication::font();
    const QString retry = QStringLiteral("The last password broke a rule: it must hold 2 punctuation characters.");
    // A size of 0 keeps the platform's own font; the notice is tried at that size and at the
    // largest.
    for (const auto& [points, notice] : {std::pair{0, QString()}, std::pair{12, QString()}, std::pair{16, QString()},
                                         std::pair{0, retry}, std::pair{16, retry}}) {
        SCOPED_TRACE(points);
        SCOPED_TRACE(notice.toStdString());
        if (points) {
            QFont font = platform;
            font.setPointSize(points);
            QApplication::setFont(font);
        }
        auto dialog = ShownDialog(128, notice);
        // Direct children only: widgets nested inside a control naturally overlap it and would
        // fail the check below.
        QList<QWidget*> controls = dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // What is hidden can be neither clipped nor in the way.
        controls.removeIf([](const QWidget* control) { return control->isHidden(); });
        for (QWidget* control : controls) {
            const std::string name = control->objectName().toStdString();
            EXPECT_TRUE(dialog->rect().contains(control->geometry())) << name;
            if (auto* label = qobject_cast<QLabel*>(control)) {
                // A wrapped label grows downwards, so its height is measured at the width it was
                // given; an unwrapped one is measured by its width.
                if (label->wordWrap())
                    EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name;
                else
                    EXPECT_LE(label->sizeHint().width(), label->width()) << name;
                EXPECT_LE(label->fontMetrics().height(), label->height()) << name;
            } else if (auto* button = qobject_cast<QPushButton*>(control)) {
                // Strictly less, since the button needs some room around its text.
                EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width()) << name;
                EXPECT_LT(button->fontMetrics().height(), button->height()) << name;
            } else if (qobject_cast<QProgressBar*>(control)) {
                EXPECT_GE(control->height(), control->sizeHint().height()) << name;
            }
            for (QWidget* other : controls) {
                if (other != control) {
                    EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                        << name << " overlaps " << other->objectName().toStdString();
                }
            }
        }
        // Compared before the platform font is put back on the next line, while both sides still
        // refer to the size under test.
        EXPECT_EQ(dialog->font().pointSizeF(), QApplication::font().pointSizeF()) << "the desktop's font";
        QApplication::setFont(platform);
    }
}

TEST(RandomGenerator, ResizingCentresButtonsAndAnchorsTheArea)
{
    auto dialog = ShownDialog(128);
    const Controls controls = ControlsOf(*dialog);
    EXPECT_EQ(dialog->minimumSize(), QSize(600, 400));
    // Negative distances from the bottom edge, taken at the starting size; they must come out the
    // same after each resize.
    const int okFromBottom = controls.ok->y() - dialog->height();
    const int requiredFromBottom = controls.required->y() - dialog->height();

    struct Case {
        QSize size;
        int ok;
        int cancel;
    };
    // OK and Cancel are centred as one block 164 wide, with Cancel 88 to the right of OK: (800 -
    // 164) / 2 = 318 and (602 - 164) / 2 = 219. At 801 the result is 318.5, which has to round up
    // to 319.
    for (const Case& c : {Case{{800, 400}, 318, 406}, Case{{602, 400}, 219, 307}, Case{{801, 523}, 319, 407}}) {
        dialog->resize(c.size);
        QApplication::processEvents();
        // The positions below are worked out from c.size, so they mean nothing if the window did
        // not take that size.
        ASSERT_EQ(dialog->size(), c.size);
        EXPECT_EQ(controls.ok->x(), c.ok) << c.size.width();
        EXPECT_EQ(controls.cancel->x(), c.cancel) << c.size.width();
        // The rows keep their distances from the bottom edge.
        EXPECT_EQ(controls.ok->y() - c.size.height(), okFromBottom);
        EXPECT_EQ(controls.required->y() - c.size.height(), requiredFromBottom);
        EXPECT_EQ(controls.stored->x(), (c.size.width() - controls.stored->width()) / 2);

        // The area keeps even margins, within its own size rule, and the
        // progress bar runs under it as wide as the room for it.
        const QRect area = controls.area->geometry();
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap of 10
        // below.
        const QRect instructions = dialog->findChild<QLabel*>("lblInstructions")->geometry();
        EXPECT_EQ(area.topLeft(), QPoint(8, std::max(44, instructions.bottom() + 1 + 10)));
        // 16 is the margin of 8 on both sides. The 1 is only a filler, as just the width of the
        // result is used; the height check below does the same the other way round.
        EXPECT_EQ(area.width(), controls.area->ConstrainedSize({c.size.width() - 16, 1}).width());
        const QRect bar = dialog->findChild<QProgressBar*>("prbBitsCollected")->geometry();
        // The height on offer runs from the top of the area to 8 pixels above the progress bar.
        EXPECT_EQ(area.height(), controls.area->ConstrainedSize({1, bar.top() - 8 - area.top()}).height());
        EXPECT_EQ(bar.left(), 8);
        EXPECT_EQ(bar.width(), c.size.width() - 16);
        EXPECT_GT(bar.top(), area.bottom());
        EXPECT_LT(bar.bottom(), controls.stored->y());
        EXPECT_EQ(c.size.height() - (controls.ok->y() + controls.ok->height()), area.left()) << "bottom margin";
        // Without one pixel on each side, the area must measure an even number of pixels both
        // ways.
        EXPECT_EQ((area.width() - 2) % 2, 0);
        EXPECT_EQ((area.height() - 2) % 2, 0);
    }
}

} // namespace
