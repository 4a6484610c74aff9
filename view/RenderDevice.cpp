#include "view/RenderDevice.h"
#if __has_include("platform/kit/RasterCanvas.h")
#include "platform/kit/RasterCanvas.h"
using TargetCanvas = kit::RasterCanvas;
#else
// Until the raster canvas is part of the kit, frames are recorded, not drawn.
#include "platform/kit/RecordingCanvas.h"
struct TargetCanvas : kit::RecordingCanvas {
    explicit TargetCanvas(QImage *image) : kit::RecordingCanvas(image->size()) {}
    void Flush() override { Clear(); }
};
#endif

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
    QImage image(want, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("not enough memory for a %1 x %2 drawing target")
                         .arg(want.width())
                         .arg(want.height());
        return false;
    }
    image.fill(0);
    m_image = std::move(image);
    m_canvas = std::make_unique<TargetCanvas>(&m_image);
    return true;
}

void TRasterDevice::Resize(QSize size)
{
    size = size.expandedTo(QSize(1, 1));
    if (m_image.size() == size && m_canvas)
        return;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return; // keeps drawing at the old size
    image.fill(0);
    m_canvas.reset();
    m_image = std::move(image);
    m_canvas = std::make_unique<TargetCanvas>(&m_image);
}

kit::ICanvas &TRasterDevice::Canvas() { return *m_canvas; }

void TRasterDevice::Present(IRenderPanel &panel) { panel.Present(m_image); }
