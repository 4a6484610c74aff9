#pragma once
// What the view benchmarks share: a panel that shows nothing, the generated
// art of the build tree, a renderer on it and a main() with a GUI application.
#include "foundation/SettingsSchema.h"
#include "tests/view/graph_fixture.h"
#include "view/drawing/FormGraph.h"
#include "view/drawing/RenderDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <optional>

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

// The renderer a view benchmark draws with, on a panel that shows nothing:
// on the generated art when the build has it, else on stand-in art written to
// a temporary folder.
struct Renderer {
    explicit Renderer(QSize size) : panel(size) {}

    QTemporaryDir dir;
    NullPanel panel;
    // Where the frames go instead of the panel above (a real window's panel).
    IRenderPanel *target = nullptr;
    bool realArt = false;
    std::unique_ptr<TFormGraph> graph;

    // Makes the renderer, not yet started (a scene may be attached first).
    // standIn writes what the benchmark needs beyond the stand-in archives,
    // given the Data/ folder.
    TFormGraph &Make(TSettingValues &settings, std::optional<uint32_t> sheetBackground = std::nullopt,
                     const std::function<void(const QString &)> &standIn = {})
    {
        QString data = GeneratedData();
        realArt = !data.isEmpty();
        if (!realArt) {
            data = dir.path() + QStringLiteral("/Data/");
            ArtFixture::WriteArchives(data);
            if (standIn)
                standIn(data);
        }
        TFormGraphOptions o;
        o.dataFolder = data;
        o.settings = &settings;
        o.sheetBackground = sheetBackground;
        graph = std::make_unique<TFormGraph>(target ? *target : panel, o);
        return *graph;
    }
};

// Runs without a display: the offscreen platform unless one is named. widgets
// makes a widget application, for benchmarks that show windows.
inline int Main(int argc, char **argv, bool widgets = false)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QGuiApplication> app;
    if (widgets)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QGuiApplication>(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchSupport
