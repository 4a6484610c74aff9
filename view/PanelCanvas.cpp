#include "view/PanelCanvas.h"
#include <QPainter>
#include <QResizeEvent>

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
    return w && (w->isMinimized() || !w->isVisible());
}

void TPanelCanvas::Present(const QImage &frame)
{
    m_frame = frame;
    update();
}

void TPanelCanvas::ShowDeviceError(const QString &text)
{
    m_error = text;
    update();
}

void TPanelCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_error.isEmpty() || m_frame.isNull()) {
        p.fillRect(rect(), QColor(0x98, 0x65, 0x44));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_error);
        return;
    }
    p.drawImage(0, 0, m_frame);
    // A frame older than the last resize leaves a strip: fill it until the
    // next frame arrives.
    if (m_frame.width() < width())
        p.fillRect(m_frame.width(), 0, width() - m_frame.width(), height(), QColor(0x98, 0x65, 0x44));
    if (m_frame.height() < height())
        p.fillRect(0, m_frame.height(), width(), height() - m_frame.height(), QColor(0x98, 0x65, 0x44));
}

void TPanelCanvas::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (onResize)
        onResize(e->size());
}
