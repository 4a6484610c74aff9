/*
 * Drawing helpers for the asset generator: packing pattern images into sheets and reading them
 * back, the theme derived from the skin palette, colour mixing and gradients, and a box blur used
 * for soft shadows. Drawing happens on premultiplied canvases. Stored textures are converted back
 * to straight alpha by straight(), and patternOf cuts single cells out of them again.
 */
#include "ArtBase.h"

#include "tools/skingen/SkinArt.h"

#include <QLinearGradient>
#include <algorithm>
#include <cmath>

namespace AssetArt {

ArtImage single(const QString &key, const QImage &img)
{
    ArtImage r;
    r.key = key;
    r.texture = straight(img);
    r.pattern = img.size();
    r.visible = img.size();
    r.count = 1;
    return r;
}

ArtImage sheet(const QString &key, const std::vector<QImage> &patterns, int columns)
{
    ArtImage r;
    r.key = key;
    // Every cell takes the first pattern's size; with no patterns the sheet gets 1 x 1 cells.
    const QSize cell = patterns.empty() ? QSize(1, 1) : patterns.front().size();
    const int count = int(patterns.size());
    // Rows round up: 5 patterns in 2 columns need 3 rows. The canvas always has at least one row.
    const int rows = (count + columns - 1) / columns;
    QImage tex = canvas(cell.width() * columns, cell.height() * std::max(rows, 1));
    {
        QPainter p(&tex);
        // Source mode copies each pattern's pixels, alpha included, instead of blending them over
        // the canvas fill.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (int i = 0; i < count; ++i)
            p.drawImage((i % columns) * cell.width(), (i / columns) * cell.height(), patterns[size_t(i)]);
    }
    r.texture = straight(tex);
    r.pattern = cell;
    r.visible = cell;
    r.count = count;
    return r;
}

QImage patternOf(const ArtImage &img, int index)
{
    // For a 64 x 32 texture of 16 x 16 patterns, perRow is 4 and perTexture 8; index 5 is cut at
    // (16,16).
    const int perRow = std::max(1, img.texture.width() / std::max(1, img.pattern.width()));
    const int perTexture = perRow * std::max(1, img.texture.height() / std::max(1, img.pattern.height()));
    // An index past the count or past what the texture holds gives a null image.
    if (index < 0 || index >= img.count || index >= perTexture)
        return QImage();
    return img.texture.copy((index % perRow) * img.pattern.width(), (index / perRow) * img.pattern.height(),
                            img.visible.width(), img.visible.height());
}

const Theme &theme()
{
    // Built once on the first call, as a static local.
    static const Theme t = [] {
        const SkinArt::Palette &p = SkinArt::palette();
        Theme r;
        r.paper = p.background;
        r.frame = p.frame;
        r.ink = p.font;
        r.inkSoft = p.fontDisabled;
        r.outline = p.outline;
        r.accent = p.accent;
        r.accentLight = p.accentLight;
        r.red = p.red;
        r.green = p.green;
        r.white = p.white;
        // Warm companions of the skin's blue-grey, of the same softness.
        r.amber = QColor(0xD8, 0xA2, 0x45);
        r.amberLight = QColor(0xF3, 0xD9, 0x8E);
        // The work field: the skin's outline blue-grey, a shade deeper, so white
        // captions and black timeline labels both read on it.
        r.field = mix(p.outline, p.accent, 0.22);
        r.fieldDeep = r.field.darker(118);
        r.skin = QColor(0xF2, 0xCE, 0xB0);
        r.skinShade = QColor(0xD9, 0xA7, 0x86);
        return r;
    }();
    return t;
}

QImage canvas(int w, int h, const QColor &fill)
{
    // Sizes below 1 become 1.
    QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

QColor withAlpha(QColor c, qreal a)
{
    // The alpha is clamped to 0..1.
    c.setAlphaF(std::clamp(a, 0.0, 1.0));
    return c;
}

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    // Interpolates each channel and rounds: 0 and 255 at t = 0.22 give 56.1, rounded to 56. t = 0
    // returns a and t = 1 returns b.
    auto m = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(m(a.red(), b.red()), m(a.green(), b.green()), m(a.blue(), b.blue()), m(a.alpha(), b.alpha()));
}

QBrush vgrad(const QRectF &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return QBrush(g);
}

QBrush dgrad(const QRectF &r, const QColor &light, const QColor &dark)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    return QBrush(g);
}

QImage blurred(const QImage &src, int radius)
{
    QImage img = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A radius below 1 returns the premultiplied copy unblurred.
    if (radius < 1)
        return img;
    const int w = img.width(), h = img.height();
    auto pass = [&](bool horizontal) {
        const int lines = horizontal ? h : w, len = horizontal ? w : h;
        for (int l = 0; l < lines; ++l) {
            // Each line is copied before it is averaged, so writing results in place never changes
            // the values still to be read.
            std::vector<uint32_t> line(static_cast<size_t>(len));
            for (int i = 0; i < len; ++i)
                line[size_t(i)] = horizontal ? reinterpret_cast<const uint32_t *>(img.constScanLine(l))[i]
                                             : reinterpret_cast<const uint32_t *>(img.constScanLine(i))[l];
            for (int i = 0; i < len; ++i) {
                int s[4] = {0, 0, 0, 0};
                int n = 0;
                for (int k = i - radius; k <= i + radius; ++k) {
                    // Samples beyond the edge count as 0 and n is always 2 x radius + 1, so edges
                    // fade toward transparent. At radius 2, pixel 0 averages two zeros with three
                    // real samples.
                    const uint32_t v = (k >= 0 && k < len) ? line[size_t(k)] : 0;
                    for (int c = 0; c < 4; ++c)
                        s[c] += int((v >> (8 * c)) & 0xFF);
                    ++n;
                }
                uint32_t out = 0;
                for (int c = 0; c < 4; ++c)
                    out |= uint32_t(s[c] / n) << (8 * c);
                if (horizontal)
                    reinterpret_cast<uint32_t *>(img.scanLine(l))[i] = out;
                else
                    reinterpret_cast<uint32_t *>(img.scanLine(i))[l] = out;
            }
        }
    };
    // Two box passes in each direction give a tent-shaped kernel, smoother than a single box.
    for (int k = 0; k < 2; ++k) {
        pass(true);
        pass(false);
    }
    return img;
}

void softShadow(QImage &img, const QPainterPath &shape, const QTransform &t, qreal blur, QPointF offset, qreal alpha)
{
    QImage mask = canvas(img.width(), img.height());
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(t);
        // The offset is divided by the transform's x scale, so after scaling it moves the shape by
        // offset pixels. The scale is floored at 0.001 to keep the division finite.
        p.translate(offset / std::max(t.m11(), 0.001));
        p.fillPath(shape, withAlpha(Qt::black, alpha));
    }
    // The blur radius is rounded and at least 1.
    const QImage soft = blurred(mask, std::max(1, int(std::lround(blur))));
    QPainter p(&img);
    p.drawImage(0, 0, soft);
}

QImage straight(const QImage &img)
{
    return img.convertToFormat(QImage::Format_ARGB32);
}

qreal smoothstep(qreal e0, qreal e1, qreal x)
{
    // With e0 = 0, e1 = 10 and x = 5, t is 0.5 and the result 0.5. x below e0 gives 0 and x above
    // e1 gives 1.
    const qreal t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

} // namespace AssetArt
