#pragma once
// A renderer with the test art on a recording device, a real pane layout, the
// pointer state and the chrome and overlay painters wired as the main window
// wires them; helpers to build nested folders and to read the recorded calls.
#include "fake_clock.h"
#include "renderer_fixture.h"
#include "scene/Containers.h"
#include "scene/Scene.h"
#include "view/drawing/ChromePainter.h"
#include "view/drawing/FormGraph.h"
#include "view/canvas/MouseVars.h"
#include "view/drawing/OverlayPainter.h"
#include "view/canvas/SceneLayout.h"
#include "view/canvas/SceneLayoutPanes.h"

#include <gtest/gtest.h>
#include <memory>

class ChromeTest : public RendererFixture {
protected:
    FakeClock clock;
    TSceneLayout layout{TSceneLayout::ModeStacked, 0.6};
    TSceneLayoutPanes panes{layout};
    TMouseVars mouse;
    std::unique_ptr<TScene> scene;
    std::unique_ptr<TChromePainter> chrome;
    std::unique_ptr<TOverlayPainter> overlays;

    void SetUp() override
    {
        WriteArt();
        settings.ShowOverlay = false;
        MakeRenderer(&clock);
        ASSERT_TRUE(graph->Start());
        scene = std::make_unique<TScene>(SceneHooks());
        graph->AttachScene(scene.get());
        layout.SetDisplaySize(panel.size);
        graph->SetLayout(&panes);
        graph->SetPointerState(&mouse);
        chrome = std::make_unique<TChromePainter>(*graph, layout, &mouse, scene.get());
        overlays = std::make_unique<TOverlayPainter>(*graph, layout, &mouse, scene.get());
        chrome->SetOverlayState(&overlays->State());
        graph->SetChromePainter(chrome.get());
        graph->SetOverlayPainter(overlays.get());
    }
    void TearDown() override
    {
        graph->SetChromePainter(nullptr);
        graph->SetOverlayPainter(nullptr);
        graph->AttachScene(nullptr);
        mouse.Reset();
        scene.reset();
        graph.reset(); // before the layout and the pointer state it was given
    }

    void setMode(uint8_t mode)
    {
        layout.SetMode(mode);
        layout.Recalculate();
    }
    void render()
    {
        device.canvas.Clear();
        graph->RenderScene(30, 1.0);
    }
    // A frame of one painter step only, on the recording canvas.
    template <class Step> QStringList only(Step &&step)
    {
        device.canvas.Clear();
        TFrame f{*graph, device.canvas, 1.0, 30};
        step(f);
        return device.canvas.Lines();
    }
    QStringList lines(const char *op) const { return device.canvas.Lines(QLatin1String(op)); }

    template <class T = TArea>
    T *make(TContainerObject *parent, int x, int y, const QString &name = QStringLiteral("x"))
    {
        TCreateArgs a;
        a.x = x;
        a.y = y;
        a.name = name;
        a.parent = parent ? parent : scene->RootContainer();
        return scene->Make<T>(a);
    }
    // `depth` folders each inside the one before, named "Folder01", ...;
    // the innermost becomes the displayed container.
    TArea *nest(int depth)
    {
        TContainerObject *p = scene->RootContainer();
        TArea *a = nullptr;
        for (int i = 1; i <= depth; ++i) {
            a = make(p, 1, 1, QStringLiteral("Folder%1").arg(i, 2, 10, QLatin1Char('0')));
            p = a;
        }
        scene->EnterContainer(a);
        return a;
    }
};

// Whether a recorded line holds every part.
inline bool Has(const QString &line, std::initializer_list<const char *> parts)
{
    for (const char *p : parts)
        if (!line.contains(QLatin1String(p)))
            return false;
    return true;
}

inline QStringList Matching(const QStringList &lines, std::initializer_list<const char *> parts)
{
    QStringList out;
    for (const QString &l : lines)
        if (Has(l, parts))
            out << l;
    return out;
}
