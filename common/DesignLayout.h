#pragma once

#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

// The forms were drawn for 8-point "MS Sans Serif" at 96 dpi. The platform's
// font is usually larger, so each form scales every designed place by one
// factor, large enough that its captions are shown whole; the arrangement and
// its proportions stay as they were drawn.

/// The average character width of the design font, in pixels.
inline constexpr double DesignAverageCharWidth = 5.0;
/// The line height of the design font, in pixels.
inline constexpr double DesignLineHeight = 13.0;
/// The largest factor a form is scaled by: the search for a fitting factor
/// stops there even when some caption still does not fit.
inline constexpr double LargestLayoutScale = 4.0;

/// A designed length or coordinate at `scale`.
int ScaledDesignPixels(int designPixels, double scale);

/// The designed place `design` at `scale`. The edges are scaled rather than
/// the size, so that controls that touch in the design still touch and none
/// drifts by accumulated rounding.
QRect ScaledDesignRect(const QRect& design, double scale);

/// `caption` as it is shown: each accelerator mark "&" taken out, "&&" shown
/// as "&".
QString WithoutAccelerators(const QString& caption);

/// Whether `widget`'s caption is shown whole when the widget has the size of
/// `rect`. Widgets without a caption always fit.
bool CaptionFits(const QWidget* widget, const QRect& rect);

/// The first of `start`, `start + step`, `start + 2 * step`, ... at which
/// `fits` holds; the first one at or beyond LargestLayoutScale when none
/// below it does.
double SmallestFittingScale(double start, double step, const std::function<bool(double)>& fits);

/// Where the fixed-size `form` is taller than `available` pixels (a large
/// scale on a small screen), `giver`, one of its own controls, gives up the
/// difference, but keeps at least `least` pixels of height, and the form's
/// controls under it move up by as much, so that they stay on the screen.
/// Returns the height given up.
int GiveUpHeight(QWidget* form, QWidget* giver, int available, int least);

/// Where the fixed-size `form` is still taller than `available` pixels, the
/// empty bands between its rows of controls (and above the first and under
/// the last) close up to no less than `least` pixels each, each giving in
/// proportion to what it can spare; every control keeps its size and its
/// order. Rows are the vertical spans of the controls shown. Returns the
/// height given up.
int CloseUpGaps(QWidget* form, int available, int least);

/// A control that can be narrowed, and the width it keeps at least.
struct TWidthGiver {
    QWidget* Control;
    int Least;
};

/// Where the fixed-size `form` is wider than `available` pixels, each of
/// `givers`, one a row of its own controls, gives up the same width (as much
/// as the one with least to spare can) and the controls to its right in its
/// row move left by as much. Returns the width given up.
int GiveUpWidth(QWidget* form, const std::vector<TWidthGiver>& givers, int available);
