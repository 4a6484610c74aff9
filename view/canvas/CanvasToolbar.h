#pragma once
#include "view/canvas/SceneLayout.h"

#include <QPoint>
#include <QRect>
#include <functional>

class TScene;
class TTimeline;
class TObjectCommands;
class TCanvasInput;
class TChromePainter;
struct TFrame;
enum class TCreateKind;

// The buttons on the header strips of the render panel: on the work field's
// strip the seven creation buttons, the zoom box and the expand button; on the
// timeline's strip today, week and month, the scale box and the expand button.
// They are drawn on the strips with the frame (after the strips themselves)
// and hit from the panel's pointer press; no widget stands behind them.
class TCanvasToolbar {
public:
    using B = TLayoutButton;

    TCanvasToolbar(TScene &scene, TSceneLayout &layout, TTimeline &timeline,
                   TObjectCommands &commands, std::function<void()> requestRepaint);

    // Each button's own size; the scale boxes are sized by the layout.
    static QSize ButtonSize(B b);
    static constexpr int kArrowWidth = 13; // the up/down arrows at a box's right end

    // Puts the buttons on the strips of the layout as it is now.
    void Place();
    const THeaderButtonPlacement &Placement() const { return m_place; }
    QRect Rect(B b) const { return m_place[b]; }

    // What lies under a panel pixel: a shown button (Count: none) and, on a
    // scale box, its arrow (+1 up, -1 down, 0 the text).
    struct THit {
        B button = B::Count;
        int arrow = 0;
        bool operator==(const THit &) const = default;
    };
    THit HitTest(int x, int y) const;
    // A left press: runs the button under the pointer; false off every button.
    bool Press(int x, int y);
    // The pointer moved: true when the hot button changed (a frame is due).
    bool Hover(int x, int y);
    B HotButton() const { return m_hot.button; }
    void Click(B b, int arrow = 0);

    // ---- the work field's zoom box (percent)
    static constexpr int kZoomMin = 20, kZoomMax = 200, kZoomStep = 10, kZoomLargeStep = 30;
    // The box follows the scene's target zoom (a load's too): nearest(zoom x
    // 20) x 5 percent, unless the box itself or the wheel set it.
    int ZoomPercent() const;
    // The box changed by the user: to a multiple of 5 (downwards), the
    // pointer to (0, 0), the scene's target zoom to value / 100.
    void SetZoomPercent(int percent);
    // Shown without zooming (the wheel has zoomed already).
    void ShowZoomPercent(int percent);
    static int ClampZoom(int percent);
    static int NormalizeZoom(int percent) { return percent / 5 * 5; }

    // ---- the other commands
    // The work field (field true) or the timeline alone, and back again to
    // the layout before.
    static void ToggleExpand(TSceneLayout &layout, bool field);
    // Up: the timeline's target window shrinks to 1/1.8 around its centre;
    // down: it grows by 1.8.
    void StepTimelineScale(int arrow);
    static constexpr double kTimelineScaleFactor = 1.2 * 1.5;
    static TCreateKind CreateKindOf(B b);

    // Sets the canvas input's pointer to (0, 0) before the zoom box zooms.
    std::function<void()> ResetPointer;

    void Draw(TFrame &f);

private:
    void DrawButton(TFrame &f, B b);
    void DrawBox(TFrame &f, B b, const QString &text);
    bool Shown(B b) const { return m_place.visible[int(b)] && m_place[b].width() > 0; }

    TScene &m_scene;
    TSceneLayout &m_layout;
    TTimeline &m_timeline;
    TObjectCommands &m_commands;
    std::function<void()> m_repaint;
    THeaderButtonPlacement m_place;
    THit m_hot;
    void SyncZoom() const;
    mutable int m_zoom = 100;
    mutable double m_zoomOf = 1.0; // the target zoom m_zoom stands for
};

// Builds the toolbar for the main window and hooks it into the frame (after
// the header strips), the layout's placement, the canvas input's presses,
// moves and wheel zoom. Owned by `owner` (a QObject child that lives as long).
class QObject;
TCanvasToolbar *InstallCanvasToolbar(QObject &owner, TScene &scene, TSceneLayout &layout,
                                     TTimeline &timeline, TObjectCommands &commands,
                                     TCanvasInput &input, TChromePainter &chrome,
                                     std::function<void()> requestRepaint);
