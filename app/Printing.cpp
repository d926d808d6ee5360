#include "Printing.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>
#include <stdexcept>

namespace {

const QString PasswordLinePrefix = QStringLiteral("Password generated: ");
const QString SpokenHeading = QStringLiteral("Spoken representation:");
const QString EntropyPrefix = QStringLiteral("Password entropy: ");
const QString EntropySuffix = QStringLiteral(" bits.");
const QString PrintJobTitle = QStringLiteral("Password Generated...");

constexpr qreal OrdinaryPointSize = 8.0;
constexpr qreal SpokenIndentPoints = 10.0;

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

} // namespace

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
}

bool PrintPrintout(QTextEdit& rePrint, QPrinter& printer, QString* error)
{
    printer.setDocName(PrintJobTitle);
    printer.setFullPage(false);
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
    const QSizeF pageSize(printer.width(), printer.height());
    document.setPageSize(pageSize);

    // Every page, whatever range the dialog may have let the user type: the
    // printout is the whole result or nothing.
    const int pageCount = document.pageCount();
    const bool lastPageFirst = printer.pageOrder() == QPrinter::LastPageFirst;
    for (int i = 0; i < pageCount; ++i) {
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return Fail(error, QStringLiteral("The printer \"%1\" failed on page %2")
                                   .arg(PrinterDescription(printer))
                                   .arg(i + 1));
        }
        const int page = lastPageFirst ? pageCount - 1 - i : i;
        const QRectF pageRect(QPointF(0, page * pageSize.height()), pageSize);
        painter.save();
        painter.translate(0, -pageRect.top());
        painter.setClipRect(pageRect);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = pageRect;
        context.palette.setColor(QPalette::Text, Qt::black);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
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
    // Named before the dialog so that printing to a file proposes the job's name.
    printer.setDocName(PrintJobTitle);
    bool chosen = false;
    if (choosePrinter) {
        chosen = choosePrinter(printer);
    } else {
        QPrintDialog dialog(&printer, parent);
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
