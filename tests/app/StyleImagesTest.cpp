#include "StyleImages.h"

#include <QApplication>
#include <QPixmap>
#include <QPixmapCache>
#include <QString>
#include <QStyle>

#include <gtest/gtest.h>

TEST(PreloadStyleImages, TheStyleFindsTheFrameImageInTheCache)
{
    // What the style does when it paints a group box must come out of the
    // cache: the same pixmap, not a second reading of the file.
    ASSERT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
    const QString path = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
    PreloadStyleImages();
    QPixmap preloaded;
    ASSERT_TRUE(QPixmapCache::find(PixmapCacheKey(path), &preloaded));
    EXPECT_FALSE(preloaded.isNull());
    const QPixmap asTheStyleLoadsIt(path);
    EXPECT_EQ(asTheStyleLoadsIt.cacheKey(), preloaded.cacheKey());
}
