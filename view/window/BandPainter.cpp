#include "view/window/BandPainter.h"
#include "platform/kit/StreamRows.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <cmath>

namespace {
bool g_allowDirect = true;

// Formats in which an opaque premultiplied pixel is stored as itself.
bool TakesOpaquePixels(QImage::Format f)
{
    return f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_ARGB32 || f == QImage::Format_RGB32;
}
} // namespace

void TBandPainter::AllowDirect(bool on) { g_allowDirect = on; }

TBandPainter::TBandPainter(QPainter &painter, const QRegion &region) : m_painter(painter)
{
    QPaintEngine *engine = painter.paintEngine();
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    const QTransform t = painter.deviceTransform();
    // Only a plain raster image at one device pixel a pixel, reached by a
    // whole-pixel shift, is written to directly.
    if (!g_allowDirect || !device || device->devType() != QInternal::Image || t.type() > QTransform::TxTranslate
        || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return;
    auto *image = static_cast<QImage *>(device);
    // Shared, its bits would be a copy of its own.
    if (image->devicePixelRatio() != 1.0 || !TakesOpaquePixels(image->format()) || image->isNull()
        || !image->isDetached())
        return;
    m_target = image;
    m_offset = QPoint(int(t.dx()), int(t.dy()));
    const QRect inside = image->rect().translated(-m_offset);
    for (const QRect &r : region)
        if (const QRect part = r & inside; !part.isEmpty())
            m_rects.push_back(part);
}

void TBandPainter::Paint(const QImage &rows, int top, bool opaque)
{
    if (!m_target || !opaque || !TakesOpaquePixels(rows.format())) {
        m_painter.drawImage(QPoint(0, top), rows);
        return;
    }
    const QRect band(0, top, rows.width(), rows.height());
    const qsizetype to = m_target->bytesPerLine(), from = rows.bytesPerLine();
    uchar *const target = m_target->bits();
    for (const QRect &r : m_rects) {
        const QRect part = r & band;
        if (part.isEmpty())
            continue;
        const uchar *s = rows.constBits() + from * (part.top() - top) + part.left() * 4;
        uchar *d = target + to * (part.top() + m_offset.y()) + (part.left() + m_offset.x()) * 4;
        // The window system reads the backing store from memory: past the caches.
        kit::StreamRows(d, to, s, from, part.width(), part.height());
    }
}
