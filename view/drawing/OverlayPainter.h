#pragma once
#include "view/drawing/FrameParts.h"
#include "view/drawing/OverlayState.h"

#include <QRect>
#include <vector>

class TFormGraph;
class TSceneLayout;
class TMouseVars;
class TScene;
class TSceneObject;
class TContainerObject;
struct TEvent;

// How dragged objects are drawn while they follow the pointer: the objects'
// own drawing on the work field and on the timeline, which the field and
// timeline drawing provide. Positions are panel pixels; alpha 0..1.
class IDragFeedbackDrawer {
public:
    virtual ~IDragFeedbackDrawer() = default;
    // The object's scene drawing with its cell's corner at (x, y).
    virtual void DrawAt(TFrame &, TSceneObject &, bool highlight, double x, double y, double alpha) {}
    // A container drawn over (x, y)-(right, bottom), as its expanded frame.
    virtual void DrawInRect(TFrame &, TContainerObject &, bool highlight, double x, double y,
                            double right, double bottom, double alpha)
    {
    }
    // The object's timeline drawing with its bar's corner at (x, y).
    virtual void DrawOnTimeline(TFrame &, TSceneObject &, double x, double y, double alpha) {}
    // One occurrence's bar from (barLeft, barTop), its dragged end at dragRight.
    virtual void DrawTimelineBar(TFrame &, TSceneObject &, const TEvent &, double barLeft,
                                 double barTop, int kind, double alpha, double dragRight)
    {
    }
};

// The interaction overlays: the band of a band selection, the feedback while
// objects or timeline bars are dragged (the refusal image where they cannot
// go), the resize feedback of an expanded container, and the marker shown
// while a pane is panned. Each draws only while its interaction is under way;
// the canvas handlers say what is under way through State() and TMouseVars.
class TOverlayPainter : public IOverlayPainter {
public:
    static constexpr double kDragAlpha = 0.5;
    static constexpr int kRefusalImage = 9;   // of Icons
    static constexpr int kRefusalOffset = 38; // the image is centred on the pointer
    static constexpr int kPanMarkerImage = 6; // of Sprites
    static constexpr int kPanMarkerOffset = 22;
    static constexpr int kResizeReach = 10;   // the resized corner runs ahead of the pointer
    static constexpr uint32_t kBandBase = 0x00000055;

    TOverlayPainter(TFormGraph &graph, TSceneLayout &layout, TMouseVars *mouse, TScene *scene);

    void SetScene(TScene *scene) { m_scene = scene; }
    void SetMouseVars(TMouseVars *mouse) { m_mouse = mouse; }
    // The timeline's window list, where a dragged bar's occurrence is looked
    // up; none: bars dragged by their end handle or grip are not drawn.
    void SetOccurrences(const std::vector<TEvent> *list) { m_occurrences = list; }
    // Null: dragged objects are not drawn (the refusal image still is).
    void SetDrawer(IDragFeedbackDrawer *drawer) { m_drawer = drawer; }
    // What the canvas handlers set for the overlays; the chrome reads it too.
    TOverlayState &State() { return m_state; }
    const TOverlayState &State() const { return m_state; }

    void DrawSelectionBand(TFrame &f) override;
    void DrawDragFeedback(TFrame &f) override;
    void DrawPanMarker(TFrame &f) override;

    // The band between its anchor and the pointer, corners ordered, cut to the
    // work-field pane; empty when no band is under way or nothing is left.
    QRect BandRect(double zoom) const;

private:
    void DragObjects(TFrame &f);
    void ResizeFeedback(TFrame &f);
    void DragOnTimeline(TFrame &f, TSceneObject &o, double x, double y);
    void Refusal(TFrame &f);
    bool OverField() const;
    bool OverTimeline() const;

    TSceneLayout &m_layout;
    TMouseVars *m_mouse;
    TScene *m_scene;
    IDragFeedbackDrawer *m_drawer = nullptr;
    const std::vector<TEvent> *m_occurrences = nullptr;
    TOverlayState m_state;
};
