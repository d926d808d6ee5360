// The yardstick of the window program's start: a bare Qt window showing one
// label, traced the same way (bench/startup_vs_bare_qt.sh). With a size
// (WIDTHxHEIGHT) as its argument the label window takes that size, so that it
// paints and uploads as many pixels as the window it is held against.
#include "StartupTrace.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Korimbo"));
    int width = 0;
    int height = 0;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) == 2)
        label.resize(width, height);
    TraceStartupIfAsked(label);
    label.show();
    return QApplication::exec();
}
