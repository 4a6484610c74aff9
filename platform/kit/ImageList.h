#pragma once
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kit {

// Colours are $AABBGGRR: red in the lowest byte, alpha in the top one.
using Color = uint32_t;

// $AABBGGRR <-> Qt's $AARRGGBB: swapping red and blue is its own inverse.
constexpr uint32_t SwapRedBlue(uint32_t c)
{
    return (c & 0xFF00FF00u) | ((c & 0x000000FFu) << 16) | ((c & 0x00FF0000u) >> 16);
}

// One image of a list: a set of equal patterns (tiles) laid out row by row in
// one or more textures, pattern-size cells from each texture's top-left. A
// pattern is drawn at its visible size, which may be smaller than the cell.
class KitImage
{
public:
    KitImage() = default;
    // Textures are converted to ARGB32 premultiplied; every texture should have
    // textureSize (smaller ones are padded, larger ones cropped). A pattern size
    // that is empty or larger than the texture becomes the texture size; an
    // empty visible size becomes the pattern size; patternCount below 0 means
    // every whole cell of every texture. Mip levels are built here, once
    // (unless withMips is false: glyph sheets drawn at their own size).
    KitImage(QString name, std::vector<QImage> textures, QSize patternSize, QSize visibleSize,
             int patternCount, QSize textureSize, bool withMips = true);
    // The same for textures made when first drawn: most of the art (the large
    // glyph sheets above all) is never drawn in a run, or only later, so
    // start-up does not pay for turning it into pixels. make gives
    // textureCount textures; it runs at most once, on the thread that draws.
    using TextureMaker = std::function<std::vector<QImage>()>;
    KitImage(QString name, int textureCount, TextureMaker make, QSize patternSize, QSize visibleSize,
             int patternCount, QSize textureSize, bool withMips = true);
    // A single picture cut into patternSize cells (the whole picture when empty).
    static KitImage FromPicture(const QString &name, const QImage &picture, QSize patternSize = {});

    const QString &Name() const { return m_name; }
    QSize PatternSize() const { return m_patternSize; }
    QSize VisibleSize() const { return m_visibleSize; }
    QSize TextureSize() const { return m_textureSize; }
    int PatternCount() const { return m_patternCount; }
    int TextureCount() const { return m_textureCount; }
    bool IsNull() const { return m_textureCount <= 0 || m_patternCount <= 0; }

    // Where pattern p lies: its texture and its visible rectangle in it. False
    // for a pattern outside 0..PatternCount()-1.
    bool PatternSource(int pattern, int *texture, QRect *source) const;

    // Texture t at mip level (0 = full size, each level half the one before).
    // Null outside the range. Textures are made, and mip levels halved, on
    // first request; a reference stays valid while the image lives.
    const QImage &Texture(int t, int level = 0) const;
    int MipLevels() const { return m_mipLevels; }

    // A number no other image of this run has, for caches keyed by image.
    uint64_t Serial() const { return m_serial; }

private:
    // Shared by copies: the pixels are the same, and made once.
    struct Pixels {
        TextureMaker make;                        // set until the textures are made
        std::vector<std::vector<QImage>> levels;  // [texture][level], level 0 included
    };
    void setGeometry(int textureCount, QSize patternSize, QSize visibleSize, int patternCount,
                     QSize textureSize, bool withMips);
    Pixels &pixels() const;

    QString m_name;
    std::shared_ptr<Pixels> m_pixels;
    int m_textureCount = 0;
    int m_mipLevels = 0;
    QSize m_patternSize;
    QSize m_visibleSize;
    QSize m_textureSize;
    int m_patternCount = 0;
    uint64_t m_serial = 0;
};

// A numbered list of images, addressed by position (the archives keep their
// record order) or by name. An index outside the list gives no image, so
// drawing code given a missing index simply draws nothing.
class ImageList
{
public:
    explicit ImageList(QString name = {}) : m_name(std::move(name)) {}
    ImageList(ImageList &&) = default;
    ImageList &operator=(ImageList &&) = default;

    // The list's own name (e.g. "Sprites"): recorded canvases log it.
    const QString &Name() const { return m_name; }

    int Count() const { return int(m_images.size()); }
    // Null outside 0..Count()-1.
    const KitImage *Image(int index) const;
    // Case-insensitive; null when absent.
    const KitImage *Find(const QString &name) const;
    // Case-insensitive; -1 when absent.
    int IndexOf(const QString &name) const;

    // Appends and returns the new index.
    int Add(KitImage image);
    // A picture file cut into patternSize cells, padded to textureSize when that
    // is larger. -1 (and nothing added) when the file cannot be read.
    int AddFromFile(const QString &path, QSize patternSize, QSize textureSize = {},
                    const QString &name = {});
    void Clear() { m_images.clear(); }

private:
    QString m_name;
    std::vector<std::unique_ptr<KitImage>> m_images;
};

} // namespace kit
