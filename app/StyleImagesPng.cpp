#include "StyleImages.h"

#include <QResource>
#include <QSysInfo>

#include <png.h>

namespace {

// The pixels as Qt's PNG reader gives them for an RGBA file: ARGB32, not
// premultiplied. libpng's simple reader would also apply a file gamma, which
// Qt ignores; the frame image has none, and a test holds both readings equal.
QImage DecodedPng(const QByteArray& bytes)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.constData(), static_cast<size_t>(bytes.size())))
        return {};
    // QRgb in memory order: B, G, R, A on little-endian machines.
    png.format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
    if (image.isNull()
        || !png_image_finish_read(&png, nullptr, image.bits(), static_cast<png_int_32>(image.bytesPerLine()),
                                  nullptr)) {
        png_image_free(&png);
        return {};
    }
    return image;
}

} // namespace

TStyleImages ReadStyleImages()
{
    const QResource resource(GroupBoxFramePath());
    return {DecodedPng(resource.uncompressedData())};
}
