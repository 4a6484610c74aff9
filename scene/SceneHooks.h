#pragma once
#include "scene/SceneTypes.h"
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <memory>

// The small interfaces through which the scene calls out to the rest of the
// program. Each has do-nothing defaults, so the scene runs alone (tests, tools);
// view/, editors/ and collab/ give the real ones. Calls hand over the object for
// the duration of the call only: whoever keeps it longer keeps obj.Handle().

class TScene;
class TSceneObject;
class TNote;
class TArea;
class TContainerObject;
class TPersonObject;
class TLinkObject;

// The main window's object tree and events lists.
class IObjectTree {
public:
    virtual ~IObjectTree() = default;
    virtual int ListMode() const { return 0; }
    virtual void Clear() {} // empties the object tree and the events list
    virtual void AddNode(TSceneObject &) {}
    virtual void RemoveNode(TSceneObject &) {}
    virtual void UpdateNode(TSceneObject &) {}
    virtual void RepaintObject(TSceneObject &) {} // the object's nodes in both trees
    virtual void RepaintAll() {}
    virtual void SetNodeSelected(TSceneObject &, bool) {} // main tree and events tree
    virtual void ClearSelection() {}                      // of both trees
    // While a task's check box is toggled in an events list, event nodes are
    // updated at once instead of through the deferred refresh.
    virtual bool TogglingTaskCheck() const { return false; }
    virtual void UpdateEventListNodes(TSceneObject &) {} // list mode 4, both windows
};

// Timeline and the event lists that the deferred refresh rebuilds.
class ITimelineLink {
public:
    virtual ~ITimelineLink() = default;
    virtual void ResetTimeline() {}
    virtual void FillDay() {}            // main events list, and the today window's when visible
    virtual void RebuildOccurrences() {} // the timeline's occurrence list
    virtual int GridXTimeLine() const { return 0; }
    virtual int GridYTimeLine() const { return 0; }
    virtual double DaySize() const { return 0; }
    virtual double VisStartTimeTarget() const { return 0; }
};

// The notice box (ShowGraphMessageBox); seconds <= 0: until replaced or clicked.
class INoticeBox {
public:
    virtual ~INoticeBox() = default;
    virtual void ShowNotice(TNoticeKind kind, const QString &text, double seconds, bool showFrame,
                            bool slide)
    {
    }
};

// The collaboration client.
class IServerLink {
public:
    virtual ~IServerLink() = default;
    virtual int64_t UserId() const { return 0; }    // 0 = nobody logged in
    virtual int64_t ProjectId() const { return 0; } // the data module's project id
    virtual bool Online() const { return false; }   // the connection to the server is up
    virtual bool HasPendingObjects() const { return false; }
    // Asks the server for a new id for the object (message 27) unless it waits
    // for one already. Nothing waits for the answer: when it comes the object
    // takes it and is posted as an insert with its state of then. False: no id
    // can be asked for (not connected); the object keeps its local number.
    virtual bool RequestNewObjectId(TSceneObject &) { return false; }
    virtual bool ApplyingMessage4() const { return false; } // a message 4 is being applied
    virtual void SendObjectRecord(TServerOp op, const QString &commaText) {} // message 4
    virtual void SendSceneSettings(const QString &commaText) {}              // message 25
};

class IClock {
public:
    virtual ~IClock() = default;
    virtual double Now() const; // day count; the real clock by default
};

// The settings values the scene reads, and the program texts it shows.
class ISceneSettings {
public:
    virtual ~ISceneSettings() = default;
    virtual int SceneGridX() const { return 50; }
    virtual int SceneGridY() const { return 50; }
    virtual int SceneMaxX() const { return 100; }
    virtual int SceneMaxY() const { return 100; }
    virtual bool SoftZoom() const { return true; }
    virtual bool SoftScroll() const { return true; }
    virtual bool ZoomToCursor() const { return true; }
    virtual bool DebugDraw() const { return false; }
    virtual TColor ColorListFolderSystem() const { return 0x00000077; }
    virtual TColor ColorListDefaultText() const { return 0x00000000; }
    virtual TColor ColorLists() const { return 0x00FFFFFF; }
    virtual TColor LastNoteColor() const { return 0x0080FFFF; }
    // A program text by its full key (e.g. "LNG_SceneName"); the built-in
    // default when the language has none.
    virtual QString Text(const char *key, const QString &builtIn) const { return builtIn; }
};

// The scene view: renderer, pane layout and icon lists.
class ISceneView {
public:
    virtual ~ISceneView() = default;
    virtual void RequestRepaint() {}
    virtual void AllowRendering() {}
    virtual QSize RenderPanelSize() const { return QSize(800, 600); }
    virtual bool HasPaneLayout() const { return false; }
    virtual int FieldWidth() const { return 800; }
    virtual int FieldHeight() const { return 600; }
    virtual QSize DisplaySize() const { return QSize(1024, 768); }
    virtual QPointF MousePos() const { return QPointF(0, 0); }
    // Pixel width of a breadcrumb text in the breadcrumb font.
    virtual double BreadcrumbTextWidth(const QString &text) const { return 7.0 * text.size(); }
    virtual bool HasRenderer() const { return false; }
    virtual int SceneIconIndex(const QString &name) const { return -1; } // -1: not in the list
    virtual int TimelineIconIndex(const QString &name) const { return -1; }
    virtual QString SceneIconName(int index) const { return QString(); } // empty: no such icon
    virtual int TreeImageIndex(const QString &name) const { return 0; }  // 0: not found
    // Old icon names mapped to new ones when a project is read.
    virtual QString FolderIconExchange(const QString &name) const { return name; }
    virtual QString NoteIconExchange(const QString &name) const { return name; }
    virtual QString EventIconExchange(const QString &name) const { return name; }
    virtual void Beep(int hz, int ms) {}
};

// The current project's state (modified marks, file, title, files folder).
class IProjectState {
public:
    virtual ~IProjectState() = default;
    virtual void SetModified(bool) {}
    virtual void SetViewModified() {}
    virtual void SetCurrentProjectFile(const QString &) {}
    virtual void SetWindowTitle(const QString &) {}
    virtual QString FilesFolder() const { return QString(); } // ends with "/"; empty: none
};

// Editors and the reminder pop-up.
class IEditorOpener {
public:
    virtual ~IEditorOpener() = default;
    virtual void ShowDetails(TSceneObject &, bool isNew) {}
    // kind 1: the reminder at the start, 0 any other; due: the moment it
    // reminds of (0: the event's start or end by kind).
    virtual void PopupReminder(TSceneObject &, int kind, double due) {}
    // Objects of the scene were freed (deleted for good, or the whole project
    // cleared): windows kept for objects that are gone close, touching nothing.
    virtual void ObjectsFreed(TScene &) {}
    // Closes every open editor as its Cancel does; New and Open project call it
    // before anything else, so no half-edited object is saved or carried over.
    virtual void CloseAllEditors() {}
};

// Object drawing (work field and timeline); the view implements it. The
// objects' drawing operations forward here, so the scene stays free of any
// drawing code. Work field: x, y are panel pixels of the object's top-left,
// except Draw, whose x, y are the children origin of the object's container in
// unzoomed pixels; alpha is an opacity factor (1 = as stored). Timeline: x, y
// the top-left of the occurrence's bar, rowHeight the timeline row height.
class IObjectPainter {
public:
    virtual ~IObjectPainter() = default;
    virtual void DrawCaption(TSceneObject &, int x, int y, double alpha, bool highlight) {}
    virtual void DrawIcon(TSceneObject &, bool highlight, double x, double y, double alpha) {}
    virtual void DrawAt(TSceneObject &, bool highlight, double x, double y, double alpha) {}
    virtual void Draw(TSceneObject &, int x, int y, double alpha) {}
    // The class icons: a folder's (none while expanded without an icon name),
    // a person's composed face, a link's file icon with its missing-target sign.
    virtual void DrawFolderIcon(TArea &o, bool highlight, double x, double y, double alpha);
    virtual void DrawPersonIcon(TPersonObject &o, bool highlight, double x, double y, double alpha);
    virtual void DrawLinkIcon(TLinkObject &o, bool highlight, double x, double y, double alpha);
    // Containers: the frame (expanded) or the cell with its badge (collapsed)
    // spanning (x, y)-(right, bottom), and the container's own scroll bars.
    virtual void DrawInRect(TContainerObject &, bool highlight, double x, double y, double right,
                            double bottom, double alpha)
    {
    }
    virtual void DrawScrollBars(TContainerObject &, double x, double y) {}
    // Timeline. right 0: computed from the object.
    virtual void DrawTimelineCaption(TSceneObject &, int x, int y, double alpha, int maxWidth,
                                     int right, int rowHeight)
    {
    }
    virtual void DrawTimelineIcon(TSceneObject &, int x, int y, double alpha, int rowHeight) {}
    virtual void DrawTimelineBar(TSceneObject &, int x, int y, int kind, double alpha, int right,
                                 int rowHeight)
    {
    }
    virtual void DrawOnTimeline(TSceneObject &, int x, int y, int maxWidth, double alpha, int kind,
                                int rowHeight)
    {
    }
    // The persons' face and life line on the timeline.
    virtual void DrawPersonTimelineIcon(TPersonObject &o, int x, int y, double alpha, int rowHeight);
    virtual void DrawPersonTimelineBar(TPersonObject &o, int x, int y, int kind, double alpha,
                                       int right, int rowHeight);
};

// A note's window on the desktop.
class IDesktopNoteWindow {
public:
    virtual ~IDesktopNoteWindow() = default;
    // The note is freed: the window goes (at once, or once a dialog it has
    // open has returned).
    virtual void Release() { delete this; }
    virtual void Show() {}
    virtual void Hide() {}
    virtual void BringToFront() {}
    virtual void SetOnTop(bool) {}
    virtual bool IsOnTop() const { return false; }
    virtual QPoint Position() const { return QPoint(); }
    virtual QSize Size() const { return QSize(); }
    virtual void SetPosition(const QPoint &) {}
    virtual void SetSize(const QSize &) {}
    // The note's text or colour changed elsewhere (its editor, a record, a
    // project read): the window shows them anew.
    virtual void NoteChanged() {}
};

class IDesktopNotes {
public:
    virtual ~IDesktopNotes() = default;
    // Creates (and shows) the desktop window of a note; nullptr: none can be made.
    virtual std::unique_ptr<IDesktopNoteWindow> CreateWindow(TNote &) { return nullptr; }
    // Every note window being edited sticks again, storing its text into its
    // note (before a project is saved at the program's end).
    virtual void StickAll() {}
};

// The set of hooks a scene calls. Every pointer is valid: unset ones point at the
// do-nothing defaults. The hooks are not owned.
struct SceneHooks {
    SceneHooks();
    IObjectTree *tree;
    ITimelineLink *timeline;
    INoticeBox *notices;
    IServerLink *server;
    IClock *clock;
    ISceneSettings *settings;
    ISceneView *view;
    IProjectState *project;
    IEditorOpener *editors;
    IObjectPainter *painter;
    IDesktopNotes *desktopNotes;
};
