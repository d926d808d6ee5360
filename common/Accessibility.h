#pragma once

#include "Contrast.h"

#include <QColor>

#include <initializer_list>

class QAbstractButton;
class QFont;
class QWidget;

// What keyboard and screen-reader users get from the forms beyond Qt's own
// handling of widgets.

/// Makes the accelerator of every label in `window` that has a focus control
/// move the focus to that control and do nothing else. Qt would also click a
/// button buddy, which for a radio button changes a setting behind the
/// user's back. Screen readers then hear each such label as the label of its
/// control alone.
void LabelAcceleratorsMoveFocusOnly(QWidget* window);

/// The desktop's fixed-pitch font for passwords and character sets, at no
/// less than `windowFont`'s size, in a family that tells 0 from O, 1 from l
/// and I, and one bracket from another where the desktop's own does not.
QFont LegibleFixedFont(const QFont& windowFont);

/// Installs the accessible interfaces of the program's own forms and
/// controls; each form calls it, and only the first call does anything. The
/// main window is a frame, the hyperlink label a link with an action that
/// opens its address, a label names its focus control rather than being
/// named by its group box, and a tab reports whether it is the selected one.
void InstallAccessibleInterfaces();

/// Makes the radio button or check box `caption` the label of `control` for
/// assistive technology, as a label with a focus control is of it; the
/// control's own interface names `caption` as its label in turn.
void SetAccessibleLabelFor(QAbstractButton* caption, QWidget* control);

/// Takes `control`, which the user never sees, out of what assistive
/// technology lists of its window.
void HideFromAssistiveTechnology(QWidget* control);

/// `wanted`, or where it would not stand out from `background` by `minimum`
/// the first of `alternatives` that does, or else `wanted` made just lighter
/// or darker enough (see ReadableOn).
QColor ReadableColour(const QColor& wanted, const QColor& background, std::initializer_list<QColor> alternatives = {},
                      double minimum = MinimumTextContrast);

/// The contrast ratio of two colours (see ContrastRatio).
double ColourContrast(const QColor& a, const QColor& b);
