#pragma once
// A small scene on a 1000 x 800 work field for the hit tests and the container
// painter: 40 x 40 cells, notes and folders placed at given cells, and a
// renderer with the generated test art drawing into a recording canvas.
#include "fake_clock.h"
#include "renderer_fixture.h"
#include "scene/Containers.h"
#include "scene/Notes.h"
#include "scene/Scene.h"
#include "view/drawing/FormGraph.h"
#include "view/canvas/HitTest.h"
#include "view/canvas/MouseVars.h"
#include "view/canvas/SceneLayout.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class HitFixture : public RendererFixture {
protected:
    std::unique_ptr<TScene> scene;
    TSceneLayout layout{TSceneLayout::ModeField, 0.6};
    TMouseVars mouse;

    void SetUp() override
    {
        scene = std::make_unique<TScene>();
        scene->GridX = scene->GridY = 40;
        scene->HalfGridY = 20;
        scene->Scale = 1;
        layout.SetDisplaySize(QSize(1000, 800));
    }
    void TearDown() override
    {
        graph.reset();
        scene.reset();
    }

    TContainerObject *root() const { return scene->RootContainer(); }
    TNote *note(int x, int y, TContainerObject *parent = nullptr)
    {
        TCreateArgs a;
        a.x = x;
        a.y = y;
        a.name = QStringLiteral("note");
        a.parent = parent ? parent : root();
        return scene->Make<TNote>(a);
    }
    TArea *folder(int x, int y, bool expanded, int sizeX = 5, int sizeY = 4, TContainerObject *parent = nullptr)
    {
        TCreateArgs a;
        a.x = x;
        a.y = y;
        a.name = QStringLiteral("folder");
        a.parent = parent ? parent : root();
        a.expanded = expanded;
        a.sizeX = sizeX;
        a.sizeY = sizeY;
        return scene->Make<TArea>(a);
    }
    TFieldHitContext ctx(int mx = 500, int my = 400) const { return TFieldHitContext{*scene, layout, mx, my}; }
    // The work-field hit at a panel pixel, as the pointer's move handler takes it.
    THitResult at(int mx, int my) const { return HitTestField(ctx(mx, my), nullptr); }
    // Panel pixel of a point given in unzoomed pixels of the displayed container's content.
    int px(double contentX) const { return int(layout.FieldLeft + contentX * scene->Scale); }
    int py(double contentY) const { return int(layout.FieldTop + contentY * scene->Scale); }

    // ---- the renderer, for the painter tests
    FakeClock clock;

    void startGraph()
    {
        WriteArt();
        MakeRenderer(&clock);
        graph->SetScene(scene.get());
        graph->SetPointerState(&mouse);
        ASSERT_TRUE(graph->Start());
        device.canvas.Clear();
    }
    kit::RecordingCanvas &canvas() { return device.canvas; }
    TFrame frame() { return TFrame{*graph, device.canvas, scene->Scale, 60}; }
};
