#pragma once
// A renderer with the fixture art (or the build's generated art), a scene
// attached to it, the pointer state and the work-field painter, drawing into a
// recording canvas.
#include "renderer_fixture.h"
#include "scene/Containers.h"
#include "scene/Notes.h"
#include "scene/Scene.h"
#include "view/drawing/FormGraph.h"
#include "view/canvas/MouseVars.h"
#include "view/drawing/WorkFieldPainter.h"

#include <gtest/gtest.h>
#include <memory>

class FieldDrawTest : public RendererFixture {
protected:
    TMouseVars mouse;
    // The scene calls its view hooks while it goes: declared after the
    // renderer, so it goes first.
    std::unique_ptr<TScene> scene;
    std::unique_ptr<TWorkFieldPainter> field;

    void SetUp() override
    {
        WriteArt({"LargeFolders/01_FolderDefault", "LargeNotes/01_NoteDefault", "LargeEventsTasks/01_TaskBoard"});
        panel.size = QSize(640, 480);
        MakeRenderer(nullptr);
        scene = std::make_unique<TScene>();
        graph->AttachScene(scene.get());
        ASSERT_TRUE(graph->Start());
        field = std::make_unique<TWorkFieldPainter>(*graph, &mouse, scene.get());
        scene->Hooks().painter = &field->ObjectPainter();
    }
    void TearDown() override
    {
        field.reset();
        scene.reset();
    }

    TContainerObject *root() const { return scene->RootContainer(); }

    template <class T> T *make(const QString &name, int x, int y, TContainerObject *parent = nullptr)
    {
        TCreateArgs a;
        a.x = x;
        a.y = y;
        a.name = name;
        a.parent = parent ? parent : root();
        return scene->Make<T>(a);
    }
    TArea *frame(const QString &name, int x, int y, int w, int h, TContainerObject *parent = nullptr)
    {
        TCreateArgs a;
        a.x = x;
        a.y = y;
        a.name = name;
        a.parent = parent ? parent : root();
        a.expanded = true;
        a.sizeX = w;
        a.sizeY = h;
        return scene->Make<TArea>(a);
    }

    TFrame frameOf(kit::ICanvas &c) { return TFrame{*graph, c, scene->Scale, 30}; }
    void drawObjects()
    {
        device.canvas.Clear();
        TFrame f = frameOf(device.canvas);
        field->DrawObjects(f);
    }
    // The texts drawn, in order.
    QStringList texts() const
    {
        QStringList out;
        for (const auto &c : device.canvas.Calls())
            if (c.op == QLatin1String("DrawText"))
                out << c.args.value(2).mid(1).chopped(1);
        return out;
    }
    // The colour a text was drawn in.
    QString textColor(const QString &text) const
    {
        for (const auto &c : device.canvas.Calls())
            if (c.op == QLatin1String("DrawText") && c.args.value(2) == u'"' + text + u'"')
                return c.args.value(3);
        return QString();
    }
    int indexOf(const QString &line) const { return device.canvas.Lines().indexOf(line); }
    // Index of the first call whose line starts with the prefix; -1 when none.
    int firstStarting(const QString &prefix, int from = 0) const
    {
        const QStringList lines = device.canvas.Lines();
        for (int i = from; i < lines.size(); ++i)
            if (lines[i].startsWith(prefix))
                return i;
        return -1;
    }
};
