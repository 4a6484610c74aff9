#pragma once

struct TFrame;
class TContainerObject;
class TScene;
class TSceneLayout;

// The look of containers on the work field: the expanded frame, the child
// badge of a collapsed one and the scroll bars, which the work field also uses
// for its own bars. Positions are panel pixels; the object walk that calls
// these lives with the work-field drawing.
namespace ContainerPainter {

// Thumb length and position of a scroller. The drawing and the hit tests both
// take the thumb from here, so they can never disagree. A total of 0 or less
// has no thumb: size and pos are 0 and the result is false.
bool CalculateScrollerSize(int visible, int total, int offset, int &size, int &pos, double scale);

// Where a scroll bar lies and what it shows: its start (x, y) and length in
// panel pixels, the scrolled extent and position in content pixels, the scale
// its art is drawn at. `needed` is false when the content fits.
struct TScrollBarPlace {
    bool needed = false;
    double x = 0, y = 0, length = 0, total = 0, position = 0, scale = 1;
};

// The thumb of a bar as it is drawn: from `start` to `end` (end excluded), in
// pixels from the bar's rounded start along its length. A bar without a thumb
// (nothing to scroll, or no room) has shown false.
struct TThumb {
    bool shown = false;
    int start = 0, end = 0;
};
TThumb BarThumb(double length, double total, double position, double scale);

// The bars of an expanded container whose children's parent origin is (x, y)
// in unzoomed pixels (as the work-field walk passes it).
TScrollBarPlace ContainerHorizBar(const TContainerObject &c, double x, double y);
TScrollBarPlace ContainerVertBar(const TContainerObject &c, double x, double y);
// The work-field pane's own bars for the displayed container.
TScrollBarPlace FieldHorizBar(const TScene &scene, const TSceneLayout &layout);
TScrollBarPlace FieldVertBar(const TScene &scene, const TSceneLayout &layout);

// State 0 normal, 1 thumb highlighted, 2 track highlighted.
void DrawHorizScrollBar(TFrame &f, unsigned color, int state, double x, double y, double length,
                        double total, double position, double scale);
void DrawVertScrollBar(TFrame &f, unsigned color, int state, double x, double y, double length,
                       double total, double position, double scale);

// Frame, shadow, caption strip with its buttons and name, stripes, grid
// lines, bevel, selection dashes and resize grip of an expanded container
// spanning (x, y)-(right, bottom); alpha 0..1.
void DrawExpandedFrame(TFrame &f, TContainerObject &c, double x, double y, double right,
                       double bottom, double alpha);

// The child-count badge at a collapsed container's drawing position; nothing
// for a container without children.
void DrawChildBadge(TFrame &f, TContainerObject &c, double x, double y);

// The container's own two scroll bars; (x, y) is the children's parent origin
// in unzoomed pixels, as the work-field walk passes it.
void DrawContainerScrollBars(TFrame &f, TContainerObject &c, double x, double y);

} // namespace ContainerPainter
