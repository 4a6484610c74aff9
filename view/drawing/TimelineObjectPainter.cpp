/*
 * Draws one dated object on the timeline in three layers. The bar's length comes from an event's
 * duration or a person's age. The icon is a person's composed face or the object's timeline icon.
 * The caption is cut to the room left before the next caption of its row. The timeline pane calls
 * the bar, caption and icon methods in separate passes over all objects, while DrawOnTimeline
 * draws all three for one object. Bars reaching far past the pane are cut to a margin around it,
 * fitted captions are cached in a direct-mapped table, and highlighting follows the mouse's hot
 * object and part.
 */
#include "view/drawing/TimelineObjectPainter.h"

#include "foundation/DayCount.h"
#include "foundation/SettingsSchema.h"
#include "foundation/Utils.h"
#include "platform/kit/ICanvas.h"
#include "view/drawing/FormGraph.h"
#include "view/drawing/OccurrenceKinds.h"
#include "view/canvas/MouseVars.h"
#include "view/drawing/TimelineBars.h"
#include "view/timeline/Timeline.h"

#include <algorithm>
#include <cmath>

using kit::BlendMode;

namespace {

constexpr uint32_t kDefaultBarColor = 0xAA0000BB;
constexpr uint32_t kCaptionColor = 0xDDFFFFFF;
constexpr uint32_t kAgeColor = 0xAAFFFFFF;
constexpr int kShadowSize = 8;
constexpr int kShadowCorner = 7, kShadowEdgeH = 8, kShadowEdgeV = 9;
constexpr int kGripImage = 56, kEndHandleImage = 57;

int nearest(double v) { return int(DayCount::roundEven(v)); }

// Builds the rectangle from two corners, so x2 and y2 lie just outside it.
QRectF box(double x1, double y1, double x2, double y2) { return QRectF(x1, y1, x2 - x1, y2 - y1); }

const kit::BitmapFont *captionFont(const TFrame &f)
{
    return f.graph.Fonts.Font(f.graph.TimelineCaptionFont);
}

QSize imageSize(const kit::ImageList &list, int index)
{
    const kit::KitImage *im = list.Image(index);
    return im ? im->VisibleSize() : QSize();
}

// The object's length in days that its bar spans, and whether it has one.
bool objectLength(const TSceneObject &o, double *days)
{
    // An event with zero duration reports no length, so BarRight gives it only the minimum width.
    // A person always has a length, even at age zero.
    if (auto *e = AsEvent(o)) {
        *days = e->Duration();
        return *days != 0;
    }
    if (auto *p = AsPerson(o)) {
        *days = p->GetAgeDays();
        return true;
    }
    *days = 0;
    return false;
}

uint32_t barColor(const TSceneObject &o)
{
    if (auto *e = AsEvent(o))
        return e->barColor;
    if (auto *p = AsPerson(o))
        return p->BarColor;
    return kDefaultBarColor;
}

uint32_t alphaScaled(uint32_t c, double alpha) { return alpha == 1 ? c : ScaleAlpha(c, alpha); }

// Per channel of two $AABBGGRR colours, t in 0..1.
uint32_t lerp(uint32_t a, uint32_t b, double t)
{
    // Equal colours are returned untouched, which skips the per-channel rounding.
    if (a == b)
        return a;
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        const double ca = (a >> sh) & 0xFF, cb = (b >> sh) & 0xFF;
        // Each 8-bit channel is interpolated on its own, with t clamped. For example, channel 0x66
        // towards 0x40 at t 0.5 gives 102 + (64 - 102) * 0.5 = 83.
        out |= uint32_t(std::lround(ca + (cb - ca) * std::clamp(t, 0.0, 1.0))) << sh;
    }
    return out;
}

// Drawing beyond the pane reaches this far: the shadow and the blink frame
// stay off screen.
constexpr int kOffPane = 32;

} // namespace

int TTimelineObjectPainter::BarRight(int x, double lengthDays) const
{
    // The + 1 makes the bar cover its last pixel, and the bar never gets narrower than
    // kMinBarWidth. A 2-pixel span at x 100 gives max(103, 108) = 108.
    return std::max(x + m_timeline.DaysToPixels(false, lengthDays) + 1, x + kMinBarWidth);
}

int TTimelineObjectPainter::BarRight(const TSceneObject &o, int x) const
{
    double days;
    // Zero-length events and objects that are neither events nor persons get the minimum bar.
    return objectLength(o, &days) ? BarRight(x, days) : x + kMinBarWidth;
}

bool TTimelineObjectPainter::Highlighted(const TSceneObject &o) const
{
    // The result is true only when a mouse tracker was given and its hot object is this very
    // object, on the body, the bar or one of the bar's handles.
    if (!m_mouse || m_mouse->HotObject() != &o)
        return false;
    const int part = m_mouse->HotPart();
    return part == mpBody || part == mpBar || part == mpBarEnd || part == mpBarGrip;
}

// With RowHeight 18 this gives 18 * 0.75 / 16 * 20 + 10 = 26.875, so the indent is 27.
int TTimelineObjectPainter::CaptionIndent() const { return nearest(RowHeight * 0.75 / 16 * 20 + 10); }

void TTimelineObjectPainter::DrawShadow(TFrame &f, int x, int y, int right, int bottom, double alpha) const
{
    const kit::ImageList &s = f.graph.Sprites;
    // Alpha is 160 * alpha clamped to 0..255, and RGB is white. Alpha 0.5 gives 80, which is
    // 0x50FFFFFF.
    const uint32_t c = (uint32_t(std::clamp(nearest(160 * alpha), 0, 255)) << 24) | 0x00FFFFFFu;
    // The rectangle is built from two inclusive corners, hence right - 1 and bottom - 1.
    f.canvas.DrawBorderShadow(s, kShadowCorner, kShadowEdgeH, kShadowEdgeV,
                              QRect(QPoint(x, y), QPoint(right - 1, bottom - 1)), kShadowSize, c);
}

void TTimelineObjectPainter::DrawBaseBar(TFrame &f, TSceneObject &o, int x, int y, int right,
                                         double alpha) const
{
    kit::ICanvas &c = f.canvas;
    const int h = RowHeight;
    const int b = y + h;
    // Handles and highlight keep the real ends; the body is cut to what can be seen.
    const int realX = x, realRight = right;
    // The bar is kept within 32 pixels of the pane. A life line from -5000 to 100000 in a pane
    // from 0 to 800 is drawn from -32 to 832. The nested max and min keep both clamps valid and
    // the width never negative.
    const int lo = PaneLeft - kOffPane, hi = PaneRight + kOffPane;
    x = std::clamp(x, lo, std::max(lo, hi));
    right = std::clamp(right, std::min(x, hi), hi);
    // Three nested green frames, which fade out over the last 15 frames. The count goes down by
    // one per drawn frame, and the repaint request keeps the blink running until it reaches zero.
    // This is why the object is taken by non-const reference.
    if (o.BlinkFrames > 0) {
        uint32_t g = 0xFF00FF00;
        if (o.BlinkFrames < 15)
            g = ScaleAlpha(g, o.BlinkFrames / 15.0);
        for (int i = 1; i <= 3; ++i)
            c.FrameRect(box(x - i, y - i, right + i, b + 1 + i), g);
        --o.BlinkFrames;
        f.graph.RequestRepaint();
    }
    // k1 is the dark frame, and k2 and k3 are the light lines. All three follow the bar's alpha.
    const uint32_t k1 = ScaleAlpha(0xBB000000, alpha);
    const uint32_t k2 = ScaleAlpha(0x66FFFFFF, alpha);
    const uint32_t k3 = ScaleAlpha(0x40FFFFFF, alpha);
    const uint32_t base = barColor(o);
    uint32_t fill = ScaleAlpha(base, 0.6 * alpha);
    uint32_t edge = AdjustColor(base, 0.5, alpha);
    if (Highlighted(o)) {
        // A highlighted bar has the alpha of its fill and edge doubled.
        fill = ScaleAlpha(fill, 2);
        edge = ScaleAlpha(edge, 2);
    }
    if (f.graph.Settings().ShowBorderShadow)
        DrawShadow(f, x, y, right, b, alpha);
    c.FillRect4(box(x + 1, y + 1, right - 1, b), {fill, fill, edge, edge});
    c.FrameRect(box(x, y, right, b + 1), k1);
    // The top light line shades along the whole bar; a cut bar draws the part
    // between its cut ends in the colours it has there.
    const int along = realRight - 1 - (realX + 1);
    // The shade is taken at a pixel's place along the real bar, so a cut part shows the colours
    // that stretch of the whole bar has. A bar of three pixels or fewer has along <= 0 and uses k2
    // alone.
    auto shade = [&](int at) { return along > 0 ? lerp(k2, k3, double(at - (realX + 1)) / along) : k2; };
    c.Line(QPointF(x + 1, y + 1), QPointF(right - 1, y + 1), shade(x + 1), shade(right - 1));
    // The left light line and the right edge line are drawn only at an end that was not cut, so a
    // cut end shows no edge.
    if (x == realX)
        c.Line(QPointF(x + 1, y + 1), QPointF(x + 1, b), k2, k3);
    c.Line(QPointF(x, b + 1), QPointF(right, b + 1), k3);
    if (right == realRight)
        c.Line(QPointF(right, y), QPointF(right, b + 1), k3);

    // Handles go at the object's real ends, the same positions the hit test uses through
    // TimelineBars.
    x = realX;
    right = realRight;
    if (Highlighted(o) && TimelineBars::ShowsHandles(x, right)) {
        const kit::ImageList &s = f.graph.Sprites;
        const QSize grip = imageSize(s, kGripImage);
        // The grip sits 3 pixels in from the bar's start and is centred vertically on the row.
        c.DrawImage(s, kGripImage, QPointF(x + 3, y + h / 2 - grip.height() / 2), 1, 0, 0xFFFFFFFF,
                    BlendMode::Tinted);
        // Only events get the end handle.
        if (AsEvent(o)) {
            const QSize end = imageSize(s, kEndHandleImage);
            c.DrawImage(s, kEndHandleImage,
                        QPointF(right - end.width() - 2, y + h / 2 - end.height() / 2), 1, 0,
                        0xFFFFFFFF, BlendMode::Tinted);
        }
    }
}

void TTimelineObjectPainter::DrawPersonAge(TFrame &f, TPersonObject &p, int x, int y, int right) const
{
    const kit::BitmapFont *font = captionFont(f);
    if (!font)
        return;
    // The age in whole years is the age in days over 365.25, rounded.
    const QString age = QString::number(qint64(DayCount::roundEven(p.GetAgeDays() / 365.25)));
    const double ageWidth = font->TextWidth(age);
    // The age is left out unless the age text, the name and 50 pixels all fit within the bar.
    if (ageWidth + 50 + font->TextWidth(p.GetName()) > right - x)
        return;
    // The age is centred vertically by the height of "A", as the captions are.
    const int ty = y + nearest(RowHeight / 2.0 - font->TextHeight(QStringLiteral("A")) / 2);
    f.canvas.DrawText(*font, QPointF(right - 5 - nearest(ageWidth), ty), age, kAgeColor);
}

void TTimelineObjectPainter::DrawTimelineBar(TFrame &f, TSceneObject &o, int x, int y, uint8_t,
                                             double alpha, int right) const
{
    // A right of 0 means the end is computed from the object. A right that is given is still
    // widened to the minimum width.
    if (right == 0)
        right = BarRight(o, x);
    right = std::max(right, x + kMinBarWidth);
    DrawBaseBar(f, o, x, y, right, alpha);
    if (auto *p = AsPerson(o))
        DrawPersonAge(f, *p, x, y, right);
}

void TTimelineObjectPainter::DrawPersonFace(TFrame &f, TPersonObject &p, int x, int y, double alpha) const
{
    const kit::ImageList &faces = f.graph.IcoFaces;
    // With RowHeight 18 the scale is 18 * 0.75 / 16 * 0.9 = 0.759375.
    const double s = RowHeight * 0.75 / 16 * 0.9;
    const QPointF at(nearest(x - 12 * s + 11), nearest(y - 14 * s + RowHeight / 2.0 - 1));
    // A nonzero sex uses the second block of 20 images in each part's range.
    const int m = p.sex ? 20 : 0;
    const uint32_t pc = alphaScaled(p.PColor, alpha);
    const uint32_t white = alphaScaled(0xFFFFFFFF, alpha);
    struct Part {
        int image;
        uint32_t color;
    };
    // The layers are drawn body, neck, head and hat, in that order. iconHat 0 means no hat, which
    // becomes index -1 and is skipped. The neck takes the person colour only when sex is 0 and
    // iconNeck is 3.
    Part parts[4] = {{p.iconBody + m + 14, pc},
                     {p.iconNeck + m + 9, !p.sex && p.iconNeck == 3 ? pc : white},
                     {p.iconHead + m + 4, white},
                     {p.iconHat != 0 ? p.iconHat + m - 1 : -1, pc}};
    for (const Part &part : parts)
        if (part.image >= 0)
            f.canvas.DrawImage(faces, part.image, at, s, 0, part.color, BlendMode::Tinted);
    // The highlight draws the same layers again, added faintly on top.
    if (Highlighted(p))
        for (const Part &part : parts)
            if (part.image >= 0)
                f.canvas.DrawImage(faces, part.image, at, s, 0, 0x38FFFFFF, BlendMode::Additive);
}

void TTimelineObjectPainter::DrawTimelineIcon(TFrame &f, TSceneObject &o, int x, int y, double alpha) const
{
    if (auto *p = AsPerson(o)) {
        DrawPersonFace(f, *p, x, y, alpha);
        return;
    }
    const kit::ImageList &icons = f.graph.IconSets.TimelineIcons.images;
    // An index with no image in the list draws nothing.
    if (!icons.Image(o.TimelineIconIndex))
        return;
    // The icon sits 6 pixels into the bar and is centred on the row by its 9-pixel half height.
    const QPointF at(x + 6, y + RowHeight / 2.0 - 9);
    f.canvas.DrawImage(icons, o.TimelineIconIndex, at, 1, 0, alphaScaled(0xFFFFFFFF, alpha),
                       BlendMode::Tinted);
    if (Highlighted(o))
        f.canvas.DrawImage(icons, o.TimelineIconIndex, at, 1, 0, 0x39FFFFFE, BlendMode::Additive);
}

QString TTimelineObjectPainter::FitTimelineCaption(const kit::BitmapFont &font, const QString &text,
                                                   int width)
{
    // Text that fits is returned as the same string, unchanged.
    if (font.TextWidth(text) <= width)
        return text;
    static const QString dots = QStringLiteral("...");
    QString r = text;
    // Characters are dropped one at a time from the end, and the full width is measured again each
    // time, until the text plus the dots fits.
    while (!r.isEmpty() && font.TextWidth(r + dots) > width)
        r.chop(1);
    // Dots alone say nothing about the name: no room means no caption.
    return r.isEmpty() ? QString() : r + dots;
}

const TTimelineObjectPainter::Fitted &TTimelineObjectPainter::fit(const kit::BitmapFont &font, const QString &text,
                                                                   int width) const
{
    // The cache has 2^10 = 1024 slots and is allocated on first use.
    constexpr int kBits = 10;
    if (m_fitted.empty())
        m_fitted.resize(size_t(1) << kBits);
    // The key is the string's data pointer, not its characters. The same QString drawn frame after
    // frame hits the cache, while an equal text held in another buffer misses. The width and
    // length are mixed in, and the top 10 bits pick the slot.
    uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(text.constData())) * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t(uint32_t(width)) << 32 | uint64_t(text.size())) * 0xC2B2AE3D27D4EB4Full;
    Fitted &f = m_fitted[size_t(h >> (64 - kBits))];
    const uint64_t serial = font.Image().Serial();
    // A hit needs every field to match, including the font image's serial, scale, interleave and
    // tags, so any change to the font fits the text again.
    if (f.font == &font && f.text.constData() == text.constData() && f.text.size() == text.size()
        && f.width == width && f.serial == serial && f.scale == font.Scale && f.interleave == font.Interleave
        && f.tags == font.TextTags)
        return f;
    const QString fitted = FitTimelineCaption(font, text, width);
    // A colliding key overwrites the slot. The returned reference holds only until the next fit
    // that lands there, so callers copy the text and width out at once.
    f = Fitted{text, fitted, width, &font, serial, font.Scale, font.Interleave, font.TextTags,
               nearest(font.TextWidth(fitted))};
    return f;
}

std::optional<TTimelineObjectPainter::TCaptionPlace>
TTimelineObjectPainter::TimelineCaptionPlace(TFrame &f, TSceneObject &o, int x, int y, int maxWidth, int right) const
{
    const kit::BitmapFont *font = captionFont(f);
    if (!font)
        return std::nullopt;
    const int t = CaptionIndent();
    // maxWidth 0 means unlimited. Otherwise at least 5 pixels must remain after the indent, and a
    // negative maxWidth also ends here.
    if (maxWidth != 0 && maxWidth - t <= 4)
        return std::nullopt;
    const QString name = o.GetName();
    QString text = name;
    int w = 0;
    // Only maxWidth 0 can reach the else branch, and there the whole name is measured.
    if (maxWidth > 0) {
        const Fitted &f = fit(*font, name, maxWidth - t);
        text = f.fitted;
        w = f.fittedWidth;
    } else {
        w = nearest(font->TextWidth(text));
    }
    // An empty name, or a room where no character fits, gives no caption.
    if (text.isEmpty())
        return std::nullopt;
    const int end = x + maxWidth; // the next caption of the row begins there
    // A long bar that starts left of the pane keeps its caption readable at
    // the pane's left edge, and pushes it out with its own right end.
    if (t + w + 10 < right - x && x + t - 10 < PaneLeft) {
        const int person = AsPerson(o) ? 20 : 0;
        // Take PaneLeft 0, indent 27, text width 60, not a person, and a bar from -500 to 400.
        // Then 0 + 27 + 60 - 7 = 80 < 400, so x becomes -17 and the text starts at 10. If the bar
        // ended at 70, x would be 70 - 60 - 27 - 10 = -27, and the text would end 10 pixels before
        // the bar's end.
        if (PaneLeft + t + w + person - 7 < right)
            x = PaneLeft + 10 - t;
        else
            x = right - w - t - person - 10;
        // Moved right, it still ends before the next caption.
        if (maxWidth > 0 && x + t + w > end) {
            const Fitted &f = fit(*font, name, end - x - t);
            text = f.fitted;
            w = f.fittedWidth;
            if (text.isEmpty())
                return std::nullopt;
        }
    }
    const int h = nearest(font->TextHeight(QStringLiteral("A")));
    const int ty = y + nearest(RowHeight / 2.0 - h / 2.0);
    // The box is at least one pixel high, so the overlap tests against other captions still work
    // when the font reports no height.
    return TCaptionPlace{text, QPoint(x + t, ty), QRect(x + t, ty, w, std::max(h, 1))};
}

void TTimelineObjectPainter::DrawTimelineCaptionAt(TFrame &f, const TCaptionPlace &place, double alpha) const
{
    if (const kit::BitmapFont *font = captionFont(f))
        f.canvas.DrawText(*font, QPointF(place.at), place.text, alphaScaled(kCaptionColor, alpha));
}

void TTimelineObjectPainter::DrawTimelineCaption(TFrame &f, TSceneObject &o, int x, int y, double alpha,
                                                 int maxWidth, int right) const
{
    if (const auto place = TimelineCaptionPlace(f, o, x, y, maxWidth, right))
        DrawTimelineCaptionAt(f, *place, alpha);
}

void TTimelineObjectPainter::DrawOnTimeline(TFrame &f, TSceneObject &o, int x, int y, int maxWidth,
                                            double alpha, uint8_t kind) const
{
    // The end is computed here as in BarRight for events only. A person therefore gets a
    // minimum-width bar here and not one as long as its life line.
    int right = x + kMinBarWidth;
    if (auto *e = AsEvent(o); e && e->Duration() != 0)
        right = x + m_timeline.DaysToPixels(false, e->Duration()) + 1;
    DrawTimelineBar(f, o, x, y, kind, alpha, right);
    DrawTimelineIcon(f, o, x, y, alpha);
    DrawTimelineCaption(f, o, x, y, alpha, maxWidth, right);
}
