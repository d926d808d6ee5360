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
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

void FillBytes(std::uint8_t* destination, std::size_t count, std::uint64_t& state)
{
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        destination[i] = static_cast<std::uint8_t>(state >> 56);
    }
}

void BM_WindowShowsThe8192BitReport(benchmark::State& state)
{
    QTemporaryDir scratch;
    QDir::setCurrent(scratch.path());
    auto window = std::make_unique<TfrmKorimbo>();
    window->Settings->UseRNG = rngCryptoAPI;
    window->Settings->CopyToClipboard = false;
    window->Settings->PasswordStrength = 8192;
    window->Settings->NoStartEndInSpace = true; // no warning box about an edge space
    window->Settings->ForceCharFromEachSelectedCharSetNotSpace = false;
    std::uint64_t seed = 1;
    window->OsRandomSource = [&seed](std::uint8_t* destination, std::size_t count) {
        FillBytes(destination, count, seed);
        return TOsRandomStatus::Ok;
    };
    window->show();
    window->findChild<QRadioButton*>(QStringLiteral("rbSizeByStrength"))->setChecked(true);
    window->findChild<TSpinEdit*>(QStringLiteral("seStrength"))->SetValue(8192);
    auto* generate = window->findChild<QPushButton*>(QStringLiteral("pbGeneratePassword"));
    auto* report = window->findChild<QTextEdit*>(QStringLiteral("reReport"));
    QApplication::processEvents();
    for (auto _ : state) {
        generate->click();
        window->repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(report->document()->blockCount());
    }
    window->Settings->NoStartEndInSpace = false;
    window.reset();
    QDir::setCurrent(QDir::tempPath());
}

// Arg 0: the defaults; 1: the heaviest rules.
void BM_WindowGenerates(benchmark::State& state)
{
    QTemporaryDir scratch;
    QDir::setCurrent(scratch.path());
    auto window = std::make_unique<TfrmKorimbo>();
    TKorimboIniFile& settings = *window->Settings;
    settings.UseRNG = rngCryptoAPI;
    settings.CopyToClipboard = false;
    settings.NoStartEndInSpace = true;
    const bool heavy = state.range(0) != 0;
    if (heavy) {
        settings.UseSpace = true;
        settings.ForceCharFromEachSelectedCharSet = true;
        settings.MinimumUppercase = settings.MinimumLowercase = settings.MinimumNumbers =
            settings.MinimumPunctuation = 5;
        settings.MaximumConsecutive = 5;
    }
    std::uint64_t seed = 1;
    window->OsRandomSource = [&seed](std::uint8_t* destination, std::size_t count) {
        FillBytes(destination, count, seed);
        return TOsRandomStatus::Ok;
    };
    window->show();
    if (heavy) {
        window->findChild<QRadioButton*>(QStringLiteral("rbSizeByLength"))->setChecked(true);
        window->findChild<TSpinEdit*>(QStringLiteral("seLength"))->SetValue(1246);
    }
    auto* generate = window->findChild<QPushButton*>(QStringLiteral("pbGeneratePassword"));
    QApplication::processEvents();
    for (auto _ : state) {
        generate->click();
        window->repaint();
        QApplication::processEvents();
    }
    state.SetLabel(heavy ? "heaviest rules" : "defaults");
    window.reset();
    QDir::setCurrent(QDir::tempPath());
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

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
