#pragma once

#include <QIcon>

/// The program's 32 x 32 icon: the window icon and the picture of the About box.
QIcon KorimboIcon();
