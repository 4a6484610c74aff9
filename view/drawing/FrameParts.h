#pragma once
#include <QRect>
#include <cstdint>

namespace kit {
class ICanvas;
}
class TFormGraph;
class TSceneObject;

// What one frame draws with: the renderer (fonts, image lists, settings), its
// canvas, the scene's zoom and the frame rate.
struct TFrame {
    TFormGraph &graph;
    kit::ICanvas &canvas;
    double scale;
    int fps;
};

// The panes' own drawing, reached from the frame in its fixed order. Each
// interface has do-nothing defaults; the pane drawing fills them in.

// Work-field pane: background field, grid, displayed container's edges,
// objects, the pane's scroll bars.
class IWorkFieldPainter {
public:
    virtual ~IWorkFieldPainter() = default;
    // The tiled background over (left, top, right, bottom), scrolled by the
    // offsets; colour 0: untinted. Also drawn behind the timeline.
    virtual void DrawField(TFrame &, double left, double top, double right, double bottom,
                           double offsetX, double offsetY, double zoom, unsigned color, bool clip)
    {
    }
    virtual void DrawGrid(TFrame &, double left, double top, double right, double bottom,
                          double scrollX, double scrollY, double zoom)
    {
    }
    virtual void DrawContainerEdges(TFrame &) {} // only while the displayed container is not the root
    virtual void DrawObjects(TFrame &) {}
    virtual void DrawScrollBars(TFrame &) {}
};

// Timeline pane: current moment, scale rows, occurrences.
class ITimelinePainter {
public:
    virtual ~ITimelinePainter() = default;
    // The visible start in pixels at the target day size: the background's
    // horizontal offset behind the timeline.
    virtual double BackgroundOffsetX() const { return 0; }
    virtual void DrawCurrentMoment(TFrame &) {}
    virtual void DrawScaleRows(TFrame &) {}
    virtual void DrawOccurrences(TFrame &) {}
};

// Interaction overlays; each draws only while its interaction is under way.
class IOverlayPainter {
public:
    virtual ~IOverlayPainter() = default;
    virtual void DrawSelectionBand(TFrame &) {}
    virtual void DrawDragFeedback(TFrame &) {}
    virtual void DrawPanMarker(TFrame &) {}
};

// Pane chrome: breadcrumb bar, pane frames, headers and splitter, debug overlays.
class IChromePainter {
public:
    virtual ~IChromePainter() = default;
    virtual void DrawBreadcrumbs(TFrame &) {}
    virtual void DrawPaneFrames(TFrame &) {}
    virtual void DrawDebug(TFrame &) {}
};

// Where the panes lie in the render target. Rectangles are (left, top, width,
// height); a pane's right and bottom edges lie just outside it.
class IPaneLayout {
public:
    virtual ~IPaneLayout() = default;
    virtual bool ShowsWorkField() const { return true; }
    virtual bool ShowsTimeline() const { return false; }
    // Empty: the whole target.
    virtual QRect WorkFieldRect() const { return QRect(); }
    virtual QRect TimelineRect() const { return QRect(); }
};

// The timeline model's animation step.
class ITimelineAnimator {
public:
    virtual ~ITimelineAnimator() = default;
    // One step, smoothed or not; true while it still moves something.
    virtual bool Animate(bool smooth) { return false; }
};

// The pointer state the renderer reads.
class IPointerState {
public:
    virtual ~IPointerState() = default;
    virtual int HotPart() const { return 0; }     // the part under the pointer
    virtual int PressedPart() const { return 0; } // the part pressed
    virtual TSceneObject *DragObject() const { return nullptr; } // the object pressed
};
