#pragma once

#include <QImage>

class QString;

/// The images of Qt's Fusion style that the window's first paint needs.
struct TStyleImages {
    QImage GroupBoxFrame;
};

/// Reads the style images straight from Qt's resources with libpng. Needs no
/// application object and may run on any thread; an image that cannot be
/// read stays null.
TStyleImages ReadStyleImages();

/// Puts the group-box frame image of Qt's Fusion style into the pixmap cache
/// before the window first paints. The style itself would read it without
/// naming the format, which makes Qt load every image-format plugin (GIF,
/// ICO, JPEG) to ask each whether it reads PNG, on the way to the first paint;
/// even a reader told the format first lists the plugins. A null image is
/// read here with Qt's built-in PNG reader instead. Nothing happens under
/// another style; should another Qt version look the image up under another
/// key, the style simply reads it itself as before. Call on the application's
/// thread once it is created.
void PreloadStyleImages(const TStyleImages& images);

/// The path in Qt's resources of the Fusion style's group-box frame.
const QString& GroupBoxFramePath();

/// The key under which QPixmap::load caches the image file at `path`.
QString PixmapCacheKey(const QString& path);
