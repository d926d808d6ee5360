// The large view of a 1,000-character password, from the menu's click to
// the first painted frame: the dialog made, the password laid out and drawn
// into its image, the dialog shown and painted. Run on the offscreen
// platform.
#include "LargeViewDialog.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

QString ThousandCharacters()
{
    QString password;
    for (int i = 0; i < 1000; ++i)
        password += QLatin1Char(static_cast<char>(32 + (i * 37) % 95));
    return password;
}

void BM_LargeViewOfAThousandCharacters(benchmark::State& state)
{
    const QString password = ThousandCharacters();
    for (auto _ : state) {
        TfrmLargeView dialog;
        dialog.SetPassword(password, 4);
        dialog.show();
        dialog.repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dialog.View().Image().constBits());
        dialog.done(0);
    }
}

} // namespace

BENCHMARK(BM_LargeViewOfAThousandCharacters)->Unit(benchmark::kMillisecond)->UseRealTime();
