#pragma once
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>

struct TSettingValues;

// Header-strip buttons of the render panel, in the order they are placed.
enum class TLayoutButton {
    Scene1, Scene2, Scene3, Scene4, Scene5, Scene6, Scene7, SceneExpand, SceneScale,
    TimelineShowToday, TimelineShowWeek, TimelineShowMonth, TimelineExpand, TimelineScale,
    Count
};

// Where the header buttons go for one layout: a rectangle per button and whether
// it is shown. Scale boxes are sized here; the others keep the width given.
struct THeaderButtonPlacement {
    QRect rect[int(TLayoutButton::Count)];
    bool visible[int(TLayoutButton::Count)] = {};
    const QRect &operator[](TLayoutButton b) const { return rect[int(b)]; }
};

// Divides the render panel into the work-field pane, the timeline pane, their
// header strips and the splitter, for the four layout modes. One instance lives
// for the whole run; the rectangles change only in Recalculate.
class TSceneLayout {
public:
    enum : uint8_t { ModeField = 0, ModeTimeline = 1, ModeSideBySide = 2, ModeStacked = 3 };

    // Layout and splitter position as stored in the settings ([POSITION]).
    explicit TSceneLayout(const TSettingValues &settings);
    TSceneLayout(uint8_t mode, double splitterPos);

    // Called after every Recalculate: the owner moves its header buttons and
    // refreshes the zoom limits of the scene. Called after a mode change or a
    // splitter drag: a frame is wanted.
    std::function<void()> OnRecalculated;
    std::function<void()> OnRenderRequest;

    // The render surface's size; until it is known nothing is laid out.
    void SetDisplaySize(QSize size);
    QSize DisplaySize() const { return m_display; }
    bool HasDisplay() const { return m_display.isValid(); }

    void Recalculate();
    void SetMode(uint8_t mode);
    void DragSplitterX(int x);
    void DragSplitterY(int y);

    bool InFieldPane(int x, int y) const;
    bool InTimelinePane(int x, int y) const;
    bool OnSplitter(int x, int y) const;
    bool InPaneHeader(int x, int y) const;

    int FieldWidth() const { return FieldRight - FieldLeft; }
    int FieldHeight() const { return FieldBottom - FieldTop; }
    int TimelineWidth() const { return TimelineRight - TimelineLeft; }
    int TimelineHeight() const { return TimelineBottom - TimelineTop; }
    int GetFieldTop() const { return FieldTop; }
    // The panes as left, top, width, height (right and bottom are edges).
    QRect FieldRect() const { return QRect(FieldLeft, FieldTop, FieldWidth(), FieldHeight()); }
    QRect TimelineRect() const
    {
        return QRect(TimelineLeft, TimelineTop, TimelineWidth(), TimelineHeight());
    }

    bool FieldVisible() const { return Mode != ModeTimeline; }
    bool TimelineVisible() const { return Mode != ModeField; }
    bool SplitterVisible() const { return Mode == ModeSideBySide || Mode == ModeStacked; }

    // Places the header buttons on the strips of the current layout. `sizes`
    // gives each button's own size; the scale boxes get 129 x (h - 3), h being
    // the height of the first work-field button.
    THeaderButtonPlacement PlaceHeaderButtons(const QSize (&sizes)[int(TLayoutButton::Count)]) const;

    int FieldHeaderHeight = 31;
    int TimelineHeaderHeight = 24;
    const int BaseHeaderHeight = 23;
    int FieldLeft = 0, FieldTop = 31, FieldRight = 0, FieldBottom = 0;
    int TimelineLeft = 0, TimelineTop = 0, TimelineRight = 0, TimelineBottom = 0;
    int SplitterLeft = 0, SplitterTop = 0, SplitterRight = 0, SplitterBottom = 0;
    uint8_t Mode = ModeStacked;
    uint8_t PrevMode = ModeStacked;
    double SplitterPos = 0.6;
    bool SplitterDragging = false;

private:
    void SetSplitterShare(double share);

    QSize m_display;
};
