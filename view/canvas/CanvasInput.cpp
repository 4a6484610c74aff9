/*
 * Turns pointer, wheel, key and drop events on the scene panel into changes to the scene, its
 * layout and the timeline. Each move runs a hit test that sets the hot object and part in the
 * shared mouse state. A press copies them as the pressed object and part, and later moves past a
 * threshold turn that press into a drag, a rubber band or a pan. A release hands the drag to Drop,
 * which picks a drop routine by drag mode and pane, and then clears the drag state. Dialogs,
 * menus, cursors and repaints go out through optional callbacks, each checked before use; objects
 * an action may delete are kept as handles and resolved again.
 */
#include "view/canvas/CanvasInput.h"

#include "foundation/ProgramTexts.h"
#include "foundation/SettingsSchema.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/Persons.h"
#include "scene/Scene.h"
#include "scene/Tasks.h"
#include "view/canvas/MouseVars.h"
#include "view/drawing/NoticeBox.h"
#include "view/commands/ObjectCommands.h"
#include "view/canvas/SceneLayout.h"
#include "view/timeline/Timeline.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Snap modes passed as the first argument of SetStart, SetEnd, SnapDate and the person date
// setters; only these two values are used here.
constexpr int kSnapByScale = 0;
constexpr int kSnapToDay = 1;
// The timeline's rows start below its scale rows.
constexpr int kTimelineRowsTop = 23;

// Rounds in the current floating-point rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
double Nearest(double v) { return std::nearbyint(v); }

// Each axis is checked on its own, and reaching the threshold counts: with threshold 3, a move
// from (10,10) to (12,13) counts, but a move to (12,12) does not.
bool MovedBy(int x, int y, int fromX, int fromY, int threshold)
{
    return std::abs(x - fromX) >= threshold || std::abs(y - fromY) >= threshold;
}

// Holidays and flags are whole-day entries whatever the scale.
int SnapModeOf(const TSceneObject *o)
{
    const TObjectKind k = o->ClassKind();
    return k == TObjectKind::Holiday || k == TObjectKind::Flag ? kSnapToDay : kSnapByScale;
}

bool Held(Qt::MouseButtons held, Qt::MouseButton b) { return held.testFlag(b); }
// Either the right or the middle button drives a pan; holding both counts the same.
bool PanButton(Qt::MouseButtons held) { return held & (Qt::RightButton | Qt::MiddleButton); }

} // namespace

// Only references are kept, so every object passed in must outlive this one; requestRepaint may be
// empty, and each call site checks it.
TCanvasInput::TCanvasInput(TScene &scene, TSceneLayout &layout, TMouseVars &mouse, TTimeline &timeline,
                           TTimelineEvents &events, TObjectCommands &commands,
                           std::function<void()> requestRepaint)
    : m_scene(scene), m_layout(layout), m_mouse(mouse), m_timeline(timeline), m_events(events),
      m_commands(commands), m_repaint(std::move(requestRepaint))
{
}

// Pixels to the right of the timeline's left edge become days added to the visible start in linear
// days, then are converted back to a date.
double TCanvasInput::PointerDate(int x) const
{
    return TimelineDays::FromLinear(m_timeline.VisStartTime +
                                    m_timeline.PixelsToDays(x - m_layout.TimelineLeft));
}

// Subtracts the scale rows, divides by the row height and takes one off before rounding: with top
// 0 and row height 20, y = 83 gives (83 - 23) / 20 - 1 = 2.
int TCanvasInput::PointerRow(int y) const
{
    return int(Nearest(double(y - m_layout.TimelineTop - kTimelineRowsTop) / TimelineRowHeight() - 1));
}

// Takes the object's top-left grid cell, adds where its parent draws children, and multiplies by
// the zoom; a scale of zero or less counts as 1. With origin (10, 20), x1 2, grid 16 and zoom 2, x
// is (10 + 32) * 2 = 84. An object with no parent gives (0, 0).
QPointF TCanvasInput::ObjectPanelPos(const TSceneObject *o) const
{
    const double z = m_scene.Scale > 0 ? m_scene.Scale : 1;
    const TContainerObject *p = o->parent();
    if (!p)
        return QPointF();
    const QPointF origin = DrawnChildrenOrigin(Ctx(MouseX, MouseY), p);
    return QPointF((origin.x() + o->x1() * m_scene.GridX) * z, (origin.y() + o->y1() * m_scene.GridY) * z);
}

// Called on each move, so a changed row height applies at once. A positive drawn height wins over
// the settings value; with neither, the previous height is kept.
void TCanvasInput::ReadSettings()
{
    // Hits and drops go by the row height the timeline is drawn with, so a
    // bar lands in the row its preview showed.
    if (const int drawn = m_scene.Hooks().timeline->GridYTimeLine(); drawn > 0)
        TimelineGeometry.rowHeight = drawn;
    else if (Settings)
        TimelineGeometry.rowHeight = Settings->TimelineGridY;
    if (Settings)
        ScrollInvert = Settings->ScrollInvert;
}

// OnCursor hears only of real changes, not of every move that sets the same cursor.
void TCanvasInput::Cursor(TCanvasCursor c)
{
    if (c == m_cursor)
        return;
    m_cursor = c;
    if (OnCursor)
        OnCursor(c);
}

// ---------------------------------------------------------------- press

void TCanvasInput::PressValues(Qt::MouseButton button, Qt::MouseButtons held, int x, int y)
{
    PrevMouseX = x;
    PrevMouseY = y;
    // On a press the button is among those held; on a release Qt no longer lists it, so this one
    // routine records a press and clears it on release.
    const bool pressing = Held(held, button);
    if (button == Qt::RightButton || button == Qt::MiddleButton) {
        RightDownX = pressing ? x : 0;
        RightDownY = pressing ? y : 0;
        RightPressed = pressing;
    } else if (!PanButton(held)) {
        RightDownX = RightDownY = 0;
        RightPressed = false;
    }
    if (button == Qt::LeftButton) {
        LeftDownX = pressing ? x : 0;
        LeftDownY = pressing ? y : 0;
        LeftPressed = pressing;
    } else if (!Held(held, Qt::LeftButton)) {
        LeftDownX = LeftDownY = 0;
        LeftPressed = false;
    }
    // The pressed object and part are the hover hit of the last move; later drag starts and drops
    // read these rather than the hot values, which keep changing.
    if (pressing) {
        m_mouse.SetPressedObject(m_mouse.HotObject());
        m_mouse.PressedPartValue = uint8_t(m_mouse.HotPart());
    }
}

void TCanvasInput::PressOnObject(Qt::KeyboardModifiers mods)
{
    TSceneObject *hot = m_mouse.HotObject();
    TContainerObject *top = m_scene.TopContainer();
    // A click on the shown container acts on that container only when it is the root; otherwise
    // the view's own parts, breadcrumbs and back, take the click.
    const bool notTheView = hot != top || top == m_scene.RootContainer();
    const int part = m_mouse.HotPart();
    TContainerObject *k = hot->AsContainer();
    if (notTheView) {
        if (part == mpCheckBox)
            ToggleCheckBox(hot);
        else if (part == mpBadge && k && !k->expanded)
            k->Expand();
        else if (part == mpCollapse && k && k->expanded)
            k->Collapse();
        else if (part == mpEnter && k)
            m_scene.EnterContainer(k);
    } else if (part == mpCaption && m_scene.HotBreadcrumb != -1) {
        // The crumb's number is read before GoToTop, and the crumb is then entered from the top
        // level; the root crumb stops at GoToTop.
        const int num = m_scene.BreadcrumbObject(m_scene.HotBreadcrumb);
        m_scene.GoToTop();
        TSceneObject *crumb = m_scene.Object(num);
        if (crumb && crumb != m_scene.RootContainer())
            m_scene.EnterContainer(crumb);
    } else if (part == mpBack) {
        m_scene.GoBack();
    }
    // The actions above can delete the hot object or move the hover; in that case the selection
    // step stops rather than use a stale pointer.
    if (m_scene.Resolve(m_scene.HandleOf(hot)) == nullptr || m_mouse.HotObject() != hot)
        return;
    if (notTheView && (part == mpBody || part == mpCaption)) {
        if (mods & Qt::ControlModifier)
            hot->SetSelected(!hot->Selected());
        else if (mods & Qt::ShiftModifier)
            m_scene.SelectRange(hot);
        else if (!hot->Selected()) {
            // A plain click on an object that is already selected keeps the group selected, so a
            // drag moves all of it; if no drag follows, MouseUp narrows the selection to this
            // object.
            m_scene.ClearSelection(false);
            hot->SetSelected(true);
        }
    }
}

void TCanvasInput::ToggleCheckBox(TSceneObject *o)
{
    // Only tasks carry a checkbox; any other object is ignored.
    auto *task = dynamic_cast<TEventTask *>(o);
    if (!task)
        return;
    // For a repeating task, the occurrence nearest the pointer's date is toggled rather than the
    // whole series.
    if (task->IsRepeating())
        task->ToggleOccurrenceDone(task->NearestOccurrence(PointerDate(MouseX)));
    else
        task->SetCompletedFlag(!task->eventCompleted);
    m_scene.FlushRefresh();
}

void TCanvasInput::MouseDown(Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers mods,
                             int x, int y)
{
    const bool left = button == Qt::LeftButton;
    // The header callback can claim a left press; nothing else then runs, not even PressValues.
    if (left && OnHeaderPress && OnHeaderPress(x, y))
        return;
    // A new left press drops any drag left over from before, so the scroll-bar test below can
    // start a new one.
    if (left)
        m_mouse.SetDragObject(nullptr);
    if (m_mouse.HotPart() == mpNotice && NoticeToDismiss)
        NoticeToDismiss->Dismiss();
    // A splitter press returns before PressValues, so its release is recognised by
    // SplitterDragging alone.
    if (m_layout.OnSplitter(x, y)) {
        m_layout.SplitterDragging = true;
        return;
    }
    if (left && m_mouse.HotObject() && !FieldPanning)
        PressOnObject(mods);
    TSceneObject *hot = m_mouse.HotObject();
    const int part = m_mouse.HotPart();
    // Parts from mpHScrollBefore to mpVThumb belong to a scroll bar; the container becomes the
    // drag object, so moves scroll it instead of starting a move drag.
    if (left && m_layout.InFieldPane(x, y) && !FieldPanning && hot && !m_mouse.DragObject() &&
        part >= mpHScrollBefore && part <= mpVThumb) {
        if (TContainerObject *k = hot->AsContainer()) {
            m_mouse.SetDragObject(k);
            k->StartScrollDrag();
        }
    }
    // Runs after the object actions, so the pressed object is whatever is hot once they finish.
    PressValues(button, held, x, y);
    if (m_repaint)
        m_repaint();
}

// ---------------------------------------------------------------- move

void TCanvasInput::RunBand(Qt::KeyboardModifiers mods, int x, int y)
{
    const TFieldHitContext c = Ctx(x, y);
    // Shift unselects the previous band rectangle and selects the new one, so shrinking the band
    // drops objects again. Ctrl toggles the old rectangle back and the new one over, so objects
    // the band leaves return to their earlier state. With no modifier, the band alone makes up the
    // selection.
    if (mods & Qt::ShiftModifier) {
        SelectInBand(c, RubberStartX, RubberStartY, PrevMouseX, PrevMouseY, bmUnselect);
        SelectInBand(c, RubberStartX, RubberStartY, x, y, bmSelect);
    } else if (mods & Qt::ControlModifier) {
        SelectInBand(c, RubberStartX, RubberStartY, PrevMouseX, PrevMouseY, bmToggle);
        SelectInBand(c, RubberStartX, RubberStartY, x, y, bmToggle);
    } else {
        m_scene.ClearSelection(true);
        SelectInBand(c, RubberStartX, RubberStartY, x, y, bmSelect);
    }
}

void TCanvasInput::Pan(bool field, Qt::MouseButtons held, int x, int y)
{
    if (!PanButton(held))
        return;
    // The flag of the pane the pan runs in is set and read through this reference.
    bool &panning = field ? FieldPanning : TimelinePanning;
    const bool startedHere =
        field ? m_layout.InFieldPane(RightDownX, RightDownY) : m_layout.InTimelinePane(RightDownX, RightDownY);
    // A pan starts only when the right or middle press fell in this pane and the pointer has since
    // moved kPanThreshold. The down point then moves to the current spot, and MouseMove keeps
    // routing moves by that point.
    if (!Panning() && RightPressed && startedHere && MovedBy(x, y, RightDownX, RightDownY, kPanThreshold)) {
        panning = true;
        RightDownX = x;
        RightDownY = y;
        if (OnPanning)
            OnPanning(true);
    }
    // PrevMouse at (0, 0) marks the first move after a cursor wrap; that move scrolls nothing.
    if (!panning || (PrevMouseX == 0 && PrevMouseY == 0))
        return;
    if (field) {
        const double z = m_scene.Scale > 0 ? m_scene.Scale : 1;
        // Pixel moves are divided by the zoom to become scene units: at zoom 2, dragging 10 pixels
        // left adds 5 to the target scroll, with the sign set by ScrollInvert.
        m_scene.TargetScrollX += (PrevMouseX - x) / z * ScrollInvert;
        m_scene.TargetScrollY += (PrevMouseY - y) / z * ScrollInvert;
        m_scene.Hooks().project->SetViewModified();
    } else {
        m_timeline.ScrollByPixels(-ScrollInvert * (x - PrevMouseX));
    }
    // When the cursor reaches the edge of the allowed area it is put on the far side, so a pan can
    // continue without the cursor stopping; m_cursorWrapped tells MouseMove to ignore the jump.
    if (PanWrapBounds && CursorPos && SetCursorPos)
        if (const std::optional<QPoint> to = WrapPoint(CursorPos(), PanWrapBounds())) {
            SetCursorPos(*to);
            m_cursorWrapped = true;
        }
}

// QRect's right and bottom are the last pixels inside it. A point on or within one pixel of the
// right edge moves to three pixels inside the left edge, and the reverse; vertically, the top edge
// itself triggers the jump. With bounds (0, 0) to (99, 99), (98, 50) becomes (3, 50). An unchanged
// point gives no result.
std::optional<QPoint> TCanvasInput::WrapPoint(QPoint p, const QRect &b)
{
    // Too small a room would bounce the cursor from edge to edge.
    if (b.right() - b.left() < 8 || b.bottom() - b.top() < 8)
        return std::nullopt;
    QPoint to = p;
    if (p.x() >= b.right() - 1)
        to.setX(b.left() + 3);
    else if (p.x() <= b.left() + 1)
        to.setX(b.right() - 3);
    if (p.y() >= b.bottom() - 1)
        to.setY(b.top() + 3);
    else if (p.y() <= b.top())
        to.setY(b.bottom() - 3);
    return to == p ? std::nullopt : std::optional<QPoint>(to);
}

void TCanvasInput::MoveOverField(Qt::MouseButtons held, Qt::KeyboardModifiers mods, int x, int y)
{
    const bool left = Held(held, Qt::LeftButton);
    TContainerObject *top = m_scene.TopContainer();
    TSceneObject *pressed = m_mouse.PressedObject();
    const bool moved = MovedBy(x, y, LeftDownX, LeftDownY, kDragThreshold);
    // A move drag starts once the left press has moved kDragThreshold from where it went down; the
    // view container and the root cannot be dragged.
    if (left && !FieldPanning && !m_mouse.DragObject() && pressed && pressed != top &&
        pressed != m_scene.RootContainer() && LeftPressed && moved) {
        const uint8_t part = m_mouse.PressedPartValue;
        if (part == mpBody || part == mpCaption) {
            // Dragging by the caption clears the selection, so the drop moves this object alone
            // rather than the group.
            if (part == mpCaption)
                m_scene.ClearSelection(false);
            const QPointF at = ObjectPanelPos(pressed);
            // The offset is the grab point inside the object; keeping it means the drop places the
            // object's corner, not the pointer, on the target cell.
            m_mouse.DragOffsetX = LeftDownX - int(Nearest(at.x()));
            m_mouse.DragOffsetY = LeftDownY - int(Nearest(at.y()));
            m_mouse.SetDragObject(pressed);
            m_mouse.SetDragMode(dmMove);
        } else if (part == mpResize) {
            m_mouse.SetDragObject(pressed);
            m_mouse.SetDragMode(dmResize);
        }
    } else if (left && !FieldPanning && !RubberBand && !m_mouse.DragObject() && !pressed && LeftPressed &&
               moved && top) {
        RubberBand = true;
        const double z = m_scene.Scale > 0 ? m_scene.Scale : 1;
        // The band start is stored in cell units of the top container and includes that
        // container's scroll.
        RubberStartX = (top->scrollX + LeftDownX / z - m_layout.FieldLeft) / m_scene.GridX;
        RubberStartY = (top->scrollY + LeftDownY / z - m_layout.FieldTop) / m_scene.GridY;
        if (!(mods & (Qt::ShiftModifier | Qt::ControlModifier)))
            m_scene.ClearSelection(true);
        // The band selects from its first step on.
        RunBand(mods, x, y);
    }
    Pan(true, held, x, y);
    // Hover hits are frozen during a drag or band, so the dragged object stays hot.
    if (!m_mouse.DragObject() && !RubberBand)
        ApplyFieldHit(m_mouse, HitTestField(Ctx(x, y), Notice));
    if (top && m_scene.GridX > 0 && m_scene.GridY > 0) {
        const double z = m_scene.Scale > 0 ? m_scene.Scale : 1;
        const QPointF origin = DrawnChildrenOrigin(Ctx(x, y), top);
        PrevHoverCellX = HoverCellX;
        PrevHoverCellY = HoverCellY;
        // Uses floor rather than truncation, so a pointer left of or above the origin gives cell
        // -1, not 0. With x 100, zoom 2, origin 10 and grid 16: (50 - 10) / 16 = 2.5, which gives
        // cell 2.
        HoverCellX = int(std::floor((x / z - origin.x()) / m_scene.GridX));
        HoverCellY = int(std::floor((y / z - origin.y()) / m_scene.GridY));
    }
    Cursor(m_mouse.HotObject() && m_mouse.HotPart() == mpResize ? TCanvasCursor::SizeDiagonal
                                                                  : TCanvasCursor::Default);
}

void TCanvasInput::MoveOverTimeline(Qt::MouseButtons held, int x, int y)
{
    // With the timeline shown alone the notice box sits on it.
    if (!Panning() && !m_mouse.DragObject() && OnNoticeBox(m_layout, Notice, x, y)) {
        m_mouse.SetHotObject(nullptr);
        m_mouse.SetHotPart(mpNotice);
        m_mouse.HotEvent.Clear();
        Cursor(TCanvasCursor::Default);
        return;
    }
    TSceneObject *pressed = m_mouse.PressedObject();
    if (Held(held, Qt::LeftButton) && !TimelinePanning && !m_mouse.DragObject() && pressed && LeftPressed &&
        MovedBy(x, y, LeftDownX, LeftDownY, kDragThreshold)) {
        const uint8_t part = m_mouse.PressedPartValue;
        // Only the bar body, its end and its grip start a drag; other parts leave the press as it
        // is.
        const uint8_t mode = part == mpBar ? dmBarMove : part == mpBarEnd ? dmBarEnd : part == mpBarGrip ? dmBarGrip : dmNone;
        if (mode != dmNone) {
            // The hot occurrence as the list holds it now: the list may have
            // been rebuilt since the pointer last moved over it.
            const TEvent *hot = m_mouse.HotEvent.In(m_events.WindowList());
            // The occurrence is copied only when it belongs to the pressed object; otherwise the
            // drop runs without it, and DropBar leaves events unchanged.
            m_hasDragEvent = hot && hot->Obj == pressed;
            if (m_hasDragEvent)
                m_dragEvent = *hot;
            const bool person = dynamic_cast<TPersonObject *>(pressed) != nullptr;
            // The horizontal grab offset is kept for events and for a person's grip drag; a
            // person's bar moved by its body drops at the pointer's own date.
            m_mouse.DragOffsetX = m_hasDragEvent && (!person || mode == dmBarGrip) ? LeftDownX - m_dragEvent.BarLeft : 0;
            m_mouse.DragOffsetY = m_hasDragEvent ? LeftDownY - m_dragEvent.BarTop : 0;
            if (m_hasDragEvent)
                m_mouse.DragEvent = m_mouse.HotEvent;
            else
                m_mouse.DragEvent.Clear();
            m_mouse.SetDragObject(pressed);
            m_mouse.SetDragMode(mode);
        }
    }
    Pan(false, held, x, y);
    // Timeline hits freeze during a drag, as they do on the field.
    if (!m_mouse.DragObject())
        HitTestTimeline(m_mouse, m_events, TimelineGeometry, y, x);
    const int part = m_mouse.HotPart();
    Cursor(part == mpBarEnd ? TCanvasCursor::SizeHorizontal
                            : part == mpBarGrip ? TCanvasCursor::SizeVertical : TCanvasCursor::Default);
}

void TCanvasInput::MouseMove(Qt::MouseButtons held, Qt::KeyboardModifiers mods, int x, int y)
{
    ReadSettings();
    MouseX = x;
    MouseY = y;
    // A pan stays with the pane it started in.
    const int px = Panning() ? RightDownX : x, py = Panning() ? RightDownY : y;
    const bool left = Held(held, Qt::LeftButton);
    TSceneObject *drag = m_mouse.DragObject();
    // Dragging a scroll thumb passes the whole distance from the press point, not the step since
    // the last move.
    if (left && !Panning() && !m_layout.SplitterDragging && m_mouse.PressedObject() && drag && drag->IsContainer()) {
        TContainerObject *k = drag->AsContainer();
        const bool isTop = k == m_scene.TopContainer();
        if (m_mouse.PressedPartValue == mpHThumb)
            k->ScrollHorz(MouseX - LeftDownX, isTop);
        else if (m_mouse.PressedPartValue == mpVThumb)
            k->ScrollVert(MouseY - LeftDownY, isTop);
    }
    if (RubberBand && left)
        RunBand(mods, x, y);
    // While the splitter is being dragged, every move goes to it, whatever pane the pointer is
    // over.
    if (m_layout.SplitterDragging) {
        if (m_layout.Mode == TSceneLayout::ModeSideBySide)
            m_layout.DragSplitterX(MouseX);
        else
            m_layout.DragSplitterY(MouseY);
        Cursor(m_layout.Mode == TSceneLayout::ModeSideBySide ? TCanvasCursor::SplitH : TCanvasCursor::SplitV);
    } else if (m_layout.InFieldPane(px, py)) {
        MoveOverField(held, mods, x, y);
    } else if (m_layout.InTimelinePane(px, py)) {
        MoveOverTimeline(held, x, y);
    } else if (m_layout.OnSplitter(x, y)) {
        Cursor(m_layout.Mode == TSceneLayout::ModeSideBySide ? TCanvasCursor::SplitH : TCanvasCursor::SplitV);
    } else {
        Cursor(TCanvasCursor::Default);
    }
    // After a wrap the next move starts afresh where the cursor landed, so
    // the jump itself scrolls nothing.
    PrevMouseX = m_cursorWrapped ? 0 : x;
    PrevMouseY = m_cursorWrapped ? 0 : y;
    // The wrap flag lasts for one move only.
    m_cursorWrapped = false;
    // Plain hovering repaints here only over the breadcrumbs.
    const bool busy = Panning() || RubberBand || m_mouse.DragObject();
    const bool onBreadcrumbs = m_mouse.HotObject() && m_mouse.HotObject() == m_scene.TopContainer() &&
                               m_mouse.HotPart() == mpCaption;
    if ((busy || onBreadcrumbs) && m_repaint)
        m_repaint();
}

// ---------------------------------------------------------------- release and drop

void TCanvasInput::MouseUp(Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers mods,
                           int x, int y)
{
    // The splitter press skipped PressValues, and so does its release.
    if (m_layout.SplitterDragging) {
        m_layout.SplitterDragging = false;
        return;
    }
    const bool left = button == Qt::LeftButton;
    TSceneObject *hot = m_mouse.HotObject();
    // A click with no drag, pan or band completes the selection here.
    if (left && !Panning() && !RubberBand && !m_mouse.DragObject() && m_layout.InFieldPane(x, y)) {
        TContainerObject *k = m_mouse.HotContainer();
        // On empty space, Ctrl flips the container's selection. A plain click makes the view or
        // root current and selects any other container. Shift does nothing.
        if (!hot && k && !(mods & Qt::ShiftModifier)) {
            if (mods & Qt::ControlModifier) {
                k->SetSelected(!k->Selected());
            } else {
                m_scene.ClearSelection(false);
                if (k == m_scene.TopContainer() || k == m_scene.RootContainer())
                    m_scene.SetCurrentContainer(k);
                else
                    k->SetSelected(true);
            }
        } else if (hot && (m_mouse.HotPart() == mpBody || m_mouse.HotPart() == mpCaption) &&
                   !(mods & (Qt::ShiftModifier | Qt::ControlModifier))) {
            // Completes the click that PressOnObject left open: an object that was already
            // selected now becomes the only one selected.
            m_scene.ClearSelection(false);
            hot->SetSelected(true);
        }
    }
    // When OnPopupMenu is set it takes every right click; the popup context is set up only when it
    // is not.
    if (button == Qt::RightButton && !Panning() && !m_mouse.DragObject() && OnPopupMenu) {
        OnPopupMenu(x, y);
    } else if (button == Qt::RightButton && !Panning() && !m_mouse.DragObject()) {
        const bool timeline = m_layout.InTimelinePane(x, y);
        const uint8_t source = timeline ? TPopupSource::TimelineObject
                               : hot    ? TPopupSource::SceneObject
                                        : TPopupSource::SceneEmpty;
        // The menu gets coordinates relative to the pane that was clicked.
        const int paneX = x - (timeline ? m_layout.TimelineLeft : m_layout.FieldLeft);
        const int paneY = y - (timeline ? m_layout.TimelineTop : m_layout.FieldTop);
        m_commands.SetPopupContext(source, hot, paneX, paneY);
        if (OnContextMenu)
            OnContextMenu(x, y);
    }
    // The pan ends after the menu checks, so a right release that ends a pan opens no menu,
    // because Panning() was still true above.
    if ((button == Qt::RightButton || button == Qt::MiddleButton) && Panning()) {
        FieldPanning = TimelinePanning = false;
        if (OnPanning)
            OnPanning(false);
    }
    if (left && RubberBand) {
        RubberBand = false;
        RubberStartX = RubberStartY = -1;
    }
    if (left && m_mouse.DragObject()) {
        // The handle is taken before Drop, which may delete or replace the object; the refresh
        // runs only if the handle still resolves.
        const ObjectHandle h = m_scene.HandleOf(m_mouse.DragObject());
        Drop();
        if (m_scene.Resolve(h))
            m_scene.FlushRefresh();
    }
    if (left) {
        m_mouse.SetDragObject(nullptr);
        m_mouse.SetDragMode(dmNone);
        m_mouse.DragEvent.Clear();
        m_hasDragEvent = false;
    }
    // The button is no longer held, so this call clears its pressed record.
    PressValues(button, held, x, y);
    if (m_repaint)
        m_repaint();
}

// True when the top container is one of the objects or lies inside one of them; null entries and a
// missing top give false.
bool TCanvasInput::WouldNestInItself(const std::vector<TSceneObject *> &objects) const
{
    const TContainerObject *target = m_scene.TopContainer();
    return std::any_of(objects.begin(), objects.end(), [&](const TSceneObject *o) {
        return o && target && TScene::IsSelfOrDescendant(target, o);
    });
}

void TCanvasInput::DropOnField(TSceneObject *o)
{
    TContainerObject *top = m_scene.TopContainer();
    if (!top || m_scene.GridX <= 0 || m_scene.GridY <= 0)
        return;
    // The dragged object is added to the selection so the nesting check covers it too.
    std::vector<TSceneObject *> moving = m_scene.SelectedObjects();
    moving.push_back(o);
    // A container moved into its own descendant would leave the rest of the
    // selection moved and itself not: the drop is refused as a whole.
    if (WouldNestInItself(moving))
        return;
    const double z = m_scene.Scale > 0 ? m_scene.Scale : 1;
    const QPointF origin = DrawnChildrenOrigin(Ctx(MouseX, MouseY), top);
    // Takes the pointer minus the grab offset, removes the zoom, subtracts the children origin and
    // converts to cells: MouseX 200, offset 20, zoom 2, origin 10 and grid 16 give (100 - 10) / 16
    // = 5.625, which rounds to 6. Negative results clamp to 0.
    const double col = Nearest(((MouseX - m_mouse.DragOffsetX) / z - origin.x()) / m_scene.GridX);
    const double row = Nearest(((MouseY - m_mouse.DragOffsetY) / z - origin.y()) / m_scene.GridY);
    m_scene.MoveSelection(o, std::max(0.0, col), std::max(0.0, row));
}

void TCanvasInput::DropOnTimeline(TSceneObject *o)
{
    if (auto *e = dynamic_cast<TEventObject *>(o)) {
        // The start goes to the pointer's date, snapped to whole days for holidays and flags; rows
        // below 0 clamp to 0.
        e->SetStart(SnapModeOf(e), PointerDate(MouseX));
        e->SetTimelineY(std::max(0, PointerRow(MouseY)));
    } else if (auto *p = dynamic_cast<TPersonObject *>(o)) {
        // A drop from the field offers no row-only choice.
        DropPerson(p, false, PointerDate(MouseX), PointerRow(MouseY));
    }
}

void TCanvasInput::DropPerson(TPersonObject *p, bool lifeLine, double date, int row)
{
    enum { Task, Meeting, Call, Birthday, Death, RowOnly };
    const bool individuality = dynamic_cast<TIndividuality *>(p) != nullptr;
    // Individualities are offered Task, Birthday and Death; other persons are offered Task,
    // Meeting, Call and Birthday. RowOnly is added when a bar was dragged.
    QList<int> rows = individuality ? QList<int>{Task, Birthday, Death} : QList<int>{Task, Meeting, Call, Birthday};
    if (lifeLine)
        rows << RowOnly;
    // Without AskDropChoice, or when the answer is not one of the offered choices, nothing
    // changes.
    const int choice = AskDropChoice ? AskDropChoice(rows) : -1;
    if (!rows.contains(choice))
        return;
    row = std::max(0, row);
    const double pointer = PointerDate(MouseX);
    switch (choice) {
    case Task:
    case Meeting:
    case Call: {
        TCreateArgs a;
        a.parent = p;
        a.mode = TPlaceMode::ExactCell;
        a.x = a.y = -1;
        a.name = choice == Task ? Texts().LNG_NewTaskNick
                 : choice == Meeting ? Texts().LNG_NewMeetingNick
                                     : Texts().LNG_NewCallNick;
        const int type = choice == Task ? TEventTask::Board : choice == Meeting ? TEventTask::Meeting : TEventTask::Call;
        // The new task is a child of the person; AddObject returns null when the task was not
        // added, and then nothing more is done.
        auto *t = static_cast<TEventTask *>(m_scene.AddObject(std::make_unique<TEventTask>(m_scene, type), a));
        if (!t)
            return;
        // The task starts at the passed date, snapped by scale; birthday and death below use the
        // pointer's date instead.
        t->SetStartRaw(m_timeline.SnapDate(kSnapByScale, date));
        t->SetTimelineY(row);
        t->Changed(TChangeKind::Modified);
        t->Blink(60);
        break;
    }
    case Birthday:
        p->SetBirthDate(kSnapByScale, pointer);
        p->SetTimelineY(row);
        break;
    case Death:
        // Death is offered only to individualities; the cast limits the date change to them, while
        // the row is set in either case.
        if (auto *i = dynamic_cast<TIndividuality *>(p))
            i->SetDeathDate(kSnapByScale, pointer);
        p->SetTimelineY(row);
        break;
    case RowOnly:
        p->SetTimelineY(row);
        break;
    }
}

void TCanvasInput::DropBar(TSceneObject *o)
{
    if (!m_layout.InTimelinePane(MouseX, MouseY))
        return;
    // Date and row come from the bar's grabbed corner, not the pointer. The row has no extra minus
    // one as in PointerRow: with top 0, row height 20, MouseY 90 and offset 7, (90 - 7 - 23) / 20
    // = 3.
    const double date = PointerDate(MouseX - m_mouse.DragOffsetX);
    const int row = int(Nearest(double(MouseY - m_mouse.DragOffsetY - m_layout.TimelineTop - kTimelineRowsTop) /
                                TimelineRowHeight()));
    if (auto *p = dynamic_cast<TPersonObject *>(o)) {
        // For a person, an occurrence of kind 3 is not moved; any other press offers the drop
        // choice with RowOnly.
        if (!m_hasDragEvent || m_dragEvent.Kind != 3)
            DropPerson(p, true, date, row);
        return;
    }
    auto *e = dynamic_cast<TEventObject *>(o);
    if (!e || !m_hasDragEvent)
        return;
    // Kind 0 moves the event's start. Kind 1 moves a repeated series by the distance from the
    // dragged occurrence. Other kinds change nothing, not even the row.
    if (m_dragEvent.Kind == 0) {
        e->SetStart(SnapModeOf(e), date);
    } else if (m_dragEvent.Kind == 1) {
        auto *r = dynamic_cast<TRepeatedEvent *>(e);
        if (!r)
            return;
        // Moving a series shifts every occurrence, so a task's done marks are cleared, and only
        // after a yes; a no, or no AskYesNo at all, leaves the task untouched.
        if (auto *task = dynamic_cast<TEventTask *>(r); task && !task->CompletedList.IsEmpty()) {
            if (!AskYesNo || !AskYesNo(Texts().LNG_Action_MoveTask, QString()))
                return;
            task->CompletedList.SetEntries({});
        }
        r->MoveToDate(SnapModeOf(r), date, m_dragEvent.Date);
    } else {
        return; // a birthday stays where the person's date puts it
    }
    e->SetTimelineY(std::max(0, row));
}

void TCanvasInput::DropBarEnd(TSceneObject *o)
{
    auto *e = dynamic_cast<TEventObject *>(o);
    if (!e)
        return;
    const double pointer = PointerDate(MouseX);
    if (m_hasDragEvent && m_dragEvent.Kind == 1 && dynamic_cast<TRepeatedEvent *>(e)) {
        // The length is taken from the dragged occurrence.
        using namespace TimelineDays;
        // The new end is the series start plus the pointer's distance from the dragged occurrence:
        // an occurrence at linear day 100, a pointer at 103 and a start at 40 give an end at 43.
        const double length = ToLinear(pointer) - ToLinear(m_dragEvent.Date);
        e->SetEnd(SnapModeOf(e), FromLinear(ToLinear(e->StartDate) + length));
    } else {
        e->SetEnd(SnapModeOf(e), pointer);
    }
}

void TCanvasInput::Drop()
{
    TSceneObject *o = m_mouse.DragObject();
    const double z = m_scene.Scale > 0 ? m_scene.Scale : 1;
    switch (m_mouse.DragMode()) {
    case dmMove:
        if (m_layout.InFieldPane(MouseX, MouseY))
            DropOnField(o);
        else if (m_layout.InTimelinePane(MouseX, MouseY))
            DropOnTimeline(o);
        break;
    case dmResize:
        // The size in cells is the pointer plus 10 pixels, with the zoom removed, divided by the
        // grid: MouseX 310, FieldLeft 0, zoom 2 and grid 16 give 320 / 2 / 16 = 10. Only expanded
        // containers resize.
        if (TContainerObject *k = o->AsContainer(); k && k->expanded && m_scene.GridX > 0 && m_scene.GridY > 0)
            k->Resize((MouseX + 10 - m_layout.FieldLeft) / z / m_scene.GridX,
                      (MouseY + 10 - m_layout.FieldTop) / z / m_scene.GridY);
        break;
    case dmBarMove:
        DropBar(o);
        break;
    case dmBarEnd:
        DropBarEnd(o);
        break;
    case dmBarGrip:
        // A grip drag changes only the row, taken from the bar's grabbed top.
        if (dynamic_cast<TEventObject *>(o) || dynamic_cast<TPersonObject *>(o))
            o->SetTimelineY(std::max(
                0, int(Nearest(double(MouseY - m_layout.TimelineTop - m_mouse.DragOffsetY - kTimelineRowsTop) /
                               TimelineRowHeight()))));
        break;
    default:
        break;
    }
}

bool TCanvasInput::DropObjects(const std::vector<TSceneObject *> &objects, int x, int y)
{
    TContainerObject *top = m_scene.TopContainer();
    // Returns false with nothing changed when the list is empty, there is no view or grid, or the
    // drop would nest a container in itself.
    if (objects.empty() || !top || m_scene.GridX <= 0 || m_scene.GridY <= 0 || WouldNestInItself(objects))
        return false;
    const double z = m_scene.Scale > 0 ? m_scene.Scale : 1;
    const QPointF origin = DrawnChildrenOrigin(Ctx(x, y), top);
    // Unlike a drag drop, there is no grab offset, and the cell is floored, not rounded.
    const int col = std::max(0, int(std::floor((x / z - origin.x()) / m_scene.GridX)));
    const int row = std::max(0, int(std::floor((y / z - origin.y()) / m_scene.GridY)));
    // Handles are taken first because moving one object can change or remove others; each is
    // resolved again before use.
    std::vector<ObjectHandle> handles;
    for (TSceneObject *o : objects)
        handles.push_back(m_scene.HandleOf(o));
    BatchUpdate batch(m_scene);
    TSceneObject *first = m_scene.Resolve(handles.front());
    // The first object finds the nearest free cell, and the rest go exactly onto the cell it
    // landed on; if the first cannot move, the drop fails.
    if (!first || !first->Move(TPlaceMode::NearestCell, top, col, row))
        return false;
    for (size_t i = 1; i < handles.size(); ++i)
        if (TSceneObject *o = m_scene.Resolve(handles[i]))
            o->Move(TPlaceMode::ExactCell, top, first->x1(), first->y1());
    if (m_repaint)
        m_repaint();
    return true;
}

bool TCanvasInput::DropObjectsOnTimeline(const std::vector<TSceneObject *> &objects, int x, int y)
{
    // DropOnTimeline reads the pointer from MouseX and MouseY, so they are set first.
    MouseX = x;
    MouseY = y;
    std::vector<ObjectHandle> handles;
    for (TSceneObject *o : objects)
        handles.push_back(m_scene.HandleOf(o));
    bool any = false;
    for (const ObjectHandle &h : handles) {
        TSceneObject *o = m_scene.Resolve(h);
        // Events always drop; a person drops only when dropped alone, so one drop asks at most one
        // question.
        if (dynamic_cast<TEventObject *>(o) || (handles.size() == 1 && dynamic_cast<TPersonObject *>(o))) {
            DropOnTimeline(o);
            any = true;
        }
    }
    if (any)
        m_scene.FlushRefresh();
    if (m_repaint)
        m_repaint();
    return any;
}

// ---------------------------------------------------------------- double click, wheel, keys

void TCanvasInput::DoubleClick(int, int)
{
    TSceneObject *hot = m_mouse.HotObject();
    if (!hot) {
        // Double-clicking empty space opens the details of the container under it, except for the
        // root.
        TContainerObject *k = m_mouse.HotContainer();
        if (k && k != m_scene.RootContainer())
            k->ShowDetails(false);
        return;
    }
    switch (m_mouse.HotPart()) {
    case mpBody:
        // Only folders toggle expansion on a body double-click; other containers open their
        // details unless they are links.
        if (TContainerObject *k = hot->AsContainer(); k && hot->Kind() == TObjectKind::Folder) {
            if (k->expanded)
                k->Collapse();
            else
                k->Expand();
        } else if (auto *link = dynamic_cast<TLinkObject *>(hot)) {
            // When OpenLink is set, it replaces the link's own Open.
            if (OpenLink)
                OpenLink(*link);
            else
                link->Open();
        } else {
            hot->ShowDetails(false);
        }
        break;
    case mpBar:
        hot->ShowDetails(false);
        break;
    case mpCaption:
        // On the view's caption a double-click goes back; on another container's caption it enters
        // that container.
        if (hot == m_scene.TopContainer())
            m_scene.GoBack();
        else if (hot->IsContainer())
            m_scene.EnterContainer(hot);
        break;
    default:
        break;
    }
    // The hot object is cleared so the next move runs a fresh hit test after the view may have
    // changed.
    m_mouse.SetHotObject(nullptr);
}

bool TCanvasInput::Wheel(int delta, int x, int y)
{
    // Negative coordinates mean the wheel is outside the panel, and the event is not taken.
    if (x < 0 || y < 0)
        return false;
    // One notch is 120 units; smaller deltas round to 0 and do nothing, yet still count as
    // handled. The pane is chosen by the last move's position, not by x and y.
    const int n = delta / 120;
    if (n != 0 && m_layout.InFieldPane(MouseX, MouseY)) {
        // Zoom steps add linearly to the target scale; the zoom box gets a percentage rounded to
        // the nearest 5: 1.23 gives 25 * 5 = 125.
        m_scene.SetTargetScale(n * m_scene.ZoomStep + m_scene.TargetScale);
        if (OnZoomBox)
            OnZoomBox(int(Nearest(m_scene.TargetScale * 20)) * 5);
    } else if (n != 0 && m_layout.InTimelinePane(MouseX, MouseY)) {
        // Each notch zooms by the same factor: two notches are its square.
        const double factor = std::pow(kTimelineZoomPerNotch, std::abs(n));
        const double size = m_timeline.TargetDaySize();
        m_timeline.ZoomToDaySize(n > 0 ? size * factor : size / factor);
    }
    return true;
}

void TCanvasInput::DeleteSelection(bool permanent)
{
    // Table order; an object inside another selected one goes with it.
    std::vector<TSceneObject *> selected;
    // Objects are numbered from 1 to MaxObjNum inclusive; unused numbers give null.
    for (int i = 1; i <= m_scene.MaxObjNum(); ++i)
        if (TSceneObject *o = m_scene.Object(i); o && o->Selected())
            selected.push_back(o);
    std::vector<ObjectHandle> targets;
    for (TSceneObject *o : selected) {
        // An object inside another selected object is skipped, since deleting the outer object
        // takes it along.
        const bool inside = std::any_of(selected.begin(), selected.end(), [&](TSceneObject *other) {
            return other != o && TScene::IsSelfOrDescendant(o, other);
        });
        if (!inside)
            targets.push_back(m_scene.HandleOf(o));
    }
    // Each handle is resolved just before its deletion, so an object that an earlier deletion
    // already removed is skipped.
    BatchUpdate batch(m_scene);
    for (const ObjectHandle &h : targets)
        if (TSceneObject *o = m_scene.Resolve(h))
            o->Delete(permanent);
}

bool TCanvasInput::KeyDown(int key, Qt::KeyboardModifiers mods, bool autoRepeat)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter opens the properties of the one object selected.
        const std::vector<TSceneObject *> selected = m_scene.SelectedObjects();
        // Returns false, leaving the key to others, when the key is repeating or when zero or
        // several objects are selected.
        if (autoRepeat || selected.size() != 1)
            return false;
        selected.front()->ShowDetails(false);
        return true;
    }
    if (key != Qt::Key_Delete)
        return false;
    // Delete is always consumed, but a held key or an empty selection does nothing.
    if (autoRepeat || m_scene.SelectionEmpty())
        return true;
    const bool permanent = mods & Qt::ShiftModifier;
    const QString text =
        permanent ? Texts().LNG_Action_PermamentlyDeleteObjects : Texts().LNG_Action_DeleteSelectedObjects;
    // Without AskYesNo, nothing is deleted.
    if (AskYesNo && AskYesNo(text, QCoreApplication::translate("TCanvasInput", "Confirmation")))
        DeleteSelection(permanent);
    // The mouse pointers are cleared whether or not the deletion went ahead, so none of them can
    // point at a removed object.
    m_mouse.SetHotObject(nullptr);
    m_mouse.SetDragObject(nullptr);
    m_mouse.SetPressedObject(nullptr);
    if (m_repaint)
        m_repaint();
    return true;
}
