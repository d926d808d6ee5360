#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

// The main of the benchmarks that draw widgets: they need an application,
// and no display, so that the figures do not depend on a desktop.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
