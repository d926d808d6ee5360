#include "StyleImages.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>

#include <cstring>

namespace {

// A value's bytes in memory order, each as two hexadecimal digits, low digit
// first: how QPixmap::load writes the numbers of its cache keys.
template <typename T>
QString HexBytes(T value)
{
    static const char digits[] = "0123456789abcdef";
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    QString text;
    for (const unsigned char byte : bytes) {
        text += QLatin1Char(digits[byte & 0xF]);
        text += QLatin1Char(digits[byte >> 4]);
    }
    return text;
}

} // namespace

QString PixmapCacheKey(const QString& path)
{
    // Its path, time and size, and the raster pixmap type (0).
    const QFileInfo info(path);
    return QLatin1String("qt_pixmap") + info.absoluteFilePath()
           + HexBytes(static_cast<uint>(info.lastModified().toSecsSinceEpoch()))
           + HexBytes(static_cast<quint64>(info.size())) + HexBytes(uint(0));
}

void PreloadStyleImages()
{
    if (QApplication::style()->name() != QLatin1String("fusion"))
        return;
    const QString path = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
    const QString key = PixmapCacheKey(path);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return;
    // Named as PNG and without guessing, the reader goes straight to the
    // built-in PNG handler.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull())
        QPixmapCache::insert(key, QPixmap::fromImage(image));
}
