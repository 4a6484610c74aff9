#pragma once
// The renderer the painter and hit tests draw with: a temporary data folder
// with the test art, the doubles around the renderer (panel, recording device,
// error box), the settings values it reads, and the renderer made over them.
// The view fixtures derive from it and add their scene, layout and painters.
#include "foundation/SettingsSchema.h"
#include "graph_fixture.h"
#include "platform/kit/RasterCanvas.h"
#include "scene/Scene.h"
#include "support/TestEnv.h"
#include "view/drawing/FormGraph.h"
#include "view/canvas/MouseVars.h"
#include "view/drawing/WorkFieldPainter.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <optional>

class RendererFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString data = dir.path() + QStringLiteral("/Data/");
    FakePanel panel;
    RecordingDevice device;
    FakeErrorBox errorBox;
    TSettingValues settings;
    std::unique_ptr<TFormGraph> graph;

    // The four test archives, and a PNG below Data/Icons/ for each icon path
    // given without its extension (e.g. "LargeNotes/01_NoteDefault").
    void WriteArt(std::initializer_list<const char *> icons = {}) const
    {
        ArtFixture::WriteArchives(data);
        for (const char *icon : icons)
            ArtFixture::WritePng(data + QStringLiteral("Icons/") + QLatin1String(icon) + QStringLiteral(".png"));
    }
    // Makes the renderer (not started) over the doubles; a null clock is the
    // system's, an unset background the skin's.
    TFormGraph &MakeRenderer(IMonotonicClock *clock, std::optional<uint32_t> sheetBackground = 0x00808080u)
    {
        TFormGraphOptions o;
        o.device = &device;
        o.errorBox = &errorBox;
        o.clock = clock;
        o.settings = &settings;
        o.dataFolder = data;
        o.sheetBackground = sheetBackground;
        graph = std::make_unique<TFormGraph>(panel, o);
        return *graph;
    }
};

// The renderer over the build's generated art (bin/Data/), with its own panel
// and error box and a scene attached; Start() it in the test. Tests skip when
// the build has not made the art.
class GeneratedArtRenderer {
public:
    static QString Data() { return TestEnv::buildBin() + QStringLiteral("/Data/"); }
    static bool Present() { return QFileInfo::exists(Data() + QStringLiteral("Images/MainGraphics/Sprites.org")); }

    GeneratedArtRenderer() : graph(panel, options(box)) { graph.AttachScene(&scene); }
    // The scene goes first: the renderer must not reach back into it.
    ~GeneratedArtRenderer() { graph.SetScene(nullptr); }

    template <class T> T *Make(const QString &name, int x, int y)
    {
        TCreateArgs a;
        a.x = x;
        a.y = y;
        a.name = name;
        a.parent = scene.RootContainer();
        return scene.Make<T>(a);
    }
    // The scene's objects drawn at zoom 1 on a black raster of that size.
    QImage DrawObjects(QSize size)
    {
        TMouseVars mouse;
        TWorkFieldPainter field(graph, &mouse, &scene);
        kit::RasterCanvas raster(size);
        raster.Clear(0xFF000000);
        TFrame f{graph, raster, 1.0, 30};
        field.DrawObjects(f);
        return raster.Image().copy();
    }

    FakePanel panel;
    FakeErrorBox box;
    TFormGraph graph;
    // The scene calls its view hooks while it goes: it goes first.
    TScene scene;

private:
    static TFormGraphOptions options(FakeErrorBox &box)
    {
        TFormGraphOptions o;
        o.dataFolder = Data();
        o.errorBox = &box;
        o.sheetBackground = 0x00A08060;
        return o;
    }
};
