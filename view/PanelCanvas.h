#pragma once
#include "view/RenderDevice.h"
#include <QImage>
#include <QWidget>
#include <functional>

// The render panel of the main window: shows the renderer's last frame, or
// the renderer's error text when it could not start.
class TPanelCanvas : public QWidget, public IRenderPanel {
    Q_OBJECT
public:
    explicit TPanelCanvas(QWidget *parent = nullptr);

    QSize PanelSize() const override { return size(); }
    bool WindowMinimized() const override;
    void Present(const QImage &frame) override;
    void ShowDeviceError(const QString &text) override;

    const QImage &LastFrame() const { return m_frame; }
    std::function<void(QSize)> onResize;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QImage m_frame;
    QString m_error;
};
