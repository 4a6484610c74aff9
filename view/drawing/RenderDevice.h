#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

namespace kit {
class ICanvas;
class RasterCanvas;
}

// The main window's canvas panel, as the renderer sees it: its size, whether
// the window is minimised, where finished frames go and what it shows when no
// frame can ever be drawn.
class IRenderPanel {
public:
    virtual ~IRenderPanel() = default;
    virtual QSize PanelSize() const = 0;
    virtual bool WindowMinimized() const { return false; }
    // A finished frame, to be blitted on the next paint.
    virtual void Present(const QImage &frame) = 0;
    // A frame whose drawing calls the canvas still keeps: the panel flushes
    // it and presents the image. The default does just that; a panel on the
    // screen may instead paint each band as the flush finishes it.
    virtual void PresentFlushing(kit::RasterCanvas &canvas);
    // The renderer could not start: the panel paints this text instead of frames.
    virtual void ShowDeviceError(const QString &text) = 0;
};

// A standard error box; the test double records the text.
class IErrorBox {
public:
    virtual ~IErrorBox() = default;
    virtual void ShowError(const QString &text) = 0;
};
// The real one: a modal message box.
IErrorBox &StandardErrorBox();

// The drawing target of the frames. Start may be tried twice (the second time
// with the fallback settings); both failing leaves rendering off for good.
class IRenderDevice {
public:
    virtual ~IRenderDevice() = default;
    // False with a description of the failure.
    virtual bool Start(QSize size, bool fallback, QString *error) = 0;
    virtual void Resize(QSize size) = 0;
    virtual kit::ICanvas &Canvas() = 0;
    virtual void BeginScene() {}
    // Flushes the canvas and hands the finished frame to the panel.
    virtual void Present(IRenderPanel &panel) = 0;
};

// The real device: a raster canvas over an ARGB32 premultiplied image the size
// of the panel.
class TRasterDevice : public IRenderDevice {
public:
    TRasterDevice();
    ~TRasterDevice() override;
    bool Start(QSize size, bool fallback, QString *error) override;
    void Resize(QSize size) override;
    kit::ICanvas &Canvas() override;
    // A frame begins with no clip: what the last one saved on its way goes.
    void BeginScene() override;
    void Present(IRenderPanel &panel) override;
    const QImage &Image() const;

private:
    std::unique_ptr<kit::RasterCanvas> m_canvas;
};
