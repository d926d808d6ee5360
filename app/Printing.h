#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct TResultReport;
class QPrinter;
class QTextEdit;
class QWidget;

/// What the window shows of a result, the only source of a printout.
struct TPrintedResult {
    QString password;
    QStringList spokenLines; // one per password character, as the report shows them
    QString entropyText;
    QStringList notices; // the warnings the window gave about the password, in order
    QString entropyAfterRulesText{}; // the true figure the window shows beside it; empty for none
    QString diceRollsText{};         // the rolls of dice it was made from; empty for the other sources
};

/// An entropy figure as the window shows it: four decimals at most, with
/// the user's decimal separator.
QString EntropyText(double bits);

/// The printout of the result on display: `password` as its field shows it,
/// and what its report holds, formatted as the window shows it.
TPrintedResult PrintedResult(const QString& password, const TResultReport& report);

/// Composes the printout in the hidden rich-text control: the password line
/// (the password in bold fixed-pitch Courier), the notices, the
/// heading, the spoken lines indented by 10 points, the entropy line.
void ComposePrintout(QTextEdit& rePrint, const TPrintedResult& result);

/// Prints the composed document on `printer` under the job title
/// "Password Generated...", within the printer's margins but never closer
/// than 10 mm to an edge, with "Page 1 of 2" at the foot of each page. Every
/// character of the password keeps its place: it wraps at any character, and
/// its spaces, at a line's end or the password's ends too, print as shaded
/// cells. Lines are never cut across a page edge. Returns false with a
/// message in *error when printing failed.
bool PrintPrintout(QTextEdit& rePrint, QPrinter& printer, QString* error);

/// Replaces the control's text by as many "Z" as it had characters, line
/// breaks included, so no copy of the password stays in it.
void OverwritePrintout(QTextEdit& rePrint);

/// The whole print command: asks for a printer with the print dialog (no
/// page range, no selection; printing to a PDF file proposes "Password
/// Generated.pdf"), composes, prints, overwrites.
/// Cancelling the dialog changes nothing. A printing error is thrown as
/// std::runtime_error for the application's error display. `choosePrinter`
/// replaces the dialog in tests; it returns false for a cancel.
void PrintResult(QWidget* parent, QTextEdit& rePrint, const TPrintedResult& result,
                 const std::function<bool(QPrinter&)>& choosePrinter = {});
