#include "StyleImages.h"

// Only Qt's Fusion style uses the image, and the platforms without libpng at
// hand have a style of their own; should Fusion be chosen there, it is read
// with Qt's own reader as the window first paints.
TStyleImages ReadStyleImages()
{
    return {};
}
