#pragma once
#include "view/canvas/HitTest.h"
#include "view/timeline/TimelineEvents.h"

#include <QList>
#include <QString>
#include <Qt>
#include <QRect>
#include <functional>
#include <optional>
#include <vector>

class TScene;
class TLinkObject;
class TSceneLayout;
class TMouseVars;
class TTimeline;
class TTimelineEvents;
class TObjectCommands;
class TNoticeBox;
class TSceneObject;
class TPersonObject;
struct TSettingValues;

// The pointer shapes the canvas asks for.
enum class TCanvasCursor : uint8_t { Default, SizeDiagonal, SizeHorizontal, SizeVertical, SplitH, SplitV };

// The pointer and key input of the render panel: selection, moves, bands,
// pans, container resize and scroll, bar drags on the timeline, wheel zoom and
// Delete. The handlers take plain values (panel pixels, buttons, modifiers), so
// they run without a widget; the panel forwards its events here. Everything is
// changed through the scene's, the objects' and the timeline's own operations.
class TCanvasInput {
public:
    TCanvasInput(TScene &scene, TSceneLayout &layout, TMouseVars &mouse, TTimeline &timeline,
                 TTimelineEvents &events, TObjectCommands &commands,
                 std::function<void()> requestRepaint);

    // `button` is the button that changed, `held` the buttons held after the change.
    void MouseDown(Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers mods, int x,
                   int y);
    void MouseMove(Qt::MouseButtons held, Qt::KeyboardModifiers mods, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers mods, int x,
                 int y);
    void DoubleClick(int x, int y);
    // The wheel at the last pointer position; delta in 120ths of a notch.
    // Returns whether the wheel was taken (always, inside the panel).
    bool Wheel(int delta, int x, int y);
    // Returns whether the key was taken. Auto-repeats never delete.
    bool KeyDown(int key, Qt::KeyboardModifiers mods, bool autoRepeat);

    // Cells of the displayed container a drop of object-tree nodes lands on:
    // the first at the cell under (x, y) or the nearest free one, the others
    // around it. Refused as a whole when the displayed container lies inside
    // one of them.
    bool DropObjects(const std::vector<TSceneObject *> &objects, int x, int y);
    // The same nodes dropped on the timeline: every event takes the date and
    // row under (x, y); a person dropped alone asks what to make of it.
    bool DropObjectsOnTimeline(const std::vector<TSceneObject *> &objects, int x, int y);

    // ---- what the window around supplies; every one may stay unset
    // A right click that did not pan: the pop-up context is set, the menu opens.
    std::function<void(int x, int y)> OnContextMenu;
    // When set, takes such a right click instead: it decides which pop-up
    // opens, sets the pop-up context and opens it (OnContextMenu is not called).
    std::function<void(int x, int y)> OnPopupMenu;
    // Yes/No question; unset answers No.
    std::function<bool(const QString &text, const QString &caption)> AskYesNo;
    // A double click on a link's body; empty: the link opens its target itself.
    std::function<void(TLinkObject &)> OpenLink;
    // What to make of a person dropped on the timeline: the rows offered (0
    // task, 1 meeting, 2 call, 3 set birthday, 4 set death date, 5 set row
    // only); returns the chosen row, or -1 when cancelled. Unset cancels.
    std::function<int(const QList<int> &rows)> AskDropChoice;
    // Pointer capture and hiding while panning.
    std::function<void(bool panning)> OnPanning;
    // While panning, the cursor (screen coordinates) wraps at the edges of
    // PanWrapBounds to the other side, so the pan goes on; unset: no wrap.
    std::function<QRect()> PanWrapBounds;
    std::function<QPoint()> CursorPos;
    std::function<void(QPoint)> SetCursorPos;
    // Where a cursor at p jumps to inside the bounds; nullopt: it stays.
    static std::optional<QPoint> WrapPoint(QPoint p, const QRect &bounds);
    std::function<void(TCanvasCursor)> OnCursor;
    // A left press on the header strips' buttons: true when a button took it.
    std::function<bool(int x, int y)> OnHeaderPress;
    // The zoom box shows the field's target zoom in percent.
    std::function<void(int percent)> OnZoomBox;
    const TNoticeBox *Notice = nullptr;
    TNoticeBox *NoticeToDismiss = nullptr;
    TTimelineHitGeometry TimelineGeometry;
    int ScrollInvert = 1;
    // When set, ScrollInvert and the timeline row height are read from here.
    const TSettingValues *Settings = nullptr;

    // ---- the pointer variables
    int MouseX = 0, MouseY = 0, PrevMouseX = 0, PrevMouseY = 0;
    int LeftDownX = 0, LeftDownY = 0, RightDownX = 0, RightDownY = 0;
    bool LeftPressed = false, RightPressed = false;
    bool FieldPanning = false, TimelinePanning = false, RubberBand = false;
    double RubberStartX = -1, RubberStartY = -1; // cells of the displayed container
    int HoverCellX = 0, HoverCellY = 0, PrevHoverCellX = 0, PrevHoverCellY = 0;

    // Called after each pointer event, so what the overlays show can follow.
    std::function<void()> AfterInput;

    static constexpr int kDragThreshold = 2;
    static constexpr int kPanThreshold = 5;
    static constexpr double kTimelineZoomPerNotch = 1.2;

    // The pointer date on the timeline (a stored day count) and row.
    double PointerDate(int x) const;
    int PointerRow(int y) const;

private:
    TFieldHitContext Ctx(int x, int y) const { return TFieldHitContext{m_scene, m_layout, x, y}; }
    bool Panning() const { return FieldPanning || TimelinePanning; }
    void PressValues(Qt::MouseButton button, Qt::MouseButtons held, int x, int y);
    void PressOnObject(Qt::KeyboardModifiers mods);
    void MoveOverField(Qt::MouseButtons held, Qt::KeyboardModifiers mods, int x, int y);
    void MoveOverTimeline(Qt::MouseButtons held, int x, int y);
    // Starts a pan once the pointer moved far enough from the press, and runs it.
    void Pan(bool field, Qt::MouseButtons held, int x, int y);
    void RunBand(Qt::KeyboardModifiers mods, int x, int y);
    void Drop();
    void DropOnField(TSceneObject *o);
    void DropOnTimeline(TSceneObject *o);
    void DropBar(TSceneObject *o);
    void DropBarEnd(TSceneObject *o);
    // A person on the timeline: a task, meeting or call inside it, or its dates
    // or row. `date` is where tasks go; birth and death take the pointer date.
    void DropPerson(TPersonObject *p, bool lifeLine, double date, int row);
    void ToggleCheckBox(TSceneObject *o);
    void DeleteSelection(bool permanent);
    // The panel pixel of a field object's top-left as drawn.
    QPointF ObjectPanelPos(const TSceneObject *o) const;
    // Whether moving the objects into the displayed container would put a
    // container inside itself.
    bool WouldNestInItself(const std::vector<TSceneObject *> &objects) const;
    void Cursor(TCanvasCursor c);
    int TimelineRowHeight() const { return TimelineGeometry.rowHeight > 0 ? TimelineGeometry.rowHeight : 1; }
    void ReadSettings();

    TScene &m_scene;
    TSceneLayout &m_layout;
    TMouseVars &m_mouse;
    TTimeline &m_timeline;
    TTimelineEvents &m_events;
    TObjectCommands &m_commands;
    std::function<void()> m_repaint;
    TEvent m_dragEvent; // a copy: the window list is rebuilt while dragging
    bool m_hasDragEvent = false;
    TCanvasCursor m_cursor = TCanvasCursor::Default;
    bool m_cursorWrapped = false;
};
