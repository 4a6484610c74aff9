/*
 * Implements a canvas that draws nothing and turns each ICanvas call into a Call record holding an
 * operation name and its argument texts, appended in call order through add(). The helpers in the
 * anonymous namespace fix the text form of each kind of argument, so recorded lines can be
 * compared as plain strings. The clip methods also update m_clip, and each one pushes the previous
 * state onto m_saved before changing it, so that RestoreClip can pop it. Lines and Count read the
 * recorded calls back, either all of them or only those with a given operation name.
 */
#include "RecordingCanvas.h"

namespace kit {

namespace {

// Six significant digits in %g style: 0.5 gives "0.5" and 1234567.0 gives "1.23457e+06", so float
// noise below that precision does not show in recorded lines.
QString Num(double v) { return QString::number(v, 'g', 6); }
QString Pt(QPointF p) { return Num(p.x()) + u',' + Num(p.y()); }
QString Rc(const QRectF &r)
{
    // Written as x,y,w,h, so QRectF(1,2,10,20) gives "1,2,10,20"; the clip methods pass a QRect
    // here through its QRectF conversion.
    return Num(r.x()) + u',' + Num(r.y()) + u',' + Num(r.width()) + u',' + Num(r.height());
}
QString Mode(BlendMode m) { return QString::fromLatin1(BlendModeName(m)); }
QString Img(const ImageList &list, int index) { return list.Name() + u'#' + QString::number(index); }
QString Four(const Corners &c)
{
    // The four corner colours are written clockwise from top-left in one argument, separated by
    // spaces, so a joined line shows them as four words.
    return RecordingCanvas::Hex(c.topLeft) + u' ' + RecordingCanvas::Hex(c.topRight) + u' '
           + RecordingCanvas::Hex(c.bottomRight) + u' ' + RecordingCanvas::Hex(c.bottomLeft);
}

} // namespace

QString RecordingCanvas::Hex(Color c)
{
    // Eight uppercase hex digits, zero padded, after a dollar sign: 0xFF0000FF gives "$FF0000FF"
    // and 0x80 gives "$00000080".
    return u'$' + QStringLiteral("%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

QStringList RecordingCanvas::Lines() const
{
    QStringList out;
    // Lines come out in the order the calls were made.
    for (const Call &c : m_calls)
        out << c.Line();
    return out;
}

QStringList RecordingCanvas::Lines(const QString &op) const
{
    QStringList out;
    for (const Call &c : m_calls)
        if (c.op == op)
            out << c.Line();
    return out;
}

int RecordingCanvas::Count(const QString &op) const
{
    int n = 0;
    for (const Call &c : m_calls)
        n += c.op == op;
    return n;
}

void RecordingCanvas::SetClipRect(const QRect &rect)
{
    // Each clip change pushes the current state first, so every SetClipRect, IntersectClipRect and
    // SetClipping needs one RestoreClip to get back to the state before it.
    save();
    m_clip = {true, rect};
    add("SetClipRect", {Rc(rect)});
}

void RecordingCanvas::IntersectClipRect(const QRect &rect)
{
    save();
    // With clipping off, the new rectangle replaces the old one instead of intersecting it; with
    // clipping on at 0,0,100,100, intersecting 50,50,100,100 leaves 50,50,50,50.
    m_clip = {true, m_clip.on ? m_clip.rect.intersected(rect) : rect};
    add("IntersectClipRect", {Rc(rect)});
}

void RecordingCanvas::SetClipping(bool on)
{
    save();
    // Only the flag changes; the kept rectangle stays for a later SetClipping(true).
    m_clip.on = on;
    add("SetClipping", {on ? QStringLiteral("on") : QStringLiteral("off")});
}

void RecordingCanvas::RestoreClip()
{
    // A RestoreClip with nothing saved leaves the clip as it is, but it is still recorded.
    if (!m_saved.empty()) {
        m_clip = m_saved.back();
        m_saved.pop_back();
    }
    add("RestoreClip", {});
}

void RecordingCanvas::Clear(Color color) { add("Clear", {Hex(color)}); }

void RecordingCanvas::FillRect(const QRectF &rect, Color color, BlendMode mode)
{
    add("FillRect", {Rc(rect), Hex(color), Mode(mode)});
}

void RecordingCanvas::FillRect4(const QRectF &rect, const Corners &colors, BlendMode mode)
{
    add("FillRect4", {Rc(rect), Four(colors), Mode(mode)});
}

void RecordingCanvas::FrameRect(const QRectF &rect, Color color, BlendMode mode)
{
    add("FrameRect", {Rc(rect), Hex(color), Mode(mode)});
}

void RecordingCanvas::FrameRect4(const QRectF &rect, const Corners &colors, BlendMode mode)
{
    add("FrameRect4", {Rc(rect), Four(colors), Mode(mode)});
}

void RecordingCanvas::Line(QPointF a, QPointF b, Color ca, Color cb, BlendMode mode)
{
    add("Line", {Pt(a), Pt(b), Hex(ca), Hex(cb), Mode(mode)});
}

void RecordingCanvas::FillCircle(QPointF center, double radius, Color color, BlendMode mode)
{
    add("FillCircle", {Pt(center), Num(radius), Hex(color), Mode(mode)});
}

void RecordingCanvas::Ring(QPointF center, double radius, Color color, double width, BlendMode mode)
{
    add("Ring", {Pt(center), Num(radius), Hex(color), Num(width), Mode(mode)});
}

void RecordingCanvas::DrawImage(const ImageList &list, int index, QPointF at, double scale, int pattern,
                                Color color, BlendMode mode, int mirror)
{
    // Index, pattern and mirror are recorded as plain integers, and scale goes through Num.
    add("DrawImage", {Img(list, index), Pt(at), Num(scale), QString::number(pattern), Hex(color), Mode(mode),
                      QString::number(mirror)});
}

void RecordingCanvas::StretchImage(const ImageList &list, int index, const QRectF &rect, int pattern, Color color,
                                   BlendMode mode, int mirror)
{
    add("StretchImage", {Img(list, index), Rc(rect), QString::number(pattern), Hex(color), Mode(mode),
                         QString::number(mirror)});
}

void RecordingCanvas::DrawText(const BitmapFont &font, QPointF at, const QString &text, Color top, Color bottom)
{
    // The font is recorded by its number only, and the text goes between double quotes as given,
    // without escaping.
    add("DrawText", {QStringLiteral("font#") + QString::number(font.Number()), Pt(at), u'"' + text + u'"', Hex(top),
                     Hex(bottom)});
}

void RecordingCanvas::Flush() { add("Flush", {}); }

} // namespace kit
