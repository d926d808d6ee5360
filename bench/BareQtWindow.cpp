// The yardstick of the window program's start: a bare Qt window showing one
// label, traced the same way (bench/startup_vs_bare_qt.sh).
#include "StartupTrace.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Korimbo"));
    TraceStartupIfAsked(label);
    label.show();
    return QApplication::exec();
}
