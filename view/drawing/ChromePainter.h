#pragma once
#include "view/drawing/FrameParts.h"

#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>

class TFormGraph;
class TSceneLayout;
class TMouseVars;
class TScene;
class TTimeline;
class TOverlayState;
struct THeaderButtonPlacement;
class TPaneCut;
class TCaptionCache;

// What surrounds the panes of the render window and lies on top of them: the
// border shading of each pane (with the lighting images), the header strips,
// the splitter, the frames around the zoom boxes, the breadcrumb bar of a
// displayed container, and the debug overlays. Drawn after the overlays, so the
// chrome lies over the pane contents. Every rectangle is cut to its pane (or
// strip) before it reaches the canvas.
class TChromePainter : public IChromePainter {
public:
    // Sprites images of the chrome.
    enum : int {
        kLightLeft = 11, kLightTop = 12, kLightTopRight = 13, kLightBottomLeft = 14,
        kBarLeft = 17, kBarMiddle = 18, kBarLeftWhite = 21, kBarMiddleWhite = 22,
        kBarBack = 26, kBarBackWhite = 27,
    };
    static constexpr int kBreadcrumbHeight = 14; // the bar; the click strip is one row more
    static constexpr int kBackWidth = 31;        // the "go back" end of the strip
    static constexpr int kTextRightMargin = 34;  // texts stop this far from the right edge
    static constexpr int kTextLeft = 10;
    static constexpr int kElidedGap = 20;        // room kept for "... / "
    static constexpr uint32_t kDimText = 0x70FFFFFF, kBrightText = 0xCCFFFFFF;

    // The renderer's art, fonts and settings come with each frame; it is taken
    // here so every painter of the frame is made the same way.
    TChromePainter(TFormGraph &graph, TSceneLayout &layout, TMouseVars *mouse, TScene *scene);

    void SetScene(TScene *scene) { m_scene = scene; }
    void SetMouseVars(TMouseVars *mouse) { m_mouse = mouse; }
    // The pointer's position and the interactions under way; null: none.
    void SetOverlayState(const TOverlayState *state) { m_state = state; }
    // The timeline whose dates and occurrences the debug overlay lists; null: none.
    void SetTimeline(const TTimeline *timeline) { m_timeline = timeline; }
    // The zoom boxes of the header strips (btnSceneScale, btnTimelineScale) in
    // panel pixels; an empty rectangle gets no frame.
    void SetScaleBoxes(const QRect &scene, const QRect &timeline);
    // The same from the header buttons' placement (what the layout's
    // OnRecalculated hook places).
    void SetScaleBoxes(const THeaderButtonPlacement &placement);
    // Draws the buttons of the header strips, right after the strips.
    std::function<void(TFrame &)> DrawHeaderButtons;
    // The caption cache whose misses count as stalls too; null: none.
    void SetCaptionCache(const TCaptionCache *captions) { m_captions = captions; }
    // What the frame had to prepare, not finding it cached (images and texts
    // of the canvas, split captions), since the last frame the debug overlay
    // showed; counted and shown by DrawDebug.
    int CacheStalls = 0;

    void DrawBreadcrumbs(TFrame &f) override;
    void DrawPaneFrames(TFrame &f) override;
    void DrawDebug(TFrame &f) override;

    // ---- the breadcrumb strip, as the hit test reads it
    // The click strip: the bar's rows and the one below them.
    static QRect BreadcrumbStrip(const TSceneLayout &layout);
    // mpBack on the strip's last kBackWidth pixels (and its right edge),
    // mpCaption on the rest of it, mpNone off it. Only meaningful while the displayed container is not
    // the project root and the work field is shown.
    static uint8_t BreadcrumbPart(const TSceneLayout &layout, int x, int y);

    // Which entries a bar of this width shows: all of them, or (elided) the
    // outermost one, "... / " and the entries lastIndex down to 0.
    struct TBreadcrumbPlan {
        bool elided = false;
        int lastIndex = 0;
    };
    static TBreadcrumbPlan PlanBreadcrumbs(const TScene &scene, int fieldWidth);

private:
    void DrawPaneBorder(TFrame &f, const QRect &pane, int topInset);
    void DrawSplitter(TFrame &f);
    void DrawHeader(TFrame &f, int left, int top, int right, int bottom);
    void DrawDebugCells(TFrame &f);
    void DrawDebugOccurrences(TFrame &f);
    QString EntryName(int index) const;
    int PointerX() const;
    bool PointerOnCaption() const;

    TSceneLayout &m_layout;
    TMouseVars *m_mouse;
    TScene *m_scene;
    const TOverlayState *m_state = nullptr;
    const TTimeline *m_timeline = nullptr;
    const TCaptionCache *m_captions = nullptr;
    uint64_t m_missesSeen = 0; // cache misses up to the last debug overlay
    QRect m_sceneScaleBox, m_timelineScaleBox;
};
