/*
 * Composes password results into a text editor, prints them to PDF, and checks both the composed
 * document and the paper. The fixture owns the editor and a temporary directory; a print goes
 * through ComposePrintout and PrintPrintout, and poppler's command line tools then turn the PDF
 * back into text lines or positioned runs. The later tests call PrintResult, with a callback in
 * place of the dialog or with the real dialog, and look at what stays in the editor after success,
 * cancelling and failure. Composing has to come before PrintPrintout, and a PDF has to be read
 * before the next PrintToPdf call replaces it.
 */
#include "GenerationPlan.h"
#include "ModalHelper.h"
#include "Printing.h"
#include "ResultReport.h"

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <tuple>
#include <utility>

// Readable failure messages for Qt strings and lists of them.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

constexpr qreal PointsPerMm = 72.0 / 25.4;
constexpr qreal PrinterMarginMm = 20.0;

// Three characters with one spoken line for each, no warnings and no entropy after rules, which
// composes to eight lines: password, blank, heading, three spoken lines, blank, entropy. Several
// tests rely on these line positions.
TPrintedResult SampleResult()
{
    return {QStringLiteral("Ab="),
            {QStringLiteral("Upper case 'A' (Alpha)"), QStringLiteral("Lower case 'b' (Bravo)"),
             QStringLiteral("Equals")},
            QStringLiteral("19.6515"), {}, {}};
}

// The warnings the window passes on with a password.
QStringList NoticesFor(const QString& password)
{
    QStringList notices;
    // A string_view need not end in a null character, so its size is passed along with the
    // pointer.
    for (const std::string_view notice : PasswordNotices(password.toLatin1().toStdString()))
        notices << QString::fromLatin1(notice.data(), static_cast<qsizetype>(notice.size()));
    return notices;
}

// Gives one string for each block, with empty blocks as empty strings, so blank lines count when a
// test compares positions or sizes.
QStringList BlockTexts(const QTextDocument& document)
{
    QStringList texts;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next())
        texts << block.text();
    return texts;
}

// Accepts only the complete format. A point or pixel size set on the run is refused as well: the
// password has to take its size from the document's default font.
bool IsPasswordFormat(const QTextCharFormat& format)
{
    const QStringList families = format.fontFamilies().toStringList();
    return !families.isEmpty() && families.first() == QStringLiteral("Courier") && format.fontFixedPitch()
        && format.fontWeight() == QFont::Bold && !format.hasProperty(QTextFormat::FontPointSize)
        && !format.hasProperty(QTextFormat::FontPixelSize);
}

// The positions in the document whose characters carry the password's format.
QList<int> PasswordFormattedPositions(const QTextDocument& document)
{
    // Positions count from the start of the document, not of the block, so the result can be
    // compared directly with the password's offset behind its prefix.
    QList<int> positions;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // One of the three properties is enough to pick a run out; the full check then
            // follows. A run that is merely bold is thus reported as a failure instead of being
            // passed over, and its positions are still returned.
            const bool anyPasswordProperty = format.fontWeight() == QFont::Bold || format.fontFixedPitch()
                || !format.fontFamilies().toStringList().isEmpty();
            if (!anyPasswordProperty)
                continue;
            EXPECT_TRUE(IsPasswordFormat(format)) << "half-formatted run: " << fragment.text().toStdString();
            for (int i = 0; i < fragment.length(); ++i)
                positions << fragment.position() + i;
        }
    }
    return positions;
}

// Returns the tool's standard output. A tool that does not start, takes longer than 30 seconds or
// exits with a nonzero code adds a test failure and gives an empty string, so callers carry on and
// must cope with empty text.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct TPdfText {
    // Includes the page's offset: a run 57 points down page 2 has top 100057, so comparing tops
    // also orders runs across pages.
    qreal top = 0;
    qreal left = 0;
    QString font;
    qreal size = 0;
    bool bold = false;
    QString text;
};

// The text runs of a PDF with their font and place, in points: pdftohtml
// starts a new run at every change of font, which is what the checks need.
QList<TPdfText> PdfTextRuns(const QString& pdf)
{
    // Zoom 1 makes one unit of the XML one point; at the tool's default zoom the positions and
    // font sizes would come out enlarged.
    const QString xml = RunTool(QStringLiteral("pdftohtml"),
                                {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"),
                                 QStringLiteral("-zoom"), QStringLiteral("1"), QStringLiteral("-q"), pdf});
    // Font id to family and size. Kept for the whole document and not per page, so that a run can
    // refer to a font declared on an earlier page.
    QHash<QString, std::pair<QString, qreal>> fonts;
    QList<TPdfText> runs;
    QXmlStreamReader reader(xml);
    qreal pageTop = 0;
    // The reader also counts as at its end after a parse error, so broken or empty XML ends the
    // loop with the runs gathered so far.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = reader.attributes();
        if (reader.name() == QStringLiteral("page")) {
            // Pages stacked one below the other, far enough apart to keep order.
            pageTop = (attributes.value("number").toInt() - 1) * 100000.0;
        } else if (reader.name() == QStringLiteral("fontspec")) {
            fonts.insert(attributes.value("id").toString(), {attributes.value("family").toString(),
                                                              attributes.value("size").toDouble()});
        } else if (reader.name() == QStringLiteral("text")) {
            TPdfText run;
            run.top = pageTop + attributes.value("top").toDouble();
            run.left = attributes.value("left").toDouble();
            // An id without a declaration gives an empty family and size 0, which the checks on
            // font and size then report.
            std::tie(run.font, run.size) = fonts.value(attributes.value("font").toString());
            // pdftohtml names the family without its weight and marks bold
            // runs with <b> instead.
            for (int depth = 1; depth > 0 && !reader.atEnd();) {
                // Depth 1 is the text element itself. A nested b element raises it to 2 and its
                // end brings it back to 1; the end of the text element makes it 0 and stops the
                // loop. Without the count, the end of the b element would cut the run short.
                switch (reader.readNext()) {
                case QXmlStreamReader::StartElement:
                    ++depth;
                    run.bold = run.bold || reader.name() == QStringLiteral("b");
                    break;
                case QXmlStreamReader::EndElement:
                    --depth;
                    break;
                case QXmlStreamReader::Characters:
                    // The reader may hand over one text in several pieces, for instance around
                    // nested elements, so the pieces are appended.
                    run.text += reader.text();
                    break;
                default:
                    break;
                }
            }
            runs << run;
        }
    }
    return runs;
}

// Matches anywhere in the name and in any case, since the system may put another fixed-pitch face
// in Courier's place; "Liberation Mono" passes as well as "Courier New".
bool IsMono(const QString& font)
{
    static const QRegularExpression mono(QStringLiteral("courier|mono"), QRegularExpression::CaseInsensitiveOption);
    return font.contains(mono);
}

// For names that carry their weight, as in the rows of pdffonts. The runs from pdftohtml need
// IsMono together with their bold flag instead.
bool IsBoldMono(const QString& font)
{
    return IsMono(font) && font.contains(QStringLiteral("bold"), Qt::CaseInsensitive);
}

// Each test gets a fresh editor and directory. PrintToPdf makes the paper; PdfLines and
// PdfTextRuns read it back, the first as cropped lines of text, the second as runs with font and
// place.
class PrintingTest : public ::testing::Test {
protected:
    // A skip or a fatal failure here keeps the test body from running, so the tests can take the
    // four tools and the directory for granted. The text "rePrint" is a marker: tests that cancel
    // look for it to see that the editor was left alone.
    void SetUp() override
    {
        for (const char* tool : {"pdftotext", "pdffonts", "pdftohtml", "pdfinfo"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " (poppler-utils) is not installed";
        }
        ASSERT_TRUE(dir.isValid());
        rePrint.setPlainText(QStringLiteral("rePrint"));
    }

    // Sets 20 mm margins on A4. A test that wants other margins has to set them after this call,
    // or they are replaced.
    void UsePdf(QPrinter& printer, const QString& path) const
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(PrinterMarginMm, PrinterMarginMm, PrinterMarginMm, PrinterMarginMm),
                               QPageLayout::Millimeter);
    }

    // Always writes to the same file in the test's directory, so a second call replaces the first
    // PDF. The editor keeps the composed text afterwards, and tests may still inspect it.
    QString PrintToPdf(const TPrintedResult& result)
    {
        const QString path = dir.filePath(QStringLiteral("printout.pdf"));
        ComposePrintout(rePrint, result);
        QPrinter printer(QPrinter::HighResolution);
        UsePdf(printer, path);
        QString error;
        // Not an ASSERT, because those can only be used in functions that return void.
        EXPECT_TRUE(PrintPrintout(rePrint, printer, &error)) << error.toStdString();
        return path;
    }

    // The text lines on paper: only what lies inside the printable area
    // counts, so that nothing drawn beside it passes for printed text.
    QStringList PdfLines(const QString& pdf)
    {
        const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
        // Cut down to whole points: 56.69 becomes 56. With A4 at 595 by 842 points the crop box is
        // 484 by 731, slightly larger than the printable area, so that rounding does not clip text
        // at its edges.
        const int margin = int(PrinterMarginMm * PointsPerMm);
        const QStringList crop{QStringLiteral("-x"), QString::number(margin),
                               QStringLiteral("-y"), QString::number(margin),
                               QStringLiteral("-W"), QString::number(int(a4.width()) - 2 * margin + 1),
                               QStringLiteral("-H"), QString::number(int(a4.height()) - 2 * margin + 1)};
        // The layout option keeps lines and blank lines as they stand on the page, and nopgbrk
        // leaves out the form feeds between pages, so the pages read as one run of lines.
        const QString text = RunTool(QStringLiteral("pdftotext"),
                                     QStringList{QStringLiteral("-layout"), QStringLiteral("-nopgbrk")} + crop
                                         + QStringList{pdf, QStringLiteral("-")});
        // The page numbers at the feet go to pageFeet, the rest is the text.
        static const QRegularExpression foot(QStringLiteral("^Page \\d+ of \\d+$"));
        QStringList lines;
        // Cleared at each call, so pageFeet describes only the PDF read last.
        pageFeet.clear();
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (foot.match(line.trimmed()).hasMatch())
                pageFeet << line.trimmed();
            else
                lines << line;
        }
        // Drops the empty string behind the last newline and any blank lines at the end, so that
        // the size of the list counts up to the last line of text. Blank lines between texts stay.
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        return lines;
    }

    // The page number lines in page order, trimmed. Valid only after a call of PdfLines, which
    // fills it as a side effect.
    QStringList pageFeet;

    // Removed with its contents when the fixture is destroyed, so no PDF outlives its test.
    QTemporaryDir dir;
    QTextEdit rePrint;
};

TEST_F(PrintingTest, ComposesTheLinesOfTheTableWithWarningsOnlyForOuterSpaces)
{
    struct Case {
        QString password;
        bool startWarning;
        bool endWarning;
    };
    // Inner spaces give no warning, and a password that is a single space gets both, as that space
    // is first and last at once. The empty password has no spoken lines and no warnings.
    const Case cases[] = {
        {QStringLiteral("Ab="), false, false},
        {QStringLiteral("a b"), false, false},
        {QStringLiteral(" ab"), true, false},
        {QStringLiteral("ab "), false, true},
        {QStringLiteral(" "), true, true},
        {QStringLiteral("  x  "), true, true},
        {QString(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(("password '" + c.password + "'").toStdString());
        QStringList spoken;
        for (int i = 0; i < c.password.size(); ++i)
            spoken << QStringLiteral("spoken %1").arg(i);
        ComposePrintout(rePrint, {c.password, spoken, QStringLiteral("6.5"), NoticesFor(c.password), {}});

        // For " ab" this builds nine blocks: the password, the start warning, a blank, the
        // heading, three spoken lines, a blank and the entropy.
        QStringList expected{QStringLiteral("Password generated: ") + c.password};
        if (c.startWarning)
            expected << QStringLiteral("WARNING: Password starts with whitespace");
        if (c.endWarning)
            expected << QStringLiteral("WARNING: Password ends with whitespace");
        expected << QString() << QStringLiteral("Spoken representation:") << spoken << QString()
                 << QStringLiteral("Password entropy: 6.5 bits.");
        EXPECT_EQ(BlockTexts(*rePrint.document()), expected);
        EXPECT_EQ(rePrint.lineWrapMode(), QTextEdit::NoWrap);
        EXPECT_EQ(rePrint.document()->defaultFont().family(), rePrint.font().family());
        // The password's run has no size of its own, so this default is also the size of the
        // password.
        EXPECT_EQ(rePrint.document()->defaultFont().pointSizeF(), 8.0);

        QList<int> expectedBold;
        // "Password generated: " is 20 characters long, so the password begins at position 20;
        // "Ab=" gives 20, 21 and 22. For the empty password the list is empty, and no run in the
        // document may carry the format.
        for (int i = 0; i < c.password.size(); ++i)
            expectedBold << 20 + i;
        EXPECT_EQ(PasswordFormattedPositions(*rePrint.document()), expectedBold);
    }
}

TEST_F(PrintingTest, TheEntropyAfterTheRulesFollowsTheFigureWhenThereIsOne)
{
    TPrintedResult result = SampleResult();
    result.entropyAfterRulesText = QStringLiteral("18.9");
    ComposePrintout(rePrint, result);
    const QStringList blocks = BlockTexts(*rePrint.document());
    // Fatal, since the next line reads the block before the last and needs at least two.
    ASSERT_GE(blocks.size(), 2);
    EXPECT_EQ(blocks[blocks.size() - 2], QStringLiteral("Password entropy: 19.6515 bits."));
    EXPECT_EQ(blocks.last(), QStringLiteral("Password entropy after rules: 18.9 bits."));
}

TEST_F(PrintingTest, ResultsFromDiceEndWithTheRollsUsed)
{
    // Goes through PrintedResult, which turns the report's figures into text. With 50 rolls the
    // dice line comes last; with 0 rolls it is left out and the entropy line is the last again.
    TResultReport report;
    report.EntropyBits = 128;
    report.DiceRolls = 50;
    report.DiceSides = 6;
    ComposePrintout(rePrint, PrintedResult(QStringLiteral("abc"), report));
    EXPECT_EQ(BlockTexts(*rePrint.document()).last(), QStringLiteral("Rolls used: 50 of a six-sided die"));

    report.DiceRolls = 0;
    ComposePrintout(rePrint, PrintedResult(QStringLiteral("abc"), report));
    EXPECT_EQ(BlockTexts(*rePrint.document()).last(), QStringLiteral("Password entropy: 128 bits."));
}

TEST_F(PrintingTest, IndentsTheSpokenLinesAndOnlyThem)
{
    const TPrintedResult result = SampleResult();
    ComposePrintout(rePrint, result);
    // Block margins are in the editor's logical pixels, so ten points are converted: at 96 dots
    // per inch they are 13.33.
    const qreal tenPoints = 10.0 * rePrint.logicalDpiX() / 72.0;
    int line = 0;
    for (QTextBlock block = rePrint.document()->firstBlock(); block.isValid(); block = block.next(), ++line) {
        SCOPED_TRACE(block.text().toStdString());
        const bool spoken = line >= 3 && line < 3 + result.spokenLines.size();
        EXPECT_DOUBLE_EQ(block.blockFormat().leftMargin(), spoken ? tenPoints : 0.0);
        // The indent has to be a block margin and not a first-line indent, which would leave the
        // continuation of a wrapped line at the edge.
        EXPECT_EQ(block.blockFormat().textIndent(), 0.0);
    }
}

TEST_F(PrintingTest, MarkupInTheResultIsComposedAsPlainCharacters)
{
    // Each of the three texts would change if it were read as HTML: the tags would vanish, the
    // entity would shrink to one character and the break would split the last line. The block
    // count follows the one spoken line, not the password's length.
    const TPrintedResult result{QStringLiteral("<b>&amp;"), {QStringLiteral("<i>x</i>")}, QStringLiteral("<br>"), {}, {}};
    ComposePrintout(rePrint, result);
    const QStringList texts = BlockTexts(*rePrint.document());
    ASSERT_EQ(texts.size(), 6);
    EXPECT_EQ(texts[0], QStringLiteral("Password generated: <b>&amp;"));
    EXPECT_EQ(texts[3], QStringLiteral("<i>x</i>"));
    EXPECT_EQ(texts[5], QStringLiteral("Password entropy: <br> bits."));
}

TEST_F(PrintingTest, PrintedPageCarriesTheLinesTitleAndFonts)
{
    const TPrintedResult result = SampleResult();
    const QString pdf = PrintToPdf(result);

    // N + 5 lines for N characters, the empty ones included.
    const QStringList lines = PdfLines(pdf);
    ASSERT_EQ(lines.size(), result.password.size() + 5) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0].trimmed(), QStringLiteral("Password generated: Ab="));
    EXPECT_EQ(lines[1].trimmed(), QString());
    EXPECT_EQ(lines[2].trimmed(), QStringLiteral("Spoken representation:"));
    for (int i = 0; i < result.spokenLines.size(); ++i)
        EXPECT_EQ(lines[3 + i].trimmed(), result.spokenLines[i]);
    EXPECT_EQ(lines[6].trimmed(), QString());
    EXPECT_EQ(lines[7].trimmed(), QStringLiteral("Password entropy: 19.6515 bits."));

    // The multiline option lets the anchors match at the title's own row within the tool's output.
    // The printed title ends in three dots, while the name seen by the open dialog has none.
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(
        QRegularExpression(QStringLiteral("^Title: +Password Generated\\.\\.\\.$"),
                           QRegularExpression::MultilineOption)));

    QStringList boldMonoFonts;
    // The first two rows are the column headings and the rule under them. The empty string after
    // the last newline gives an empty name, which IsBoldMono turns down.
    for (const QString& row : RunTool(QStringLiteral("pdffonts"), {pdf}).split('\n').mid(2)) {
        const QString name = row.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (IsBoldMono(name))
            boldMonoFonts << name;
    }
    ASSERT_EQ(boldMonoFonts.size(), 1) << boldMonoFonts.join(' ').toStdString();

    // The bold fixed-pitch face carries the password and nothing else, all
    // of it at the ordinary size.
    QString inBoldMono;
    for (const TPdfText& run : PdfTextRuns(pdf)) {
        SCOPED_TRACE(run.text.toStdString());
        // The page number at the foot is among these runs too, so it is held to the same size and
        // family as the text.
        EXPECT_EQ(run.size, 8.0);
        if (!run.bold && !IsMono(run.font)) {
            // QFontInfo names the font really in use, not the one asked for. Its spaces are
            // removed to match the name in the PDF, and only the start is compared, as a style may
            // follow.
            EXPECT_TRUE(run.font.startsWith(QFontInfo(rePrint.font()).family().remove(QLatin1Char(' ')), Qt::CaseInsensitive))
                << run.font.toStdString();
        }
        if (run.bold || IsMono(run.font)) {
            // Entered when either property is present, so bold in the ordinary face or a fixed
            // pitch without bold fails here.
            EXPECT_TRUE(run.bold && IsMono(run.font)) << run.font.toStdString();
            inBoldMono += run.text;
        }
    }
    EXPECT_EQ(inBoldMono, result.password);
}

TEST_F(PrintingTest, PrintsOnThePrintableAreaWithTheSpokenLinesTenPointsIn)
{
    const QList<TPdfText> runs = PdfTextRuns(PrintToPdf(SampleResult()));
    // Finds the first run that starts with the text. If there is none it adds a failure and
    // returns a position far off the page, so the comparisons using it fail too instead of passing
    // by chance.
    auto leftOf = [&runs](const QString& start) {
        for (const TPdfText& run : runs) {
            if (run.text.startsWith(start))
                return run.left;
        }
        ADD_FAILURE() << "no text " << start.toStdString();
        return qreal(-1000);
    };
    const qreal margin = PrinterMarginMm * PointsPerMm;
    const qreal top = [&runs] {
        qreal t = 1e9;
        for (const TPdfText& run : runs)
            t = std::min(t, run.top);
        return t;
    }();
    // Glyph boxes begin a little inside the layout's edge, never a margin's width.
    EXPECT_NEAR(leftOf(QStringLiteral("Password generated")), margin, 2.0);
    EXPECT_NEAR(top, margin, 3.0);
    EXPECT_NEAR(leftOf(QStringLiteral("Spoken representation")), margin, 2.0);
    // Measured from the heading and not from the page edge, so a small error in the margin does
    // not enter into the ten points.
    EXPECT_NEAR(leftOf(QStringLiteral("Upper case")) - leftOf(QStringLiteral("Spoken representation")), 10.0, 1.5);
    EXPECT_NEAR(leftOf(QStringLiteral("Equals")) - leftOf(QStringLiteral("Spoken representation")), 10.0, 1.5);
    EXPECT_NEAR(leftOf(QStringLiteral("Password entropy")), margin, 2.0);
}

TEST_F(PrintingTest, OneSpacePasswordPrintsBothWarningsAfterTheFirstLine)
{
    const QStringList lines = PdfLines(PrintToPdf({QStringLiteral(" "), {QStringLiteral("Space")}, QString(), NoticesFor(QStringLiteral(" ")), {}}));
    // Password, two warnings, blank, heading, one spoken line, blank and entropy make eight.
    // Trimming takes the password itself off the first line, which is why only the prefix is
    // expected there.
    ASSERT_EQ(lines.size(), 8) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0].trimmed(), QStringLiteral("Password generated:"));
    EXPECT_EQ(lines[1].trimmed(), QStringLiteral("WARNING: Password starts with whitespace"));
    EXPECT_EQ(lines[2].trimmed(), QStringLiteral("WARNING: Password ends with whitespace"));
    EXPECT_EQ(lines[4].trimmed(), QStringLiteral("Spoken representation:"));
    EXPECT_EQ(lines[5].trimmed(), QStringLiteral("Space"));
    // An empty entropy text leaves the two spaces around it.
    EXPECT_EQ(BlockTexts(*rePrint.document()).last(), QStringLiteral("Password entropy:  bits."));
    EXPECT_TRUE(lines[7].trimmed().contains(QRegularExpression(QStringLiteral("^Password entropy: +bits\\.$"))))
        << lines[7].toStdString();
}

TEST_F(PrintingTest, LongPasswordRunsOverMorePagesWithoutLoss)
{
    TPrintedResult result;
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    for (int i = 0; i < 1246; ++i) {
        // 7 and 62 have no common factor, so all 62 characters come up before the sequence
        // repeats: A, H, O and so on. A piece lost or printed twice at a wrap therefore shifts the
        // text and shows. There are no spaces, so trimming the lines loses nothing.
        result.password += alphabet[(i * 7) % alphabet.size()];
        result.spokenLines << QStringLiteral("Line %1").arg(i + 1, 4, 10, QLatin1Char('0'));
    }
    result.entropyText = QStringLiteral("7419.2");
    const QString pdf = PrintToPdf(result);

    const QRegularExpression pages(QStringLiteral("^Pages: +(\\d+)$"), QRegularExpression::MultilineOption);
    const auto pagesMatch = pages.match(RunTool(QStringLiteral("pdfinfo"), {pdf}));
    ASSERT_TRUE(pagesMatch.hasMatch());
    EXPECT_GT(pagesMatch.captured(1).toInt(), 10);

    QStringList lines;
    for (const QString& line : PdfLines(pdf)) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    // The password wraps at the page's edge; put back together it is whole.
    const int heading = lines.indexOf(QStringLiteral("Spoken representation:"));
    // Rules out both a missing heading, which gives -1, and a heading with no password in front of
    // it.
    ASSERT_GT(heading, 0);
    // Trimming also removes the space after the colon, so the expected prefix ends without one.
    EXPECT_EQ(lines.mid(0, heading).join(QString()), QStringLiteral("Password generated:") + result.password);
    EXPECT_EQ(lines.mid(heading + 1, result.spokenLines.size()), result.spokenLines);
    EXPECT_EQ(lines.last(), QStringLiteral("Password entropy: 7419.2 bits."));
}

// Read back glyph by glyph, as copying the text or a screen reader gets it:
// every spoken line once, nothing of a page drawn hidden on another.
TEST_F(PrintingTest, ThePdfsTextHoldsEveryLineOnceAcrossThePageBreaks)
{
    TPrintedResult result;
    for (int i = 0; i < 1200; ++i) {
        // Characters 0, 3, 6 and so on are spaces. No notices are set, so no warning lines appear
        // although the password starts with a space: ComposePrintout's warnings come from the
        // caller.
        result.password += QLatin1Char(i % 3 == 0 ? ' ' : 'a' + i % 26);
        result.spokenLines << QStringLiteral("Line %1").arg(i + 1, 4, 10, QLatin1Char('0'));
    }
    result.entropyText = QStringLiteral("7419.2");
    const QString pdf = PrintToPdf(result);
    const QStringList read = RunTool(QStringLiteral("/usr/bin/python3"),
                                     {QStringLiteral(KORIMBO_PDF_TEXT_LINES), pdf})
                                 .split(QLatin1Char('\n'));
    QStringList spoken;
    // Counted rather than searched for, because a line drawn a second time on another page would
    // still be found by a search.
    int entropyLines = 0;
    int headings = 0;
    for (const QString& line : read) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("Line ")))
            spoken << trimmed;
        entropyLines += trimmed.startsWith(QStringLiteral("Password entropy")) ? 1 : 0;
        headings += trimmed == QStringLiteral("Spoken representation:") ? 1 : 0;
    }
    EXPECT_EQ(spoken.size(), 1200);
    EXPECT_EQ(spoken, result.spokenLines);
    EXPECT_EQ(entropyLines, 1);
    EXPECT_EQ(headings, 1);
}

// What the password runs of the paper say, in reading order: every
// character of the bold fixed-pitch face, with the no-break spaces the
// printout uses read back as the spaces they stand for.
QString PrintedPassword(const QList<TPdfText>& runs)
{
    // The runs are joined in the order given with nothing between them, so a password wrapped over
    // several lines comes back in one piece.
    QString printed;
    for (const TPdfText& run : runs) {
        if (run.bold && IsMono(run.font))
            printed += run.text;
    }
    return printed.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
}

TEST_F(PrintingTest, EverySpaceOfThePasswordIsOnPaperAtItsPlace)
{
    // Every third character a space: whatever the page width, lines of the
    // wrapped password end and begin with spaces.
    auto spaced = [](int length) {
        QString password;
        for (int i = 0; i < length; ++i)
            password += i % 3 == 1 ? QLatin1Char(' ') : QLatin1Char('a' + i % 26);
        return password;
    };
    const QString cases[] = {
        spaced(300),
        QStringLiteral("  two at each end  "),
        QStringLiteral(" ") + spaced(1248) + QStringLiteral(" "), // 1,250 characters
        QStringLiteral("   "),
    };
    for (const QString& password : cases) {
        SCOPED_TRACE(password.size());
        TPrintedResult result{password, QStringList(password.size(), QStringLiteral("line")), QStringLiteral("1"),
                              NoticesFor(password)};
        const QList<TPdfText> runs = PdfTextRuns(PrintToPdf(result));
        EXPECT_EQ(PrintedPassword(runs), password);
        // A password that fits beside the prefix starts on the first line, one
        // that does not starts the next and wraps at any character.
        int passwordLines = 0;
        for (const TPdfText& run : runs)
            passwordLines += run.bold ? 1 : 0;
        if (password.size() > 200)
            EXPECT_GT(passwordLines, 2);
        else
            EXPECT_EQ(passwordLines, 1);
    }
}

TEST_F(PrintingTest, SpacesAtThePasswordsEndsShowAsShadedCells)
{
    // Checked here and not in SetUp, so that a missing pdftoppm skips this test alone.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QString password = QStringLiteral("  ab  ");
    const QString pdf = PrintToPdf({password, QStringList(6, QStringLiteral("line")), QStringLiteral("1"),
                                    NoticesFor(password)});
    qreal left = -1;
    qreal top = -1;
    for (const TPdfText& run : PdfTextRuns(pdf)) {
        if (run.bold) {
            left = run.left;
            top = run.top;
        }
    }
    ASSERT_GE(left, 0);
    // One pixel a point: the page as a reader sees it.
    const QString stem = dir.filePath(QStringLiteral("page"));
    // The singlefile option writes exactly the stem plus .png, without a page number in the name.
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
                                         QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
    const QImage page(stem + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    const qreal cell = 0.6 * 8; // Courier's advance at 8 points
    // Four pixels below the top of the run is about the middle of an 8-point line.
    auto shadeAt = [&](qreal x) { return qGray(page.pixel(int(x), int(top + 4))); };
    // The cells of the spaces around "ab". Each is sampled at its centre: cell 0 at 2.4 points
    // from the left edge, cell 5 at 26.4.
    for (const int i : {0, 1, 4, 5}) {
        SCOPED_TRACE(i);
        const int grey = shadeAt(left + (i + 0.5) * cell);
        // Between these bounds the pixel is neither white paper, which is 255, nor black ink.
        EXPECT_GT(grey, 150);
        EXPECT_LT(grey, 245);
    }
    // The six cells end at 28.8 points; this looks at 36, well past them.
    EXPECT_GT(shadeAt(left + 7.5 * cell), 250) << "the shade ends with the password";
}

TEST_F(PrintingTest, PagesAreNumberedAtTheirFoot)
{
    TPrintedResult result;
    result.password = QStringLiteral("Ab=");
    for (int i = 0; i < 120; ++i)
        result.spokenLines << QStringLiteral("Line %1").arg(i + 1);
    result.entropyText = QStringLiteral("19.6515");
    const QString pdf = PrintToPdf(result);
    // Called only for pageFeet; the lines are not needed. The 120 spoken lines and five others are
    // too many for one page.
    PdfLines(pdf);
    EXPECT_EQ(pageFeet, QStringList({QStringLiteral("Page 1 of 2"), QStringLiteral("Page 2 of 2")}));

    PdfLines(PrintToPdf(SampleResult()));
    EXPECT_EQ(pageFeet, QStringList({QStringLiteral("Page 1 of 1")}));
}

TEST_F(PrintingTest, MarginsAreThePrintersButAtLeastTenMillimetres)
{
    // The printer's margin and the one expected on paper, in millimetres: the larger of the
    // printer's and 10. So 3 and 0 both give 10 mm, or 28.3 points, and 25 stays 25, or 70.9
    // points.
    const std::pair<qreal, qreal> cases[] = {{3.0, 10.0}, {0.0, 10.0}, {25.0, 25.0}};
    for (const auto& [printers, used] : cases) {
        SCOPED_TRACE(printers);
        const QString path = dir.filePath(QStringLiteral("margins.pdf"));
        ComposePrintout(rePrint, SampleResult());
        QPrinter printer(QPrinter::HighResolution);
        UsePdf(printer, path);
        // Has to follow UsePdf, which sets 20 mm. PrintToPdf is not used here because it fixes
        // that margin.
        printer.setPageMargins(QMarginsF(printers, printers, printers, printers), QPageLayout::Millimeter);
        QString error;
        ASSERT_TRUE(PrintPrintout(rePrint, printer, &error)) << error.toStdString();
        const QList<TPdfText> runs = PdfTextRuns(path);
        ASSERT_FALSE(runs.isEmpty());
        EXPECT_NEAR(runs.first().left, used * PointsPerMm, 2.0);
        EXPECT_NEAR(runs.first().top, used * PointsPerMm, 3.0);
    }
}

TEST_F(PrintingTest, OverwriteLeavesOneZPerCharacterLineBreaksIncluded)
{
    const TPrintedResult result = SampleResult();
    ComposePrintout(rePrint, result);
    // Composing leaves nothing to undo that could bring the password back.
    EXPECT_FALSE(rePrint.document()->isUndoAvailable());
    // Taken before overwriting. Each break between blocks counts as one character, so the sample
    // comes to 133: 126 in its eight lines and seven breaks.
    const qsizetype length = rePrint.toPlainText().size();
    EXPECT_EQ(length, QStringLiteral("Password generated: Ab=\n\nSpoken representation:\n"
                                     "Upper case 'A' (Alpha)\nLower case 'b' (Bravo)\nEquals\n\n"
                                     "Password entropy: 19.6515 bits.")
                          .size());
    OverwritePrintout(rePrint);
    EXPECT_EQ(rePrint.toPlainText(), QString(length, QLatin1Char('Z')));
    // The breaks are replaced as well, so the eight blocks become one and not even the line
    // lengths remain.
    EXPECT_EQ(rePrint.document()->blockCount(), 1);
    // With an undo or redo step left, the password could be brought back from the document's
    // history.
    EXPECT_FALSE(rePrint.document()->isUndoAvailable());
    EXPECT_FALSE(rePrint.document()->isRedoAvailable());
}

TEST_F(PrintingTest, PrintCommandPrintsUnderItsTitleAndOverwrites)
{
    const QString pdf = dir.filePath(QStringLiteral("command.pdf"));
    const TPrintedResult result = SampleResult();
    // A second editor gives the expected length, as PrintResult leaves only the overwritten text
    // in rePrint.
    QTextEdit reference;
    ComposePrintout(reference, result);
    const qsizetype length = reference.toPlainText().size();

    int asked = 0;
    // The callback takes the dialog's place: it sets up the printer and returns true for accepted.
    // The count shows that it is asked exactly once.
    PrintResult(nullptr, rePrint, result, [&](QPrinter& printer) {
        ++asked;
        UsePdf(printer, pdf);
        return true;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(rePrint.toPlainText(), QString(length, QLatin1Char('Z')));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PdfLines(pdf).first().trimmed(), QStringLiteral("Password generated: Ab="));
}

TEST_F(PrintingTest, CancelledDialogChangesNothing)
{
    // Composing switches the editor to NoWrap, so starting from another mode reveals a change of
    // mode as well as a change of text.
    rePrint.setLineWrapMode(QTextEdit::WidgetWidth);
    int asked = 0;
    PrintResult(nullptr, rePrint, SampleResult(), [&](QPrinter&) {
        ++asked;
        return false;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(rePrint.toPlainText(), QStringLiteral("rePrint"));
    EXPECT_EQ(rePrint.lineWrapMode(), QTextEdit::WidgetWidth);
}

TEST_F(PrintingTest, PrintDialogOffersNoPageRangeAndNamesThePdfWithoutADoubleDot)
{
    // Shows that the handler really ran on a print dialog; without it the checks inside could be
    // left out unnoticed.
    bool seen = false;
    // Has to be set up before PrintResult, which does not return until its modal dialog is closed.
    AnswerNextModal([&seen](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        seen = true;
        for (const auto option : {QAbstractPrintDialog::PrintPageRange, QAbstractPrintDialog::PrintSelection,
                                  QAbstractPrintDialog::PrintCurrentPage})
            EXPECT_FALSE(dialog->testOption(option)) << option;
        // The range choices are Qt's own widgets, found by Qt's own names.
        // Shown with the dialog's options opened up, as a user would.
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text().contains(QStringLiteral(">>")))
                button->click();
        }
        const QWidget* range = dialog->findChild<QWidget*>(QStringLiteral("gbPrintRange"));
        EXPECT_TRUE(!range || !range->isVisible());
        for (const char* name : {"printRange", "pagesRadioButton", "printSelection", "printCurrentPage"}) {
            // A control that does not exist is as good as a hidden one, since platforms and Qt
            // builds differ in the widgets they create.
            const QWidget* control = dialog->findChild<QWidget*>(QString::fromLatin1(name));
            EXPECT_TRUE(!control || !control->isVisible()) << name;
        }
        // The dialog proposes a file name from the document's name, cut at
        // its last dot.
        EXPECT_EQ(dialog->printer()->docName(), QStringLiteral("Password Generated"));
        // Closing by reject makes PrintResult take the cancelled path, so nothing is printed and
        // the marker text stays.
        dialog->reject();
    });
    PrintResult(nullptr, rePrint, SampleResult());
    EXPECT_TRUE(seen);
    EXPECT_EQ(rePrint.toPlainText(), QStringLiteral("rePrint"));
}

TEST_F(PrintingTest, PrintingErrorIsThrownAfterThePasswordIsOverwritten)
{
    struct Case {
        QString outputFile;
        std::string message;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("no such folder/printout.pdf")),
         "Unable to print on \"" + dir.filePath(QStringLiteral("no such folder/printout.pdf")).toStdString() + "\""},
        // What Qt's dialog hands back when the system has no printer at all.
        {QString(), "No printer is available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Reset for each case, or the Z characters left by the case before could satisfy the
        // checks at the end.
        rePrint.setPlainText(QStringLiteral("rePrint"));
        try {
            PrintResult(nullptr, rePrint, SampleResult(), [&](QPrinter& printer) {
                UsePdf(printer, c.outputFile);
                return true;
            });
            ADD_FAILURE() << "no error reported";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        const QString text = rePrint.toPlainText();
        // The marker has only 7 characters, so more than 30 shows that the result had been
        // composed before it was overwritten. It also keeps the next comparison from passing on an
        // empty text.
        EXPECT_GT(text.size(), 30);
        EXPECT_EQ(text, QString(text.size(), QLatin1Char('Z')));
    }
}

} // namespace
