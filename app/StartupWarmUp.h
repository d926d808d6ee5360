#pragma once

#include "StyleImages.h"

#include <thread>

/// Start-up work done beside the main thread instead of on the way to the
/// first paint. Create it before the application object and finish it once
/// that exists, before the first window.
class TStartupWarmUp {
public:
    /// Starts what needs no application object: the platform's font library
    /// reads its configuration and caches (on Linux, fontconfig parses its XML
    /// files and maps its caches, several milliseconds), and the style images
    /// are decoded, while Qt connects to the display and loads its plugins.
    TStartupWarmUp();
    ~TStartupWarmUp();
    TStartupWarmUp(const TStartupWarmUp&) = delete;
    TStartupWarmUp& operator=(const TStartupWarmUp&) = delete;

    /// Call once. Fills Qt's font database on a thread while this one connects the
    /// accessibility bridge, which the first control asks for anyway and which
    /// waits for the session bus: a few round trips, and where no bus runs,
    /// the start of one. Then hands over the style images. Work that no thread
    /// could be started for is done here, or left to Qt as it always was.
    TStyleImages Finish();

private:
    std::thread FThread;
    TStyleImages FStyleImages;
};

/// Has the platform's font library read its configuration now; does nothing
/// where fonts need no such preparation. Safe on any thread: fontconfig sets
/// its configuration up once and atomically, so should Qt or a platform theme
/// ask for it meanwhile, each gets a complete one.
void PrepareFonts();
