#include "Printing.h"

#include "EntropyText.h"
#include "ResultReport.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QFontDatabase>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>
#include <stdexcept>

namespace {

const QString PasswordLinePrefix = QStringLiteral("Password generated: ");
const QString SpokenHeading = QStringLiteral("Spoken representation:");
const QString EntropyPrefix = QStringLiteral("Password entropy: ");
const QString EntropySuffix = QStringLiteral(" bits.");
const QString EntropyAfterRulesPrefix = QStringLiteral("Password entropy after rules: ");
const QString PrintJobTitle = QStringLiteral("Password Generated...");
const QString PdfNameStem = QStringLiteral("Password Generated");

constexpr qreal OrdinaryPointSize = 8.0;
constexpr qreal SpokenIndentPoints = 10.0;
// Paper keeps at least this much clear of every edge, whatever the printer
// would allow: a few millimetres are lost to cutting and to the printer's grip.
constexpr qreal MinimumMarginMm = 10.0;
// The cells of the password are shaded, so that a space at either end, or at
// the end of a line, shows as the character it is.
const QColor PasswordShade(0xE0, 0xE0, 0xE0);

// Block margins are pixels of whatever the document is laid out for: in the
// control, its screen; PrintPrintout carries them over to the printer.
qreal PointsToDocumentUnits(const QTextEdit& control, qreal points)
{
    return points * control.logicalDpiX() / 72.0;
}

void AppendLine(QTextCursor& cursor, const QString& text, const QTextBlockFormat& blockFormat)
{
    // insertText, never QTextEdit::append: a password or a spoken line that
    // looks like markup must print as the characters it is.
    cursor.insertBlock(blockFormat, QTextCharFormat());
    cursor.insertText(text);
}

QTextCharFormat PasswordFormat()
{
    QTextCharFormat format;
    // Courier first; where it is missing the platform's fixed-pitch family
    // stands in, so the password never falls back to a proportional face.
    format.setFontFamilies(QStringList{QStringLiteral("Courier"),
                                       QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    format.setFontStyleHint(QFont::TypeWriter);
    format.setFontFixedPitch(true);
    format.setFontWeight(QFont::Bold);
    return format;
}

void ScaleBlockMargins(QTextDocument& document, qreal scaleX, qreal scaleY)
{
    QTextCursor cursor(&document);
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        format.setLeftMargin(format.leftMargin() * scaleX);
        format.setRightMargin(format.rightMargin() * scaleX);
        format.setTextIndent(format.textIndent() * scaleX);
        format.setTopMargin(format.topMargin() * scaleY);
        format.setBottomMargin(format.bottomMargin() * scaleY);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
}

QString PrinterDescription(const QPrinter& printer)
{
    if (!printer.outputFileName().isEmpty())
        return printer.outputFileName();
    return printer.printerName();
}

bool Fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// The layout of a print clone holds a copy of the whole printout; it gets the
// same overwrite as the control before it goes.
struct TWipedDocument {
    std::unique_ptr<QTextDocument> document;
    ~TWipedDocument()
    {
        if (document) {
            document->documentLayout()->setPaintDevice(nullptr);
            document->setUndoRedoEnabled(false);
            document->setPlainText(QString(document->characterCount(), QLatin1Char('Z')));
        }
    }
};

// The print dialog without its page range. The printout is the whole result
// or nothing, yet Qt's own dialog on Linux keeps "Pages from" selectable with
// every range option off, so the group is taken out each time it is shown.
class TWholePrintoutDialog : public QPrintDialog {
public:
    using QPrintDialog::QPrintDialog;

    void setVisible(bool visible) override
    {
        QPrintDialog::setVisible(visible);
        if (!visible)
            return;
        if (QWidget* range = findChild<QWidget*>(QStringLiteral("gbPrintRange")))
            range->hide();
    }
};

} // namespace

QString EntropyText(double bits)
{
    // The separator may be any character of the user's locale; the text
    // holds nothing else but ASCII digits, so UTF-8 carries it both ways.
    return QString::fromStdString(FormatEntropy(bits, QLocale().decimalPoint().toStdString()));
}

TPrintedResult PrintedResult(const QString& password, const TResultReport& report)
{
    TPrintedResult result;
    result.password = password;
    result.spokenLines.reserve(static_cast<qsizetype>(report.SpokenLines.size()));
    for (const std::string& line : report.SpokenLines)
        result.spokenLines << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    result.entropyText = EntropyText(report.EntropyBits);
    for (const std::string_view notice : report.Notices)
        result.notices << QString::fromLatin1(notice.data(), static_cast<qsizetype>(notice.size()));
    if (report.EntropyAfterRulesBits)
        result.entropyAfterRulesText = EntropyText(*report.EntropyAfterRulesBits);
    result.diceRollsText = QString::fromStdString(DiceRollsLine(report));
    return result;
}

void ComposePrintout(QTextEdit& rePrint, const TPrintedResult& result)
{
    QTextDocument* document = rePrint.document();
    // No undo history: it would keep the printout, password included, past
    // the overwrite.
    document->setUndoRedoEnabled(false);
    rePrint.clear();
    rePrint.setLineWrapMode(QTextEdit::NoWrap);
    // Paper keeps the designed 8 points in the window's family, whatever size
    // the platform gives the window on screen. The password takes its size
    // from here too.
    QFont ordinaryFont = rePrint.font();
    ordinaryFont.setPointSizeF(OrdinaryPointSize);
    document->setDefaultFont(ordinaryFont);

    const QString& password = result.password;
    const QTextBlockFormat ordinary;
    QTextBlockFormat indented;
    indented.setLeftMargin(PointsToDocumentUnits(rePrint, SpokenIndentPoints));

    QTextCursor cursor(document);
    cursor.setBlockFormat(ordinary);
    cursor.setCharFormat(QTextCharFormat());
    // Prefix and password go in one after the other: a joined string would
    // be one more copy of the password left in freed memory.
    cursor.insertText(PasswordLinePrefix);
    cursor.insertText(password);
    for (const QString& notice : result.notices)
        AppendLine(cursor, notice, ordinary);

    const int firstLineLength = document->firstBlock().length() - 1; // without its paragraph end
    const int passwordStart = firstLineLength - password.size();
    QTextCursor selection(document);
    selection.setPosition(passwordStart);
    selection.setPosition(passwordStart + password.size(), QTextCursor::KeepAnchor);
    selection.mergeCharFormat(PasswordFormat());

    AppendLine(cursor, QString(), ordinary);
    AppendLine(cursor, SpokenHeading, ordinary);
    for (const QString& line : result.spokenLines)
        AppendLine(cursor, line, indented);
    AppendLine(cursor, QString(), ordinary);
    AppendLine(cursor, EntropyPrefix + result.entropyText + EntropySuffix, ordinary);
    if (!result.entropyAfterRulesText.isEmpty())
        AppendLine(cursor, EntropyAfterRulesPrefix + result.entropyAfterRulesText + EntropySuffix, ordinary);
    if (!result.diceRollsText.isEmpty())
        AppendLine(cursor, result.diceRollsText, ordinary);
}

// Makes every character of the password's run keep its place on paper. The
// layout lets an ordinary space hang invisibly at the end of a line and drops
// it there; a no-break space is a character cell like any other, so the
// password wraps at any character and loses none. The shade makes its spaces,
// leading and trailing ones included, visible as spaces.
namespace {

void KeepEveryPasswordCell(QTextDocument& document)
{
    const QTextBlock first = document.firstBlock();
    for (auto it = first.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.charFormat().fontFixedPitch())
            continue;
        QTextCursor run(&document);
        run.setPosition(fragment.position());
        run.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        QTextCharFormat shade;
        shade.setBackground(PasswordShade);
        run.mergeCharFormat(shade);
        const QString text = fragment.text();
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] != QLatin1Char(' '))
                continue;
            QTextCursor space(&document);
            space.setPosition(fragment.position() + i);
            space.setPosition(fragment.position() + i + 1, QTextCursor::KeepAnchor);
            const QTextCharFormat format = space.charFormat();
            space.insertText(QString(QChar::Nbsp), format);
        }
    }
}

// The printer's own margins, but never less than MinimumMarginMm.
void KeepClearOfTheEdges(QPrinter& printer)
{
    const QMarginsF printers = printer.pageLayout().margins(QPageLayout::Millimeter);
    const QMarginsF margins(std::max(printers.left(), MinimumMarginMm), std::max(printers.top(), MinimumMarginMm),
                            std::max(printers.right(), MinimumMarginMm),
                            std::max(printers.bottom(), MinimumMarginMm));
    if (margins != printers)
        printer.setPageMargins(margins, QPageLayout::Millimeter);
}

// Where each page begins in the document laid out as one long page: at the
// top of the first line that would not fit whole on the page before.
std::vector<qreal> PageStarts(QTextDocument& document, qreal pageHeight)
{
    std::vector<qreal> starts{0};
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        const qreal blockTop = layout->blockBoundingRect(block).top();
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const qreal top = blockTop + line.y();
            if (top + line.height() - starts.back() > pageHeight && top > starts.back())
                starts.push_back(top);
        }
    }
    return starts;
}

} // namespace

bool PrintPrintout(QTextEdit& rePrint, QPrinter& printer, QString* error)
{
    printer.setDocName(PrintJobTitle);
    printer.setFullPage(false);
    KeepClearOfTheEdges(printer);
    if (printer.printerState() == QPrinter::Error)
        return Fail(error, QStringLiteral("The printer \"%1\" is not ready").arg(PrinterDescription(printer)));

    TWipedDocument print{std::unique_ptr<QTextDocument>(rePrint.document()->clone())};
    QTextDocument& document = *print.document;
    document.setUndoRedoEnabled(false);
    // The page is the printable area as it stands: no margin of the document's
    // own, and a password wider than the page wraps instead of running off it.
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    KeepEveryPasswordCell(document);

    QPainter painter;
    if (!painter.begin(&printer)) {
        // Without any printer Qt's dialog offers an empty list and still lets
        // the user press Print.
        if (PrinterDescription(printer).isEmpty())
            return Fail(error, QStringLiteral("No printer is available"));
        return Fail(error, QStringLiteral("Unable to print on \"%1\"").arg(PrinterDescription(printer)));
    }

    // Laid out at the printer's own resolution, so that line breaks and page
    // breaks are those of the paper and not of the screen. The layout scales
    // fonts to the printer but takes paragraph margins as device pixels, so
    // those are brought over from the control's resolution here.
    ScaleBlockMargins(document, qreal(printer.logicalDpiX()) / rePrint.logicalDpiX(),
                      qreal(printer.logicalDpiY()) / rePrint.logicalDpiY());
    document.documentLayout()->setPaintDevice(&printer);
    // The foot of every page carries its number, one line below the text.
    const QFont footFont(document.defaultFont(), &printer);
    const QFontMetricsF footMetrics(footFont, &printer);
    const qreal footHeight = 2 * footMetrics.height();
    // The pages are cut here, between whole lines: the layout's own page
    // breaks could leave a line cut in two across the page edge.
    const qreal pageHeight = printer.height() - footHeight;
    document.setTextWidth(printer.width());
    document.size(); // lays the whole document out
    const std::vector<qreal> pageStarts = PageStarts(document, pageHeight);
    const int pageCount = static_cast<int>(pageStarts.size());

    // Every page, whatever range the dialog may have let the user type: the
    // printout is the whole result or nothing.
    const bool lastPageFirst = printer.pageOrder() == QPrinter::LastPageFirst;
    for (int i = 0; i < pageCount; ++i) {
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return Fail(error, QStringLiteral("The printer \"%1\" failed on page %2")
                                   .arg(PrinterDescription(printer))
                                   .arg(i + 1));
        }
        const int page = lastPageFirst ? pageCount - 1 - i : i;
        const qreal top = pageStarts[static_cast<std::size_t>(page)];
        const qreal bottom = page + 1 < pageCount ? pageStarts[static_cast<std::size_t>(page) + 1]
                                                  : document.size().height();
        const QRectF pageRect(0, top, printer.width(), bottom - top);
        painter.save();
        painter.translate(0, -top);
        painter.setClipRect(pageRect);
        QAbstractTextDocumentLayout::PaintContext context;
        // The first line of the next page starts at this page's bottom edge,
        // and the last line of the page before ends at its top: a clip that
        // reaches either edge would draw that line here too, hidden by the
        // painter's clip but there for anyone who copies the text out of a
        // PDF or reads it with a screen reader. Only whole lines of this page
        // lie inside.
        context.clip = pageRect.adjusted(0, 0.5, 0, -0.5);
        context.palette.setColor(QPalette::Text, Qt::black);
        document.documentLayout()->draw(&painter, context);
        painter.restore();

        painter.setFont(footFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, printer.height() - footMetrics.height(), printer.width(), footMetrics.height()),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount));
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return Fail(error, QStringLiteral("The printer \"%1\" did not complete the print job")
                               .arg(PrinterDescription(printer)));
    return true;
}

void OverwritePrintout(QTextEdit& rePrint)
{
    QTextDocument* document = rePrint.document();
    // The count of the plain text, line breaks one each, taken without
    // making a plain-text copy of the password.
    const qsizetype length = document->characterCount() - 1;
    document->setUndoRedoEnabled(false);
    // setPlainText rebuilds the document from scratch: the old text buffer,
    // its layout and any undo steps go with it.
    rePrint.setPlainText(QString(length, QLatin1Char('Z')));
}

void PrintResult(QWidget* parent, QTextEdit& rePrint, const TPrintedResult& result,
                 const std::function<bool(QPrinter&)>& choosePrinter)
{
    QPrinter printer(QPrinter::HighResolution);
    // Named before the dialog so that printing to a file proposes a name from
    // it. The dialog makes the name by dropping what follows the last dot and
    // adding ".pdf", which would turn the job's title into "Password
    // Generated..pdf"; the job itself carries the full title (PrintPrintout).
    printer.setDocName(PdfNameStem);
    bool chosen = false;
    if (choosePrinter) {
        chosen = choosePrinter(printer);
    } else {
        TWholePrintoutDialog dialog(&printer, parent);
        // Linux desktops print to PDF through the dialog's "Print to File"
        // entry; without it a machine with no printer queue cannot print at all.
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        chosen = dialog.exec() == QDialog::Accepted;
    }
    if (!chosen)
        return;

    QString error;
    bool printed = false;
    try {
        ComposePrintout(rePrint, result);
        printed = PrintPrintout(rePrint, printer, &error);
    } catch (...) {
        OverwritePrintout(rePrint);
        throw;
    }
    // Overwritten also after a failure: the password must not stay behind in
    // the hidden control just because the printer let us down.
    OverwritePrintout(rePrint);
    if (!printed)
        throw std::runtime_error(error.toLatin1().toStdString());
}
