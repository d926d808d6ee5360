#pragma once

class QWidget;

/// For bench/startup_vs_bare_qt.sh: when KORIMBO_STARTUP_TRACE holds the
/// time the program was started (seconds since the epoch, as bash's
/// EPOCHREALTIME gives it), writes to standard error how many microseconds
/// after it the window was first mapped and first painted, and ends the
/// program after that paint. Does nothing otherwise. Call before show().
void TraceStartupIfAsked(QWidget& window);
