/*
 * Times a window's start by watching its events without consuming them. A filter on the widget
 * waits for the Show that finds a native window, then filters that window too for its first
 * Expose. The first Paint queues the report and the end of the program.
 */
#include "StartupTrace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class TStartupTrace : public QObject {
public:
    TStartupTrace(QWidget& window, double started) : QObject(&window), FWindow(window), FStarted(started)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &FWindow && event->type() == QEvent::Show && FWindow.windowHandle()) {
            // The native window exists from here on; its first exposure is
            // the map.
            FWindow.windowHandle()->installEventFilter(this);
        } else if (watched == FWindow.windowHandle() && event->type() == QEvent::Expose && FMapped < 0) {
            // FMapped is negative until this first exposure, so later ones leave the time alone.
            FMapped = Now();
        } else if (watched == &FWindow && event->type() == QEvent::Paint && !FPaintSeen) {
            FPaintSeen = true;
            // Once the paint itself, which runs after this filter, is done.
            QTimer::singleShot(0, this, [this] {
                std::fprintf(stderr, "mapped %.0f painted %.0f size %dx%d\n", FMapped, Now(), FWindow.width(),
                             FWindow.height());
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    double Now() const
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        // Microseconds since the start: started at 100.5 s and read at 100.75 s, this gives
        // 250000.
        return std::chrono::duration<double, std::micro>(now).count() - FStarted * 1e6;
    }

    QWidget& FWindow;
    double FStarted;
    double FMapped = -1;
    bool FPaintSeen = false;
};

} // namespace

void TraceStartupIfAsked(QWidget& window)
{
    const char* const started = std::getenv("KORIMBO_STARTUP_TRACE");
    if (!started || !*started)
        return;
    // The window is the parent and deletes the tracer with itself.
    new TStartupTrace(window, std::strtod(started, nullptr));
}
