/*
 * Draws the pieces of a person picture, each into its own transparent 48 x 48 image around the
 * shared middle column kMid, so that stacking them gives one figure: a hat, a head with its hair
 * and face, something at the neck, and the shoulders. part() turns a part number into the male or
 * female flag (numbers 20 and up are the male set) plus a variant, and calls one of the drawing
 * routines. records() packs the parts into sheet images and single images. composed() stacks body,
 * neck, head and hat, and tints the layers drawn in light greys by multiplying them with a colour.
 * Skin, ink and accent colours come from theme() at draw time, so each call draws with the current
 * theme.
 */
#include "FaceArt.h"

#include <cmath>

namespace FaceArt {

using namespace AssetArt;

namespace {

// The x coordinate of the figure's vertical middle line. Every routine places its shapes as
// offsets from it, so the separate layers line up when composed() stacks them.
constexpr qreal kMid = 22.0;

// An opaque grey with all three channels equal to v, for example g(120) gives (120, 120, 120).
QColor g(int v) { return QColor(v, v, v); }

// Fills the path and outlines it in one call. Passing an invalid QColor(), as the moustache and
// the hat bow do, turns the outline off, so the width then has no effect.
void fill(QPainter &p, const QPainterPath &path, const QBrush &brush, const QColor &edge, qreal w = 0.8)
{
    p.setBrush(brush);
    p.setPen(edge.isValid() ? QPen(edge, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
    p.drawPath(path);
}

// Wraps an ellipse in a path so that fill() can draw it and it can be merged with other paths.
QPainterPath ellipse(QPointF c, qreal rx, qreal ry)
{
    QPainterPath e;
    e.addEllipse(c, rx, ry);
    return e;
}

// Tinted parts are drawn in light greys: the person's colour multiplies them.
QBrush tintable(const QRectF &r) { return vgrad(r, g(255), g(196)); }
// A mid grey outline for tinted parts. Under the multiply in composed() it becomes a darker shade
// of the tint.
QColor tintEdge() { return g(120); }

// Builds a closed shoulder shape that rises from row 30 at both sides to `top` at the middle. For
// halfWidth 14 it spans x 8 to 36. closeSubpath supplies the flat bottom edge along row 30.
QPainterPath shoulders(qreal top, qreal halfWidth)
{
    QPainterPath s;
    s.moveTo(kMid - halfWidth, 30);
    s.cubicTo(kMid - halfWidth, top + 2, kMid - halfWidth * 0.55, top, kMid, top);
    s.cubicTo(kMid + halfWidth * 0.55, top, kMid + halfWidth, top + 2, kMid + halfWidth, 30);
    s.closeSubpath();
    return s;
}

// Fills the shoulders with the tintable greys, then adds clothing marks. Variant 2 gives a jacket
// for either sex; any other variant gives women a blouse neckline and men a sweater hem.
void body(QPainter &p, bool male, int variant)
{
    // Men's shoulders reach 14 units either side of kMid and women's 12.5, so a man's body spans x
    // 8 to 36.
    const qreal half = male ? 14 : 12.5;
    const QPainterPath s = shoulders(20.5, half);
    fill(p, s, tintable(s.boundingRect()), tintEdge());
    // The brush is cleared so the following lapels, arc and lines draw as outlines only and never
    // fill the area they enclose.
    p.setBrush(Qt::NoBrush);
    if (variant == 2) {
        // A jacket: lapels meeting at the chest.
        QPainterPath l;
        l.moveTo(kMid - 4, 21);
        l.lineTo(kMid - 1, 29.5);
        l.moveTo(kMid + 4, 21);
        l.lineTo(kMid + 1, 29.5);
        p.setPen(QPen(g(110), 0.9, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(l);
        p.setPen(QPen(g(150), 0.8));
        // Side seams sit 5 units in from each shoulder edge. For a man (half 14) that gives x = 22
        // - 14 + 5 = 13 and 31, down to the bottom row 29.5.
        p.drawLine(QPointF(kMid - half + 5, 25), QPointF(kMid - half + 5, 29.5));
        p.drawLine(QPointF(kMid + half - 5, 25), QPointF(kMid + half - 5, 29.5));
    } else if (!male) {
        // A blouse with a soft round neckline and a seam.
        p.setPen(QPen(g(160), 0.8));
        // Qt arc angles are in sixteenths of a degree and run counter-clockwise from three
        // o'clock. Starting at 200 degrees and spanning 140 degrees (ending at 340) therefore
        // traces the lower part of the ellipse, a U-shaped neckline. The mouth in head() uses the
        // same sweep.
        p.drawArc(QRectF(kMid - 5, 17.5, 10, 7), 200 * 16, 140 * 16);
    } else {
        // A sweater: a ribbed hem.
        p.setPen(QPen(g(165), 0.7));
        p.drawLine(QPointF(kMid - half + 1.5, 28.3), QPointF(kMid + half - 1.5, 28.3));
    }
}

// Draws the skin-coloured neck first and then the neck wear over it. Men get a turtleneck for
// variant 3, otherwise a collar (with a tie for variant 2). Women get pearls for 2, a scarf for 3
// and a bare neck for 1.
void neck(QPainter &p, bool male, int variant)
{
    const Theme &th = theme();
    // An immediately invoked lambda, so the finished path can be held in a const variable.
    const QPainterPath n = [] {
        QPainterPath r;
        r.addRoundedRect(QRectF(kMid - 3, 15.5, 6, 7.5), 1.5, 1.5);
        return r;
    }();
    // The gradient runs from the skin shade to the skin colour, so the neck is darker where it
    // meets the chin.
    fill(p, n, vgrad(n.boundingRect(), th.skinShade, th.skin), th.skinShade.darker(125), 0.6);
    if (male) {
        if (variant == 3) {
            // A turtleneck, dark.
            const QPainterPath t = [] {
                QPainterPath r;
                r.addRoundedRect(QRectF(kMid - 4.5, 18.5, 9, 5), 2, 2);
                return r;
            }();
            fill(p, t, vgrad(t.boundingRect(), g(110), g(70)), g(50), 0.6);
            // The early return keeps the white collar from being drawn over the turtleneck.
            return;
        }
        // A white collar, with a tie for variant 2.
        QPainterPath c;
        c.moveTo(kMid - 5, 20);
        c.lineTo(kMid, 23.5);
        c.lineTo(kMid - 1.5, 25);
        c.lineTo(kMid - 5.5, 22);
        c.closeSubpath();
        c.moveTo(kMid + 5, 20);
        c.lineTo(kMid, 23.5);
        c.lineTo(kMid + 1.5, 25);
        c.lineTo(kMid + 5.5, 22);
        c.closeSubpath();
        // The tie is drawn before the collar so that the collar points overlap the top of its
        // knot.
        if (variant == 2) {
            QPainterPath tie;
            tie.moveTo(kMid - 1.3, 23.3);
            tie.lineTo(kMid + 1.3, 23.3);
            tie.lineTo(kMid + 2, 29.5);
            tie.lineTo(kMid, 30);
            tie.lineTo(kMid - 2, 29.5);
            tie.closeSubpath();
            fill(p, tie, vgrad(tie.boundingRect(), th.accent.lighter(120), th.accent), th.accent.darker(140), 0.5);
        }
        fill(p, c, QBrush(g(250)), g(150), 0.5);
        return;
    }
    if (variant == 2) {
        // A string of pearls.
        for (int i = 0; i < 7; ++i) {
            // Seven beads at angles from 0.15 pi to 0.85 pi, in steps of 0.7 pi / 6. Because cos
            // is negated and sin is positive, they hang in a shallow arc below row 20.2. For i =
            // 0, cos(0.15 pi) is about 0.891, so x is about 22 - 3.74 = 18.26. For i = 3 the bead
            // sits at (22, 22.6). For i = 6 it sits at x of about 25.74.
            const qreal a = M_PI * (0.15 + i * 0.7 / 6);
            const QPointF c(kMid - 4.2 * std::cos(a), 20.2 + 2.4 * std::sin(a));
            fill(p, ellipse(c, 0.85, 0.85), QBrush(g(250)), g(170), 0.3);
        }
    } else if (variant == 3) {
        // A scarf in the person's colour.
        QPainterPath s;
        s.moveTo(kMid - 6, 19.5);
        s.cubicTo(kMid - 3, 23, kMid + 3, 23, kMid + 6, 19.5);
        s.lineTo(kMid + 6.5, 21.5);
        s.cubicTo(kMid + 3, 25.5, kMid - 3, 25.5, kMid - 6.5, 21.5);
        s.closeSubpath();
        // Adds the hanging end of the scarf as a second subpath, overlapping the band.
        s.addRoundedRect(QRectF(kMid + 1.5, 22.5, 3, 6.5), 1.2, 1.2);
        // simplified() merges the band and its end into one outline, so no edge is drawn where
        // they overlap. The scarf uses the tintable greys because composed() tints the neck layer
        // only for a woman's neck 3.
        fill(p, s.simplified(), tintable(s.boundingRect()), tintEdge(), 0.6);
    }
}

// The hair and face extras that one head variant uses.
struct HeadStyle {
    QColor hair;
    // cut selects which hair pieces head() draws behind and over the face. Cuts 1 to 4 all share
    // the default fringe in front.
    int cut; // 0 short, 1 long, 2 bob, 3 bun, 4 curly, 5 bald with beard, 6 side part
    bool glasses;
    bool moustache;
};

// Maps a sex and a variant to a fixed style. Variants 1 to 4 are listed explicitly; every other
// value falls to the default grey-haired style with glasses, which for men also has a moustache.
// part() passes heads 1 to 5, so head 5 gets that default.
HeadStyle styleOf(bool male, int variant)
{
    const QColor brown(0x7A, 0x50, 0x32), dark(0x3A, 0x30, 0x2C), blond(0xD8, 0xB0, 0x62), red(0xB8, 0x5A, 0x34),
        grey(0xA8, 0xA8, 0xAC);
    if (male) {
        switch (variant) {
        case 1: return {brown, 0, false, false};
        case 2: return {dark, 6, false, false};
        case 3: return {blond, 0, false, false};
        case 4: return {brown, 5, false, false};
        default: return {grey, 0, true, true};
        }
    }
    switch (variant) {
    case 1: return {brown, 1, false, false};
    case 2: return {blond, 2, false, false};
    case 3: return {dark, 3, false, false};
    case 4: return {red, 4, false, false};
    default: return {grey, 2, true, false};
    }
}

// Paints back to front, because each fill covers what was drawn before it: hair behind the face,
// ears, the face, hair over the face, extra curls, eyes and cheeks, then the mouth or moustache,
// and last the glasses over the eyes.
void head(QPainter &p, bool male, int variant)
{
    const Theme &th = theme();
    const HeadStyle st = styleOf(male, variant);
    const QColor hairEdge = st.hair.darker(140);
    // One gradient spans the whole 48 x 24 area above the shoulders, so every hair piece of the
    // head shares the same shading.
    const QBrush hair = vgrad(QRectF(0, 2, 48, 24), st.hair.lighter(118), st.hair.darker(108));
    // Hair that falls behind the face first.
    if (st.cut == 1) {
        QPainterPath back;
        back.addRoundedRect(QRectF(kMid - 8.5, 5, 17, 20), 7, 7);
        fill(p, back, hair, hairEdge, 0.6);
    } else if (st.cut == 2) {
        QPainterPath back;
        back.addRoundedRect(QRectF(kMid - 8.5, 4.5, 17, 14.5), 6.5, 6.5);
        fill(p, back, hair, hairEdge, 0.6);
    } else if (st.cut == 3) {
        fill(p, ellipse(QPointF(kMid, 3.2), 3.6, 3.0), hair, hairEdge, 0.6);
    } else if (st.cut == 4) {
        QPainterPath curls;
        for (int i = 0; i < 9; ++i) {
            // Nine curls at angles from 0.95 pi to 2.05 pi around (22, 11), with radius 7.8 across
            // and 8 down. In that range sin is mostly negative, so the curls arc over the top of
            // the head. For i = 4 the angle is 1.5 pi and the curl sits at (22, 3).
            const qreal a = M_PI * (0.95 + i * 1.1 / 8);
            curls.addEllipse(QPointF(kMid + 7.8 * std::cos(a), 11 + 8 * std::sin(a)), 3.2, 3.2);
        }
        // Two extra curls at row 15.5 frame the cheeks below the arc.
        curls.addEllipse(QPointF(kMid - 7.5, 15.5), 3, 3.2);
        curls.addEllipse(QPointF(kMid + 7.5, 15.5), 3, 3.2);
        // The overlapping circles are merged, so only the outer edge of the mass is outlined.
        fill(p, curls.simplified(), hair, hairEdge, 0.6);
    }
    // Ears, face.
    for (qreal s : {-1.0, 1.0})
        fill(p, ellipse(QPointF(kMid + s * 6.6, 12), 1.4, 2.0), QBrush(th.skinShade), th.skinShade.darker(125), 0.5);
    // The face is 13 wide and 15 tall, centred at (22, 11.5), which covers the inner halves of the
    // ears drawn just before it.
    const QPainterPath face = ellipse(QPointF(kMid, 11.5), 6.5, 7.5);
    // The gradient is centred above and to the left of the face's middle, so the face is lightest
    // toward its upper left.
    QRadialGradient shade(QPointF(kMid - 2, 9), 9);
    shade.setColorAt(0, th.skin.lighter(106));
    shade.setColorAt(1, th.skin.darker(106));
    fill(p, face, QBrush(shade), th.skinShade.darker(120), 0.6);
    // Hair on top of the face.
    QPainterPath top;
    // The hair over the face depends on the cut: cut 0 is a short crop, cut 6 a side part, and cut
    // 5 is a beard over the lower face instead of hair on top. All other cuts share the default
    // fringe.
    switch (st.cut) {
    case 0:
        top.moveTo(kMid - 6.8, 11);
        top.cubicTo(kMid - 7.5, 2.5, kMid + 7.5, 2.5, kMid + 6.8, 11);
        top.cubicTo(kMid + 5, 7, kMid - 3, 6.5, kMid - 6.8, 11);
        break;
    case 6:
        top.moveTo(kMid - 6.8, 11.5);
        top.cubicTo(kMid - 7.5, 2.5, kMid + 7.5, 2, kMid + 6.8, 10);
        top.cubicTo(kMid + 3, 6, kMid - 2, 7.5, kMid - 3, 5.5);
        top.cubicTo(kMid - 4.5, 7.5, kMid - 6, 9, kMid - 6.8, 11.5);
        break;
    case 5: // bald with a full beard
        top.moveTo(kMid - 6.3, 12.5);
        top.cubicTo(kMid - 6, 21, kMid + 6, 21, kMid + 6.3, 12.5);
        top.cubicTo(kMid + 4.5, 17.5, kMid - 4.5, 17.5, kMid - 6.3, 12.5);
        // The moustache is added to the beard path, so both are filled and outlined in one call.
        top.addEllipse(QPointF(kMid, 15.6), 2.6, 0.9);
        break;
    default: // fringes of the longer cuts
        top.moveTo(kMid - 6.8, 12);
        top.cubicTo(kMid - 7.2, 2.8, kMid + 7.2, 2.8, kMid + 6.8, 12);
        top.cubicTo(kMid + 4, 6.5, kMid - 1, 8.5, kMid - 6.8, 12);
        break;
    }
    if (!top.isEmpty())
        fill(p, top.simplified(), hair, hairEdge, 0.6);
    // Curly hair (cut 4) adds four overlapping puffs across the forehead, at x 17.5, 20.5, 23.5
    // and 26.5. They alternate between rows 5.5 and 6.1.
    if (st.cut == 4) {
        QPainterPath fringe;
        for (int i = 0; i < 4; ++i)
            fringe.addEllipse(QPointF(kMid - 4.5 + i * 3, 5.5 + (i % 2) * 0.6), 2.4, 2.1);
        fill(p, fringe.simplified(), hair, hairEdge, 0.5);
    }
    // Eyes, cheeks, mouth.
    const QColor ink = th.ink;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(kMid - 2.5, 11.6), 0.85, 0.95);
    p.drawEllipse(QPointF(kMid + 2.5, 11.6), 0.85, 0.95);
    // The cheeks are a rose colour at 35 percent opacity, so the skin shows through.
    p.setBrush(withAlpha(QColor(0xE8, 0x8A, 0x80), 0.35));
    p.drawEllipse(QPointF(kMid - 4, 14), 1.3, 0.9);
    p.drawEllipse(QPointF(kMid + 4, 14), 1.3, 0.9);
    // A moustache replaces the mouth. The beard of cut 5 already carries its moustache, so that
    // cut draws no mouth either.
    if (st.moustache) {
        fill(p, ellipse(QPointF(kMid, 15.2), 2.6, 0.9), QBrush(st.hair.darker(110)), QColor(), 0);
    } else if (st.cut != 5) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withAlpha(QColor(0x9A, 0x50, 0x48), 0.9), 0.8, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(kMid - 2, 13.2, 4, 3), 200 * 16, 140 * 16);
    }
    // The glasses come last, so their translucent white lenses lie over the eyes.
    if (st.glasses) {
        p.setBrush(withAlpha(Qt::white, 0.25));
        p.setPen(QPen(ink.lighter(140), 0.6));
        p.drawEllipse(QPointF(kMid - 2.6, 11.6), 2.0, 1.7);
        p.drawEllipse(QPointF(kMid + 2.6, 11.6), 2.0, 1.7);
        p.drawLine(QPointF(kMid - 0.6, 11.4), QPointF(kMid + 0.6, 11.4));
    }
}

// Men get a felt hat: the crown, a grey band, then the brim drawn over the crown's bottom. Women
// get a sun hat: the brim first, then the crown over it, the band and a bow. The crown curves use
// control points near row 0, so the hats reach the top of the cell.
void hat(QPainter &p, bool male)
{
    if (male) {
        // A soft felt hat.
        QPainterPath crown;
        crown.moveTo(kMid - 5.5, 6);
        crown.cubicTo(kMid - 5.5, -0.5, kMid + 5.5, -0.5, kMid + 5.5, 6);
        crown.closeSubpath();
        fill(p, crown, tintable(crown.boundingRect()), tintEdge(), 0.6);
        // The band is drawn in plain grey inside a layer that composed() tints as a whole, so it
        // comes out as a darker shade of the tint.
        p.fillRect(QRectF(kMid - 5.5, 4.2, 11, 1.6), g(150));
        const QPainterPath brim = ellipse(QPointF(kMid, 6.3), 9.5, 1.8);
        fill(p, brim, tintable(brim.boundingRect()), tintEdge(), 0.6);
        return;
    }
    // A wide sun hat with a band and a bow.
    const QPainterPath brim = ellipse(QPointF(kMid, 6.8), 11.5, 2.6);
    fill(p, brim, tintable(brim.boundingRect()), tintEdge(), 0.6);
    QPainterPath crown;
    crown.moveTo(kMid - 5.5, 6.5);
    crown.cubicTo(kMid - 5.5, 0.5, kMid + 5.5, 0.5, kMid + 5.5, 6.5);
    crown.closeSubpath();
    fill(p, crown, tintable(crown.boundingRect()), tintEdge(), 0.6);
    p.fillRect(QRectF(kMid - 5.4, 4.6, 10.8, 1.6), g(140));
    fill(p, ellipse(QPointF(kMid + 5, 5.4), 1.6, 1.2), QBrush(g(140)), QColor(), 0);
}

} // namespace

// Folds the male numbers 20 and up back onto the female ones, then accepts 0, 5 to 12, 15 and 16.
// For example 36 becomes 16 and is a part, while 21 becomes 1 and is not. Negative numbers fall
// through unchanged and match none of the cases.
bool isPart(int n)
{
    const int m = n >= 20 ? n - 20 : n;
    return (m == 0) || (m >= 5 && m <= 12) || m == 15 || m == 16;
}

QImage part(int number)
{
    // canvas() gives the transparent image that is returned unchanged for numbers no part uses.
    QImage img = canvas(kCell, kCell);
    // The upper bound matters because isPart() alone would accept 55 (folded to 35)... more
    // exactly, it would accept numbers such as 35 or 36 twice over; the check limits parts to 0 to
    // 39.
    if (!isPart(number) || number < 0 || number >= 40)
        return img;
    const bool male = number >= 20;
    const int m = male ? number - 20 : number;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Turns the folded number into a routine and a variant: m 5 to 9 give heads 1 to 5, m 10 to 12
    // give necks 1 to 3, and m 15 to 16 give bodies 1 to 2. For example 36 is male with m = 16,
    // which is body variant 2, the jacket.
    if (m == 0)
        hat(p, male);
    else if (m >= 5 && m <= 9)
        head(p, male, m - 4);
    else if (m >= 10 && m <= 12)
        neck(p, male, m - 9);
    else
        body(p, male, m - 14);
    return img;
}

// Three sheet images hold part numbers 0 to 47 in 4-column grids; numbers 40 and up come out
// transparent from part(). Single-part images then follow for numbers kSheets to kRecords - 1,
// each holding the same picture as the sheet cell with that number.
std::vector<ArtImage> records()
{
    std::vector<ArtImage> out;
    for (int s = 0; s < kSheets; ++s) {
        std::vector<QImage> cells;
        for (int i = 0; i < 16; ++i)
            cells.push_back(part(s * 16 + i));
        // The sheet's index is appended to its name, for example FaceSheet2.
        out.push_back(sheet(QStringLiteral("FaceSheet%1").arg(s), cells, 4));
    }
    for (int n = kSheets; n < kRecords; ++n)
        out.push_back(single(QStringLiteral("FacePart%1").arg(n, 2, 10, QLatin1Char('0')), part(n)));
    return out;
}

// The numbers are per-kind indices, not part numbers. Body 1 or 2 becomes part body + 14, neck
// becomes neck + 9, head becomes head + 4, and hat 1 becomes part 0. Each gets 20 added for a man.
// Hat 0 means no hat.
QImage composed(bool male, int hatNo, int headNo, int neckNo, int bodyNo, const QColor &tint)
{
    const int m = male ? 20 : 0;
    QImage img = canvas(kCell, kCell);
    QPainter p(&img);
    // Draws one part onto the result. A tinted part is multiplied by the tint and then cut back to
    // the part's own alpha.
    auto layer = [&](int number, bool tinted) {
        QImage l = part(number);
        if (tinted) {
            QPainter t(&l);
            // Multiply darkens every pixel by the tint, including the transparent ones, so the
            // tint would otherwise fill the whole cell.
            t.setCompositionMode(QPainter::CompositionMode_Multiply);
            t.fillRect(l.rect(), tint);
            // DestinationIn with a fresh copy of the part keeps the layer only where the untinted
            // part was opaque, and with its original edges.
            t.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            t.drawImage(0, 0, part(number));
        }
        p.drawImage(0, 0, l);
    };
    // Layers go from back to front: body, neck, head, and the hat last, so each later drawImage
    // covers what lies beneath it.
    layer(bodyNo + m + 14, true);
    // The neck is tinted only for a woman's neck 3, the scarf. Skin, collars and pearls keep their
    // colours.
    layer(neckNo + m + 9, !male && neckNo == 3);
    layer(headNo + m + 4, false);
    // A hat number of 1 gives part 0 (or 20 for a man). A hat number of 0 leaves the head
    // uncovered.
    if (hatNo != 0)
        layer(hatNo + m - 1, true);
    return img;
}

} // namespace FaceArt
