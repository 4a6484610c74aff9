/*
 * Paints the skin's images with QPainter: header, body and bottom frame pieces, radio and check
 * controls, scrollbar pieces, buttons, glyphs, tray and window icons, and smileys. Each image
 * starts from canvas, and every colour comes from the one Palette that palette() builds on first
 * use, so all images share the same colours. The helpers in the anonymous namespace draw a shape
 * into a given rectangle with every size taken as a fraction of its width, so one shape serves any
 * icon size. For the frame pieces, part 0 carries the left outline, part 2 the right outline, and
 * part 1 is a narrow middle strip with neither.
 */
#include "SkinArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace SkinArt {

namespace {

// Images are premultiplied ARGB so QPainter can draw on them directly. The default fill is
// transparent, and callers pass a solid colour when they want an opaque background.
QImage canvas(int w, int h, const QColor &fill = Qt::transparent)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// The size is set in pixels, not points, so text size follows the image size and not the screen's
// resolution.
QFont font(int pixels, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void vgradient(QPainter &p, const QRectF &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// A QRect built from two corner points includes both corners, so hline(p, 0, w - 1, y, c) covers
// the full width, one pixel tall.
void hline(QPainter &p, int x1, int x2, int y, const QColor &c)
{
    p.fillRect(QRect(QPoint(x1, y), QPoint(x2, y)), c);
}

void vline(QPainter &p, int x, int y1, int y2, const QColor &c)
{
    p.fillRect(QRect(QPoint(x, y1), QPoint(x, y2)), c);
}

QColor separator() { return palette().outline.lighter(135); }

// The three tick points are fractions of the box, so the same tick fits the 10-pixel boxes used by
// both checkbox and statusGlyph.
void drawCheck(QPainter &p, const QRectF &box, const QColor &c, qreal width)
{
    QPainterPath path;
    path.moveTo(box.left() + box.width() * 0.15, box.top() + box.height() * 0.55);
    path.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.80);
    path.lineTo(box.left() + box.width() * 0.88, box.top() + box.height() * 0.22);
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void drawCross(QPainter &p, const QRectF &box, const QColor &c, qreal width)
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

// A rounded body whose left column stays in the key colour, so the bottom-left
// pixel names the transparent colour for the thumb ends.
QImage keyed(int w, int h)
{
    return canvas(w, h, palette().key);
}

QColor thumbFill(bool hot) { return hot ? palette().accentLight.lighter(112) : palette().accentLight; }
QColor thumbEdge(bool hot) { return hot ? palette().accent : palette().accent.lighter(125); }
QColor trackFill(bool hot) { return hot ? palette().background.darker(108) : palette().background.darker(103); }

// The outline is 16 steps that alternate between the outer radius (0.48 of the width) and the
// inner radius (0.36). At width 32 these are about 15.4 and 11.5, with a hole of radius 4.5.
void drawGear(QPainter &p, const QRectF &r, const QColor &fill, const QColor &edge, bool flat)
{
    const QPointF c = r.center();
    const qreal outer = r.width() * 0.48;
    const qreal inner = r.width() * 0.36;
    QPainterPath path;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal radius = (i % 2 == 0) ? outer : inner;
        // Step i is centred at i·π/8 and spans ±0.35 of a step, so each tooth top and each gap
        // bottom is a short straight edge from p0 to p1, and 16 steps go once round the circle.
        const qreal a0 = (i - 0.35) * M_PI / teeth;
        const qreal a1 = (i + 0.35) * M_PI / teeth;
        const QPointF p0(c.x() + radius * std::cos(a0), c.y() + radius * std::sin(a0));
        const QPointF p1(c.x() + radius * std::cos(a1), c.y() + radius * std::sin(a1));
        if (i == 0)
            path.moveTo(p0);
        else
            path.lineTo(p0);
        path.lineTo(p1);
    }
    path.closeSubpath();
    path.addEllipse(c, r.width() * 0.14, r.width() * 0.14);
    // The hole ellipse lies inside the inner radius, and odd-even filling leaves the overlap
    // unpainted.
    path.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(edge, flat ? 1 : 1.2));
    // Flat means one plain colour, which is what the low-colour icons pass. Otherwise a diagonal
    // gradient lightens the top-left.
    if (flat) {
        p.setBrush(fill);
    } else {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, fill.lighter(130));
        g.setColorAt(1, fill);
        p.setBrush(g);
    }
    p.drawPath(path);
}

void drawInfo(QPainter &p, const QRectF &r, const QColor &fill, bool flat)
{
    const QRectF disc = r.adjusted(1, 1, -1, -1);
    p.setPen(QPen(fill.darker(130), 1));
    if (flat) {
        p.setBrush(fill);
    } else {
        // The radial highlight is centred up and to the left of the disc's centre.
        QRadialGradient g(disc.center() - QPointF(disc.width() * 0.2, disc.height() * 0.25), disc.width() * 0.8);
        g.setColorAt(0, fill.lighter(150));
        g.setColorAt(1, fill);
        p.setBrush(g);
    }
    p.drawEllipse(disc);
    const qreal s = r.width();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The white dot and the rounded bar below it form the letter i.
    p.drawEllipse(QPointF(r.center().x(), r.top() + s * 0.28), s * 0.075, s * 0.075);
    p.drawRoundedRect(QRectF(r.center().x() - s * 0.065, r.top() + s * 0.42, s * 0.13, s * 0.38), s * 0.03, s * 0.03);
}

void drawKey(QPainter &p, const QRectF &r, const QColor &fill, bool flat)
{
    const qreal s = r.width();
    QPainterPath key;
    const QPointF ring(r.left() + s * 0.30, r.top() + s * 0.40);
    key.addEllipse(ring, s * 0.22, s * 0.22);
    key.addRect(QRectF(ring.x() + s * 0.15, ring.y() - s * 0.06, s * 0.55, s * 0.12));
    key.addRect(QRectF(r.left() + s * 0.70, ring.y(), s * 0.09, s * 0.24));
    key.addRect(QRectF(r.left() + s * 0.84, ring.y(), s * 0.09, s * 0.17));
    // simplified() merges the ring, shaft and bits into one outline, so the pen strokes only the
    // outer edge and not the seams where the shapes overlap.
    key = key.simplified();
    QPainterPath hole;
    hole.addEllipse(QPointF(ring.x() - s * 0.06, ring.y()), s * 0.07, s * 0.07);
    key = key.subtracted(hole);
    p.setPen(QPen(fill.darker(150), 1));
    if (flat) {
        p.setBrush(fill);
    } else {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, fill.lighter(135));
        g.setColorAt(1, fill.darker(110));
        p.setBrush(g);
    }
    p.drawPath(key);
}

void drawDocument(QPainter &p, const QRectF &r, bool flat)
{
    const qreal s = r.width();
    const QRectF page(r.left() + s * 0.16, r.top() + s * 0.06, s * 0.68, s * 0.88);
    // The top-right corner is cut back by a fifth of the width, and the triangle drawn next fills
    // that cut in the frame colour as the folded flap.
    const qreal fold = s * 0.2;
    QPainterPath path;
    path.moveTo(page.topLeft());
    path.lineTo(page.right() - fold, page.top());
    path.lineTo(page.right(), page.top() + fold);
    path.lineTo(page.bottomRight());
    path.lineTo(page.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(palette().outline, 1));
    p.setBrush(flat ? QBrush(Qt::white) : QBrush(QColor(0xFA, 0xFB, 0xFD)));
    p.drawPath(path);
    p.setBrush(palette().frame);
    QPainterPath corner;
    corner.moveTo(page.right() - fold, page.top());
    corner.lineTo(page.right() - fold, page.top() + fold);
    corner.lineTo(page.right(), page.top() + fold);
    corner.closeSubpath();
    p.drawPath(corner);
    // A small grid of cells: the scene the project file holds.
    const qreal cell = s * 0.13;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // (i + j) % 2 alternates the two accent colours in a 3 by 3 checker, with cells 0.13
            // of the width and 0.04 apart.
            p.setBrush((i + j) % 2 ? palette().accentLight : palette().accent);
            p.drawRect(QRectF(page.left() + s * 0.1 + j * (cell + s * 0.04),
                              page.top() + s * 0.34 + i * (cell + s * 0.04), cell, cell));
        }
}

void drawPadlock(QPainter &p, const QRectF &r, const QColor &fill, bool flat)
{
    const qreal s = r.width();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(fill.darker(140), s * 0.1, Qt::SolidLine, Qt::FlatCap));
    // Qt arc angles are in sixteenths of a degree, so 0 to 180 * 16 draws the upper half of the
    // shackle. The two lines then carry its legs down to the body top at 0.44.
    p.drawArc(QRectF(r.left() + s * 0.28, r.top() + s * 0.08, s * 0.44, s * 0.5), 0, 180 * 16);
    p.drawLine(QPointF(r.left() + s * 0.28, r.top() + s * 0.33), QPointF(r.left() + s * 0.28, r.top() + s * 0.45));
    p.drawLine(QPointF(r.left() + s * 0.72, r.top() + s * 0.33), QPointF(r.left() + s * 0.72, r.top() + s * 0.45));
    const QRectF body(r.left() + s * 0.16, r.top() + s * 0.44, s * 0.68, s * 0.48);
    p.setPen(QPen(fill.darker(150), 1));
    if (flat) {
        p.setBrush(fill);
    } else {
        QLinearGradient g(body.topLeft(), body.bottomLeft());
        g.setColorAt(0, fill.lighter(130));
        g.setColorAt(1, fill);
        p.setBrush(g);
    }
    p.drawRoundedRect(body, s * 0.06, s * 0.06);
    p.setPen(Qt::NoPen);
    p.setBrush(fill.darker(200));
    p.drawEllipse(QPointF(body.center().x(), body.top() + body.height() * 0.4), s * 0.07, s * 0.07);
    p.drawRect(QRectF(body.center().x() - s * 0.03, body.top() + body.height() * 0.4, s * 0.06, body.height() * 0.35));
}

// Outline and face of a radio or check image.
void prepareControl(QPainter &p, bool disabled)
{
    // This sets the render hint, pen and brush for the outline shape the caller draws next. A
    // disabled control gets the grey outline on the background colour.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(disabled ? palette().fontDisabled : palette().outline, 1.2));
    p.setBrush(disabled ? palette().background : palette().white);
}

} // namespace

const Palette &palette()
{
    // A function-local static is initialised once, on the first call, even if calls come from
    // several threads.
    static const Palette p;
    return p;
}

QString iniColour(const QColor &c)
{
    // This writes "$00" followed by red, green and blue as two-digit hex, uppercased. For example,
    // QColor(0x12, 0xAB, 0x05) gives $0012AB05.
    return QStringLiteral("$00%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QImage headerPiece(int part, int height)
{
    // Part 1 is 8 pixels wide and the others are 60. Row 0 is the outline, row 1 a highlight, and
    // the last row the separator.
    const int w = part == 1 ? 8 : 60;
    QImage img = canvas(w, height);
    QPainter p(&img);
    vgradient(p, QRectF(0, 0, w, height), palette().frame.lighter(112), palette().frame);
    hline(p, 0, w - 1, 0, palette().outline);
    hline(p, 0, w - 1, 1, palette().frame.lighter(125));
    hline(p, 0, w - 1, height - 1, separator());
    if (part == 0)
        vline(p, 0, 0, height - 1, palette().outline);
    if (part == 2)
        vline(p, w - 1, 0, height - 1, palette().outline);
    return img;
}

QImage bodyEdge(bool right)
{
    // The opaque 20 by 8 piece puts the outline on the outer side and the separator on the inner
    // side, and right mirrors the two.
    QImage img = canvas(20, 8, palette().frame);
    QPainter p(&img);
    vline(p, right ? 19 : 0, 0, 7, palette().outline);
    vline(p, right ? 0 : 19, 0, 7, separator());
    return img;
}

QImage bottomPiece(int part, bool resizeGrip)
{
    // Same part scheme as the header pieces, 54 pixels tall, and only part 2 can carry the sizing
    // grip.
    const int w = part == 1 ? 8 : 30;
    const int h = 54;
    QImage img = canvas(w, h);
    QPainter p(&img);
    vgradient(p, QRectF(0, 0, w, h), palette().frame, palette().frame.darker(106));
    hline(p, 0, w - 1, 0, separator());
    hline(p, 0, w - 1, h - 1, palette().outline);
    if (part == 0)
        vline(p, 0, 0, h - 1, palette().outline);
    if (part == 2) {
        vline(p, w - 1, 0, h - 1, palette().outline);
        if (resizeGrip) {
            // Three rows of dots in the corner, as a sizing grip is usually shown.
            for (int row = 0; row < 3; ++row)
                for (int k = 0; k <= row; ++k) {
                    // Row r holds r + 1 dots spaced 4 pixels apart, six in a corner triangle. For
                    // w 30 and h 54, row 0 is at (25, 49) and row 1 at (25, 45) and (21, 49). Each
                    // dot is dark with a white pixel at its lower right.
                    const int x = w - 5 - 4 * k;
                    const int y = h - 5 - 4 * (row - k);
                    p.fillRect(x, y, 2, 2, palette().outline.darker(120));
                    p.fillRect(x + 1, y + 1, 1, 1, Qt::white);
                }
        }
    }
    return img;
}

QImage questionGlyph(const QColor &colour)
{
    QImage img = canvas(65, 65);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(4.5, 4.5, 56, 56);
    QRadialGradient g(QPointF(24, 20), 44);
    g.setColorAt(0, colour.lighter(145));
    g.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(130), 2));
    p.setBrush(g);
    p.drawEllipse(disc);
    p.setPen(Qt::white);
    p.setFont(font(40, true));
    // The text box is raised one pixel inside the 56-pixel disc.
    p.drawText(disc.adjusted(0, -1, 0, 0), Qt::AlignCenter, QStringLiteral("?"));
    return img;
}

QImage passwordGlyph()
{
    QImage img = canvas(65, 65);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawPadlock(p, QRectF(4, 4, 57, 57), palette().accent, false);
    return img;
}

QImage headerIconPng(const QString &kind, int size)
{
    if (kind == QLatin1String("options"))
        return windowIcon(QStringLiteral("gear"), size, false);
    if (kind == QLatin1String("key"))
        return windowIcon(QStringLiteral("key1"), size, false);
    // Any kind other than options or key gets the info icon, always drawn with gradients.
    return windowIcon(QStringLiteral("info"), size, false);
}

QImage radio(int state)
{
    QImage img = canvas(18, 18);
    QPainter p(&img);
    // State 3 is disabled and state 2 is selected; any other value gives an empty enabled ring.
    const bool disabled = state == 3;
    prepareControl(p, disabled);
    p.drawEllipse(QPointF(9, 9), 7, 7);
    if (state == 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(palette().accent);
        p.drawEllipse(QPointF(9, 9), 3.6, 3.6);
    }
    return img;
}

QImage checkbox(int state)
{
    QImage img = canvas(18, 18);
    QPainter p(&img);
    const bool disabled = state == 3;
    prepareControl(p, disabled);
    p.drawRoundedRect(QRectF(2.5, 2.5, 13, 13), 2, 2);
    // Only state 2 draws the tick.
    if (state == 2)
        drawCheck(p, QRectF(4, 4, 10, 10), palette().accent, 2.2);
    return img;
}

QImage scrollThumb(int piece, bool hot)
{
    // Piece 1 is 7 rows, piece 2 is 4 rows and any other piece is 13 rows. scrollTrack uses the
    // same heights so thumb and track pieces line up. Piece 2 is painted over the track colour,
    // while the end pieces start keyed, so every pixel they leave unpainted stays in the key
    // colour.
    const int h = piece == 1 ? 7 : piece == 2 ? 4 : 13;
    QImage img = piece == 2 ? canvas(16, h, trackFill(hot)) : keyed(16, h);
    QPainter p(&img);
    // Drawn without smoothing: a blended edge would leave key-coloured fringes.
    const QColor fill = thumbFill(hot);
    const QColor edge = thumbEdge(hot);
    if (piece == 2) {
        p.fillRect(3, 0, 10, h, fill);
        vline(p, 3, 0, h - 1, edge);
        vline(p, 12, 0, h - 1, edge);
    } else if (piece == 1) {
        // Two overlapping fills leave the top corners cut. The edge then runs along row 1 from x 5
        // to 10, steps through single pixels at (4, 2) and (11, 2), and goes down the sides from
        // row 3.
        p.fillRect(4, 2, 8, h - 2, fill);
        p.fillRect(3, 3, 10, h - 3, fill);
        hline(p, 5, 10, 1, edge);
        p.fillRect(4, 2, 1, 1, edge);
        p.fillRect(11, 2, 1, 1, edge);
        vline(p, 3, 3, h - 1, edge);
        vline(p, 12, 3, h - 1, edge);
    } else {
        // The thumb's bottom end fills the top 9 rows; the rest lets the track show.
        p.fillRect(3, 0, 10, 7, fill);
        p.fillRect(4, 7, 8, 1, fill);
        vline(p, 3, 0, 6, edge);
        vline(p, 12, 0, 6, edge);
        p.fillRect(4, 7, 1, 1, edge);
        p.fillRect(11, 7, 1, 1, edge);
        hline(p, 5, 10, 8, edge);
    }
    return img;
}

QImage scrollTrack(int piece, bool hot)
{
    const int h = piece == 1 ? 7 : piece == 2 ? 4 : 13;
    QImage img = canvas(16, h, trackFill(hot));
    QPainter p(&img);
    vline(p, 0, 0, h - 1, separator());
    // The groove is 2 pixels at x 7 and 8. Piece 1 starts it at row 3, piece 2 runs it full
    // height, and the other piece stops it 4 rows before the bottom.
    const QColor groove = trackFill(hot).darker(112);
    if (piece == 1)
        p.fillRect(7, 3, 2, h - 3, groove);
    else if (piece == 2)
        p.fillRect(7, 0, 2, h, groove);
    else
        p.fillRect(7, 0, 2, h - 4, groove);
    return img;
}

QImage button(int width, int height, const QString &state)
{
    QImage img = canvas(width, height);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0.5, 0.5, width - 1, height - 1);
    QColor top = palette().white;
    QColor bottom = palette().frame.lighter(108);
    QColor border = palette().outline;
    qreal borderWidth = 1;
    // The state names are matched exactly, and any other string gives the normal look.
    if (state == QLatin1String("Over")) {
        bottom = palette().accentLight.lighter(135);
        border = palette().accent;
    } else if (state == QLatin1String("Pushed")) {
        top = palette().frame;
        bottom = palette().frame.lighter(112);
        border = palette().accent.darker(115);
    } else if (state == QLatin1String("Focus")) {
        border = palette().accent;
        borderWidth = 1.6;
    } else if (state == QLatin1String("Disabled")) {
        top = bottom = palette().background;
        border = palette().fontDisabled.lighter(130);
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(border, borderWidth));
    p.setBrush(g);
    // The rectangle is inset so a wider pen stays inside the image. With borderWidth 1 the inset
    // is 0, and with 1.6 it is 0.3 on each side.
    p.drawRoundedRect(r.adjusted(borderWidth / 2 - 0.5, borderWidth / 2 - 0.5, 0.5 - borderWidth / 2, 0.5 - borderWidth / 2), 4, 4);
    return img;
}

QImage closeButton(const QString &state)
{
    QImage img = canvas(22, 22);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QColor cross = palette().font;
    // Any state other than Normal gets the red square with a white cross, and Pushed also darkens
    // the red.
    if (state != QLatin1String("Normal")) {
        const QColor fill = state == QLatin1String("Pushed") ? palette().red.darker(120) : palette().red;
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(1, 1, 20, 20), 4, 4);
        cross = Qt::white;
    }
    // The pushed cross shifts one pixel right and down.
    const qreal d = state == QLatin1String("Pushed") ? 1 : 0;
    drawCross(p, QRectF(7 + d, 7 + d, 8, 8), cross, 1.8);
    return img;
}

QImage statusGlyph(bool ok)
{
    QImage img = canvas(20, 20);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = ok ? palette().green : palette().red;
    p.setPen(QPen(c.darker(130), 1));
    p.setBrush(c);
    p.drawEllipse(QRectF(1, 1, 18, 18));
    if (ok)
        drawCheck(p, QRectF(5, 5, 10, 10), Qt::white, 2.2);
    else
        drawCross(p, QRectF(6.5, 6.5, 7, 7), Qt::white, 2.2);
    return img;
}

QImage calendarBackground(int width, int height, int headerHeight)
{
    // The white fill is fully covered by the two gradients, and the header's last row becomes the
    // separator.
    QImage img = canvas(width, height, Qt::white);
    QPainter p(&img);
    vgradient(p, QRectF(0, headerHeight, width, height - headerHeight), palette().white,
              palette().background);
    vgradient(p, QRectF(0, 0, width, headerHeight), palette().frame.lighter(118), palette().frame.lighter(104));
    hline(p, 0, width - 1, headerHeight - 1, separator());
    return img;
}

QImage calendarBottom(int width, int height)
{
    QImage img = canvas(width, height);
    QPainter p(&img);
    vgradient(p, QRectF(0, 0, width, height), palette().frame, palette().frame.darker(106));
    hline(p, 0, width - 1, 0, separator());
    return img;
}

QImage trayImage(int state, bool locked, bool lowColour)
{
    QImage img = canvas(24, 24);
    QPainter p(&img);
    // Low colour turns off smoothing and, further down, draws the padlock flat.
    p.setRenderHint(QPainter::Antialiasing, !lowColour);
    QColor band = locked ? palette().fontDisabled : palette().accent;
    // State 2 lightens the band, state 3 darkens it, and other states keep it as it is.
    if (state == 2)
        band = band.lighter(125);
    else if (state == 3)
        band = band.darker(125);
    const QRectF page(1.5, 2.5, 21, 20);
    p.setPen(QPen(band.darker(140), 1));
    p.setBrush(locked ? palette().background : palette().white);
    p.drawRoundedRect(page, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    QPainterPath top;
    top.addRoundedRect(QRectF(2, 3, 20, 6), 2.5, 2.5);
    // The added rectangle squares off the band's lower corners, so only its top corners stay
    // rounded.
    top.addRect(QRectF(2, 6, 20, 3));
    p.drawPath(top.simplified());
    p.setBrush(palette().font);
    // These two dark bars at x 6 and 16 stick out above the page.
    p.drawRect(QRectF(6, 1, 2, 4));
    p.drawRect(QRectF(16, 1, 2, 4));
    if (locked)
        drawPadlock(p, QRectF(6, 9, 12, 12), palette().font.lighter(160), lowColour);
    return img;
}

QImage windowIcon(const QString &kind, int size, bool lowColour)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, !lowColour);
    const QRectF r(0.5, 0.5, size - 1, size - 1);
    if (kind == QLatin1String("gear"))
        drawGear(p, r.adjusted(1, 1, -1, -1), palette().fontDisabled, palette().font.lighter(130), lowColour);
    else if (kind == QLatin1String("info"))
        drawInfo(p, r, palette().accent, lowColour);
    else if (kind == QLatin1String("key1"))
        drawKey(p, r, QColor(0xC9, 0xA2, 0x3A), lowColour);
    else if (kind == QLatin1String("key2"))
        drawKey(p, r, palette().accent.lighter(115), lowColour);
    else
        drawDocument(p, r, lowColour);
    // The painter must be ended before img is converted and reassigned below.
    p.end();
    // Alpha is thresholded at 128: for example, 0x60 becomes fully transparent and 0xA0 fully
    // opaque. The image is first converted out of premultiplied form, so forcing the alpha to 0xFF
    // keeps the pixel's colour instead of the darkened premultiplied values.
    if (lowColour) {
        // Binary alpha only: the palette writer keeps such icons at 4 or 8 bits.
        img = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = qAlpha(line[x]) < 128 ? 0 : (line[x] | 0xFF000000);
        }
    }
    return img;
}

QImage smiley(const QString &kind)
{
    QImage img = canvas(19, 19);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The face is orange for mad and yellow for every other kind.
    const bool mad = kind == QLatin1String("mad");
    const QColor face = mad ? QColor(0xE8, 0x74, 0x3B) : QColor(0xF4, 0xC5, 0x42);
    QRadialGradient g(QPointF(7, 6), 12);
    g.setColorAt(0, face.lighter(125));
    g.setColorAt(1, face);
    p.setPen(QPen(face.darker(150), 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(1, 1, 17, 17));
    const QColor ink(0x40, 0x2A, 0x10);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // A wink replaces the right eye with a short line.
    if (kind == QLatin1String("wink")) {
        p.drawEllipse(QPointF(6.5, 7.5), 1.3, 1.6);
        p.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.8, 7.8), QPointF(13.6, 7.8));
    } else {
        p.drawEllipse(QPointF(6.5, 7.5), 1.3, 1.6);
        p.drawEllipse(QPointF(12.5, 7.5), 1.3, 1.6);
    }
    p.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    if (mad) {
        p.drawLine(QPointF(4.5, 4.5), QPointF(8, 6));
        p.drawLine(QPointF(14.5, 4.5), QPointF(11, 6));
        // An arc starting at 20 degrees and spanning 140 is the upper part of the ellipse, which
        // makes a frown. The default smile further down starts at 200 degrees and so takes the
        // lower part.
        p.drawArc(QRectF(5.5, 11.5, 8, 5), 20 * 16, 140 * 16);
    } else if (kind == QLatin1String("sad")) {
        p.drawArc(QRectF(5.5, 11.5, 8, 5), 20 * 16, 140 * 16);
    } else if (kind == QLatin1String("biggrin")) {
        QPainterPath mouth;
        mouth.moveTo(4.5, 10.5);
        mouth.lineTo(14.5, 10.5);
        // Sweeping -180 degrees from 0 goes clockwise through the bottom, which closes the mouth
        // as the lower half of an ellipse. The white bar drawn after it forms the teeth.
        mouth.arcTo(QRectF(4.5, 6, 10, 9), 0, -180);
        p.setBrush(ink);
        p.drawPath(mouth);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 11, 7, 1.5));
    } else if (kind == QLatin1String("ohmy")) {
        p.setBrush(ink);
        // ohmy draws the mouth as a filled oval, and the other kinds draw it as a line or arc.
        p.drawEllipse(QPointF(9.5, 13), 2, 2.4);
    } else {
        p.drawArc(QRectF(5, 8, 9, 6.5), 200 * 16, 140 * 16);
    }
    return img;
}

} // namespace SkinArt
