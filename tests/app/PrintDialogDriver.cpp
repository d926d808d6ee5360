// Prints a sample result through the real print dialog, to look at the dialog
// and the printed page by hand (for example under xvfb-run, choosing
// "Print to File (PDF)", which the program's own dialog leaves out, with
// --to-file). Not a test: it waits for a person.
#include "Printing.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextEdit>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Korimbo");
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);

    QTextEdit rePrint;
    rePrint.setPlainText("rePrint");
    const TPrintedResult result{
        " Xq7=",
        {"Space", "Upper case 'X' (X-ray)", "Lower case 'q' (Quebec)", "Seven", "Equals"},
        "32.7744",
        {"WARNING: Password starts with whitespace"}};
    try {
        if (QCoreApplication::arguments().contains("--to-file")) {
            PrintResult(nullptr, rePrint, result, [](QPrinter& printer) {
                QPrintDialog dialog(&printer);
                return dialog.exec() == QDialog::Accepted;
            });
        } else {
            PrintResult(nullptr, rePrint, result);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "print failed: %s\n", error.what());
        return 1;
    }
    std::printf("rePrint now holds: %s\n", qPrintable(rePrint.toPlainText()));
    return 0;
}
