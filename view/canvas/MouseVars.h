#pragma once
#include "view/drawing/FrameParts.h"

#include <cstdint>
#include <functional>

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

    TSceneObject *DragObject() const override { return m_dragObject; }
    uint8_t DragMode() const { return m_dragMode; }
    TSceneObject *HotObject() const { return m_hotObject; }
    TContainerObject *HotContainer() const { return m_hotContainer; }
    int HotPart() const override { return m_hotPart; }
    int PressedPart() const override { return PressedPartValue; }

    int DragOffsetX = 0, DragOffsetY = 0;
    TSceneObject *PressedObject = nullptr;
    uint8_t PressedPartValue = 0;
    TEvent *DragEvent = nullptr; // points into the timeline's window list
    TEvent *HotEvent = nullptr;

private:
    void Changed();

    std::function<void()> m_requestRepaint;
    TSceneObject *m_dragObject = nullptr;
    uint8_t m_dragMode = dmNone;
    TSceneObject *m_hotObject = nullptr;
    TContainerObject *m_hotContainer = nullptr;
    uint8_t m_hotPart = mpNone;
};

// The hot object of a pointer state that keeps one (TMouseVars); none for any other.
TSceneObject *PointerHotObject(const IPointerState &p);
