#pragma once
#include "view/canvas/MouseVars.h"

#include <QPointF>
#include <cstdint>

class TScene;
class TSceneLayout;
class TNoticeBox;
class TTimelineEvents;
namespace kit {
class ImageList;
}

// What is under a point of the work field.
struct THitResult {
    uint8_t part = mpNone;
    TContainerObject *container = nullptr; // the container whose grid holds the point
    TSceneObject *object = nullptr;
};

// What the work-field hit tests read besides the point itself: the scene (cell
// size, zoom, displayed container), the pane edges and the raw pointer position
// on the render panel (the pane's own strips and scroll bars are tested there).
struct TFieldHitContext {
    const TScene &scene;
    const TSceneLayout &layout;
    int mouseX = 0, mouseY = 0;
};

// The part and object at (x, y), in cells of the container (for the displayed
// container: from the pane's top-left, its scroll not included unless
// noScroll). roundIcons takes an object's body as the disc around its icon
// instead of its whole cell; withParts also finds the caption strip buttons,
// resize grip, badge and scroll bars.
THitResult HitTestContainer(const TFieldHitContext &ctx, TSceneObject *container, bool noScroll,
                            bool roundIcons, bool withParts, double y, double x);

// Where the drawing puts a container's children (its cell (0, 0)), in
// unzoomed panel pixels: the walk's origin for the container, with its scroll
// truncated to whole pixels as the walk truncates it. The hit tests take
// every position from here, so they find things where they are drawn.
QPointF DrawnChildrenOrigin(const TFieldHitContext &ctx, const TContainerObject *container);

// Whether (x, y) lies on the notice box (when given and shown) where it is
// drawn: on the work-field pane, or on the timeline pane while the work field
// is not shown.
bool OnNoticeBox(const TSceneLayout &layout, const TNoticeBox *notice, int x, int y);

// The pointer position of ctx over the work-field pane: the notice box (when
// given and shown) and then the displayed container with every part.
THitResult HitTestField(const TFieldHitContext &ctx, const TNoticeBox *notice);
// Stores a work-field result as the hot object, container and part.
void ApplyFieldHit(TMouseVars &m, const THitResult &r);

// The timeline's sizes the hit test compares against: the row height and the
// height of the task check box art.
struct TTimelineHitGeometry {
    int rowHeight = 24;
    int checkBoxHeight = 16;
};
// The geometry as the drawing has it: the check box is image 55 of the sprites.
TTimelineHitGeometry TimelineHitGeometryOf(const kit::ImageList &sprites, int rowHeight);

// The occurrence bar under (x, y), panel pixels, over the timeline pane; writes
// the hot object, part and event (part 2 over no bar). Entries not drawn in the
// last frame are never hit. The hot container is left as it is.
void HitTestTimeline(TMouseVars &m, const TTimelineEvents &events, const TTimelineHitGeometry &g,
                     double y, double x);

enum TBandMode : uint8_t { bmSelect = 0, bmUnselect = 1, bmToggle = 2 };

// Selects, unselects or toggles every object whose cell the band from the
// anchor (cells of the displayed container, scroll included) to the panel
// point (x, y) touches. Each object is changed once, however many cells of the
// band it is found in. Returns the number of objects changed.
int SelectInBand(const TFieldHitContext &ctx, double rubberStartX, double rubberStartY, int x, int y,
                 uint8_t mode);
