/*
 * Shows the scene's objects in a main tree, an events list and any registered day lists, and
 * passes the scene's node changes on to all their models. TObjectTreeView wraps QTreeView, copies
 * its hidden vertical scroll bar onto a skinned bar, and hands right-clicks, double-clicks and
 * focus loss to callbacks that TTrees::Wire sets. TTrees makes the two views on first request and
 * keeps each folder's expandedOnTree flag in step with the view. It also carries out drops,
 * deletions, task check toggles and the context menu's target. The flags m_applyingExpanded,
 * m_openingBelow and m_toggling mark changes TTrees makes itself, so the handlers they reach can
 * tell them apart.
 */
#include "view/tree/ObjectTrees.h"
#include "foundation/Utils.h"
#include "foundation/ui/SkinScrollBar.h"
#include "scene/Containers.h"
#include "scene/Scene.h"
#include "scene/Tasks.h"
#include "view/timeline/TimelineEvents.h"
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <utility>

// ---------------------------------------------------------------- header

TTreeHeader::TTreeHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

void TTreeHeader::SetListColor(uint32_t color)
{
    m_color = color;
    // Repaints the header sections in the new colour.
    viewport()->update();
}

void TTreeHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // Swaps the stored colour's red and blue for QColor and sets the top byte to 0xFF, so every
    // shade is drawn fully opaque.
    auto opaque = [](uint32_t c) { return QColor::fromRgb(SwapRedBlue(c) | 0xFF000000u); };
    painter->save();
    // Three shades of the list colour: factor 0.95 for the fill, 1.4 for the top and left edges,
    // and 0.85 for the bottom and right edges.
    painter->fillRect(rect, opaque(AdjustColor(m_color, 0.95, 1)));
    painter->setPen(opaque(AdjustColor(m_color, 1.4, 1)));
    painter->drawLine(rect.topLeft(), rect.topRight());
    painter->drawLine(rect.topLeft(), rect.bottomLeft());
    painter->setPen(opaque(AdjustColor(m_color, 0.85, 1)));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    // With no model the section is drawn with empty text.
    const QVariant text = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole)
                                  : QVariant();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(rect.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, text.toString());
    painter->restore();
}

// ---------------------------------------------------------------- view

TObjectTreeView::TObjectTreeView(TObjectTreeModel *model, QWidget *parent)
    : QTreeView(parent), m_model(model), m_bar(new TALScrollBar)
{
    // The main tree and the events list differ by the model's kind; day lists made elsewhere are
    // built the same way.
    const bool main = model->ListKind() == TObjectTreeModel::Kind::MainTree;
    setObjectName(main ? QStringLiteral("VSTree") : QStringLiteral("VSTreeEvents"));
    m_bar->setObjectName(main ? QStringLiteral("ALScrollBarVSTree")
                              : QStringLiteral("ALScrollBarVSTreeEvents"));
    if (main)
        setHeader(new TTreeHeader(this));
    setModel(model);
    setUniformRowHeights(true);
    setHeaderHidden(false);
    // Only the main tree shows expand markers; the other lists are flat.
    setRootIsDecorated(main);
    setItemsExpandable(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts with the edit key or a click on a selected row. A double-click neither edits
    // nor expands; it goes to onDoubleClick.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setExpandsOnDoubleClick(false);
    setAnimated(false);
    // The view's own bar stays hidden; m_bar shows its state instead.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (main) {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
        // Drops land on nodes, never between them.
        setDragDropOverwriteMode(true);
    }
    header()->setStretchLastSection(false);
    // The second column is a narrow one: the first column's limits are kept below.
    header()->setMinimumSectionSize(15);
    // The starting widths are 237 pixels for the main tree's first column, 100 for the other
    // lists, and 15 for the second column.
    header()->resizeSection(0, main ? 237 : 100);
    header()->resizeSection(1, 15);
    // Example: dragging the main tree's first column to 400 sets it to 380. At a tree width of
    // 300, a column of 350 becomes 280. The resize this causes comes back here already within
    // limits, so the handler stops.
    connect(header(), &QHeaderView::sectionResized, this, [this, main](int section, int, int size) {
        if (section != 0)
            return;
        int wanted = std::clamp(size, main ? 120 : 100, main ? 380 : QWIDGETSIZE_MAX);
        // A first column wider than the tree is brought back inside it.
        if (main && width() > 140 && wanted > width())
            wanted = width() - 20;
        if (wanted != size)
            header()->resizeSection(0, wanted);
    });

    QScrollBar *own = verticalScrollBar();
    connect(own, &QScrollBar::rangeChanged, this, [this] { CopyScrollState(); });
    connect(own, &QScrollBar::valueChanged, this, [this] { CopyScrollState(); });
    connect(m_bar, &TALScrollBar::Scroll, this,
            [this](int, int position) { verticalScrollBar()->setValue(position); });
    CopyScrollState();
}

void TObjectTreeView::CopyScrollState()
{
    const QScrollBar *own = verticalScrollBar();
    m_bar->SetMin(own->minimum());
    // The skinned bar is given the whole extent: an own maximum of 50 with a page step of 20 gives
    // 70.
    m_bar->SetMax(own->maximum() + own->pageStep());
    m_bar->SetPageSize(own->pageStep());
    m_bar->SetPosition(own->value());
    // It shows only when there is something to scroll and the bar has been placed in a parent
    // widget.
    m_bar->setVisible(own->maximum() > own->minimum() && m_bar->parentWidget());
}

void TObjectTreeView::mousePressEvent(QMouseEvent *event)
{
    // Read by startDrag. A press on empty space gives an invalid index, whose column is -1.
    m_pressedColumn = indexAt(event->position().toPoint()).column();
    QTreeView::mousePressEvent(event);
}

void TObjectTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton && onRightClick)
        onRightClick(indexAt(event->position().toPoint()), event->globalPosition().toPoint());
}

void TObjectTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left double-click on a row goes to the callback; anything else keeps the default
    // handling.
    if (event->button() == Qt::LeftButton && index.isValid() && onDoubleClick) {
        onDoubleClick(index);
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void TObjectTreeView::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    if (onFocusOut)
        onFocusOut();
}

void TObjectTreeView::startDrag(Qt::DropActions actions)
{
    // Drags start only from the first column; a press on any other column or on empty space starts
    // none.
    if (m_pressedColumn != 0)
        return;
    QTreeView::startDrag(actions);
}

// ---------------------------------------------------------------- trees

TTrees::TTrees(QObject *parent)
    : QObject(parent), m_main(TObjectTreeModel::Kind::MainTree),
      m_events(TObjectTreeModel::Kind::EventsList)
{
    // Each model's check click passes that model on, so the toggle uses that list's check day.
    // iconFor is read at call time, so it may be set later.
    auto wireModel = [this](TObjectTreeModel &m) {
        m.onCheckClicked = [this, &m](TSceneObject &task) { ToggleTaskCheck(task, m); };
        m.onRenamed = [this](TSceneObject &) { Frame(); };
        m.iconFor = [this](int i) { return iconFor ? iconFor(i) : QVariant(); };
    };
    wireModel(m_main);
    wireModel(m_events);
    // Only the main tree takes drops.
    m_main.onDrop = [this](const std::vector<ObjectHandle> &dragged, TSceneObject *target) {
        return DropNodes(dragged, target);
    };
    // Newly added children under a parent get that folder's stored open state.
    m_main.onParentAdded = [this](const QModelIndex &parent) {
        if (m_mainView)
            ApplyExpanded(m_mainView, parent);
    };
}

TTrees::~TTrees()
{
    // Views never placed in a parent widget are deleted here together with their scroll bars;
    // parented ones are left to their parent.
    for (TObjectTreeView *v : {m_mainView.data(), m_eventsView.data()})
        if (v && !v->parentWidget()) {
            delete v->ScrollBar();
            delete v;
        }
}

void TTrees::SetScene(TScene *scene)
{
    m_scene = scene;
    m_main.SetScene(scene);
    m_events.SetScene(scene);
    for (TObjectTreeModel *m : DayModels())
        m->SetScene(scene);
    // The old menu context held a handle from the previous scene.
    m_menuContext = {};
}

TObjectTreeView *TTrees::MainView()
{
    if (!m_mainView) {
        m_mainView = new TObjectTreeView(&m_main);
        Wire(m_mainView, TTreeMenuContext::MainTree);
        connect(m_mainView, &QTreeView::expanded, this, [this](const QModelIndex &i) {
            // Expansion done by ApplyExpanded does not write the flag. Otherwise the root, which
            // is always opened, would get expandedOnTree set.
            if (auto *c = dynamic_cast<TContainerObject *>(m_main.ObjectAt(i)); c && !m_applyingExpanded)
                c->expandedOnTree = true;
            // The folders inside it that were open open again: their nodes
            // are made only now.
            if (const TTreeNode *n = m_main.NodeAt(i); n && !m_openingBelow) {
                const std::vector<TTreeNode *> &children = m_main.Children(n);
                OpenExpandedBelow({children.begin(), children.end()});
            }
        });
        connect(m_mainView, &QTreeView::collapsed, this, [this](const QModelIndex &i) {
            if (auto *c = dynamic_cast<TContainerObject *>(m_main.ObjectAt(i)); c && !m_applyingExpanded)
                c->expandedOnTree = false;
        });
        // A reset rebuilds the nodes, so the open states are applied again.
        connect(&m_main, &QAbstractItemModel::modelReset, this, [this] { ApplyAllExpanded(); });
        connect(m_mainView->header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
            // The events list's columns follow the main tree's.
            if (m_eventsView && section < m_events.columnCount())
                m_eventsView->header()->resizeSection(section, size);
        });
        // Applies the stored open states to the first fill of the view.
        ApplyAllExpanded();
    }
    return m_mainView;
}

TObjectTreeView *TTrees::EventsView()
{
    if (!m_eventsView) {
        m_eventsView = new TObjectTreeView(&m_events);
        Wire(m_eventsView, TTreeMenuContext::EventsList);
        // Made after the main tree: it starts with the main tree's widths.
        if (m_mainView)
            for (int c = 0; c < m_events.columnCount(); ++c)
                m_eventsView->header()->resizeSection(c, m_mainView->header()->sectionSize(c));
    }
    return m_eventsView;
}

void TTrees::AddDayList(TObjectTreeView *view)
{
    // A null view or one already registered is ignored.
    if (!view || std::find(m_dayLists.begin(), m_dayLists.end(), view) != m_dayLists.end())
        return;
    m_dayLists.push_back(view);
    // The list takes the current scene now; SetScene later updates it with the others.
    view->TreeModel()->SetScene(m_scene);
    // Replaces the model's check handler so the toggle reads this list's own check day.
    view->TreeModel()->onCheckClicked = [this, view](TSceneObject &task) {
        ToggleTaskCheck(task, *view->TreeModel());
    };
    Wire(view, TTreeMenuContext::EventsList);
}

void TTrees::RemoveDayList(TObjectTreeView *view)
{
    // Only unregisters the view; the callbacks already set on it stay.
    m_dayLists.erase(std::remove(m_dayLists.begin(), m_dayLists.end(), view), m_dayLists.end());
}

std::vector<TObjectTreeModel *> TTrees::DayModels() const
{
    std::vector<TObjectTreeModel *> out;
    for (TObjectTreeView *v : m_dayLists)
        out.push_back(v->TreeModel());
    return out;
}

void TTrees::Wire(TObjectTreeView *view, int source)
{
    view->onRightClick = [this, view, source](const QModelIndex &i, const QPoint &pos) {
        OpenMenu(view, source, i, pos);
    };
    view->onDoubleClick = [this, view](const QModelIndex &i) { DoubleClicked(view, i); };
    // The main tree ends here. Events and day lists also get the press and focus-out handlers.
    if (source != TTreeMenuContext::EventsList)
        return;
    connect(view, &QAbstractItemView::pressed, this, [this] {
        // A click on an events list ends a batch update left open.
        if (m_scene && m_scene->Updating)
            m_scene->SetUpdating(false);
    });
    // Leaving the list refreshes it (and the timeline) on the next tick, so an
    // edit made in it takes its place in the order.
    view->onFocusOut = [this] {
        if (m_scene)
            m_scene->MarkEventsChanged(true);
    };
}

void TTrees::Frame()
{
    if (requestFrame)
        requestFrame();
}

// ---------------------------------------------------------------- expanded state

void TTrees::ApplyExpanded(TObjectTreeView *view, const QModelIndex &parent)
{
    TSceneObject *o = m_main.ObjectAt(parent);
    if (!o || !m_scene)
        return;
    // The root is always open, whatever its flag says.
    const bool isRoot = o == m_scene->RootContainer() || o->SystemKind() == TSystemFolderKind::ProjectRoot;
    auto *c = dynamic_cast<TContainerObject *>(o);
    const bool open = isRoot || (c && c->expandedOnTree);
    // Leaves the view alone when it already matches, so no expanded or collapsed signal fires.
    if (view->isExpanded(parent) == open)
        return;
    // Set around setExpanded so the expanded and collapsed handlers leave expandedOnTree
    // unchanged.
    m_applyingExpanded = true;
    view->setExpanded(parent, open);
    m_applyingExpanded = false;
}

void TTrees::ApplyAllExpanded()
{
    // Applies nothing before the view exists or in any mode other than 0.
    if (!m_mainView || m_main.Mode() != 0)
        return;
    OpenExpandedBelow({m_main.TopLevel().begin(), m_main.TopLevel().end()});
}

void TTrees::OpenExpandedBelow(std::vector<const TTreeNode *> stack)
{
    // Down through the open folders only: a closed one's nodes are made, and
    // its folders opened, when it opens.
    const bool wasOpening = std::exchange(m_openingBelow, true);
    while (!stack.empty()) {
        const TTreeNode *n = stack.back();
        stack.pop_back();
        const QModelIndex i = m_main.IndexOf(n);
        if (!m_main.hasChildren(i))
            continue;
        // Only closed folders are set from their flag; one already open stays open.
        if (!m_mainView->isExpanded(i))
            ApplyExpanded(m_mainView, i);
        // Tested again after ApplyExpanded, so a folder just opened is walked into in this pass.
        if (m_mainView->isExpanded(i)) {
            const std::vector<TTreeNode *> &children = m_main.Children(n);
            stack.insert(stack.end(), children.begin(), children.end());
        }
    }
    m_openingBelow = wasOpening;
}

// ---------------------------------------------------------------- filling

void TTrees::SetMode(int mode)
{
    m_main.SetMode(mode);
    Refill();
}

void TTrees::Refill() { m_main.Refill(); }

// Returns the occurrence count the collector reports. With no collector or no scene, the count is
// 0 and the list is filled empty.
int TTrees::FillDay(TObjectTreeModel &list, double day)
{
    int count = 0;
    std::vector<TSceneObject *> objects;
    if (collectDay && m_scene)
        objects = collectDay(day, &count);
    // The check boxes stand for the day shown.
    list.SetCheckDay(day);
    list.FillObjects(objects);
    return count;
}

bool TTrees::Search(const QString &text)
{
    // Creates the main view even for empty text.
    TObjectTreeView *view = MainView();
    if (text.isEmpty())
        return false;
    // Pushed in reverse, so the pops follow display order: the first match in depth-first tree
    // order wins.
    std::vector<const TTreeNode *> stack(m_main.TopLevel().rbegin(), m_main.TopLevel().rend());
    while (!stack.empty()) {
        const TTreeNode *n = stack.back();
        stack.pop_back();
        if (TSceneObject *o = m_main.ObjectOf(n);
            o && o->GetDisplayName().startsWith(text, Qt::CaseInsensitive)) {
            const QModelIndex i = m_main.IndexOf(n);
            view->setCurrentIndex(i);
            view->scrollTo(i, QAbstractItemView::PositionAtCenter);
            return true;
        }
        const std::vector<TTreeNode *> &children = m_main.Children(n);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return false;
}

// ---------------------------------------------------------------- commands

void TTrees::ToggleTaskCheck(TSceneObject &o, TObjectTreeModel &list)
{
    auto *task = dynamic_cast<TEventTask *>(&o);
    if (!task)
        return;
    // Set while the completion changes, so UpdateNode and UpdateEventListNodes pass it on to the
    // models.
    m_toggling = true;
    // Completes or reopens the task for the day the list shows.
    task->IsCompleted(true, list.CheckDay());
    m_toggling = false;
    // Its reminders may come again.
    task->RemindedEarlier = task->RemindedOnStart = task->RemindedOnEnd = false;
    Frame();
}

bool TTrees::DropNodes(const std::vector<ObjectHandle> &dragged, TSceneObject *target)
{
    // Only a container can take a drop.
    if (!m_scene || !target || !target->IsContainer())
        return false;
    std::vector<TSceneObject *> moving;
    for (const ObjectHandle &h : dragged) {
        TSceneObject *o = m_scene->Resolve(h);
        // Handles that no longer resolve, and the target itself, are skipped.
        if (!o || o == target)
            continue;
        // A container never goes into its own subtree: the whole drop is refused
        // before anything moves.
        if (TScene::IsSelfOrDescendant(target, o))
            return false;
        // Objects already directly in the target are left in place; if that leaves none, the drop
        // fails.
        if (o->parent() != target)
            moving.push_back(o);
    }
    if (moving.empty())
        return false;
    // Handles, not pointers, carry the list into the batch; each is resolved again just before it
    // moves and skipped if it no longer resolves.
    std::vector<ObjectHandle> handles;
    for (TSceneObject *o : moving)
        handles.push_back(o->Handle());
    {
        // The batch ends at the closing brace, before Frame runs.
        BatchUpdate batch(*m_scene);
        for (const ObjectHandle &h : handles)
            if (TSceneObject *o = m_scene->Resolve(h))
                o->Move(TPlaceMode::ExactCell, target->AsContainer(), -1, -1);
    }
    Frame();
    return true;
}

std::vector<ObjectHandle> TTrees::DeleteTargets(const TTreeMenuContext &context) const
{
    std::vector<ObjectHandle> out;
    // In an events list only the clicked object is deleted; in the main tree every selected row
    // is.
    if (context.source == TTreeMenuContext::EventsList) {
        if (!context.object.isNull())
            out.push_back(context.object);
        return out;
    }
    if (!m_mainView)
        return out;
    for (const QModelIndex &i : m_mainView->selectionModel()->selectedRows(0))
        if (const TTreeNode *n = m_main.NodeAt(i); n && n->obj.num != 0)
            out.push_back(n->obj);
    return out;
}

int TTrees::DeleteFromMenu(const TTreeMenuContext &context)
{
    const std::vector<ObjectHandle> targets = DeleteTargets(context);
    // With no confirmDelete set, nothing is asked; a refusal deletes nothing and returns 0.
    if (!m_scene || targets.empty() || (confirmDelete && !confirmDelete()))
        return 0;
    int deleted = 0;
    for (const ObjectHandle &h : targets)
        if (TSceneObject *o = m_scene->Resolve(h)) {
            o->Delete(false);
            ++deleted;
        }
    Frame();
    return deleted;
}

void TTrees::OpenMenu(TObjectTreeView *view, int source, const QModelIndex &index, const QPoint &pos)
{
    TObjectTreeModel *model = view->TreeModel();
    TSceneObject *o = model->ObjectAt(index);
    // Each menu starts from an empty context.
    m_menuContext = {};
    m_menuContext.source = source;
    m_menuContext.globalPos = pos;
    m_menuContext.onNode = o != nullptr;
    if (o)
        m_menuContext.object = o->Handle();
    else if (source == TTreeMenuContext::MainTree && m_scene && m_scene->RootContainer())
        m_menuContext.object = m_scene->RootContainer()->Handle();
    if (onContextMenu)
        onContextMenu(m_menuContext);
}

void TTrees::DoubleClicked(TObjectTreeView *view, const QModelIndex &index)
{
    TSceneObject *o = view->TreeModel()->ObjectAt(index);
    if (!o || !m_scene)
        return;
    // The root goes to the top, a folder is shown, and any other object opens its details.
    if (o == m_scene->RootContainer() || o->SystemKind() == TSystemFolderKind::ProjectRoot)
        m_scene->GoToTop();
    else if (o->Kind() == TObjectKind::Folder)
        m_scene->ShowObject(o);
    else
        o->ShowDetails(false);
    Frame();
}

// ---------------------------------------------------------------- scene hook

void TTrees::Clear()
{
    m_main.Clear();
    m_events.Clear();
    for (TObjectTreeModel *m : DayModels())
        m->Clear();
}

void TTrees::AddNode(TSceneObject &o) { m_main.AddObject(o); }

void TTrees::RemoveNode(TSceneObject &o)
{
    // Removal reaches every model, while AddNode adds only to the main tree.
    m_main.RemoveObject(o);
    m_events.RemoveObject(o);
    for (TObjectTreeModel *m : DayModels())
        m->RemoveObject(o);
}

void TTrees::UpdateNode(TSceneObject &o) { m_main.UpdateObject(o, m_toggling); }

void TTrees::UpdateEventListNodes(TSceneObject &o)
{
    m_events.UpdateObject(o, m_toggling);
    for (TObjectTreeModel *m : DayModels())
        m->UpdateObject(o, m_toggling);
}

void TTrees::RepaintObject(TSceneObject &o)
{
    m_main.RepaintObject(o);
    m_events.RepaintObject(o);
    for (TObjectTreeModel *m : DayModels())
        m->RepaintObject(o);
}

void TTrees::LanguageChanged()
{
    m_main.HeaderTextsChanged();
    m_events.HeaderTextsChanged();
    for (TObjectTreeModel *m : DayModels())
        m->HeaderTextsChanged();
    RepaintAll();
}

void TTrees::RepaintAll()
{
    m_main.RepaintAll();
    m_events.RepaintAll();
    for (TObjectTreeModel *m : DayModels())
        m->RepaintAll();
}

void TTrees::SetNodeSelected(TSceneObject &o, bool on)
{
    // Rows selects or deselects the whole row, not just the first cell.
    const auto flags = (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                       QItemSelectionModel::Rows;
    if (m_mainView)
        if (QModelIndex i = m_main.IndexOf(o); i.isValid())
            m_mainView->selectionModel()->select(i, flags);
    if (m_eventsView)
        if (QModelIndex i = m_events.IndexOf(o); i.isValid())
            m_eventsView->selectionModel()->select(i, flags);
}

void TTrees::ClearSelection()
{
    for (TObjectTreeView *v : {m_mainView.data(), m_eventsView.data()})
        if (v)
            v->clearSelection();
}

// Unlike CollectDayObjects, one entry per occurrence is kept, repeats and null objects included,
// so the count equals the vector length. The function holds a reference, so the events object must
// outlive it.
std::function<std::vector<TSceneObject *>(double, int *)> DayCollector(TTimelineEvents &events)
{
    return [&events](double day, int *count) {
        events.CollectDay(day);
        const TEventsArr &list = events.DayList();
        // A last index of -1 gives 0; a last index of 5 with 3 entries gives 3.
        const int n = std::clamp(events.GetDayLastIndex() + 1, 0, int(list.size()));
        std::vector<TSceneObject *> objects;
        objects.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            objects.push_back(list[size_t(i)].Obj);
        if (count)
            *count = n;
        return objects;
    };
}

TTrees *TreesOf(QObject *window)
{
    // findChild searches the whole child tree by default and returns the first TTrees it finds.
    return window ? window->findChild<TTrees *>() : nullptr;
}
