#pragma once
// Fakes of the scene's hooks and a fixture with a fresh scene, for every test
// program of tests/scene. Header-only: it is compiled into each of them.
#include "scene/Containers.h"
#include "scene/Notes.h"
#include "scene/ObjectFactory.h"
#include "scene/Scene.h"
#include "scene/SceneHooks.h"
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace scene_test {

// Records what the scene does to the object tree.
struct FakeTree : IObjectTree {
    int listMode = 0;
    bool toggling = false;
    std::vector<int> added, removed, updated, repainted, eventNodes;
    int clears = 0, selectionClears = 0;
    std::map<int, bool> nodeSelected;
    int ListMode() const override { return listMode; }
    void Clear() override { ++clears; }
    void AddNode(TSceneObject &o) override { added.push_back(o.objNum()); }
    void RemoveNode(TSceneObject &o) override { removed.push_back(o.objNum()); }
    void UpdateNode(TSceneObject &o) override { updated.push_back(o.objNum()); }
    void RepaintObject(TSceneObject &o) override { repainted.push_back(o.objNum()); }
    void SetNodeSelected(TSceneObject &o, bool on) override { nodeSelected[o.objNum()] = on; }
    void ClearSelection() override { ++selectionClears; }
    bool TogglingTaskCheck() const override { return toggling; }
    void UpdateEventListNodes(TSceneObject &o) override { eventNodes.push_back(o.objNum()); }
};

struct FakeTimeline : ITimelineLink {
    int resets = 0, fills = 0, rebuilds = 0;
    void ResetTimeline() override { ++resets; }
    void FillDay() override { ++fills; }
    void RebuildOccurrences() override { ++rebuilds; }
};

struct Notice {
    TNoticeKind kind;
    QString text;
    double seconds;
    bool frame, slide;
};

struct FakeNotices : INoticeBox {
    std::vector<Notice> shown;
    void ShowNotice(TNoticeKind k, const QString &t, double s, bool f, bool sl) override
    {
        shown.push_back({k, t, s, f, sl});
    }
    QString last() const { return shown.empty() ? QString() : shown.back().text; }
};

struct FakeServer : IServerLink {
    int64_t userId = 0;
    int64_t projectId = 0;
    bool pending = false;
    int64_t nextId = 0; // 0: the server gives no id
    bool applying = false;
    std::vector<std::pair<TServerOp, QString>> sent;
    std::vector<QString> settingsSent;
    int64_t UserId() const override { return userId; }
    int64_t ProjectId() const override { return projectId; }
    bool HasPendingObjects() const override { return pending; }
    // Answers at once (a real link answers later, through message 27).
    bool RequestNewObjectId(TSceneObject &o) override
    {
        ++idRequests;
        if (!nextId)
            return false;
        o.ServerId = nextId++;
        return true;
    }
    int idRequests = 0;
    bool ApplyingMessage4() const override { return applying; }
    void SendObjectRecord(TServerOp op, const QString &t) override { sent.emplace_back(op, t); }
    void SendSceneSettings(const QString &t) override { settingsSent.push_back(t); }
};

struct FakeClock : IClock {
    double now = 46000.5;
    double Now() const override { return now; }
};

struct FakeSettings : ISceneSettings {
    int gridX = 50, gridY = 50, maxX = 100, maxY = 100;
    bool softZoom = true, softScroll = true, zoomToCursor = true;
    TColor defaultText = 0x00000000, lists = 0x00FFFFFF;
    int SceneGridX() const override { return gridX; }
    int SceneGridY() const override { return gridY; }
    int SceneMaxX() const override { return maxX; }
    int SceneMaxY() const override { return maxY; }
    bool SoftZoom() const override { return softZoom; }
    bool SoftScroll() const override { return softScroll; }
    bool ZoomToCursor() const override { return zoomToCursor; }
    TColor ColorListDefaultText() const override { return defaultText; }
    TColor ColorLists() const override { return lists; }
};

struct FakeView : ISceneView {
    QSize panel{800, 600};
    bool paneLayout = false;
    int fieldW = 800, fieldH = 600;
    QSize display{1024, 768};
    QPointF mouse{0, 0};
    int repaints = 0, renderingAllowed = 0;
    void RequestRepaint() override { ++repaints; }
    void AllowRendering() override { ++renderingAllowed; }
    QSize RenderPanelSize() const override { return panel; }
    bool HasPaneLayout() const override { return paneLayout; }
    int FieldWidth() const override { return fieldW; }
    int FieldHeight() const override { return fieldH; }
    QSize DisplaySize() const override { return display; }
    QPointF MousePos() const override { return mouse; }
};

struct FakeProject : IProjectState {
    int modifiedTrue = 0, modifiedFalse = 0, viewModified = 0;
    bool modified = false;
    QString filesFolder;
    void SetModified(bool m) override
    {
        modified = m;
        ++(m ? modifiedTrue : modifiedFalse);
    }
    void SetViewModified() override { ++viewModified; }
    QString FilesFolder() const override { return filesFolder; }
};

struct FakeEditors : IEditorOpener {
    std::vector<std::pair<int, bool>> opened;
    void ShowDetails(TSceneObject &o, bool isNew) override { opened.emplace_back(o.objNum(), isNew); }
};

struct FakeNoteWindow : IDesktopNoteWindow {
    int *shows, *hides;
    bool onTop = false;
    QPoint pos{0, 0};
    QSize size{0, 0};
    FakeNoteWindow(int *s, int *h) : shows(s), hides(h) {}
    void Show() override { ++*shows; }
    void Hide() override { ++*hides; }
    void SetOnTop(bool on) override { onTop = on; }
    bool IsOnTop() const override { return onTop; }
    QPoint Position() const override { return pos; }
    QSize Size() const override { return size; }
    void SetPosition(const QPoint &p) override { pos = p; }
    void SetSize(const QSize &s) override { size = s; }
};

struct FakeDesktopNotes : IDesktopNotes {
    int created = 0, shows = 0, hides = 0;
    std::unique_ptr<IDesktopNoteWindow> CreateWindow(TNote &) override
    {
        ++created;
        ++shows;
        return std::make_unique<FakeNoteWindow>(&shows, &hides);
    }
};

// Every fake, wired into one set of hooks.
struct Fakes {
    FakeTree tree;
    FakeTimeline timeline;
    FakeNotices notices;
    FakeServer server;
    FakeClock clock;
    FakeSettings settings;
    FakeView view;
    FakeProject project;
    FakeEditors editors;
    FakeDesktopNotes desktopNotes;

    SceneHooks hooks()
    {
        SceneHooks h;
        h.tree = &tree;
        h.timeline = &timeline;
        h.notices = &notices;
        h.server = &server;
        h.clock = &clock;
        h.settings = &settings;
        h.view = &view;
        h.project = &project;
        h.editors = &editors;
        h.desktopNotes = &desktopNotes;
        return h;
    }
};

// A fresh scene over fakes, with helpers to make objects.
class SceneFixture : public ::testing::Test {
protected:
    Fakes fakes;
    std::unique_ptr<TScene> scene;

    void SetUp() override { scene = std::make_unique<TScene>(fakes.hooks()); }
    void TearDown() override { scene.reset(); }

    TContainerObject *root() const { return scene->RootContainer(); }

    // Every object of the class, in the object table's order.
    template <class T> std::vector<T *> all() const
    {
        std::vector<T *> out;
        for (int n = 1; n <= scene->MaxObjNum(); ++n)
            if (auto *o = dynamic_cast<T *>(scene->Object(n)))
                out.push_back(o);
        return out;
    }

    TArea *folder(TContainerObject *parent, int x, int y, int w = 5, int h = 4,
                  bool expanded = true, TPlaceMode mode = TPlaceMode::ExactCell)
    {
        TCreateArgs a;
        a.x = x;
        a.y = y;
        a.name = QStringLiteral("folder");
        a.mode = mode;
        a.parent = parent;
        a.expanded = expanded;
        a.sizeX = w;
        a.sizeY = h;
        return scene->Make<TArea>(a);
    }

    TNote *note(TContainerObject *parent, double x, double y,
                TPlaceMode mode = TPlaceMode::ExactCell, const QString &name = "note")
    {
        TCreateArgs a;
        a.x = x;
        a.y = y;
        a.name = name;
        a.mode = mode;
        a.parent = parent;
        return scene->Make<TNote>(a);
    }

    // The object occupying a cell of c's grid (nullptr when none or outside).
    static TSceneObject *at(TSceneObject *c, int col, int row)
    {
        return c->Children.contains(col, row) ? c->Children.at(col, row).Obj : nullptr;
    }
    static TSceneObject *coverAt(TSceneObject *c, int col, int row)
    {
        return c->Children.contains(col, row) ? c->Children.at(col, row).Cover : nullptr;
    }
};

} // namespace scene_test
