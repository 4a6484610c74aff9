/*
 * Builds the images an ImageList holds and answers where each pattern lies. A KitImage keeps its
 * geometry in plain fields and its pixels in a Pixels block that copies share. Level 0 of each
 * texture is fitted to the texture size, either at construction or on the first Texture call when
 * a TextureMaker supplies it; smaller mip levels are halved only when asked for. PatternSource
 * needs only the geometry, never the pixels.
 */
#include "ImageList.h"

#include <QPainter>
#include <algorithm>
#include <atomic>

namespace kit {

namespace {

// Starts at 1, so only a default-constructed image has serial 0; the counter is atomic so images
// built on different threads still get distinct serials.
std::atomic<uint64_t> g_nextSerial{1};

// The texture at exactly `size`: padded with transparency or cropped.
QImage Normalised(const QImage &texture, QSize size)
{
    // Converted first, so a texture already at the right size is returned in the premultiplied
    // format too.
    QImage img = texture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (img.size() == size)
        return img;
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // Source mode copies pixels without blending them onto the fill; anything past `size` falls
    // outside `out` and is cropped.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, img);
    return out;
}

constexpr int kMaxMipLevels = 8;

// How many half-size steps a texture has, down to a few pixels (level 0 counted).
int MipLevelsFor(QSize size)
{
    int levels = 1;
    // Example: 100x60 halves to 50x30, 25x15, 13x8 and 7x4, then stops because 4 < 8, giving 5
    // levels; never more than kMaxMipLevels.
    while (levels < kMaxMipLevels && size.width() >= 8 && size.height() >= 8) {
        size = QSize((size.width() + 1) / 2, (size.height() + 1) / 2);
        ++levels;
    }
    return levels;
}

// The rest of the half-size steps after level 0, so that zoomed-out drawing
// samples a smoothed texture instead of skipping pixels.
void ExtendMipChain(std::vector<QImage> &chain, int levels)
{
    while (int(chain.size()) < levels) {
        const QImage &last = chain.back();
        // Rounding up keeps odd sizes from losing a pixel; the reserve made earlier keeps `last`
        // and earlier references from moving.
        chain.push_back(last.scaled((last.width() + 1) / 2, (last.height() + 1) / 2,
                                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

const QImage &NullImage()
{
    // A static null image, so Texture can return a reference even when it fails.
    static const QImage null;
    return null;
}

} // namespace

KitImage::KitImage(QString name, std::vector<QImage> textures, QSize patternSize, QSize visibleSize,
                   int patternCount, QSize textureSize, bool withMips)
    : m_name(std::move(name)), m_pixels(std::make_shared<Pixels>()), m_serial(g_nextSerial++)
{
    // With no size given and no textures, the image stays null with no geometry, though it still
    // takes a serial.
    if (textureSize.isEmpty() && !textures.empty())
        textureSize = textures.front().size();
    if (textureSize.isEmpty())
        return;
    setGeometry(int(textures.size()), patternSize, visibleSize, patternCount, textureSize, withMips);
    // Each chain reserves room for every mip level because Texture hands out references into it.
    m_pixels->levels.resize(textures.size());
    for (size_t t = 0; t < textures.size(); ++t) {
        m_pixels->levels[t].reserve(size_t(m_mipLevels));
        m_pixels->levels[t].push_back(Normalised(textures[t], textureSize));
    }
}

KitImage::KitImage(QString name, int textureCount, TextureMaker make, QSize patternSize,
                   QSize visibleSize, int patternCount, QSize textureSize, bool withMips)
    : m_name(std::move(name)), m_pixels(std::make_shared<Pixels>()), m_serial(g_nextSerial++)
{
    if (textureSize.isEmpty())
        return;
    // A missing maker gives zero textures, so the image reports IsNull.
    setGeometry(make ? std::max(textureCount, 0) : 0, patternSize, visibleSize, patternCount,
                textureSize, withMips);
    m_pixels->make = std::move(make);
}

void KitImage::setGeometry(int textureCount, QSize patternSize, QSize visibleSize, int patternCount,
                           QSize textureSize, bool withMips)
{
    m_textureSize = textureSize;
    m_textureCount = textureCount;
    if (patternSize.isEmpty() || patternSize.width() > textureSize.width()
        || patternSize.height() > textureSize.height())
        patternSize = textureSize;
    m_patternSize = patternSize;
    m_visibleSize = visibleSize.isEmpty() ? patternSize : visibleSize.boundedTo(patternSize);

    // Example: a 64x32 texture with 16x16 patterns has 4*2 = 8 cells; 3 textures give 24. A
    // patternCount of 30 is clamped to 24, and -1 gives 24. The product is taken in 64 bits to
    // avoid overflow.
    const int perTexture = (textureSize.width() / patternSize.width())
                           * (textureSize.height() / patternSize.height());
    const qint64 cells = qint64(perTexture) * qint64(textureCount);
    m_patternCount = int(patternCount < 0 ? cells : std::min<qint64>(patternCount, cells));
    m_mipLevels = withMips ? MipLevelsFor(textureSize) : 1;
}

KitImage::Pixels &KitImage::pixels() const
{
    Pixels &px = *m_pixels;
    if (px.make) {
        std::vector<QImage> made = px.make();
        // A maker that returns fewer textures than m_textureCount leaves a null level 0 for the
        // rest, and Texture turns these into NullImage.
        px.make = nullptr; // frees the stored bytes
        // Every reference handed out later points into these vectors: each
        // has room for its whole chain, so adding a level never moves one.
        px.levels.resize(size_t(m_textureCount));
        for (size_t t = 0; t < px.levels.size(); ++t) {
            px.levels[t].reserve(size_t(m_mipLevels));
            px.levels[t].push_back(t < made.size() ? Normalised(made[t], m_textureSize) : QImage());
        }
    }
    return px;
}

KitImage KitImage::FromPicture(const QString &name, const QImage &picture, QSize patternSize)
{
    if (picture.isNull())
        return {};
    // -1 asks for every whole cell of the picture.
    return KitImage(name, {picture}, patternSize, {}, -1, picture.size());
}

bool KitImage::PatternSource(int pattern, int *texture, QRect *source) const
{
    if (pattern < 0 || pattern >= m_patternCount)
        return false;
    // Example, with the geometry above: pattern 11 gives t = 11/8 = 1 and cell 3, so the cell is
    // column 3, row 0, at (48,0). The rectangle has the visible size, not the cell size.
    const int cols = m_textureSize.width() / m_patternSize.width();
    const int perTexture = cols * (m_textureSize.height() / m_patternSize.height());
    const int t = pattern / perTexture;
    const int cell = pattern % perTexture;
    if (t >= m_textureCount)
        return false;
    if (texture)
        *texture = t;
    if (source)
        *source = QRect(QPoint((cell % cols) * m_patternSize.width(), (cell / cols) * m_patternSize.height()),
                        m_visibleSize);
    return true;
}

const QImage &KitImage::Texture(int t, int level) const
{
    if (t < 0 || t >= m_textureCount || level < 0 || level >= m_mipLevels)
        return NullImage();
    Pixels &px = pixels();
    if (size_t(t) >= px.levels.size())
        return NullImage();
    std::vector<QImage> &chain = px.levels[size_t(t)];
    // Asking for level 3 first builds levels 1 to 3 in turn, each halved from the one before.
    if (level >= int(chain.size())) {
        if (chain.empty() || chain.front().isNull())
            return NullImage();
        ExtendMipChain(chain, level + 1);
    }
    return chain[size_t(level)];
}

const KitImage *ImageList::Image(int index) const
{
    if (index < 0 || index >= int(m_images.size()))
        return nullptr;
    return m_images[index].get();
}

int ImageList::IndexOf(const QString &name) const
{
    for (int i = 0; i < int(m_images.size()); ++i)
        if (m_images[i]->Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const KitImage *ImageList::Find(const QString &name) const { return Image(IndexOf(name)); }

int ImageList::Add(KitImage image)
{
    // Held through unique_ptr, so the KitImage pointers returned by Image stay valid when the
    // vector grows.
    m_images.push_back(std::make_unique<KitImage>(std::move(image)));
    return int(m_images.size()) - 1;
}

int ImageList::AddFromFile(const QString &path, QSize patternSize, QSize textureSize, const QString &name)
{
    QImage picture(path);
    if (picture.isNull())
        return -1;
    // expandedTo never shrinks below the picture, so a file is padded but never cropped.
    if (textureSize.isEmpty())
        textureSize = picture.size();
    else
        textureSize = textureSize.expandedTo(picture.size());
    return Add(KitImage(name, {picture}, patternSize, {}, -1, textureSize));
}

} // namespace kit
