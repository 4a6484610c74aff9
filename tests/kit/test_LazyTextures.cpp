// Textures made on first use: what is drawn is what an image made from the
// pixels at once gives, and references handed out stay valid.
#include "platform/kit/AssetArchive.h"
#include "platform/kit/ImageList.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace kit;

namespace {

QImage gradient(QSize size)
{
    QImage img(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgba(x * 4, y * 4, (x + y) * 2, 128 + (x % 2) * 127));
    return img;
}

} // namespace

TEST(LazyTextures, EveryLevelEqualsTheImageMadeAtOnce)
{
    const QImage picture = gradient(QSize(60, 36));
    const QByteArray record =
        AssetArchiveWriter::EncodeImage(AssetArchiveWriter::ImageFromPicture(picture, QSize(20, 18)));
    KitImage lazy;
    ASSERT_EQ(AssetArchive::DecodeImage(record, "G", &lazy), 0);
    const KitImage eager("G", {picture}, QSize(20, 18), {}, -1, picture.size());
    ASSERT_EQ(lazy.MipLevels(), eager.MipLevels());
    EXPECT_EQ(lazy.MipLevels(), 4); // 60x36, 30x18, 15x9, 8x5
    EXPECT_EQ(lazy.PatternCount(), 6);
    for (int level = 0; level < eager.MipLevels(); ++level)
        EXPECT_EQ(lazy.Texture(0, level), eager.Texture(0, level)) << level;
    EXPECT_TRUE(lazy.Texture(0, eager.MipLevels()).isNull());
}

TEST(LazyTextures, AReferenceOutlivesLaterLevels)
{
    // The renderer keeps the full-size texture while it asks for smaller
    // levels: making those must not move it.
    const KitImage image("G", {gradient(QSize(64, 64))}, {}, {}, -1, {});
    const QImage &base = image.Texture(0);
    const QImage copy = base;
    const uchar *bits = base.constBits();
    for (int level = 1; level < image.MipLevels(); ++level)
        ASSERT_FALSE(image.Texture(0, level).isNull()) << level;
    EXPECT_EQ(&image.Texture(0), &base);
    EXPECT_EQ(base.constBits(), bits);
    EXPECT_EQ(base, copy);
}

TEST(LazyTextures, CopiesShowTheSamePixels)
{
    const QImage picture = gradient(QSize(16, 16));
    KitImage lazy;
    ASSERT_EQ(AssetArchive::DecodeImage(
                  AssetArchiveWriter::EncodeImage(AssetArchiveWriter::ImageFromPicture(picture)), "G", &lazy),
              0);
    const KitImage before = lazy;             // copied before the pixels were made
    const QImage first = lazy.Texture(0, 1);  // made through the original
    const KitImage after = lazy;
    EXPECT_EQ(before.Texture(0, 1), first);
    EXPECT_EQ(after.Texture(0, 1), first);
    EXPECT_EQ(before.Texture(0), picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}
