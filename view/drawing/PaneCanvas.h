#pragma once
#include "platform/kit/ICanvas.h"

// A canvas that keeps a pane's drawing to the pane: every rectangle is cut to
// the pane (grown by one pixel, so an outline whose edge lies outside stays
// outside) before it reaches the target, and a rectangle of zero or negative
// size, or one wholly outside, draws nothing. Scrolled and zoomed geometry can
// reach far beyond any target; the target never sees those values. Lines along
// an axis are cut too, a colour that runs along them taken where the cut falls.
// Gradient fills, slanted lines and images are not cut (that would move their
// colours or texels), only dropped when they are empty or outside.
class TPaneCanvas : public kit::ICanvas {
public:
    TPaneCanvas(kit::ICanvas &target, const QRect &pane);

    kit::ICanvas &Target() const { return m_t; }
    const QRectF &Bounds() const { return m_bounds; }
    // The colour a fraction t of the way from a to b, byte by byte.
    static kit::Color Mix(kit::Color a, kit::Color b, double t);

    QSize Size() const override { return m_t.Size(); }
    void SetClipRect(const QRect &rect) override { m_t.SetClipRect(rect); }
    void IntersectClipRect(const QRect &rect) override { m_t.IntersectClipRect(rect); }
    void SetClipping(bool on) override { m_t.SetClipping(on); }
    void RestoreClip() override { m_t.RestoreClip(); }
    kit::ClipState Clip() const override { return m_t.Clip(); }
    void Clear(kit::Color color) override { m_t.Clear(color); }
    void FillRect(const QRectF &rect, kit::Color color, kit::BlendMode mode = kit::BlendMode::Plain) override;
    void FillRect4(const QRectF &rect, const kit::Corners &colors,
                   kit::BlendMode mode = kit::BlendMode::Plain) override;
    void FrameRect(const QRectF &rect, kit::Color color, kit::BlendMode mode = kit::BlendMode::Plain) override;
    void FrameRect4(const QRectF &rect, const kit::Corners &colors,
                    kit::BlendMode mode = kit::BlendMode::Plain) override;
    void Line(QPointF a, QPointF b, kit::Color ca, kit::Color cb,
              kit::BlendMode mode = kit::BlendMode::Plain) override;
    void FillCircle(QPointF center, double radius, kit::Color color,
                    kit::BlendMode mode = kit::BlendMode::Plain) override;
    void Ring(QPointF center, double radius, kit::Color color, double width = 1.0,
              kit::BlendMode mode = kit::BlendMode::Plain) override;
    void DrawImage(const kit::ImageList &list, int index, QPointF at, double scale, int pattern,
                   kit::Color color = 0xFFFFFFFF, kit::BlendMode mode = kit::BlendMode::Plain,
                   int mirror = kit::MirrorNone) override;
    void StretchImage(const kit::ImageList &list, int index, const QRectF &rect, int pattern,
                      kit::Color color = 0xFFFFFFFF, kit::BlendMode mode = kit::BlendMode::Plain,
                      int mirror = kit::MirrorNone) override;
    // Whole when all of it lies in the pane; else piece by piece, each cut as an image is.
    void DrawBorderShadow(const kit::ImageList &list, int corner, int edgeH, int edgeV, const QRect &rect,
                          int depth, kit::Color color) override;
    void DrawText(const kit::BitmapFont &font, QPointF at, const QString &text, kit::Color top,
                  kit::Color bottom) override
    {
        m_t.DrawText(font, at, text, top, bottom);
    }
    void Flush() override { m_t.Flush(); }
    using ICanvas::DrawText;
    using ICanvas::Line;

private:
    // False when nothing of rect is to be drawn.
    bool visible(const QRectF &rect) const;

    kit::ICanvas &m_t;
    QRectF m_bounds;
};
