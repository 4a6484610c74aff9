#pragma once
#include "scene/SceneHooks.h"
#include "view/drawing/CaptionCache.h"
#include "view/drawing/FrameParts.h"

#include <QRect>
#include <QString>
#include <optional>

class TFormGraph;
class TMouseVars;
class TScene;
namespace kit {
class BitmapFont;
}

// Where the caption sits: pixels at zoom 1 added to the cell's centre.
constexpr int CaptionOffsetX = 0;
constexpr int CaptionOffsetY = 3;

// The view's drawing of scene objects on the work field: icons by name at the
// zoom, captions wrapped and cut, the faded icon of a done task, the persons'
// composed faces, the link icons with the sign of a missing target, the blink
// ring, selection marks, and the containers through the container painter.
// The timeline drawing of objects is done elsewhere; its operations draw
// nothing here.
//
// Drawing goes to the frame set with SetFrame (the work field sets its own for
// each pass); without one, to the renderer's canvas.
class TObjectPainter : public IObjectPainter {
public:
    TObjectPainter(TFormGraph &graph, TMouseVars *mouse, TScene *scene);

    void SetScene(TScene *scene) { m_scene = scene; }
    void SetMouse(TMouseVars *mouse) { m_mouse = mouse; }
    // The frame drawn into; null: the renderer's canvas. Returns the previous one.
    TFrame *SetFrame(TFrame *frame);
    // The pane the objects are drawn in: the caption of the object under the
    // pointer may reach out of its container, but not out of the pane. Empty:
    // no pane known, the caption is not clipped.
    void SetPane(const QRect &pane) { m_pane = pane; }

    void DrawCaption(TSceneObject &o, int x, int y, double alpha, bool highlight) override;
    void DrawIcon(TSceneObject &o, bool highlight, double x, double y, double alpha) override;
    void DrawAt(TSceneObject &o, bool highlight, double x, double y, double alpha) override;
    void Draw(TSceneObject &o, int x, int y, double alpha) override;
    void DrawFolderIcon(TArea &o, bool highlight, double x, double y, double alpha) override;
    void DrawPersonIcon(TPersonObject &o, bool highlight, double x, double y, double alpha) override;
    void DrawLinkIcon(TLinkObject &o, bool highlight, double x, double y, double alpha) override;
    void DrawInRect(TContainerObject &c, bool highlight, double x, double y, double right,
                    double bottom, double alpha) override;
    void DrawScrollBars(TContainerObject &c, double x, double y) override;

    // The pieces of a caption, in the caption font of the zoom.
    TCaptionLines WrapCaption(const QString &text, int width);
    TCaptionLines WrapCaptionWide(const QString &text, int width1, int width2);
    // The cells beside the object its caption may take: free cells of its
    // row, a free cell before another object shared with that object's
    // caption. A caption is centred, so it takes as much on either side;
    // at the container's left edge, what it lacks on the left it may take on
    // the right (`edgeRight`, the cells there, its centre moving right).
    struct TCaptionRoom {
        double beside = 0;    // on each side of a centred caption
        double edgeRight = 0; // on the right of one at the left edge
    };
    TCaptionRoom CaptionRoom(const TSceneObject &o) const;
    // How far right of its cell's centre a caption of these lines is drawn.
    int CaptionShift(const TCaptionLines &lines, const TCaptionRoom &room) const;
    void DrawCaptionText(const QString &text, double x, double y, bool centred, uint32_t color);
    // The framed box behind a caption, in the colour of the object's container.
    void DrawCaptionBox(const TSceneObject &o, const QString &line1, const QString &line2, int x,
                        int y, bool selected, double alpha);
    // A selected object's cell at small zoom; neighbours that are selected too
    // share one outline.
    void DrawSelectionFrame(const TSceneObject &o, int x, int y);

    // Whether the pointer is on the object's body (parts 1, 3, 4, 5).
    bool Highlighted(const TSceneObject &o) const;
    TCaptionCache &Captions() { return m_captions; }

private:
    TFrame &frame();
    kit::ICanvas &canvas() { return frame().canvas; }
    double zoom() const;
    int gridX() const;
    int gridY() const;
    const kit::BitmapFont *captionFont() const;
    CaptionWrap::Measure measure() const;
    void drawSceneIcon(int index, bool highlight, double x, double y, double alpha);

    TFormGraph &m_graph;
    TMouseVars *m_mouse;
    TScene *m_scene;
    TFrame *m_frame = nullptr;
    std::optional<TFrame> m_own;
    QRect m_pane;
    TCaptionCache m_captions;
};
