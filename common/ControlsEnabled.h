#pragma once

#include <QColor>

class QWidget;

/// The colour of an editable area (the palette's Base role, white in the
/// usual themes).
QColor clWindow();

/// The face colour of dialogs and buttons (the palette's Window role).
QColor clBtnFace();

/// Enables or disables a control and what it contains.
///
/// Tab widgets, windows and plain panels (a QFrame that is no more specific
/// Qt widget) keep their own state; only their contents change. Line edits,
/// spin boxes, date and time edits, text edits and combo boxes get the
/// clWindow or clBtnFace background and their insides are left alone. A text
/// edit never becomes disabled: it turns read-only instead, so its text can
/// still be selected and copied. A group box's caption and contents turn
/// grey when disabled.
void SetControlsEnabled(QWidget* control, bool enable);
