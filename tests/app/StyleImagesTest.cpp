#include "StyleImages.h"

#include <QApplication>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QString>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

const QString GroupBoxFrame = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");

} // namespace

TEST(StyleImages, ReadsTheFrameImageAsQtsOwnReaderDoes)
{
    QImageReader reader(GroupBoxFrame, "png");
    const QImage byQt = reader.read();
    ASSERT_FALSE(byQt.isNull()) << reader.errorString().toStdString();
    const QImage read = ReadStyleImages().GroupBoxFrame;
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.format(), byQt.format());
    EXPECT_EQ(read.size(), byQt.size());
    // Every pixel, the translucent corners included.
    EXPECT_TRUE(read == byQt);
}

TEST(StyleImages, TheStyleFindsTheFrameImageInTheCache)
{
    // What the style does when it paints a group box must come out of the
    // cache: the same pixmap, not a second reading of the file, whether the
    // image was handed over already read or the preload read it itself.
    ASSERT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
    QImage shown[2];
    for (const bool alreadyRead : {true, false}) {
        SCOPED_TRACE(alreadyRead ? "image already read" : "null image");
        QPixmapCache::clear();
        PreloadStyleImages(alreadyRead ? ReadStyleImages() : TStyleImages{});
        QPixmap preloaded;
        ASSERT_TRUE(QPixmapCache::find(PixmapCacheKey(GroupBoxFrame), &preloaded));
        EXPECT_FALSE(preloaded.isNull());
        const QPixmap asTheStyleLoadsIt(GroupBoxFrame);
        EXPECT_EQ(asTheStyleLoadsIt.cacheKey(), preloaded.cacheKey());
        shown[alreadyRead] = preloaded.toImage();
    }
    EXPECT_TRUE(shown[true] == shown[false]);
}
