#pragma once
#include <QImage>
#include <QPoint>
#include <QRect>
#include <vector>

class QPainter;
class QRegion;

// Paints the bands of a frame, as its flush finishes them, into the window's
// backing store under a widget's painter: an opaque band is copied straight
// in (a frame is then written to the screen's memory once, from the cache,
// not read back from memory by a blit of the whole frame), any other blitted
// by the painter. The pixels are those of the frame blitted at the widget's
// origin: opaque pixels blend onto anything as themselves. Only a backing
// store that is a plain image at one device pixel a pixel is painted so
// (Direct); for any other the panel blits its finished frame whole.
class TBandPainter {
public:
    // region: what the paint event paints, in the widget's coordinates.
    TBandPainter(QPainter &painter, const QRegion &region);
    void Paint(const QImage &rows, int top, bool opaque);
    // Whether bands go straight into the backing store (for tests).
    bool Direct() const { return m_target != nullptr; }
    // Off, every band goes through the painter (for tests of both ways).
    static void AllowDirect(bool on);

private:
    QPainter &m_painter;
    std::vector<QRect> m_rects; // the region's, clipped to the backing store
    QImage *m_target = nullptr; // the backing store's image
    QPoint m_offset;            // of the widget in it
};
