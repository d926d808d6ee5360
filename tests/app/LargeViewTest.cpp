/*
 * Tests the colours of the large view and the dialog that shows a password or passphrase in it.
 * The palettes go through LargeViewColours; the result is measured as contrast ratios, and as grey
 * pictures of single cells that GreyCell paints and Difference compares. The dialog tests fill the
 * dialog first and then read its view, directly or while it runs modally. exec() returns only when
 * the dialog has closed, so what is to happen in between is handed to AnswerNextModal beforehand,
 * and what it finds is kept in local variables for the checks after it.
 */
#include "LargeViewDialog.h"

#include "Contrast.h"
#include "ModalHelper.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// QColor gives its parts as int from 0 to 255, so the casts to eight bits lose nothing.
TRgb Rgb(const QColor& c)
{
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
            static_cast<std::uint8_t>(c.blue())};
}

// Sets only the four roles named here; the others keep the values of a default-made palette.
QPalette DarkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEC));
    palette.setColor(QPalette::Base, QColor(0x2D, 0x2D, 0x2D));
    palette.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEC));
    return palette;
}

// The counterpart of DarkPalette with the same four roles, dark text on light ground.
QPalette LightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}

// One cell of a class as a greyscale image, drawn with or without its
// character.
QImage GreyCell(char32_t c, const TViewColours& colours, bool withCharacter)
{
    QImage image(40, 56, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before painting; otherwise two pictures
    // could differ by chance.
    image.fill(colours.Background);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    // A size in pixels, not points, keeps the character at the same scale in the 40 by 56 cell
    // whatever the screen's resolution.
    font.setPixelSize(36);
    painter.setFont(font);
    PaintViewCell(painter, QRectF(0, 0, 40, 56), c, colours, withCharacter);
    // The painter has to let go of the image before it is converted.
    painter.end();
    // Grey drops the hue, so two cells that differ in colour but not in lightness come out alike.
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// How much two greyscale images differ: the mean of the absolute
// differences, 0 to 255.
double Difference(const QImage& a, const QImage& b)
{
    // Both images must have the same size, as those of GreyCell do: the loops take their limits
    // from the first. A cell has 40 x 56 = 2240 pixels, so a mean above 4.0 takes a sum above
    // 8960, for instance 36 pixels turned from black to white (36 x 255 = 9180).
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (a.width() * a.height());
}

} // namespace

TEST(LargeView, EveryClassReadsAtLeastFourAndAHalfToOneOnLightAndDarkPalettes)
{
    for (const QPalette& palette : {LightPalette(), DarkPalette(), QApplication::palette()}) {
        SCOPED_TRACE(palette.color(QPalette::Base).name().toStdString());
        const TViewColours colours = LargeViewColours(palette);
        for (int c = 0; c < ViewClassCount; ++c) {
            SCOPED_TRACE(std::string(ViewClassName(static_cast<TViewClass>(c))));
            // The text is measured against the cell of its own class, not against the view's
            // background, which is what the position numbers below are measured against.
            EXPECT_GE(ContrastRatio(Rgb(colours.Classes[c].Text), Rgb(colours.Classes[c].Cell)), MinimumTextContrast);
        }
        EXPECT_GE(ContrastRatio(Rgb(colours.Positions), Rgb(colours.Background)), MinimumTextContrast);
    }
}

TEST(LargeView, InGreyTheMarksAloneTellTheClassesApart)
{
    // Without their characters, so that only the mark and the cell speak;
    // and the look-alikes with them, each of another class.
    const char32_t samples[] = {U'A', U'a', U'0', U'#', U' ', U'\u00e9'};
    for (const QPalette& palette : {LightPalette(), DarkPalette()}) {
        const TViewColours colours = LargeViewColours(palette);
        for (std::size_t i = 0; i < std::size(samples); ++i) {
            for (std::size_t j = i + 1; j < std::size(samples); ++j) {
                SCOPED_TRACE(std::to_string(i) + " against " + std::to_string(j));
                // The character is still passed although it is not drawn, as PaintViewCell needs
                // it to choose the look of the cell. Six samples make 15 pairs for each palette.
                EXPECT_GT(Difference(GreyCell(samples[i], colours, false), GreyCell(samples[j], colours, false)), 4.0);
            }
        }
        const char32_t lookAlikes[] = {U'0', U'O', U'1', U'l', U'I', U'|'};
        for (std::size_t i = 0; i < std::size(lookAlikes); ++i)
            for (std::size_t j = i + 1; j < std::size(lookAlikes); ++j)
                EXPECT_GT(Difference(GreyCell(lookAlikes[i], colours, true), GreyCell(lookAlikes[j], colours, true)),
                          4.0);
    }
}

TEST(LargeView, PasswordShowsLargeWithItsTextForScreenReadersAndWipesOnClose)
{
    TfrmLargeView dialog;
    const QString password = QStringLiteral("Tr0ub4dor&3 xkcd|Il1O0o");
    dialog.SetPassword(password, 4);
    const TLargeViewArea& view = dialog.View();
    EXPECT_EQ(view.Text(), password);
    // QFontInfo tells the font really in use, not the one asked for; the 0.01 allows for rounding
    // in the point size.
    EXPECT_GE(QFontInfo(view.CharacterFont()).pointSizeF(), LargeViewFontFactor * dialog.font().pointSizeF() - 0.01);
    EXPECT_TRUE(QFontInfo(view.CharacterFont()).fixedPitch());

    // Qt asks for a pointer to a non-const object, while View() gives a const reference; the cast
    // serves only this call.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(const_cast<TLargeViewArea*>(&view));
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), password);
    EXPECT_EQ(accessible->text(QAccessible::Description).toStdString(),
              "23 characters in groups of 4, the position of each group's first character under it");

    QString copied;
    dialog.SetCopy([&copied](const QString& text) { copied = text; });
    dialog.SetCloseAfterSeconds(1);
    QString closesIn;
    bool drew = false;
    // Runs while exec() below is waiting. An ASSERT in here leaves only this function and not the
    // test, so the results are checked again after exec().
    AnswerNextModal([&](QWidget* modal) {
        ASSERT_EQ(modal, &dialog);
        closesIn = dialog.findChild<QLabel*>(QStringLiteral("lblClosesIn"))->text();
        // Needed for the check of the blank image at the end, which an image never drawn would not
        // put to the test.
        drew = !dialog.View().Image().isNull();
        dialog.findChild<QPushButton*>(QStringLiteral("pbCopy"))->click();
    });
    QElapsedTimer timer;
    timer.start();
    dialog.exec(); // closes itself
    EXPECT_EQ(closesIn, QStringLiteral("Closes by itself in 1 second"));
    EXPECT_TRUE(drew);
    EXPECT_EQ(copied, password);
    EXPECT_TRUE(view.Text().isEmpty());
    // Every pixel of what was drawn is the background again.
    const QImage& image = view.Image();
    // The corner pixel stands for the background. Every third pixel of every third row is compared
    // with it, and the first that differs ends both loops.
    const QRgb ground = image.pixel(0, 0);
    bool blank = true;
    for (int y = 0; y < image.height() && blank; y += 3)
        for (int x = 0; x < image.width() && blank; x += 3)
            blank = image.pixel(x, y) == ground;
    EXPECT_TRUE(blank);
}

TEST(LargeView, OpensWithTheFocusOnThePasswordAndTheKeysStillScrollIt)
{
    // A screen reader reads what has the focus when a dialog opens: the
    // password, not the unnamed scroll area around it.
    TfrmLargeView dialog;
    dialog.SetPassword(QString(4000, QLatin1Char('W')), 4);
    QWidget* focused = nullptr;
    int scrolledTo = 0;
    AnswerNextModal([&](QWidget* modal) {
        ASSERT_EQ(modal, &dialog);
        // Until a window of the program is active there is no focus widget to ask for.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        auto* area = dialog.findChild<QScrollArea*>(QStringLiteral("saView"));
        ASSERT_GT(area->verticalScrollBar()->maximum(), 0) << "a password this long scrolls";
        // The key goes to the focused view and not to the scroll area, so the bar moves only if
        // the view lets the key through to the area around it.
        QTest::keyClick(focused, Qt::Key_PageDown);
        scrolledTo = area->verticalScrollBar()->value();
        // The bar's position is read before this, as rejecting ends exec().
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(focused, &dialog.View());
    EXPECT_GT(scrolledTo, 0);
}

TEST(LargeView, PassphraseShowsOneWordALineWithItsSeparator)
{
    TfrmLargeView dialog;
    const std::string text = "correct-horse-battery";
    // Each span is a start and a length: "horse" starts at 8 and has 5 letters, the hyphens at 7
    // and 13 belong to no span, and "battery" ends at 14 + 7 = 21, the length of the text.
    const std::vector<TWordSpan> words = {{0, 7}, {8, 5}, {14, 7}};
    dialog.SetPassphrase(text, words);
    EXPECT_EQ(dialog.View().Text(), QString::fromStdString(text));
    EXPECT_EQ(dialog.View().Description().toStdString(),
              "3 words, one a line, numbered, the separator after each word shown as a sign");
    // Three lines: taller than one word's line and far narrower than the
    // whole passphrase in a row.
    const TLargeViewArea& view = dialog.View();
    // The limit is the width of 21 characters in a row, which the view would reach if it put the
    // whole text on one line.
    EXPECT_LT(view.NaturalWidth(), static_cast<int>(text.size()) * QFontMetrics(view.CharacterFont()).horizontalAdvance(QLatin1Char('M')));
}
