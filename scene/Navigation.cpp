// Navigation history and breadcrumbs, focus and selection, zoom and the
// per-frame scroll and zoom animation.
#include "foundation/DayCount.h"
#include "scene/Containers.h"
#include "scene/Scene.h"
#include "scene/SceneTexts.h"
#include <algorithm>
#include <cmath>

// Ignores null and non-containers. It pushes the container's number onto the history, makes it the
// top container and restores its own scroll position. It then rebuilds the breadcrumbs from it
// and, unless it is already the focused container, clears the selection and makes it current.
void TScene::EnterContainer(TSceneObject *obj)
{
    TContainerObject *k = obj ? obj->AsContainer() : nullptr;
    if (!k)
        return;
    // A full history drops its oldest entered container.
    if (HistoryCount >= SceneLimits::kHistoryCapacity) {
        // History slots run from 1 to kHistoryCapacity, and slot 0 is never written. The shift
        // drops slot 1 and keeps slot 0. Example with capacity 4: slots 1..4 hold A B C D; after
        // the shift slots 1..3 hold B C D, the count is 3, and the new entry goes to slot 4.
        std::move(m_history.begin() + 2, m_history.end(), m_history.begin() + 1);
        HistoryCount = SceneLimits::kHistoryCapacity - 1;
    }
    ++HistoryCount;
    m_history[size_t(HistoryCount)] = k->objNum();
    m_top = HandleOf(k);
    TargetScrollX = k->scrollX;
    // Half a grid row is the lowest vertical scroll, the same floor AnimateView puts on
    // TargetScrollY.
    if (k->scrollY < GridY * 0.5)
        k->SetScrollY(GridY * 0.5);
    TargetScrollY = k->scrollY;
    // BuildBreadcrumbs writes from index BreadcrumbCount and adds to BreadcrumbsWidth, so both
    // must start at zero.
    BreadcrumbCount = 0;
    BreadcrumbsWidth = 0;
    BuildBreadcrumbs(k->objNum());
    m_hooks.view->RequestRepaint();
    // FocusedContainer may be a single selected expanded container; entering that one keeps the
    // selection.
    if (k != FocusedContainer()) {
        ClearSelection(false);
        SetCurrentContainer(k);
    }
}

int TScene::HistoryEntry(int index) const
{
    // The array holds kHistoryCapacity + 1 entries, so index kHistoryCapacity is in range;
    // anything outside gives 0.
    return index >= 0 && index <= SceneLimits::kHistoryCapacity ? m_history[size_t(index)] : 0;
}

// Walks from num up through the parents, storing each object's number and the rounded width of its
// name plus the separator. It stops at the root, at a missing or parentless object, or at index
// kMaxBreadcrumbs - 1. BreadcrumbCount ends as the index of the last crumb, not the count.
// Example: A directly in the root gives A at 0 and the root at 1, with BreadcrumbCount 1.
void TScene::BuildBreadcrumbs(int num)
{
    const TContainerObject *root = RootContainer();
    for (;;) {
        const TSceneObject *o = Object(num);
        QString text = o ? o->GetName() : QString();
        // A nameless or missing object still gets a crumb, showing the NoName text.
        if (text.isEmpty())
            text = SceneTexts::NoName(*m_hooks.settings);
        const int w = int(DayCount::roundEven(m_hooks.view->BreadcrumbTextWidth(text + " / ")));
        m_breadcrumbNums[size_t(BreadcrumbCount)] = num;
        m_breadcrumbWidths[size_t(BreadcrumbCount)] = w;
        BreadcrumbsWidth += w;
        if (!o || o == root || !o->parent() || BreadcrumbCount >= SceneLimits::kMaxBreadcrumbs - 1)
            return;
        ++BreadcrumbCount;
        num = o->parent()->objNum();
    }
}

int TScene::BreadcrumbObject(int index) const
{
    return index >= 0 && index < SceneLimits::kMaxBreadcrumbs ? m_breadcrumbNums[size_t(index)] : 0;
}

int TScene::BreadcrumbWidth(int index) const
{
    return index >= 0 && index < SceneLimits::kMaxBreadcrumbs ? m_breadcrumbWidths[size_t(index)]
                                                              : 0;
}

// No breadcrumb bar at the root; otherwise it is 14 high.
int TScene::BreadcrumbHeight() const { return TopContainer() == RootContainer() ? 0 : 14; }

bool TScene::GoBack()
{
    // Refuses when there is no top container. It normalises the top container's scroll before
    // leaving it, pops the history, and shows the container now on top, or the root when the
    // history is empty.
    TContainerObject *k = TopContainer();
    if (!k)
        return false;
    // Leaving another user's container is refused on shared projects only.
    if (ServerProjectId != 0 && k->owner != m_hooks.server->UserId())
        return false;
    // Clamps the scroll to the container's maximum in field units. The next two lines subtract the
    // remainder of the truncated value: with GridX 20, a scrollX of 47.5 becomes 40.5.
    k->scrollX = std::min(k->scrollX, double(k->maxScrollX) * GridX);
    k->scrollY = std::min(k->scrollY, double(k->maxScrollY) * GridY);
    k->scrollX -= int64_t(std::trunc(k->scrollX)) % GridX;
    k->scrollY -= int64_t(std::trunc(k->scrollY)) % GridY;
    if (k != RootContainer()) {
        if (k->sizeX >= k->maxScrollX)
            k->scrollX = 0;
        if (k->sizeY - 1 >= k->maxScrollY)
            k->scrollY = 0;
    }
    if (HistoryCount > 0)
        --HistoryCount;
    // If the stored number no longer resolves, the top becomes that empty handle, and the target
    // scroll and breadcrumbs keep their old values.
    TContainerObject *next =
        HistoryCount > 0 ? ParentByNum(m_history[size_t(HistoryCount)]) : RootContainer();
    m_top = HandleOf(next);
    if (next) {
        TargetScrollX = next->scrollX;
        TargetScrollY = next->scrollY;
        BreadcrumbCount = 0;
        BreadcrumbsWidth = 0;
        BuildBreadcrumbs(next->objNum());
    }
    m_hooks.view->RequestRepaint();
    return true;
}

bool TScene::GoToTop()
{
    if (HistoryCount <= 0)
        return true;
    // One call more than the history holds. After the last entry is popped the top is already the
    // root, and the extra call only normalises the root's scroll. The first refusal stops the walk
    // partway and returns false.
    const int n = HistoryCount + 1;
    for (int i = 0; i < n; ++i)
        if (!GoBack())
            return false;
    return true;
}

void TScene::SetCurrentContainer(TContainerObject *k)
{
    // A null k is not skipped: it clears the current container and empties the focus chain.
    if (k && Resolve(m_current) == k)
        return;
    // The old chain is captured first so its containers can be repainted without their highlight;
    // then the new chain is repainted with it.
    const std::vector<TContainerObject *> oldChain = FocusChain();
    m_current = HandleOf(k);
    RefreshFocusChain(k);
    for (TContainerObject *c : oldChain)
        m_hooks.tree->RepaintObject(*c);
    for (TContainerObject *c : FocusChain())
        m_hooks.tree->RepaintObject(*c);
}

void TScene::RefreshFocusChain(TContainerObject *k)
{
    m_focusChainCount = 0;
    // Stores k and its ancestors, nearest first. Ancestors beyond kMaxFocusChain are left out.
    for (TContainerObject *c = k; c && m_focusChainCount < SceneLimits::kMaxFocusChain;
         c = c->parent())
        m_focusChain[size_t(m_focusChainCount++)] = HandleOf(c);
}

std::vector<TContainerObject *> TScene::FocusChain() const
{
    std::vector<TContainerObject *> out;
    // Handles of objects that no longer resolve are skipped, so the result may be shorter than
    // m_focusChainCount.
    for (int i = 0; i < m_focusChainCount; ++i)
        if (TSceneObject *o = Resolve(m_focusChain[size_t(i)]))
            out.push_back(o->AsContainer());
    return out;
}

TContainerObject *TScene::FocusedContainer() const
{
    TSceneObject *single = nullptr;
    int n = 0;
    // Counts only live slots. Example: one expanded container plus a stale handle still counts as
    // a single selection, so that container is returned.
    for (int i = 1; i <= SelectionCount; ++i)
        if (TSceneObject *o = Resolve(m_selection[size_t(i)])) {
            single = o;
            ++n;
        }
    if (n == 1)
        if (TContainerObject *k = single->AsContainer(); k && k->expanded)
            return k;
    return CurrentContainer();
}

TSceneObject *TScene::SelectionSlot(int slot) const
{
    // Selection slots are 1-based; slot 0 is never used.
    if (slot < 1 || slot > SceneLimits::kMaxSelection)
        return nullptr;
    return Resolve(m_selection[size_t(slot)]);
}

std::vector<TSceneObject *> TScene::SelectedObjects() const
{
    std::vector<TSceneObject *> out;
    for (int i = 1; i <= SelectionCount; ++i)
        if (TSceneObject *o = Resolve(m_selection[size_t(i)]))
            out.push_back(o);
    return out;
}

bool TScene::SelectionEmpty() const
{
    for (int i = 1; i <= SelectionCount; ++i)
        if (Resolve(m_selection[size_t(i)]))
            return false;
    return true;
}

void TScene::AddToSelection(TSceneObject *o)
{
    // A slot whose object is gone is reused before the list grows. When all kMaxSelection slots
    // are taken, the object is not added.
    for (int i = 1; i <= SelectionCount; ++i)
        if (!Resolve(m_selection[size_t(i)])) {
            m_selection[size_t(i)] = HandleOf(o);
            return;
        }
    if (SelectionCount < SceneLimits::kMaxSelection)
        m_selection[size_t(++SelectionCount)] = HandleOf(o);
}

void TScene::RemoveFromSelection(TSceneObject *o)
{
    const ObjectHandle h = HandleOf(o);
    for (int i = 1; i <= SelectionCount; ++i)
        if (m_selection[size_t(i)] == h)
            m_selection[size_t(i)] = {};
    // Clears every slot holding the object, then trims dead slots from the end so SelectionCount
    // stops at the last live one. Holes in the middle stay for AddToSelection to reuse.
    while (SelectionCount > 0 && !Resolve(m_selection[size_t(SelectionCount)])) {
        m_selection[size_t(SelectionCount)] = {};
        --SelectionCount;
    }
}

void TScene::ClearSelection(bool onlySelection)
{
    // With onlySelection, the selected bit is cleared only on listed objects. Otherwise every
    // scene object is scanned, which also catches objects flagged but not in the list.
    if (onlySelection) {
        for (TSceneObject *o : SelectedObjects())
            o->Flags &= uint16_t(~SceneLimits::kSelectedBit);
    } else {
        for (size_t i = 0; i < m_objects.size(); ++i) {
            // Prefetches the flags of an object further along for writing (second argument 1),
            // ahead of the loop reaching it.
            if (const TSceneObject *ahead = objectAhead(i))
                __builtin_prefetch(&ahead->Flags, 1);
            if (TSceneObject *o = m_objects[i])
                o->Flags &= uint16_t(~SceneLimits::kSelectedBit);
        }
    }
    // Read before the slots are emptied, because FocusedContainer depends on the selection. If
    // focus then falls back to another container, the old one is repainted in the tree.
    TContainerObject *focused = onlySelection ? nullptr : FocusedContainer();
    m_selection.fill({});
    SelectionCount = 0;
    if (!onlySelection && focused && focused != FocusedContainer())
        m_hooks.tree->RepaintObject(*focused);
    m_hooks.view->RequestRepaint();
    m_hooks.tree->ClearSelection();
}

void TScene::SelectRange(TSceneObject *o)
{
    if (!o)
        return;
    // With nothing selected, o is simply selected. Otherwise slot 1 must be live and share o's
    // non-null parent, or nothing happens.
    if (SelectionCount <= 0) {
        o->SetSelected(true);
        return;
    }
    TSceneObject *first = SelectionSlot(1);
    if (!first || first->parent() != o->parent() || !o->parent())
        return;
    TContainerObject *p = o->parent();
    // The rectangle spans the two objects' first cells. Example: slot 1 at (2,5) and o at (4,3)
    // give columns 2..4 and rows 3..5, nine cells.
    const int c0 = std::min(first->x1(), o->x1()), c1 = std::max(first->x1(), o->x1());
    const int r0 = std::min(first->y1(), o->y1()), r1 = std::max(first->y1(), o->y1());
    ClearSelection(true);
    std::vector<TSceneObject *> inRect;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r)
            if (p->Children.contains(c, r))
                if (TSceneObject *x = p->Children.at(c, r).Obj)
                    inRect.push_back(x);
    for (TSceneObject *x : inRect)
        x->SetSelected(true);
    m_hooks.view->RequestRepaint();
}

void TScene::MoveSelection(TSceneObject *clicked, double col, double row)
{
    if (!clicked)
        return;
    const std::vector<TSceneObject *> sel = SelectedObjects();
    // With at most one object selected, only the clicked object moves, to the nearest cell, and
    // its new parent becomes current.
    if (sel.size() <= 1) {
        clicked->Move(TPlaceMode::NearestCell, nullptr, col, row);
        SetCurrentContainer(clicked->parent());
        return;
    }
    // Handles rather than pointers, so objects deleted during the moves are skipped.
    std::vector<ObjectHandle> handles;
    for (TSceneObject *s : sel)
        handles.push_back(s->Handle());
    const int c0 = clicked->x1(), r0 = clicked->y1();
    // All selected objects leave the grid first so they cannot block one another's new cells. The
    // clicked object's old cell is kept to measure its shift.
    BatchUpdate batch(*this);
    for (TSceneObject *s : sel)
        RemoveFromGrid(s);
    clicked->Move(TPlaceMode::NearestCell, nullptr, col, row);
    TContainerObject *p = clicked->parent();
    for (const ObjectHandle &h : handles) {
        TSceneObject *s = Resolve(h);
        if (!s || s == clicked)
            continue;
        // Each object keeps its offset from the clicked one. Example: the clicked object goes from
        // (3,4) to (7,4), so one at (5,6) goes to (9,6). A negative result falls back to the
        // clicked object's cell.
        int x = s->x1() + clicked->x1() - c0;
        int y = s->y1() + clicked->y1() - r0;
        if (x < 0 || y < 0) {
            x = clicked->x1();
            y = clicked->y1();
        }
        s->Move(TPlaceMode::ExactCell, p, x, y);
    }
    // An object whose move was refused (rights) goes back where it was.
    for (const ObjectHandle &h : handles)
        if (TSceneObject *s = Resolve(h); s && !s->Placed() && s->parent())
            PlaceAtCell(s, s->parent(), s->x1(), s->y1(), false);
    SetCurrentContainer(p);
}

void TScene::SetScale(double s)
{
    Scale = s;
    struct Step {
        double upTo;
        int caption, container;
    };
    // The first step whose upTo is at least s sets the fonts. Example: s 1.2 picks the 1.3 step,
    // giving caption 4 and container 6. Above 1.9 the defaults 7 and 9 stay.
    static const Step steps[] = {{0.5, 10, 10}, {0.8, 10, 3}, {0.9, 3, 4}, {1.0, 3, 5},
                                 {1.3, 4, 6},   {1.6, 5, 7},  {1.9, 6, 8}};
    CaptionFont = 7;
    ContainerNameFont = 9;
    for (const Step &st : steps)
        if (s <= st.upTo) {
            CaptionFont = st.caption;
            ContainerNameFont = st.container;
            break;
        }
    m_hooks.view->RequestRepaint();
}

void TScene::SetTargetScale(double z)
{
    // Clamps to the zoom limits given in percent.
    TargetScale = std::min(z, MaxZoomPercent / 100.0);
    TargetScale = std::max(TargetScale, MinZoomPercent / 100.0);
    const ISceneView &v = *m_hooks.view;
    if (v.HasPaneLayout()) {
        // The root field always covers the pane, even beyond the upper limit.
        const double fw = double(GridX) * MaxWindowSizeX;
        const double fh = double(GridY) * MaxWindowSizeY;
        // Raises the scale until the full field fills the pane. Example: a field 4000 wide at 0.2
        // is 800 against a pane 1000 wide, so the scale becomes 0.25.
        if (fw * TargetScale < v.FieldWidth())
            TargetScale = v.FieldWidth() / fw;
        if (fh * TargetScale < v.FieldHeight())
            TargetScale = v.FieldHeight() / fh;
    }
    m_hooks.project->SetViewModified();
}

void TScene::AnimateView()
{
    const ISceneSettings &st = *m_hooks.settings;
    const ISceneView &v = *m_hooks.view;
    const double s0 = Scale;
    // Soft zoom closes a third of the remaining gap each frame and snaps when within 0.001.
    // Example: going from 1.0 to 2.0 gives about 1.333, then about 1.556, and so on.
    if (st.SoftZoom()) {
        if (TargetScale != AnimatedScale) {
            AnimatedScale += (TargetScale - AnimatedScale) / 3;
            if (std::abs(AnimatedScale - TargetScale) < 0.001)
                AnimatedScale = TargetScale;
            // A crisp 100 % while the animation passes near it.
            SetScale(AnimatedScale > 0.95 && AnimatedScale < 1.1 ? 1.0 : AnimatedScale);
        }
    } else {
        SetScale(TargetScale);
    }
    const double s1 = Scale;
    // Keeps the field point under the centre fixed, since that point is scroll + centre / scale.
    // Example: centre x 400 and a zoom from 1 to 2 add 400 - 200 = 200 to TargetScrollX.
    if (s1 != s0) {
        QPointF centre = st.ZoomToCursor() ? v.MousePos()
                                           : QPointF(v.DisplaySize().width() / 2.0,
                                                     v.DisplaySize().height() / 2.0);
        TargetScrollX += centre.x() / s0 - centre.x() / s1;
        TargetScrollY += centre.y() / s0 - centre.y() / s1;
    }
    // The lower bound is applied last, so it wins when the field is smaller than the view.
    TargetScrollX = std::min(TargetScrollX, double(GridX) * MaxWindowSizeX - v.FieldWidth() / s1);
    TargetScrollX = std::max(TargetScrollX, 0.0);
    TargetScrollY = std::min(TargetScrollY, double(GridY) * MaxWindowSizeY - v.FieldHeight() / s1);
    TargetScrollY = std::max(TargetScrollY, GridY * 0.5);

    TContainerObject *top = TopContainer();
    if (!top)
        return;
    // Without soft scroll, or on a frame where the scale changed, the scroll jumps to the target.
    // Otherwise it moves a quarter of the gap while the gap exceeds 2.
    if (!st.SoftScroll() || s1 != s0) {
        top->scrollX = TargetScrollX;
        top->scrollY = TargetScrollY;
        return;
    }
    if (std::abs(TargetScrollX - top->scrollX) > 2)
        top->scrollX += (TargetScrollX - top->scrollX) / 4;
    if (std::abs(TargetScrollY - top->scrollY) > 2)
        top->scrollY += (TargetScrollY - top->scrollY) / 4;
}

void TScene::ShowObject(TSceneObject *o)
{
    // Objects of kind Other and the project root are never shown. Below 100 % the zoom jumps
    // straight to 100 % without animating.
    if (!o || o->Kind() == TObjectKind::Other || o->Kind() == TObjectKind::ProjectRoot)
        return;
    if (Scale < 1.0) {
        SetTargetScale(1.0);
        AnimatedScale = 1.0;
        SetScale(1.0);
    }
    // Brings the object's parent to the top: a nested parent is reached through the root, and a
    // root parent needs only the climb. The whole call stops if any step back is refused.
    if (TContainerObject *p = o->parent()) {
        if (p != RootContainer() && p != TopContainer()) {
            if (!GoToTop())
                return;
            EnterContainer(p);
        } else if (p == RootContainer() && TopContainer() != RootContainer()) {
            if (!GoToTop())
                return;
        }
    }
    const int w = m_hooks.view->FieldWidth(), h = m_hooks.view->FieldHeight();
    TContainerObject *k = o->AsContainer();
    // An expanded container wider than the pane gets its left edge one cell before x1; otherwise
    // it is centred, using integer halving. The same is done vertically.
    if (k && k->expanded) {
        if (w < k->sizeX * GridX + 1)
            TargetScrollX = double(k->x1() - 1) * GridX;
        else
            TargetScrollX = double(k->x1()) * GridX - (w - k->sizeX * GridX) / 2;
        if (h < k->sizeY * GridY + 1)
            TargetScrollY = double(k->y1() - 1) * GridY;
        else
            TargetScrollY = double(k->y1()) * GridY - (h - k->sizeY * GridY) / 2;
    } else {
        // Puts the far corner of the object's first cell at the pane centre.
        TargetScrollX = double(o->x1() + 1) * GridX - w / 2;
        TargetScrollY = double(o->y1() + 1) * GridY - h / 2;
    }
    ClearSelection(true);
    if (k && k->expanded)
        SetCurrentContainer(k);
    else
        o->SetSelected(true);
    o->Blink(60);
}
