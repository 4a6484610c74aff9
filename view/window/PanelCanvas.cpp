#include "view/window/PanelCanvas.h"
#include "view/canvas/CanvasInput.h"
#include "platform/kit/RasterCanvas.h"
#include "view/window/BandPainter.h"
#include <QCursor>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QPainter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>
#include <utility>

TPanelCanvas::TPanelCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelCanvas"));
    // Every pixel comes from the frame: no background erase between frames.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
}

bool TPanelCanvas::WindowMinimized() const
{
    const QWidget *w = window();
    return !m_exposed || (w && (w->isMinimized() || !w->isVisible()));
}

void TPanelCanvas::Present(const QImage &frame)
{
    m_frame = frame;
    ++m_presented;
    update();
}

void TPanelCanvas::ShowDeviceError(const QString &text)
{
    m_error = text;
    update();
}

void TPanelCanvas::PresentFlushing(kit::RasterCanvas &canvas)
{
    // Painted inside another paint (the first frame), or not on the screen:
    // flushed and blitted on the next paint.
    if (m_painting || !m_error.isEmpty() || !m_exposed || !isVisible()) {
        IRenderPanel::PresentFlushing(canvas);
        return;
    }
    m_flushing = &canvas;
    repaint();
    if (std::exchange(m_flushing, nullptr)) {
        // The paint did not happen (updates are off, say).
        IRenderPanel::PresentFlushing(canvas);
        return;
    }
    ++m_presented;
}

void TPanelCanvas::paintEvent(QPaintEvent *e)
{
    m_painting = true;
    if (!m_exposed) {
        m_exposed = true;
        if (m_frame.isNull() && m_error.isEmpty() && onFirstPaint)
            onFirstPaint();
    }
    QPainter p(this);
    if (!m_error.isEmpty() || (m_frame.isNull() && !m_flushing)) {
        p.fillRect(rect(), QColor(0x98, 0x65, 0x44));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_error);
    } else if (m_flushing) {
        paintFlushing(p, e->region());
    } else {
        p.drawImage(0, 0, m_frame);
        fillBeyond(p, m_frame.size());
    }
    m_painting = false;
}

void TPanelCanvas::paintFlushing(QPainter &p, const QRegion &region)
{
    kit::RasterCanvas &canvas = *std::exchange(m_flushing, nullptr);
    TBandPainter bands(p, region);
    // A backing store that is not a plain image (scaled for a high-density
    // screen, say) gets the finished frame blitted whole, as ever.
    if (bands.Direct())
        canvas.Flush([&bands](const QImage &rows, int top, bool opaque) { bands.Paint(rows, top, opaque); });
    else
        canvas.Flush();
    m_frame = canvas.Image();
    if (!bands.Direct())
        p.drawImage(0, 0, m_frame);
    fillBeyond(p, m_frame.size());
}

// A frame older than the last resize leaves a strip: filled until the next
// frame arrives.
void TPanelCanvas::fillBeyond(QPainter &p, QSize frame)
{
    if (frame.width() < width())
        p.fillRect(frame.width(), 0, width() - frame.width(), height(), QColor(0x98, 0x65, 0x44));
    if (frame.height() < height())
        p.fillRect(0, frame.height(), width(), height() - frame.height(), QColor(0x98, 0x65, 0x44));
}

void TPanelCanvas::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (onResize)
        onResize(e->size());
}

void TPanelCanvas::ForwardInput(TCanvasInput &in)
{
    onMouseDown = [&in](Qt::MouseButton b, Qt::MouseButtons held, Qt::KeyboardModifiers m, int x, int y) {
        in.MouseDown(b, held, m, x, y);
        if (in.AfterInput)
            in.AfterInput();
    };
    onMouseUp = [&in](Qt::MouseButton b, Qt::MouseButtons held, Qt::KeyboardModifiers m, int x, int y) {
        in.MouseUp(b, held, m, x, y);
        if (in.AfterInput)
            in.AfterInput();
    };
    onMouseMove = [&in](Qt::MouseButtons held, Qt::KeyboardModifiers m, int x, int y) {
        in.MouseMove(held, m, x, y);
        if (in.AfterInput)
            in.AfterInput();
    };
    onDoubleClick = [&in](int x, int y) { in.DoubleClick(x, y); };
    onWheel = [&in](int delta, int x, int y) { return in.Wheel(delta, x, y); };
    onKeyDown = [&in](int key, Qt::KeyboardModifiers m, bool repeat) { return in.KeyDown(key, m, repeat); };
    in.OnPanning = [this](bool panning) {
        if (panning) {
            grabMouse(Qt::BlankCursor);
        } else {
            releaseMouse();
        }
    };
    // The wrap room of a pan: from the panel's left to the window's right
    // edge, below the window's menus and header strips.
    in.PanWrapBounds = [this] {
        const QWidget *w = window();
        const QPoint origin = w->mapToGlobal(QPoint(0, 0));
        return QRect(QPoint(mapToGlobal(QPoint(0, 0)).x() + 10, origin.y() + 80),
                     QPoint(origin.x() + w->width() - 10, origin.y() + w->height() - 10));
    };
    in.CursorPos = [] { return QCursor::pos(); };
    in.SetCursorPos = [](QPoint p) { QCursor::setPos(p); };
    in.OnCursor = [this](TCanvasCursor c) {
        static const Qt::CursorShape shapes[] = {Qt::ArrowCursor,   Qt::SizeFDiagCursor, Qt::SizeHorCursor,
                                                 Qt::SizeVerCursor, Qt::SplitHCursor,    Qt::SplitVCursor};
        setCursor(shapes[int(c)]);
    };
}

void TPanelCanvas::mousePressEvent(QMouseEvent *e)
{
    // A click gives the panel the keys (Delete acts on the field's selection).
    setFocus(Qt::MouseFocusReason);
    const QPoint p = e->position().toPoint();
    if (onMouseDown)
        onMouseDown(e->button(), e->buttons(), e->modifiers(), p.x(), p.y());
}

void TPanelCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    if (onMouseMove)
        onMouseMove(e->buttons(), e->modifiers(), p.x(), p.y());
}

void TPanelCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    if (onMouseUp)
        onMouseUp(e->button(), e->buttons(), e->modifiers(), p.x(), p.y());
}

void TPanelCanvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    // The second press of a double click comes here instead of a press.
    if (onDoubleClick)
        onDoubleClick(p.x(), p.y());
    if (onMouseDown)
        onMouseDown(e->button(), e->buttons(), e->modifiers(), p.x(), p.y());
}

void TPanelCanvas::wheelEvent(QWheelEvent *e)
{
    const QPoint p = e->position().toPoint();
    if (onWheel && onWheel(e->angleDelta().y(), p.x(), p.y()))
        e->accept();
    else
        e->ignore();
}

void TPanelCanvas::keyPressEvent(QKeyEvent *e)
{
    if (onKeyDown && onKeyDown(e->key(), e->modifiers(), e->isAutoRepeat()))
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------- files dropped

QStringList TPanelCanvas::DroppedPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    return paths;
}

namespace {

// Never reported as a move, over the panel or at the drop: the dragging
// program must not delete what it dragged; a move into the project is the
// program's own work, after its question.
void acceptFiles(QDropEvent &e)
{
    e.setDropAction(e.possibleActions() & Qt::LinkAction ? Qt::LinkAction : Qt::CopyAction);
    e.accept();
}

} // namespace

void TPanelCanvas::dragEnterEvent(QDragEnterEvent *e)
{
    // Asked of the dragging program once per drag: each look at the data is
    // a round trip to it, and the pointer moves many times.
    m_dragCarriesFiles = onFilesDropped && !DroppedPaths(e->mimeData()).isEmpty();
    if (m_dragCarriesFiles)
        acceptFiles(*e);
    else
        e->ignore();
}

void TPanelCanvas::dragMoveEvent(QDragMoveEvent *e)
{
    if (m_dragCarriesFiles && onFilesDropped)
        acceptFiles(*e);
    else
        e->ignore();
}

void TPanelCanvas::dragLeaveEvent(QDragLeaveEvent *) { m_dragCarriesFiles = false; }

void TPanelCanvas::dropEvent(QDropEvent *e)
{
    m_dragCarriesFiles = false;
    const QStringList paths = DroppedPaths(e->mimeData());
    if (!onFilesDropped || paths.isEmpty()) {
        e->ignore();
        return;
    }
    acceptFiles(*e);
    const QPoint at = e->position().toPoint();
    // Handled from the event loop, once the window system has told the
    // dragging program the drop is over: the drop's questions are modal, and
    // a loop of their own run inside this event would keep the exchange open
    // (the other program waiting, its pointer still dragging).
    QMetaObject::invokeMethod(
        this,
        [this, paths, at] {
            if (onFilesDropped)
                onFilesDropped(paths, at);
        },
        Qt::QueuedConnection);
}
