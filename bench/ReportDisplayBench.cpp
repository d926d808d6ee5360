// The window's answer to Generate, from the press until it has painted the
// result, on the offscreen platform:
// - the longest password's report (8192 bits over the usual 95 characters,
//   1,247 spoken lines), beside a plain QPlainTextEdit of the report's size
//   given the same text and painted;
// - the heaviest rules (1,246 characters, every minimum at 5, the space rule,
//   at most 5 of one character in a row), beside the defaults.
#include "KorimboIniFile.h"
#include "MainWindow.h"
#include "OsRandom.h"
#include "SpinEdit.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

// The window in a scratch directory, drawing from a fixed stream, with
// nothing that would ask a question or copy; shown by Press's first call.
class TBenchWindow {
public:
    TBenchWindow()
    {
        QDir::setCurrent(FScratch.path());
        FWindow = std::make_unique<TfrmKorimbo>();
        TKorimboIniFile& settings = Settings();
        settings.UseRNG = rngCryptoAPI;
        settings.CopyToClipboard = false;
        settings.NoStartEndInSpace = true; // no warning box about an edge space
        FWindow->OsRandomSource = [this](std::uint8_t* destination, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                FState = FState * 6364136223846793005ULL + 1442695040888963407ULL;
                destination[i] = static_cast<std::uint8_t>(FState >> 56);
            }
            return TOsRandomStatus::Ok;
        };
    }
    ~TBenchWindow()
    {
        FWindow.reset();
        QDir::setCurrent(QDir::tempPath());
    }

    TKorimboIniFile& Settings() { return *FWindow->Settings; }

    // The target as the spin edits show it.
    void Target(bool byLength, int value)
    {
        FWindow->show();
        const QString kind = byLength ? QStringLiteral("Length") : QStringLiteral("Strength");
        FWindow->findChild<QRadioButton*>(QStringLiteral("rbSizeBy") + kind)->setChecked(true);
        FWindow->findChild<TSpinEdit*>(QStringLiteral("se") + kind)->SetValue(value);
        QApplication::processEvents();
    }

    // Generate, until the window has painted the result.
    void Press()
    {
        FWindow->findChild<QPushButton*>(QStringLiteral("pbGeneratePassword"))->click();
        FWindow->repaint();
        QApplication::processEvents();
    }

private:
    QTemporaryDir FScratch;
    std::unique_ptr<TfrmKorimbo> FWindow;
    std::uint64_t FState = 1;
};

void BM_WindowShowsThe8192BitReport(benchmark::State& state)
{
    TBenchWindow window;
    window.Settings().ForceCharFromEachSelectedCharSetNotSpace = false;
    window.Target(false, 8192);
    for (auto _ : state)
        window.Press();
}

// Arg 0: the defaults; 1: the heaviest rules.
void BM_WindowGenerates(benchmark::State& state)
{
    TBenchWindow window;
    const bool heavy = state.range(0) != 0;
    if (heavy) {
        TKorimboIniFile& settings = window.Settings();
        settings.UseSpace = true;
        settings.ForceCharFromEachSelectedCharSet = true;
        settings.MinimumUppercase = settings.MinimumLowercase = settings.MinimumNumbers =
            settings.MinimumPunctuation = 5;
        settings.MaximumConsecutive = 5;
    }
    window.Target(heavy, heavy ? 1246 : 128);
    for (auto _ : state)
        window.Press();
    state.SetLabel(heavy ? "heaviest rules" : "defaults");
}

void BM_PlainTextEditShowsTheSameText(benchmark::State& state)
{
    QStringList lines;
    const char* const names[] = {"Upper case 'A' (Alpha)", "Lower case 'q' (Quebec)", "Seven", "Close bracket",
                                 "Space"};
    for (int i = 0; i < 1247; ++i)
        lines << QString::fromLatin1(names[(i * 7) % 5]);
    const QString text = lines.join(u'\n');
    QPlainTextEdit edit;
    edit.resize(338, 310);
    edit.setReadOnly(true);
    edit.show();
    QApplication::processEvents();
    for (auto _ : state) {
        edit.clear();
        edit.setPlainText(text);
        edit.repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(edit.document()->blockCount());
    }
}

} // namespace

BENCHMARK(BM_WindowGenerates)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowShowsThe8192BitReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextEditShowsTheSameText)->Unit(benchmark::kMillisecond);
