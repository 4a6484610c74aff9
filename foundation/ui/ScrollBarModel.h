#pragma once
#include <QPoint>
#include <QRect>
#include <functional>

// Areas of the skinned scroll bar (vertical: top arrow, bottom arrow, track
// below the thumb, track above the thumb, thumb).
enum TALScrollbarArea { saBtnArrowDown, saBtnArrowUp, saTrackUp, saTrackDown, saScroller, saNone };

// The skinned scroll bar's values, areas, pointer state and auto-repeat, without
// any drawing. Setters ignore a value equal to the current one; every change of
// Position (by a setter, a drag or an auto-repeat step) calls OnPositionChanged.
class TScrollBarModel
{
public:
    enum class Kind { Horizontal, Vertical };

    TScrollBarModel();

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    int PageSize() const { return m_pageSize; }
    int Position() const { return m_position; }
    int SmallChange() const { return m_smallChange; }
    int LargeChange() const { return m_largeChange; }
    int ButtonWidth() const { return m_buttonWidth; }
    int ScrollerWidth() const { return m_scrollerWidth; }
    bool Enabled() const { return m_enabled; }
    Kind GetKind() const { return m_kind; }

    // Stores value - PageSize (the largest first visible line).
    void SetMax(int value);
    void SetMin(int value);
    void SetPageSize(int value);
    // Ignored while disabled; clamped to Min..Max.
    void SetPosition(int value);
    void SetSmallChange(int value);
    void SetLargeChange(int value);
    void SetButtonWidth(int value);
    void SetScrollerWidth(int value);
    // Disabling first moves Position to 0.
    void SetEnabled(bool enabled);
    void SetKind(Kind kind);
    // The bar's size in pixels; re-lays out.
    void SetSize(int width, int height);
    int Length() const;

    QRect AreaRect(TALScrollbarArea area) const;
    bool ThumbShown() const { return m_thumbShown; }

    // Pointer. The hot area is the one strictly containing the pointer.
    TALScrollbarArea HotArea() const { return m_hot; }
    bool MouseIsDown() const { return m_pressed; }
    TALScrollbarArea MouseDownAt() const { return m_downAt; }
    bool Dragging() const { return m_dragging; }
    // Returns true when the hot area changed (the bar repaints).
    bool MouseMove(QPoint pos);
    // A left press (doubleClick keeps the auto-repeat's speed). Returns true when
    // the auto-repeat timer must start.
    bool MousePress(QPoint pos, bool doubleClick = false);
    void MouseRelease(QPoint pos);
    void MouseLeave();

    // One 30 ms auto-repeat step.
    void RepeatStep();
    double RepeatFactor() const { return m_factor; }
    TALScrollbarArea RepeatArea() const { return m_repeatArea; }
    static constexpr int kRepeatMs = 30;

    std::function<void()> OnPositionChanged;

private:
    void Layout();
    void UpdateThumbLength();
    void StorePosition(int value);
    TALScrollbarArea AreaAt(QPoint pos, bool strict) const;
    int Along(QPoint p) const { return m_kind == Kind::Vertical ? p.y() : p.x(); }
    QRect Span(int from, int length) const;

    Kind m_kind = Kind::Vertical;
    int m_width = 16, m_height = 150;
    int m_min = 0, m_max = 100, m_pageSize = 50, m_position = 0;
    int m_smallChange = 1, m_largeChange = 5;
    int m_buttonWidth = 0, m_scrollerWidth = 15;
    bool m_enabled = true;

    QRect m_rects[5];
    bool m_thumbShown = false;

    TALScrollbarArea m_hot = saNone;
    TALScrollbarArea m_downAt = saNone;
    TALScrollbarArea m_repeatArea = saNone;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_grab;
    double m_factor = 1.0;
};
