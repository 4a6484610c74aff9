#pragma once
// What the view benchmarks share: a panel that shows nothing, the generated
// art of the build tree and a main() with a GUI application.
#include "view/RenderDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace BenchSupport {

struct NullPanel : IRenderPanel {
    NullPanel() = default;
    explicit NullPanel(QSize s) : size(s) {}
    QSize size{1280, 800};
    QSize PanelSize() const override { return size; }
    void Present(const QImage &) override {}
    void ShowDeviceError(const QString &) override {}
};

// bin/Data/ of the build tree (the benchmarks run from bench/ beside bin/);
// empty when the art has not been generated.
inline QString GeneratedData()
{
    const QString data =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Data"))
        + QLatin1Char('/');
    return QFileInfo::exists(data + QStringLiteral("Images/MainGraphics/Sprites.org")) ? data : QString();
}

inline int Main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchSupport
