#pragma once
#include "view/drawing/ChromePainter.h"
#include "view/canvas/MouseVars.h"
#include "view/drawing/OverlayPainter.h"
#include "view/drawing/TimelinePainter.h"
#include "view/drawing/WorkFieldPainter.h"

class IClock;
class TFormGraph;
class TScene;
class TSceneLayout;
class TTimeline;

// Everything a frame draws with, put together once for the main window: the
// pointer state, the work field with its objects, the timeline, the chrome and
// the interaction overlays, installed into the renderer in its frame order.
// The scene's painter hook points at the object painter while a scene is
// attached.
class TViewPainters {
public:
    TViewPainters(TFormGraph &graph, TSceneLayout &layout, TTimeline &timeline, IClock &clock);
    ~TViewPainters();
    TViewPainters(const TViewPainters &) = delete;
    TViewPainters &operator=(const TViewPainters &) = delete;

    // Points every painter at the scene (none: detaches them). The pointer
    // state is reset, so nothing refers to objects of an earlier project.
    void AttachScene(TScene *scene);

    // The project's timeline grid (bar spacing and row height).
    void SetTimelineGrid(int gridX, int gridY);

    TMouseVars &Mouse() { return m_mouse; }
    TWorkFieldPainter &Field() { return m_field; }
    TTimelinePainter &TimelinePane() { return m_timeline; }
    TChromePainter &Chrome() { return m_chrome; }
    TOverlayPainter &Overlays() { return m_overlays; }

private:
    // The dragged objects under the pointer, drawn by the field's and the
    // timeline's own object drawing.
    class DragDrawer : public IDragFeedbackDrawer {
    public:
        explicit DragDrawer(TViewPainters &p) : m_p(p) {}
        void DrawAt(TFrame &, TSceneObject &, bool highlight, double x, double y, double alpha) override;
        void DrawInRect(TFrame &, TContainerObject &, bool highlight, double x, double y, double right,
                        double bottom, double alpha) override;
        void DrawOnTimeline(TFrame &, TSceneObject &, double x, double y, double alpha) override;
        void DrawTimelineBar(TFrame &, TSceneObject &, const TEvent &, double barLeft, double barTop,
                             int kind, double alpha, double dragRight) override;

    private:
        TViewPainters &m_p;
    };

    // The timeline's smooth move toward its target window, one step a frame.
    class TimelineAnimator : public ITimelineAnimator {
    public:
        explicit TimelineAnimator(TTimeline &t) : m_t(t) {}
        bool Animate(bool smooth) override;

    private:
        TTimeline &m_t;
    };

    TFormGraph &m_graph;
    TScene *m_scene = nullptr;
    TimelineAnimator m_animator;
    TMouseVars m_mouse;
    TWorkFieldPainter m_field;
    TTimelinePainter m_timeline;
    TChromePainter m_chrome;
    TOverlayPainter m_overlays;
    DragDrawer m_drag{*this};
};
