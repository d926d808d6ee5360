#pragma once

#include <QString>

class QWidget;

/// Opens `address` with the user's default program for it, the way this
/// platform's desktop does; `owner` is the control that asked. A failure is
/// not reported.
void OpenAddress(QWidget& owner, const QString& address);
