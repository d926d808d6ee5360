#include "StartupWarmUp.h"

#include "Accessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include <system_error>
#include <utility>

namespace {

template <typename Work>
std::thread Beside(Work work)
{
    try {
        return std::thread(std::move(work));
    } catch (const std::system_error&) {
        // No thread to spare: the work is done where it is needed, as before.
        return {};
    }
}

void Join(std::thread& thread)
{
    if (thread.joinable())
        thread.join();
}

} // namespace

TStartupWarmUp::TStartupWarmUp()
{
    FThread = Beside([this] {
        // The fonts first: the window's first font waits for them, while the
        // images are wanted a little later.
        PrepareFonts();
        FStyleImages = ReadStyleImages();
    });
}

TStartupWarmUp::~TStartupWarmUp()
{
    Join(FThread);
}

TStyleImages TStartupWarmUp::Finish()
{
    const bool warmedUp = FThread.joinable();
    Join(FThread);
    if (!warmedUp)
        FStyleImages = ReadStyleImages();
    // Qt's font database is safe to use from any thread once the application
    // object exists; the window's first control asks for it, and for the
    // accessibility bridge, which would otherwise come one after the other.
    // The families the window's fonts name are commonly fontconfig's aliases
    // ("Sans Serif", "monospace"), each resolved by sorting every installed
    // font: the database keeps those answers for all threads, while the fonts
    // loaded here to get them stay with this thread.
    std::thread fontDatabase = Beside([] {
        QFontDatabase::families();
        const QFont windowFont = QApplication::font();
        QFontInfo(windowFont).family();
        LegibleFixedFont(windowFont);
    });
    QAccessible::isActive();
    Join(fontDatabase);
    return FStyleImages;
}
