#include "KorimboIcon.h"

#include <QPixmap>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initKorimboResources()
{
    // The resource lives in a static library: without this reference the
    // linker would leave it out of the program.
    Q_INIT_RESOURCE(korimbo);
}

QIcon KorimboIcon()
{
    initKorimboResources();
    return QIcon(QPixmap(QStringLiteral(":/korimbo/korimbo.png")));
}
