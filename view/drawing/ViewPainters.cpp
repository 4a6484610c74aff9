/*
 * Builds the main window's painters, links them to each other and installs them into the renderer,
 * and removes them again when destroyed. The constructor gives the chrome the overlay state, the
 * timeline and the field's caption cache. It gives the overlays the drag drawer and the timeline's
 * window list, then registers each painter with the graph. AttachScene moves the scene's painter
 * hook between the field's object painter and the painter of a default SceneHooks. The drag drawer
 * lends the field's object painter to another frame and then restores the painter's earlier frame.
 */
#include "view/drawing/ViewPainters.h"

#include "scene/Containers.h"
#include "scene/Scene.h"
#include "view/drawing/FormGraph.h"
#include "view/timeline/Timeline.h"
#include "view/timeline/TimelineEvents.h"

#include <cmath>

// Members are built in declaration order (animator, mouse, field, timeline, chrome, overlays, drag
// drawer), so the painters that take &m_mouse get an already constructed object. The mouse's
// callback asks the graph for a repaint.
TViewPainters::TViewPainters(TFormGraph &graph, TSceneLayout &layout, TTimeline &timeline,
                             IClock &clock)
    : m_graph(graph),
      m_animator(timeline),
      m_mouse([&graph] { graph.RequestRepaint(); }),
      m_field(graph, &m_mouse, nullptr),
      m_timeline(timeline, clock, &m_mouse),
      m_chrome(graph, layout, &m_mouse, nullptr),
      m_overlays(graph, layout, &m_mouse, nullptr)
{
    // The body runs after every member, m_drag included, is built, so the pointers handed out here
    // are valid.
    m_chrome.SetOverlayState(&m_overlays.State());
    m_chrome.SetTimeline(&timeline);
    m_chrome.SetCaptionCache(&m_field.ObjectPainter().Captions());
    m_overlays.SetDrawer(&m_drag);
    m_overlays.SetOccurrences(&timeline.Events().WindowList());
    graph.SetWorkFieldPainter(&m_field);
    graph.SetTimelinePainter(&m_timeline);
    graph.SetChromePainter(&m_chrome);
    graph.SetOverlayPainter(&m_overlays);
    graph.SetPointerState(&m_mouse);
    graph.SetTimelineAnimator(&m_animator);
}

TViewPainters::~TViewPainters()
{
    // Detaching first puts the scene's hook back while m_field still exists, so the scene is not
    // left pointing at a destroyed object painter.
    AttachScene(nullptr);
    m_graph.SetWorkFieldPainter(nullptr);
    m_graph.SetTimelinePainter(nullptr);
    m_graph.SetChromePainter(nullptr);
    m_graph.SetOverlayPainter(nullptr);
    m_graph.SetPointerState(nullptr);
    m_graph.SetTimelineAnimator(nullptr);
}

void TViewPainters::AttachScene(TScene *scene)
{
    // The hook is reset only if it still points at this object painter; a hook that something else
    // has replaced is left alone.
    if (m_scene && m_scene->Hooks().painter == &m_field.ObjectPainter())
        m_scene->Hooks().painter = SceneHooks().painter;
    m_scene = scene;
    m_mouse.Reset();
    m_field.SetScene(scene);
    m_chrome.SetScene(scene);
    m_overlays.SetScene(scene);
    if (scene)
        scene->Hooks().painter = &m_field.ObjectPainter();
}

void TViewPainters::SetTimelineGrid(int gridX, int gridY)
{
    // Zero or negative values keep the current setting, e.g. SetTimelineGrid(0, 20) changes only
    // the row height.
    m_timeline.GridXTimeLine = gridX > 0 ? gridX : m_timeline.GridXTimeLine;
    m_timeline.GridYTimeLine = gridY > 0 ? gridY : m_timeline.GridYTimeLine;
}

void TViewPainters::DragDrawer::DrawAt(TFrame &f, TSceneObject &o, bool highlight, double x, double y,
                                       double alpha)
{
    TObjectPainter &p = m_p.m_field.ObjectPainter();
    // SetFrame returns the frame the painter had before; restoring it lets the field's own drawing
    // carry on in its frame after this drag feedback is drawn into f.
    TFrame *before = p.SetFrame(&f);
    p.DrawAt(o, highlight, x, y, alpha);
    p.SetFrame(before);
}

void TViewPainters::DragDrawer::DrawInRect(TFrame &f, TContainerObject &c, bool highlight, double x,
                                           double y, double right, double bottom, double alpha)
{
    TObjectPainter &p = m_p.m_field.ObjectPainter();
    TFrame *before = p.SetFrame(&f);
    p.DrawInRect(c, highlight, x, y, right, bottom, alpha);
    p.SetFrame(before);
}

void TViewPainters::DragDrawer::DrawOnTimeline(TFrame &f, TSceneObject &o, double x, double y,
                                               double alpha)
{
    // std::lround rounds halves away from zero, e.g. 10.5 gives 11 and -10.5 gives -11.
    m_p.m_timeline.Objects().DrawOnTimeline(f, o, int(std::lround(x)), int(std::lround(y)), 0, alpha, 0);
}

void TViewPainters::DragDrawer::DrawTimelineBar(TFrame &f, TSceneObject &o, const TEvent &e,
                                                double barLeft, double barTop, int kind, double alpha,
                                                double dragRight)
{
    m_p.m_timeline.Objects().DrawTimelineBar(f, o, int(std::lround(barLeft)), int(std::lround(barTop)),
                                             uint8_t(kind), alpha, int(std::lround(dragRight)));
}

bool TViewPainters::TimelineAnimator::Animate(bool smooth)
{
    // Moving is what the model's own step says: the window stops short of its
    // targets on purpose, so their difference never ends.
    return m_t.Animate(smooth);
}
