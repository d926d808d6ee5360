#pragma once

/// Puts the group-box frame image of Qt's Fusion style into the pixmap cache
/// before the window first paints, read with the built-in PNG reader. The
/// style itself would read it without naming the format, which makes Qt load
/// every image-format plugin (GIF, ICO, JPEG) to ask each whether it reads
/// PNG, on the way to the first paint. Nothing happens under another style;
/// should another Qt version look the image up under another key, the style
/// simply reads it itself as before. Call after the application is created.
void PreloadStyleImages();

class QString;

/// The key under which QPixmap::load caches the image file at `path`.
QString PixmapCacheKey(const QString& path);
