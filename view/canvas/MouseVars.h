#pragma once
#include "scene/ObjectHandle.h"
#include "view/drawing/FrameParts.h"

#include <cstdint>
#include <functional>
#include <vector>

class TScene;
class TSceneObject;
class TContainerObject;
struct TEvent;

// What the pointer is over on the render panel.
enum TMousePart : uint8_t {
    mpNone = 0,            // nothing on the work field
    mpBody = 1,            // an object's icon area
    mpTimeline = 2,        // the timeline with no bar under the pointer
    mpBar = 3,             // a timeline bar between grip and end handle
    mpBarEnd = 4,          // the end handle of an event's bar (last 14 px)
    mpBarGrip = 5,         // the grip of a bar (first 10 px)
    mpCheckBox = 6,        // a task's completion box left of its bar
    mpBadge = 7,           // child-count badge of a collapsed container
    mpCaption = 8,         // caption strip / breadcrumb strip
    mpCollapse = 9,        // last 25 px of an expanded container's strip
    mpEnter = 10,          // the 29 px before those
    mpBack = 11,           // last 31 px of the breadcrumb strip
    mpResize = 12,         // resize corner of an expanded container
    mpHScrollBefore = 13,
    mpHScrollAfter = 14,
    mpVScrollBefore = 15,
    mpVScrollAfter = 16,
    mpHThumb = 17,
    mpVThumb = 18,
    mpNotice = 23,         // the notice box
};

// What a drag does.
enum TSceneDragMode : uint8_t {
    dmNone = 0,
    dmMove = 1,       // the dragged object and the rest of the selection
    dmResize = 2,     // an expanded container's size
    dmBarMove = 5,    // a timeline bar to another date and row
    dmBarEnd = 6,     // a bar's end handle: new end date
    dmBarGrip = 7,    // a bar by its grip: new row only
};

// A scene object held from one pointer event to the next: its scene and its
// handle. Once the object is deleted (by the canvas, a menu, the server or an
// undo) it resolves to none, so no later press or frame reaches freed memory.
class TObjectRef {
public:
    void Set(const TSceneObject *o);
    TSceneObject *Get() const;
    bool operator==(const TObjectRef &) const = default;

private:
    const TScene *m_scene = nullptr;
    ObjectHandle m_handle;
};

// An occurrence of the timeline's window list held across the list's
// rebuilds: the list is refilled after every delete, on the deferred refresh
// and when the window leaves the collected range, so the entry is named by its
// object, kind and date and looked up again each time it is read.
class TEventRef {
public:
    // index: where the entry stands in its list now (only where to look first).
    void Set(const TEvent *e, int index = -1);
    void Clear() { *this = TEventRef(); }
    bool IsSet() const { return m_set; }
    // The entry in the list as it is now; none when the list no longer holds it.
    const TEvent *In(const std::vector<TEvent> &list) const;
    // Whether e is the occurrence this names.
    bool Names(const TEvent &e) const;

private:
    TObjectRef m_obj;
    uint8_t m_kind = 0;
    double m_date = 0;
    int m_index = -1;
    bool m_set = false;
};

// The pointer state shared by the renderer, the hit tests and the canvas
// handlers. Setters request a repaint only when the value changes, so a
// pointer move that stays over the same thing costs no frame.
class TMouseVars : public IPointerState {
public:
    explicit TMouseVars(std::function<void()> requestRepaint = {});

    // Forgets every object reference; called whenever the project is cleared.
    void Reset();

    void SetDragObject(TSceneObject *o);
    void SetDragMode(uint8_t mode);
    void SetHotObject(TSceneObject *o);
    void SetHotPart(uint8_t part);
    // Only containers are taken; none and other objects are ignored.
    void SetHotContainer(TSceneObject *o);
    void SetPressedObject(TSceneObject *o) { m_pressedObject.Set(o); }

    TSceneObject *DragObject() const override { return m_dragObject.Get(); }
    uint8_t DragMode() const { return m_dragMode; }
    TSceneObject *HotObject() const { return m_hotObject.Get(); }
    TContainerObject *HotContainer() const;
    int HotPart() const override { return m_hotPart; }
    int PressedPart() const override { return PressedPartValue; }
    // The hot object at the last press of a button.
    TSceneObject *PressedObject() const { return m_pressedObject.Get(); }

    int DragOffsetX = 0, DragOffsetY = 0;
    uint8_t PressedPartValue = 0;
    TEventRef DragEvent; // the occurrence whose bar is dragged
    TEventRef HotEvent;  // the occurrence whose bar is under the pointer

private:
    void Changed();

    std::function<void()> m_requestRepaint;
    TObjectRef m_dragObject;
    uint8_t m_dragMode = dmNone;
    TObjectRef m_hotObject;
    TObjectRef m_hotContainer;
    uint8_t m_hotPart = mpNone;
    TObjectRef m_pressedObject;
};

// The hot object of a pointer state that keeps one (TMouseVars); none for any other.
TSceneObject *PointerHotObject(const IPointerState &p);
