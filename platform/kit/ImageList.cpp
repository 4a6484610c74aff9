#include "ImageList.h"

#include <QPainter>
#include <algorithm>
#include <atomic>

namespace kit {

namespace {

std::atomic<uint64_t> g_nextSerial{1};

// The texture at exactly `size`: padded with transparency or cropped.
QImage Normalised(const QImage &texture, QSize size)
{
    QImage img = texture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (img.size() == size)
        return img;
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, img);
    return out;
}

// Half-size steps down to a few pixels; built once so that zoomed-out drawing
// samples a smoothed texture instead of skipping pixels.
std::vector<QImage> MipChain(const QImage &base)
{
    std::vector<QImage> chain{base};
    constexpr int kMaxLevels = 8;
    while (int(chain.size()) < kMaxLevels) {
        const QImage &last = chain.back();
        if (last.width() < 8 || last.height() < 8)
            break;
        chain.push_back(last.scaled((last.width() + 1) / 2, (last.height() + 1) / 2,
                                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return chain;
}

const QImage &NullImage()
{
    static const QImage null;
    return null;
}

} // namespace

KitImage::KitImage(QString name, std::vector<QImage> textures, QSize patternSize, QSize visibleSize,
                   int patternCount, QSize textureSize)
    : m_name(std::move(name)), m_serial(g_nextSerial++)
{
    if (textureSize.isEmpty() && !textures.empty())
        textureSize = textures.front().size();
    if (textureSize.isEmpty()) {
        m_textures.clear();
        return;
    }
    m_textureSize = textureSize;
    for (const QImage &t : textures)
        m_textures.push_back(Normalised(t, textureSize));

    if (patternSize.isEmpty() || patternSize.width() > textureSize.width()
        || patternSize.height() > textureSize.height())
        patternSize = textureSize;
    m_patternSize = patternSize;
    m_visibleSize = visibleSize.isEmpty() ? patternSize : visibleSize.boundedTo(patternSize);

    const int perTexture = (textureSize.width() / patternSize.width())
                           * (textureSize.height() / patternSize.height());
    const qint64 cells = qint64(perTexture) * qint64(m_textures.size());
    m_patternCount = int(patternCount < 0 ? cells : std::min<qint64>(patternCount, cells));

    m_levels.reserve(m_textures.size());
    for (const QImage &t : m_textures)
        m_levels.push_back(MipChain(t));
}

KitImage KitImage::FromPicture(const QString &name, const QImage &picture, QSize patternSize)
{
    if (picture.isNull())
        return {};
    return KitImage(name, {picture}, patternSize, {}, -1, picture.size());
}

bool KitImage::PatternSource(int pattern, int *texture, QRect *source) const
{
    if (pattern < 0 || pattern >= m_patternCount)
        return false;
    const int cols = m_textureSize.width() / m_patternSize.width();
    const int perTexture = cols * (m_textureSize.height() / m_patternSize.height());
    const int t = pattern / perTexture;
    const int cell = pattern % perTexture;
    if (t >= int(m_textures.size()))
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
    if (t < 0 || t >= int(m_levels.size()) || level < 0 || level >= int(m_levels[t].size()))
        return NullImage();
    return m_levels[t][level];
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
    m_images.push_back(std::make_unique<KitImage>(std::move(image)));
    return int(m_images.size()) - 1;
}

int ImageList::AddFromFile(const QString &path, QSize patternSize, QSize textureSize, const QString &name)
{
    QImage picture(path);
    if (picture.isNull())
        return -1;
    if (textureSize.isEmpty())
        textureSize = picture.size();
    else
        textureSize = textureSize.expandedTo(picture.size());
    return Add(KitImage(name, {picture}, patternSize, {}, -1, textureSize));
}

} // namespace kit
