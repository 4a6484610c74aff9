#pragma once
#include "view/drawing/RenderDevice.h"
#include <QImage>
#include <QWidget>
#include <functional>

class QMimeData;
class QPainter;
class QRegion;
class TCanvasInput;

// The render panel of the main window: shows the renderer's last frame, or
// the renderer's error text when it could not start.
class TPanelCanvas : public QWidget, public IRenderPanel {
    Q_OBJECT
public:
    explicit TPanelCanvas(QWidget *parent = nullptr);

    QSize PanelSize() const override { return size(); }
    bool WindowMinimized() const override;
    void Present(const QImage &frame) override;
    // Paints the frame at once, each band as the flush finishes it, when the
    // panel is on the screen; else as IRenderPanel's.
    void PresentFlushing(kit::RasterCanvas &canvas) override;
    void ShowDeviceError(const QString &text) override;

    const QImage &LastFrame() const { return m_frame; }
    // Counts the frames presented so far.
    quint64 FramesPresented() const { return m_presented; }
    std::function<void(QSize)> onResize;
    // The panel is on the screen for the first time and has no frame yet:
    // the handler draws one now (Present), so it shows at once.
    std::function<void()> onFirstPaint;
    // Pointer and key input, forwarded as plain values (panel pixels).
    std::function<void(Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y)>
        onMouseDown, onMouseUp;
    std::function<void(Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y)> onMouseMove;
    std::function<void(int x, int y)> onDoubleClick;
    // True when taken; delta in 120ths of a notch.
    std::function<bool(int delta, int x, int y)> onWheel;
    std::function<bool(int key, Qt::KeyboardModifiers, bool autoRepeat)> onKeyDown;
    // Files and folders dropped from the desktop, with the panel pixel of the
    // drop. Called once the drop itself is over (the questions it asks must
    // not keep the dragging program waiting).
    std::function<void(const QStringList &paths, QPoint at)> onFilesDropped;
    // The local paths a drag carries; empty when it carries none.
    static QStringList DroppedPaths(const QMimeData *data);
    // Sends the input above to the canvas handlers and gives them the
    // panel's cursor shapes and mouse capture.
    void ForwardInput(TCanvasInput &input);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void wheelEvent(QWheelEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void dragEnterEvent(QDragEnterEvent *) override;
    void dragMoveEvent(QDragMoveEvent *) override;
    void dragLeaveEvent(QDragLeaveEvent *) override;
    void dropEvent(QDropEvent *) override;

private:
    void paintFlushing(QPainter &p, const QRegion &region);
    void fillBeyond(QPainter &p, QSize frame);

    QImage m_frame;
    kit::RasterCanvas *m_flushing = nullptr; // the canvas whose frame the next paint flushes
    bool m_painting = false;
    bool m_dragCarriesFiles = false; // the drag over the panel now
    // Until the window system first shows the panel its size is not final
    // (a window manager maximizes a new window after mapping it): frames
    // drawn before then would be thrown away.
    bool m_exposed = false;
    quint64 m_presented = 0;
    QString m_error;
};
