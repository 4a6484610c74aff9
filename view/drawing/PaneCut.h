#pragma once
#include "platform/kit/ICanvas.h"

#include <QRect>
#include <QRectF>
#include <functional>

// Drawing held inside one pane: every rectangle is cut to the pane before it
// reaches the canvas, lines are cut to it, and images are drawn with the
// canvas clipped to it (a stretched image must not be squeezed by the cut).
// What is left empty, or was given with no size, draws nothing; so does
// everything when the pane itself has no size.
class TPaneCut {
public:
    TPaneCut(kit::ICanvas &canvas, const QRect &pane);

    // A rectangle from its edges; right and bottom lie just outside it.
    static QRectF Edges(double left, double top, double right, double bottom)
    {
        return QRectF(left, top, right - left, bottom - top);
    }
    // The part of r inside the pane; empty when nothing is left.
    QRectF Cut(const QRectF &r) const;
    bool Empty() const { return m_pane.width() <= 0 || m_pane.height() <= 0; }
    const QRect &Pane() const { return m_pane; }
    kit::ICanvas &Canvas() const { return m_canvas; }

    void Fill(const QRectF &r, kit::Color c, kit::BlendMode mode = kit::BlendMode::Plain);
    void Fill4(const QRectF &r, const kit::Corners &c, kit::BlendMode mode = kit::BlendMode::Plain);
    void Frame(const QRectF &r, kit::Color c, kit::BlendMode mode = kit::BlendMode::Plain);
    void Frame4(const QRectF &r, const kit::Corners &c, kit::BlendMode mode = kit::BlendMode::Plain);
    // Axis-aligned lines from a (included) to b (excluded), cut to the pane.
    void Line(QPointF a, QPointF b, kit::Color ca, kit::Color cb);
    void Image(const kit::ImageList &list, int index, QPointF at, kit::Color color,
               kit::BlendMode mode);
    void Stretch(const kit::ImageList &list, int index, const QRectF &r, kit::Color color,
                 kit::BlendMode mode);
    // Other drawing (an object's own) with the canvas clipped to the pane.
    void Clipped(const std::function<void()> &draw);
    void Ring(QPointF centre, double radius, kit::Color color);
    void Text(const kit::BitmapFont &font, QPointF at, const QString &text, kit::Color color);

private:
    // Draws the part of r inside the pane, if any.
    template <class Draw> void cut(const QRectF &r, Draw &&draw);
    // Draws nothing when r misses the pane, clips the canvas to the pane while
    // r reaches beyond it.
    template <class Draw> void within(const QRectF &r, Draw &&draw);

    kit::ICanvas &m_canvas;
    QRect m_pane;
};
