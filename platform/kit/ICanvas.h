#pragma once
#include "BitmapFont.h"
#include "ImageList.h"
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstdint>

namespace kit {

// How a drawn colour meets what is already there. Sa is the source alpha.
enum class BlendMode {
    Plain,    // Sa, 1 - Sa; images as stored, fills and lines in their own colour
    Tinted,   // Sa, 1 - Sa; image colour and alpha multiplied by the given colour
    Additive, // Sa, 1; multiplied by the given colour
    Overlay,  // Sa, source colour: dest += src·Sa + dest·src; multiplied by the colour
};

// Mirroring of a drawn image; the flags combine.
enum Mirror : int { MirrorNone = 0, MirrorHorizontal = 1, MirrorVertical = 2 };

// The four corner colours of a gradient, clockwise from the top-left.
struct Corners {
    Color topLeft = 0;
    Color topRight = 0;
    Color bottomRight = 0;
    Color bottomLeft = 0;
    static Corners All(Color c) { return {c, c, c, c}; }
    bool operator==(const Corners &) const = default;
};

// The clip state: whether clipping is on, and to what.
struct ClipState {
    bool on = false;
    QRect rect;
    bool operator==(const ClipState &) const = default;
};

// What every frame is drawn through. Coordinates are pixels of the target, with
// fractions allowed (zoomed drawing); a rectangle covers the pixels whose
// centres lie inside it. Colours are $AABBGGRR.
//
// Clipping: every change (set, intersect, on/off) first saves the state before
// it, and RestoreClip() goes back to the last saved one. Saves nest, so a
// helper that clips and restores never disturbs its caller's clip.
class ICanvas
{
public:
    virtual ~ICanvas() = default;

    virtual QSize Size() const = 0;

    // --- clipping
    virtual void SetClipRect(const QRect &rect) = 0;       // clipping on, to rect
    virtual void IntersectClipRect(const QRect &rect) = 0; // on, to the current clip ∩ rect
    virtual void SetClipping(bool on) = 0;                  // rect kept while off
    virtual void RestoreClip() = 0;                         // no-op with nothing saved
    virtual ClipState Clip() const = 0;
    void ClipOff() { SetClipping(false); }

    // --- fills and outlines
    // The whole target, ignoring the clip.
    virtual void Clear(Color color) = 0;
    virtual void FillRect(const QRectF &rect, Color color, BlendMode mode = BlendMode::Plain) = 0;
    // A gradient between the four corner colours (bilinear).
    virtual void FillRect4(const QRectF &rect, const Corners &colors,
                           BlendMode mode = BlendMode::Plain) = 0;
    // A one-pixel outline inside rect; each border pixel is drawn once.
    virtual void FrameRect(const QRectF &rect, Color color, BlendMode mode = BlendMode::Plain) = 0;
    // The outline with each edge running between its corners' colours.
    virtual void FrameRect4(const QRectF &rect, const Corners &colors,
                            BlendMode mode = BlendMode::Plain) = 0;
    // A one-pixel line from a (included) to b (excluded), its colour running
    // from ca to cb.
    virtual void Line(QPointF a, QPointF b, Color ca, Color cb,
                      BlendMode mode = BlendMode::Plain) = 0;
    void Line(QPointF a, QPointF b, Color c) { Line(a, b, c, c); }
    virtual void FillCircle(QPointF center, double radius, Color color,
                            BlendMode mode = BlendMode::Plain) = 0;
    // An anti-aliased ring of the given radius (centre of the stroke) and width.
    virtual void Ring(QPointF center, double radius, Color color, double width = 1.0,
                      BlendMode mode = BlendMode::Plain) = 0;

    // --- images. A missing image or pattern draws nothing.
    // Pattern `pattern` of image `index`, its top-left at `at`, drawn at its
    // visible size times scale.
    virtual void DrawImage(const ImageList &list, int index, QPointF at, double scale, int pattern,
                           Color color = 0xFFFFFFFF, BlendMode mode = BlendMode::Plain,
                           int mirror = MirrorNone) = 0;
    // The pattern stretched over rect.
    virtual void StretchImage(const ImageList &list, int index, const QRectF &rect, int pattern,
                              Color color = 0xFFFFFFFF, BlendMode mode = BlendMode::Plain,
                              int mirror = MirrorNone) = 0;

    // A shadow `depth` pixels deep around rect, of three images tinted by
    // color: the top-left corner, the top edge and the left edge, mirrored for
    // the other sides and stretched along them. The default draws the eight
    // pieces one by one: the corners (top-left, bottom-left, bottom-right,
    // top-right), then the top, bottom, left and right edges.
    virtual void DrawBorderShadow(const ImageList &list, int corner, int edgeH, int edgeV, const QRect &rect,
                                  int depth, Color color);

    // --- text in a bitmap font, at its Scale, Interleave and shadow options.
    // `at` is the top-left of the first glyph; the colour runs from top to bottom
    // of each glyph.
    virtual void DrawText(const BitmapFont &font, QPointF at, const QString &text, Color top,
                          Color bottom) = 0;
    void DrawText(const BitmapFont &font, QPointF at, const QString &text, Color color)
    {
        DrawText(font, at, text, color, color);
    }
    static double TextWidth(const BitmapFont &font, const QString &text) { return font.TextWidth(text); }
    static double TextHeight(const BitmapFont &font, const QString &text) { return font.TextHeight(text); }

    // Everything drawn so far reaches the target.
    virtual void Flush() {}
    // Images and texts the canvas had to prepare so far, not finding them in
    // its cache (0: a canvas that keeps none).
    virtual uint64_t CacheMisses() const { return 0; }
};

const char *BlendModeName(BlendMode mode);

} // namespace kit
