#pragma once
#include "scene/ObjectHandle.h"
#include "scene/SceneTypes.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class ITimelineView;
class TSceneObject;
class TContainerObject;
struct TSettingValues;

// Where the pop-up menu that started a command was opened.
namespace TPopupSource {
constexpr uint8_t MainMenu = 0;      // main menu, object tree, or no pop-up at all
constexpr uint8_t SceneEmpty = 1;    // an empty place of the work field
constexpr uint8_t SceneObject = 2;   // an object of the work field
constexpr uint8_t TimelineObject = 3; // an object of the timeline
constexpr uint8_t EventList = 4;     // the events list
} // namespace TPopupSource

// The classes the creation commands make.
enum class TCreateKind {
    Contact,
    Individuality,
    Container,
    Memo,
    Prompt,
    Task,
    Meeting,
    Call,
    Event,
    Holiday,
};

// What the object commands need from the window around them: the question box,
// the attach dialogs, the notice box and the renderer. The main window gives
// the real ones; tests script them. The defaults answer No and Cancel, so
// nothing risky runs unasked.
class IObjectCommandsHost {
public:
    virtual ~IObjectCommandsHost() = default;
    // True for Yes. `warning`: the red glyph of a destructive question.
    virtual bool AskYesNo(const QString &text, const QString &caption, bool warning) { return false; }
    // The files (or the one folder) the user chose to attach; empty: cancelled.
    virtual QStringList AskAttachPaths(bool folder) { return {}; }
    // What to do with attached or dropped paths: 0 link, 1 copy into the
    // project, 2 move into it; -1: cancelled.
    virtual int AskFileDropAction() { return -1; }
    virtual void ShowNotice(TNoticeKind kind, const QString &text, double seconds, bool frame,
                            bool slide)
    {
    }
    virtual void RequestRepaint() {}
    virtual void RenderOnce() {}
    // Gives every local link of the scene its file icons again.
    virtual void RebuildFileIcons() {}
    // The object numbers of the selected nodes of the object tree (source 0)
    // or of the events list (source 4); nullopt while there is no such list,
    // and the scene's selection stands for it.
    virtual std::optional<std::vector<int>> ListSelection(uint8_t source) { return std::nullopt; }
    // Focuses the object's node in the object tree, scrolled into view.
    virtual void FindInTree(TSceneObject &) {}
    // The text to find; empty: cancelled.
    virtual QString AskFindText() { return QString(); }
};

// The object commands of the main window's menus, the pop-up menus, the tray
// menu and the object tree: creating objects of every class, attaching files,
// deleting and restoring, finding, and the Edit menu. Widget-free: the menus
// call these, the host asks the questions.
//
// The pop-up context is set by whoever opens a menu, just before it opens;
// every menu that opens resets it. The pop-up object is kept as a handle: a
// command whose object was deleted meanwhile does nothing.
class TObjectCommands {
public:
    TObjectCommands(TScene &scene, const TSettingValues &settings, IObjectCommandsHost &host,
                    ITimelineView *timeline = nullptr);

    // ---- pop-up context
    void SetPopupContext(uint8_t source, TSceneObject *object, int pointX, int pointY);
    // A menu without a pop-up context opened (the main menu, the tray menu).
    void ResetPopupContext() { SetPopupContext(TPopupSource::MainMenu, nullptr, 0, 0); }
    uint8_t PopupSource = TPopupSource::MainMenu;
    ObjectHandle PopupObject;
    int PopupPointX = 0;
    int PopupPointY = 0;
    // The pop-up object; nullptr when there is none or it is gone.
    TSceneObject *ResolvedPopupObject() const;
    void SetTimelineView(ITimelineView *timeline) { m_timeline = timeline; }

    // ---- creation; each returns the new object, nullptr when none was made
    // The scene's, the object tree's and the main menu's Create items.
    TSceneObject *Create(TCreateKind kind);
    // The timeline pop-up's items: at the date and row under the pointer.
    TSceneObject *CreateOnTimeline(TCreateKind kind);
    // The tray menu's items: into the system folder, the editor always opens.
    TSceneObject *CreateFromTray(TCreateKind kind);
    // The creation buttons of the work field's header strip: an event inside
    // the one selected person, else into the focused container, or the kind's
    // system folder when that is none, the project root or another kind's
    // system folder. A folder always goes into the focused container.
    TSceneObject *CreateFromToolbar(TCreateKind kind);
    // Properties... of the object pop-up.
    void ShowProperties();

    // ---- attach
    // Attach File... (folder false) and Attach Folder... (folder true): the
    // chosen paths are placed at the pop-up point.
    void Attach(bool folder);
    // Paths dropped on the work field; the point is relative to the field pane.
    void DropFiles(const QStringList &paths, int fieldX, int fieldY);

    // ---- delete, restore, recycle bin
    // Delete of the object pop-up and of the Edit menu: to the recycle bin.
    void Delete();
    // Delete and Shift+Delete in the object tree: the tree's selection, to the
    // recycle bin or for good.
    void DeleteFromTree(bool permanent);
    void RestoreFromBin();
    void EmptyRecycleBin();
    void ToggleExpand();

    // ---- find
    void FindOnScene();
    void FindOnTimeline();
    void FindInTree();
    // The next object after the last one found whose name holds the text
    // (case-insensitive); it is shown on the scene and in the tree. nullptr
    // when no object matches.
    TSceneObject *FindByText(const QString &text);
    // Find... of the Edit menu: asks for the text, then finds it.
    TSceneObject *Find() { return FindByText(m_host.AskFindText()); }

    // ---- Edit menu
    struct EditState {
        bool undo = false, cut = false, copy = false, paste = false, del = false;
    };
    // The enabled items when the Edit menu opens.
    EditState EditMenuState() const;
    void Undo();
    void Cut() { ToClipboard(1); }
    void Copy() { ToClipboard(2); }
    // Empties the internal clipboard; pasting makes no objects.
    void Paste();
    // Selects every object of the displayed container.
    void SelectAll();

private:
    TSceneObject *MakeObject(TCreateKind kind, const TCreateArgs &args);
    // The system folder a kind goes into; nullopt for kinds without one.
    static std::optional<int> FolderSlotOf(TCreateKind kind);
    // nullptr: none, or no room to make it (told when notifyFull).
    TContainerObject *SystemFolderFor(TCreateKind kind, bool notifyFull = true);
    bool RoomFor(int objects, bool notify);
    void AfterCreate(TSceneObject *o, bool alwaysShowDetails);
    void AttachAt(const QStringList &paths, double col, double row);
    TSceneObject *AttachOne(const QString &path, int action, double col, double row);
    // The objects a delete or restore acts on, for the source; descendants of
    // another target are left out (they go with it).
    std::vector<ObjectHandle> Targets(bool fromTree) const;
    std::vector<ObjectHandle> SelectionHandles() const;
    void DeleteTargets(const std::vector<ObjectHandle> &targets, bool permanent);
    void ToClipboard(int command);
    void TableFullNotice();

    TScene &m_scene;
    const TSettingValues &m_settings;
    IObjectCommandsHost &m_host;
    ITimelineView *m_timeline;
    ObjectHandle m_lastFound;
};
