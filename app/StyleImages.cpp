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

const QString& GroupBoxFramePath()
{
    static const QString path = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
    return path;
}

QString PixmapCacheKey(const QString& path)
{
    // Its path, time and size, and the raster pixmap type (0).
    const QFileInfo info(path);
    return QLatin1String("qt_pixmap") + info.absoluteFilePath()
           + HexBytes(static_cast<uint>(info.lastModified().toSecsSinceEpoch()))
           + HexBytes(static_cast<quint64>(info.size())) + HexBytes(uint(0));
}

void PreloadStyleImages(const TStyleImages& images)
{
    if (QApplication::style()->name() != QLatin1String("fusion"))
        return;
    const QString key = PixmapCacheKey(GroupBoxFramePath());
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return;
    QImage image = images.GroupBoxFrame;
    if (image.isNull()) {
        // Named as PNG and without guessing, the reader goes to the
        // built-in PNG handler, though only after listing the plugins.
        QImageReader reader(GroupBoxFramePath(), "png");
        reader.setAutoDetectImageFormat(false);
        image = reader.read();
    }
    if (!image.isNull())
        QPixmapCache::insert(key, QPixmap::fromImage(image));
}
