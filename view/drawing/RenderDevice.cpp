#include "view/drawing/RenderDevice.h"
#include "platform/kit/RasterCanvas.h"

#include <QApplication>
#include <QMessageBox>

namespace {
class MessageErrorBox : public IErrorBox {
public:
    void ShowError(const QString &text) override
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return; // no widgets to show it with (tools, tests); the log has it
        QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                        QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
};
} // namespace

IErrorBox &StandardErrorBox()
{
    static MessageErrorBox box;
    return box;
}

TRasterDevice::TRasterDevice() = default;
TRasterDevice::~TRasterDevice() = default;

bool TRasterDevice::Start(QSize size, bool fallback, QString *error)
{
    // An image in memory has no second way of being made: the fallback attempt
    // is the same request once more.
    const QSize want = size.expandedTo(QSize(1, 1));
    auto canvas = std::make_unique<kit::RasterCanvas>(want);
    if (canvas->Image().isNull()) {
        if (error)
            *error = QStringLiteral("not enough memory for a %1 x %2 drawing target")
                         .arg(want.width())
                         .arg(want.height());
        return false;
    }
    // The frames are drawn in bands of rows that stay in the processor's cache.
    canvas->SetBanded(true);
    m_canvas = std::move(canvas);
    return true;
}

void TRasterDevice::Resize(QSize size)
{
    size = size.expandedTo(QSize(1, 1));
    if (m_canvas && m_canvas->Image().size() != size)
        m_canvas->Resize(size);
}

kit::ICanvas &TRasterDevice::Canvas() { return *m_canvas; }

void TRasterDevice::BeginScene()
{
    if (m_canvas)
        m_canvas->ResetClip();
}

const QImage &TRasterDevice::Image() const
{
    static const QImage none;
    return m_canvas ? m_canvas->Image() : none;
}

void IRenderPanel::PresentFlushing(kit::RasterCanvas &canvas)
{
    canvas.Flush();
    Present(canvas.Image());
}

void TRasterDevice::Present(IRenderPanel &panel)
{
    if (m_canvas)
        panel.PresentFlushing(*m_canvas);
    else
        panel.Present(Image());
}
