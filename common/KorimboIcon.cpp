#include "KorimboIcon.h"

#include "resources/KorimboIconPixels.h"

#include <QImage>
#include <QPixmap>

#include <iterator>

namespace {

// Made once from the pixels compiled into the program: no image file to
// decode, so no image plugins are looked for or loaded.
const QImage& IconImage()
{
    static const QImage image = [] {
        constexpr int size = static_cast<int>(std::size(KorimboIconRows));
        QImage pixels(size, size, QImage::Format_ARGB32);
        for (int y = 0; y < size; ++y) {
            auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
            for (int x = 0; x < size; ++x) {
                const char digit = KorimboIconRows[y][x];
                const int index = digit <= '9' ? digit - '0' : digit - 'A' + 10;
                line[x] = KorimboIconPalette[index];
            }
        }
        return pixels;
    }();
    return image;
}

} // namespace

QIcon KorimboIcon()
{
    return QIcon(QPixmap::fromImage(IconImage()));
}
