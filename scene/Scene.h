#pragma once
#include "scene/ChildrenMap.h"
#include "scene/ObjectHandle.h"
#include "scene/SceneHooks.h"
#include "scene/SceneTypes.h"
#include <QStringList>
#include <array>
#include <optional>
#include <QPoint>
#include <unordered_map>
#include <memory>
#include <set>
#include <vector>

class TSceneObject;
class TContainerObject;
class TArea;

// The object model of the open project: the object table (numbers 1..65,500),
// the root, the system folders, the grid placement engine, navigation,
// selection, zoom and scroll, undo, batch updates and the internal clipboard.
// Everything outside the scene is reached through the hooks.
class TScene {
public:
    explicit TScene(const SceneHooks &hooks = SceneHooks());
    ~TScene();
    TScene(const TScene &) = delete;
    TScene &operator=(const TScene &) = delete;

    SceneHooks &Hooks() { return m_hooks; }
    const SceneHooks &Hooks() const { return m_hooks; }

    // ---------------- object table ----------------
    // Second creation phase: registers the object, runs its Create and returns
    // it, or nullptr when creation was refused (full table, no room, no server
    // id); nothing of a refused object remains.
    TSceneObject *AddObject(std::unique_ptr<TSceneObject> obj, const TCreateArgs &args);
    template <class T> T *Make(const TCreateArgs &args)
    {
        return static_cast<T *>(AddObject(std::make_unique<T>(*this), args));
    }

    // Reserves a slot: -1 = the next free number. A given number is taken only
    // when it lies in 2..65,500 and its slot is free; otherwise a fresh one is
    // given (and a running load records old -> new). -1: the table is full.
    int NewObjectNumber(int num);
    // The number a user's own new object of a shared project asks for: the
    // first free one in a stretch of the table given to that user.
    int SharedObjectNumber(int64_t userId) const;
    TSceneObject *Object(int num) const; // nullptr for an empty slot or outside
    TSceneObject *Resolve(const ObjectHandle &h) const;
    ObjectHandle HandleOf(const TSceneObject *o) const;
    // The container with that number; the root for anything else (empty slot,
    // -1, 0, beyond the table, an object that is not a container).
    TContainerObject *ParentByNum(int num) const;
    int MaxObjNum() const { return int(m_objects.size()) - 1; }
    int TableLength() const { return int(m_objects.size()); }
    int ObjectCount() const { return m_liveCount; }
    TSceneObject *FirstObject() const;
    TSceneObject *FindBySystemKind(int kind) const;
    // Objects whose parent is o, in number order (placed or not).
    std::vector<TSceneObject *> ChildrenOf(const TSceneObject *o) const;
    bool HasChildren(const TSceneObject *o) const;
    // How many objects are o or below it through the children index: a save
    // writes exactly these. Walks the index itself, so a big project is
    // counted without a list made per object.
    int CountReachable(const TSceneObject *o) const;
    // The same count through each object's parent instead: one look at each
    // object in table order, no walk of the index. Gives the same where the
    // parents and the index agree, as they do after a load (each object is
    // made into its registered parent).
    int CountReachableByParents(const TSceneObject *o) const;
    // Whether a is o or one of o's descendants.
    static bool IsSelfOrDescendant(const TSceneObject *a, const TSceneObject *o);
    // Frees the object and its slot; callers have taken it out of the grid.
    void DestroyObject(TSceneObject *o);

    // Loads keep a map of object numbers they asked for but did not get.
    class LoadSession {
    public:
        explicit LoadSession(TScene &s);
        ~LoadSession();
        LoadSession(const LoadSession &) = delete;
        LoadSession &operator=(const LoadSession &) = delete;
        const std::unordered_map<int, int> &NumberMap() const { return m_map; }

    private:
        friend class TScene;
        TScene &m_s;
        LoadSession *m_prev;
        std::unordered_map<int, int> m_map;
        std::vector<bool> m_accepted; // by number: kept as stored by this load
    };
    // The number an object of the file got for the number it was stored with.
    int LoadedNumber(int storedNum) const;
    bool Loading() const { return m_load != nullptr; }

    // ---------------- project ----------------
    void NewProject();
    void CreateDefaultFolders();
    void SetProjectName(const QString &fileName);
    void EmptyRecycleBin();
    void AddUpdateNotice(const QString &version, const QString &message);
    void SetDefaultAccessLevel(int level) { DefaultAccessLevel = level; }
    bool PostSettings();
    static int LinkIconKind(const QString &extension);

    TContainerObject *RootContainer() const;
    void SetRootContainer(TContainerObject *root);
    TContainerObject *TopContainer() const;
    void SetTopContainer(TContainerObject *c);
    TContainerObject *CurrentContainer() const;

    // System folders: the getters create a missing folder (4 x 3) in the root.
    enum class SystemSlot { Contacts, Tasks, Notes, Reminders, Events, Holidays, RecycleBin, Count };
    TContainerObject *SystemFolder(SystemSlot slot) const; // the slot only; nullptr when unknown
    void SetSystemFolder(SystemSlot slot, TContainerObject *folder);
    TContainerObject *GetOrCreateSystemFolder(SystemSlot slot, bool create, TColor color,
                                              const QString &iconName, int width, int height,
                                              const QString &name, int kind,
                                              TContainerObject *parent);
    TContainerObject *ContactsFolder();
    TContainerObject *TasksFolder();
    TContainerObject *NotesFolder();
    TContainerObject *RemindersFolder();
    TContainerObject *EventsFolder();
    TContainerObject *HolidaysFolder();
    TContainerObject *RecycleBin();
    void SetContactsFolder(TContainerObject *f) { SetSystemFolder(SystemSlot::Contacts, f); }
    void SetTasksFolder(TContainerObject *f) { SetSystemFolder(SystemSlot::Tasks, f); }
    void SetNotesFolder(TContainerObject *f) { SetSystemFolder(SystemSlot::Notes, f); }
    void SetRemindersFolder(TContainerObject *f) { SetSystemFolder(SystemSlot::Reminders, f); }
    void SetEventsFolder(TContainerObject *f) { SetSystemFolder(SystemSlot::Events, f); }
    void SetHolidaysFolder(TContainerObject *f) { SetSystemFolder(SystemSlot::Holidays, f); }
    void SetRecycleBin(TContainerObject *f) { SetSystemFolder(SystemSlot::RecycleBin, f); }
    // Clears every slot that holds the object (a system folder deleted or binned).
    void ForgetSystemFolder(const TSceneObject *o);
    static int SlotKind(SystemSlot slot);

    // ---------------- grid placement ----------------
    // An object must be out of every grid when it is placed (RemoveFromGrid
    // first): placing a placed object is refused. A container is never placed
    // into itself or one of its descendants, and only containers hold objects.
    bool PlaceObject(TSceneObject *o, TSceneObject *c, double x, double y, TPlaceMode mode);
    bool PlaceAtCell(TSceneObject *o, TSceneObject *c, int col, int row, bool collapseFirst);
    void RemoveFromGrid(TSceneObject *o);
    // Nearest free cell; nullopt when none was found (a failed placement).
    std::optional<QPoint> FindFreeCell(TContainerObject *c, int startCol, int startRow,
                                       bool allowCovered);
    // False when the scene's grid budget does not reach that far.
    bool GrowGrid(TSceneObject *o, int col, int row);
    // The cells all grids of the scene may hold together (64 MiB of cells):
    // a field of 2,000 x 2,000 cells used to its last cell, twenty times a
    // realistic project's grids, and far below what a stored cell of 8,000 x
    // 8,000 (1 GiB) or 32,767 x 32,767 (16 GiB) would cost. A placement beyond
    // it takes a free cell within it (logged); a frame beyond it stays collapsed.
    static constexpr int64_t kGridCellBudget = int64_t(1) << 22;
    int64_t GridCellsInUse() const { return m_gridBudget.used; }
    void ExtendUsedArea(TSceneObject *c, int col, int row);
    void RecomputeUsedExtent(TSceneObject *c);
    // Top-left of a free rectangle; (-1, -1) when none. With margin the rectangle
    // has one free cell all round and the inner corner is returned.
    QPoint FindFreeRect(TContainerObject *c, int startCol, int startRow, int w, int h,
                        bool allowCovered, bool withMargin);
    bool RectFree(TSceneObject *c, int col, int row, int w, int h, bool allowCovered) const;

    // ---------------- navigation, selection, zoom ----------------
    void EnterContainer(TSceneObject *k);
    bool GoBack();  // false: refused (another user's container of a server project)
    bool GoToTop(); // false: refused
    void BuildBreadcrumbs(int num);
    int BreadcrumbObject(int index) const;
    int BreadcrumbWidth(int index) const;
    int BreadcrumbHeight() const;
    int HistoryEntry(int index) const;
    void SetCurrentContainer(TContainerObject *k);
    TContainerObject *FocusedContainer() const;
    std::vector<TContainerObject *> FocusChain() const;
    void ClearSelection(bool onlySelection);
    bool SelectionEmpty() const;
    std::vector<TSceneObject *> SelectedObjects() const;
    TSceneObject *SelectionSlot(int slot) const; // 1..1000
    void SelectRange(TSceneObject *o);
    void MoveSelection(TSceneObject *clicked, double col, double row);
    void SetScale(double s);
    void SetTargetScale(double z);
    void SetAnimatedScale(double z) { AnimatedScale = z; }
    void AnimateView();
    void ShowObject(TSceneObject *o);

    // ---------------- undo, batch updates, clipboard ----------------
    void PushUndo(int command, const QString &record);
    void DropLastUndo();
    void PerformUndo();
    // Drops every undo record of the object number (it was deleted for good).
    void DropUndoOf(int objNum);
    void SetUpdating(bool on);
    void MarkEventsChanged(bool on) { EventsRefreshPending = on; }
    void FlushRefresh();
    void AddToClipboard(int command, const QString &record);
    void PasteClipboard() {}
    void ClearClipboard() { Clipboard.clear(); }

    // Called by the selection code of the objects.
    void AddToSelection(TSceneObject *o);
    void RemoveFromSelection(TSceneObject *o);

    // ---------------- fields ----------------
    int SelectionCount = 0;
    int64_t ServerProjectId = 0;
    int ServerProject = 0;
    bool ApplyingServerRecord = false;
    bool SuppressChanges = false;
    bool Updating = false;
    bool EventsRefreshPending = false;
    double TargetScale = 1.0, AnimatedScale = 1.0;
    int MaxZoomPercent = 200, MinZoomPercent = 20;
    int HistoryCount = 0;
    int BreadcrumbCount = 0;
    int BreadcrumbsWidth = 0;
    int HotBreadcrumb = -1;
    double Scale = 1.0;
    int CaptionFont = 3, ContainerNameFont = 5;
    int DefaultAccessLevel = 0;
    bool HomeFromServer = false;
    QStringList UndoList;
    QStringList Clipboard;
    bool PostingOff = false;
    int GridX = 50, GridY = 50, HalfGridY = 25;
    double TargetScrollX = 0, TargetScrollY = 0;
    double ZoomStep = 0.05;
    int LastObjNum = -1;
    double ScrollDragOriginX = 0, ScrollDragOriginY = 0;
    // Pixels per step of the auto-scroll while a container's scroller is held:
    // a press on a scroller starts it at kScrollSpeedStart (StartScrollDrag),
    // the render timer's auto-scroll moves by it and speeds it up.
    static constexpr double kScrollSpeedStart = 5;
    double ScrollSpeed = kScrollSpeedStart;
    // Program-wide values kept with the project.
    int MaxWindowSizeX = 100, MaxWindowSizeY = 100;

private:
    friend class TSceneObject;
    void FreeAllObjects();
    void LinkChild(TSceneObject *parent, TSceneObject *child);
    void UnlinkChild(TSceneObject *parent, TSceneObject *child);
    void RefreshFocusChain(TContainerObject *k);
    bool PlaceByRequest(TSceneObject *o, TContainerObject *c, int col, int row);
    void PlaceExact(TSceneObject *o, TContainerObject *c, int col, int row);
    void Occupy(TSceneObject *o, TContainerObject *c, int col, int row, int coverW, int coverH);
    bool RectHasCover(TSceneObject *c, int col, int row, int w, int h) const;
    std::optional<QPoint> NearestCell(TContainerObject *c, int sc, int sr, int scanCol,
                                      int scanRow, bool allowCovered, bool anywhere) const;
    std::optional<QPoint> SearchFreeRect(TSceneObject *c, int sc, int sr, int w, int h,
                                         bool allowCovered) const;

    // Logs a placement that asked for a cell beyond the grid budget.
    void NoteBeyondBudget(const TContainerObject *c, int col, int row);
    // The object some places after index i of the table, or nullptr: a walk
    // of every object (after a load mostly outside the cache) asks for it
    // early, so the fetches overlap instead of each waiting for the last.
    TSceneObject *objectAhead(size_t i) const
    {
        constexpr size_t kAhead = 16;
        return i + kAhead < m_objects.size() ? m_objects[i + kAhead] : nullptr;
    }

    SceneHooks m_hooks;
    TGridBudget m_gridBudget{0, kGridCellBudget};
    int m_beyondBudgetNotes = 0;
    std::vector<TSceneObject *> m_objects; // owned; slot 0 unused
    std::vector<uint32_t> m_generations;
    // Parent number -> child numbers, ascending: a sorted vector, as the
    // numbers of a load arrive in order and most objects have no children.
    std::vector<std::vector<int>> m_children;
    int m_liveCount = 0;
    int m_firstFreeHint = 1;
    LoadSession *m_load = nullptr;
    ObjectHandle m_root, m_top, m_current;
    std::array<ObjectHandle, size_t(SystemSlot::Count)> m_systemSlots{};
    std::array<ObjectHandle, SceneLimits::kMaxSelection + 1> m_selection{};
    std::array<int, SceneLimits::kHistoryCapacity + 1> m_history{};
    std::array<int, SceneLimits::kMaxBreadcrumbs> m_breadcrumbNums{};
    std::array<int, SceneLimits::kMaxBreadcrumbs> m_breadcrumbWidths{};
    std::array<ObjectHandle, SceneLimits::kMaxFocusChain> m_focusChain{};
    int m_focusChainCount = 0;
};

// Inline: the timeline's 5-second scan asks these of every slot of the table.
inline TSceneObject *TScene::Object(int num) const
{
    if (num <= 0 || num >= TableLength())
        return nullptr;
    return m_objects[size_t(num)];
}

inline TSceneObject *TScene::Resolve(const ObjectHandle &h) const
{
    TSceneObject *o = Object(h.num);
    if (!o || size_t(h.num) >= m_generations.size() || m_generations[size_t(h.num)] != h.generation)
        return nullptr;
    return o;
}

// The scene of the running program (the newest TScene created that still lives).
TScene &Scene();
bool HasScene();

// A batch update for a scope: begins one and puts the previous state back, so a
// nested caller does not end its caller's batch, and an early return or a
// raised error never leaves it set.
class BatchUpdate {
public:
    explicit BatchUpdate(TScene &s) : m_s(s), m_prev(s.Updating) { s.SetUpdating(true); }
    ~BatchUpdate() { m_s.SetUpdating(m_prev); }
    BatchUpdate(const BatchUpdate &) = delete;
    BatchUpdate &operator=(const BatchUpdate &) = delete;

private:
    TScene &m_s;
    bool m_prev;
};

// Sets a Boolean scene mark (SuppressChanges, ApplyingServerRecord, PostingOff)
// for a scope and puts the previous value back.
class SceneFlagGuard {
public:
    SceneFlagGuard(bool &flag, bool value) : m_flag(flag), m_prev(flag) { flag = value; }
    ~SceneFlagGuard() { m_flag = m_prev; }
    SceneFlagGuard(const SceneFlagGuard &) = delete;
    SceneFlagGuard &operator=(const SceneFlagGuard &) = delete;

private:
    bool &m_flag;
    bool m_prev;
};
