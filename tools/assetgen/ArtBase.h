#pragma once
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdint>
#include <vector>

// Shared pieces of the generated art: the records the archives hold, the theme
// colours (taken from the skin's palette, so the view and the dialogs match) and
// a few painting helpers every drawing uses.
namespace AssetArt {

// Pixel formats of an image record.
enum class PixelFormat : uint8_t { A8R8G8B8 = 5, A8 = 10 };

// One image record: `texture` holds `count` patterns of `pattern` size laid out
// row by row from the top-left; `visible` is the drawn size of one pattern.
struct ArtImage {
    QString key;
    QImage texture; // ARGB32 (straight alpha)
    QSize pattern;
    QSize visible;
    int count = 1;
    PixelFormat format = PixelFormat::A8R8G8B8;
};

struct Glyph {
    int advance = 0;
    int height = 0;
};

// One font record: glyph c is pattern c - firstCode of `image`.
struct ArtFont {
    QString key;
    int firstCode = 32;
    std::vector<Glyph> glyphs;
    ArtImage image;
};

// The records of one archive, in record order (images and fonts are numbered
// apart, each by its rank among its own kind).
struct ArtArchive {
    QString fileName;
    std::vector<ArtImage> images;
    std::vector<ArtFont> fonts;
};

// Single images and pattern sheets.
ArtImage single(const QString &key, const QImage &img);
// Lays the patterns out in `columns` per row; every pattern has the size of the first.
ArtImage sheet(const QString &key, const std::vector<QImage> &patterns, int columns);
// Pattern `index` of an image record, cut out of its texture.
QImage patternOf(const ArtImage &img, int index);

// Theme colours. Everything derives from the skin palette of tools/skingen.
struct Theme {
    QColor paper, frame, ink, inkSoft, outline, accent, accentLight, red, green, white;
    QColor amber, amberLight, field, fieldDeep, skin, skinShade;
};
const Theme &theme();

QImage canvas(int w, int h, const QColor &fill = Qt::transparent);
QColor withAlpha(QColor c, qreal a);
QColor mix(const QColor &a, const QColor &b, qreal t);

// Vertical gradient brush from `top` to `bottom` over the rectangle.
QBrush vgrad(const QRectF &r, const QColor &top, const QColor &bottom);
QBrush dgrad(const QRectF &r, const QColor &light, const QColor &dark);

// A soft shadow of `shape` drawn beneath it: the shape's alpha blurred and offset.
void softShadow(QImage &img, const QPainterPath &shape, const QTransform &t, qreal blur, QPointF offset, qreal alpha);
// Box blur of the alpha-premultiplied image, `radius` pixels, three passes.
QImage blurred(const QImage &img, int radius);

// Straight-alpha copy for the records (the archive stores straight colours).
QImage straight(const QImage &img);

qreal smoothstep(qreal e0, qreal e1, qreal x);

} // namespace AssetArt
