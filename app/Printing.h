#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QTextEdit;
class QWidget;

/// What the window shows of a result, the only source of a printout.
struct TPrintedResult {
    QString password;
    QStringList spokenLines; // one per password character, as the report shows them
    QString entropyText;
    QStringList notices; // the warnings the window gave about the password, in order
};

/// Composes the printout in the hidden rich-text control: the password line
/// (the password in bold fixed-pitch Courier), the notices, the
/// heading, the spoken lines indented by 10 points, the entropy line.
void ComposePrintout(QTextEdit& rePrint, const TPrintedResult& result);

/// Prints the composed document on `printer` under the job title
/// "Password Generated...", over the whole printable area. Returns false
/// with a message in *error when printing failed.
bool PrintPrintout(QTextEdit& rePrint, QPrinter& printer, QString* error);

/// Replaces the control's text by as many "Z" as it had characters, line
/// breaks included, so no copy of the password stays in it.
void OverwritePrintout(QTextEdit& rePrint);

/// The whole print command: asks for a printer with the print dialog (no
/// page range, no selection, no print to file), composes, prints, overwrites.
/// Cancelling the dialog changes nothing. A printing error is thrown as
/// std::runtime_error for the application's error display. `choosePrinter`
/// replaces the dialog in tests; it returns false for a cancel.
void PrintResult(QWidget* parent, QTextEdit& rePrint, const TPrintedResult& result,
                 const std::function<bool(QPrinter&)>& choosePrinter = {});
