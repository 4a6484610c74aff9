#pragma once
#include "scene/ObjectHandle.h"
#include "scene/SceneHooks.h"
#include "view/tree/TreeModel.h"
#include <QObject>
#include <QPointer>
#include <QHeaderView>
#include <QTreeView>
#include <functional>
#include <vector>

class QLineEdit;
class TALScrollBar;
class TScene;
class TTimelineEvents;

// The object tree's header: filled with the lists' colour a little darker,
// lit on its left and top edges and shaded on its right and bottom ones.
class TTreeHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TTreeHeader(QWidget *parent = nullptr);
    // ColorLists ($AABBGGRR).
    void SetListColor(uint32_t color);
    uint32_t ListColor() const { return m_color; }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    uint32_t m_color = 0x00C8DAE8;
};

// A tree or list of the tools panel over its own model: no scroll bars of its
// own (the skinned bar beside it follows it), drags only from the first
// column, right clicks and double clicks reported with the node under the
// pointer.
class TObjectTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TObjectTreeView(TObjectTreeModel *model, QWidget *parent = nullptr);

    TObjectTreeModel *TreeModel() const { return m_model; }
    // The skinned bar that stands in for the tree's own (put beside the tree
    // by whoever lays the panel out).
    TALScrollBar *ScrollBar() const { return m_bar; }

    std::function<void(const QModelIndex &, const QPoint &globalPos)> onRightClick;
    std::function<void(const QModelIndex &)> onDoubleClick;
    std::function<void()> onFocusOut;

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions actions) override;

private:
    void CopyScrollState();

    TObjectTreeModel *m_model;
    TALScrollBar *m_bar;
    int m_pressedColumn = -1;
};

// Where a tree's pop-up menu was opened: which list, the node's object (a
// handle, so a menu that outlives its object acts on nothing).
struct TTreeMenuContext {
    enum Source { MainTree = 0, EventsList = 4 };
    int source = MainTree;
    ObjectHandle object; // null: not on a node
    bool onNode = false;
    QPoint globalPos;
};

// The object tree and the events lists kept in step with the scene: the
// scene's tree hook. One instance lives in the tools panel.
class TTrees : public QObject, public IObjectTree {
    Q_OBJECT
public:
    explicit TTrees(QObject *parent = nullptr);
    ~TTrees() override;

    void SetScene(TScene *scene);
    TScene *Scene() const { return m_scene; }

    TObjectTreeModel &MainModel() { return m_main; }
    TObjectTreeModel &EventsModel() { return m_events; }
    // The views; made on first use, parented by whoever lays them out.
    TObjectTreeView *MainView();
    TObjectTreeView *EventsView();
    // A further day list (the today window's), kept up to date like the
    // events list. Not owned; remove it before it goes.
    void AddDayList(TObjectTreeView *view);
    void RemoveDayList(TObjectTreeView *view);

    // The main tree's list mode: stored, then the tree refilled with it.
    void SetMode(int mode);
    int Mode() const { return m_main.Mode(); }
    void Refill();
    // The language changed: the headers and every row show its texts.
    void LanguageChanged();
    // Fills a day list with the objects of the day's occurrences (0 = today);
    // the number of occurrences.
    int FillDay(TObjectTreeModel &list, double day);
    // The day's occurrences' objects in list order, and their number.
    std::function<std::vector<TSceneObject *>(double day, int *count)> collectDay;

    // The first node, in display order, whose displayed name begins with the
    // text (ignoring case) becomes current and is scrolled to.
    bool Search(const QString &text);

    // A task's check box was clicked in a list: its completion for the list's
    // day is toggled and its reminders may come again.
    void ToggleTaskCheck(TSceneObject &task, TObjectTreeModel &list);
    // Moves the dragged objects into the target container in one batch; a
    // target that is not a container, or one inside a dragged container,
    // refuses the whole drop. True when anything was moved.
    bool DropNodes(const std::vector<ObjectHandle> &dragged, TSceneObject *target);
    // What Delete of a tree's menu acts on: the main tree's selected nodes
    // when the menu came from it, the clicked node's object when it came from
    // an events list.
    std::vector<ObjectHandle> DeleteTargets(const TTreeMenuContext &context) const;
    // Deletes them into the recycle bin (after confirm says yes); the number deleted.
    int DeleteFromMenu(const TTreeMenuContext &context);
    const TTreeMenuContext &LastMenuContext() const { return m_menuContext; }

    // Hooks to the main window.
    std::function<void()> requestFrame;
    std::function<void(const TTreeMenuContext &)> onContextMenu;
    std::function<bool()> confirmDelete; // default: yes
    std::function<QVariant(int iconIndex)> iconFor;

    // ---- IObjectTree
    int ListMode() const override { return m_main.Mode(); }
    void Clear() override;
    void AddNode(TSceneObject &o) override;
    void RemoveNode(TSceneObject &o) override;
    void UpdateNode(TSceneObject &o) override;
    void RepaintObject(TSceneObject &o) override;
    void RepaintAll() override;
    void SetNodeSelected(TSceneObject &o, bool on) override;
    void ClearSelection() override;
    bool TogglingTaskCheck() const override { return m_toggling; }
    void UpdateEventListNodes(TSceneObject &o) override;

private:
    void Wire(TObjectTreeView *view, int source);
    void ApplyExpanded(TObjectTreeView *view, const QModelIndex &parent);
    void ApplyAllExpanded();
    void OpenExpandedBelow(std::vector<const TTreeNode *> nodes);
    void OpenMenu(TObjectTreeView *view, int source, const QModelIndex &index, const QPoint &pos);
    void DoubleClicked(TObjectTreeView *view, const QModelIndex &index);
    std::vector<TObjectTreeModel *> DayModels() const;
    void Frame();

    TScene *m_scene = nullptr;
    TObjectTreeModel m_main, m_events;
    QPointer<TObjectTreeView> m_mainView, m_eventsView;
    std::vector<TObjectTreeView *> m_dayLists;
    TTreeMenuContext m_menuContext;
    bool m_toggling = false;
    bool m_applyingExpanded = false;
    bool m_openingBelow = false;
};

// The objects of a day's occurrences as the timeline collects them, for
// TTrees::collectDay.
std::function<std::vector<TSceneObject *>(double day, int *count)> DayCollector(TTimelineEvents &events);

// The object tree and lists of a main window (the ones its tools area holds);
// nullptr when it has none.
TTrees *TreesOf(QObject *window);
