#pragma once
#include "view/drawing/FrameParts.h"
#include "view/drawing/ObjectPainter.h"

#include <QRect>

class TFormGraph;
class TMouseVars;
class TScene;
class TContainerObject;

// The work-field pane of a frame: the tiled background (also drawn behind the
// timeline), the cell grid, the dashed edges of a displayed container that is
// not the root, every visible object container by container, and the pane's
// own scroll bars. Objects draw themselves through the object painter, which
// this painter owns; the scene's painter hook may point at it too.
//
// Everything drawn here passes a TPaneCanvas: rectangles are cut to the pane
// and empty ones dropped before they reach the target.
class TWorkFieldPainter : public IWorkFieldPainter {
public:
    TWorkFieldPainter(TFormGraph &graph, TMouseVars *mouse, TScene *scene);

    void SetScene(TScene *scene);
    void SetMouse(TMouseVars *mouse);
    TObjectPainter &ObjectPainter() { return m_objects; }

    void DrawField(TFrame &f, double left, double top, double right, double bottom, double offsetX,
                   double offsetY, double zoom, unsigned color, bool clip) override;
    void DrawGrid(TFrame &f, double left, double top, double right, double bottom, double scrollX,
                  double scrollY, double zoom) override;
    void DrawContainerEdges(TFrame &f) override;
    void DrawObjects(TFrame &f) override;
    void DrawScrollBars(TFrame &f) override;

    // The children of a container at origin (x, y) in unzoomed pixels.
    void DrawContainerContents(TFrame &f, TContainerObject &c, int x, int y);

private:
    QRect pane() const;
    bool displayedBelowRoot() const;
    // The steps of the second pass for one expanded container.
    void drawExpanded(TFrame &f, TContainerObject &c, int x, int y);

    TFormGraph &m_graph;
    TMouseVars *m_mouse;
    TScene *m_scene;
    TObjectPainter m_objects;
};
