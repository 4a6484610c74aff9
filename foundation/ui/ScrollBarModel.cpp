/*
 * Keeps the skinned scroll bar's values, its five area rectangles, its pointer state and its
 * auto-repeat, with no drawing. Every change of size, kind, range, page size or position ends in
 * Layout, which rebuilds the arrow, track and thumb rectangles along the bar's length. The thumb's
 * length comes from UpdateThumbLength, and its offset from Position as a share of Max. Mouse calls
 * set the hot, pressed and dragging state: a drag turns pointer moves into SetPosition, and a
 * press on an arrow or the track arms RepeatStep, which the caller's timer drives.
 */
#include "ScrollBarModel.h"

#include <algorithm>
#include <cmath>

namespace {
// Under the default rounding mode halves go to the even integer, so 2.5 becomes 2 and 4.5 becomes
// 4.
int roundEven(double v)
{
    return int(std::nearbyint(v));
}
} // namespace

TScrollBarModel::TScrollBarModel()
{
    // The thumb's length follows the page share from the start.
    UpdateThumbLength();
    Layout();
}

int TScrollBarModel::Length() const
{
    return m_kind == Kind::Vertical ? m_height : m_width;
}

QRect TScrollBarModel::Span(int from, int length) const
{
    if (m_kind == Kind::Vertical)
        return QRect(0, from, m_width, length);
    return QRect(from, 0, length, m_height);
}

void TScrollBarModel::SetMax(int value)
{
    // What would be stored is value - PageSize; comparing the raw value with the
    // stored one would re-run the setter on every call with the same value and
    // skip a real change whenever value happened to equal the old stored Max.
    const int stored = value - m_pageSize;
    // A Max of 150 with PageSize 50 stores 100; a result below 0 or below Min is refused, and the
    // stored value stays as it was.
    if (stored == m_max || stored < 0 || stored < m_min)
        return;
    m_max = stored;
    // Position is pulled down directly, without OnPositionChanged, so it never lies past the new
    // Max.
    if (m_position > m_max)
        m_position = m_max;
    if (m_max != 0)
        UpdateThumbLength();
    Layout();
}

void TScrollBarModel::SetMin(int value)
{
    if (value == m_min || value < 0 || value > m_max)
        return;
    m_min = value;
}

void TScrollBarModel::SetPageSize(int value)
{
    if (value == m_pageSize)
        return;
    m_pageSize = value;
    UpdateThumbLength();
    Layout();
}

// Thumb length is the page's share of the bar, at least 20 px: PageSize 50, Max 100 and a 150 px
// bar give 50 * 150 / 150 = 50. With Max at 0 the length is left as it is.
void TScrollBarModel::UpdateThumbLength()
{
    if (m_max > 0 && m_pageSize + m_max > 0)
        m_scrollerWidth = std::max(20, roundEven(double(m_pageSize) * Length() / (m_pageSize + m_max)));
}

void TScrollBarModel::SetPosition(int value)
{
    if (!m_enabled)
        return;
    StorePosition(value);
}

void TScrollBarModel::StorePosition(int value)
{
    // The upper bound is never below Min, which keeps std::clamp's precondition even when Max <
    // Min.
    value = std::clamp(value, m_min, std::max(m_min, m_max));
    if (value == m_position)
        return;
    // Layout runs before the callback, so a listener already sees the new thumb rectangle.
    m_position = value;
    Layout();
    if (OnPositionChanged)
        OnPositionChanged();
}

void TScrollBarModel::SetSmallChange(int value)
{
    // SmallChange must stay strictly below LargeChange; other values are dropped silently.
    if (value > 0 && value < m_largeChange)
        m_smallChange = value;
}

void TScrollBarModel::SetLargeChange(int value)
{
    if (value >= m_smallChange && value > 0)
        m_largeChange = value;
}

void TScrollBarModel::SetButtonWidth(int value)
{
    // Each arrow may take at most half the bar, so the two arrows never overlap.
    m_buttonWidth = std::clamp(value, 0, Length() / 2);
    Layout();
}

void TScrollBarModel::SetScrollerWidth(int value)
{
    m_scrollerWidth = std::max(20, value);
    Layout();
}

void TScrollBarModel::SetEnabled(bool enabled)
{
    SetPosition(0); // takes effect only when disabling: Position is ignored while disabled
    m_enabled = enabled;
}

void TScrollBarModel::SetKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    Layout();
}

void TScrollBarModel::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
    m_buttonWidth = std::clamp(m_buttonWidth, 0, Length() / 2);
    UpdateThumbLength();
    Layout();
}

// The down arrow sits at the start and the up arrow at the end. Defaults traced: a 150 px bar, no
// arrows and a 50 px thumb give a 150 px track, and Position 50 of Max 100 puts the thumb at
// round(100 * 50 / 100) = 50. A thumb that does not fit the track is hidden and has zero length.
void TScrollBarModel::Layout()
{
    const int length = Length();
    const int arrow = m_buttonWidth;
    m_rects[saBtnArrowDown] = Span(0, arrow);
    m_rects[saBtnArrowUp] = Span(length - arrow, arrow);
    const int trackTop = arrow;
    const int trackBottom = length - arrow;
    const int track = trackBottom - trackTop;
    m_thumbShown = m_scrollerWidth < track;
    int thumbTop = trackTop;
    int thumbLength = 0;
    if (m_thumbShown) {
        thumbLength = m_scrollerWidth;
        if (m_max > 0)
            thumbTop += roundEven(double(track - m_scrollerWidth) * m_position / m_max);
    }
    m_rects[saScroller] = Span(thumbTop, thumbLength);
    m_rects[saTrackDown] = Span(trackTop, thumbTop - trackTop);
    m_rects[saTrackUp] = Span(thumbTop + thumbLength, trackBottom - thumbTop - thumbLength);
}

QRect TScrollBarModel::AreaRect(TALScrollbarArea area) const
{
    // Only the five real areas have a rectangle; saNone or any other value gives an empty one.
    return area >= saBtnArrowDown && area <= saScroller ? m_rects[area] : QRect();
}

TALScrollbarArea TScrollBarModel::AreaAt(QPoint p, bool strict) const
{
    static constexpr TALScrollbarArea order[] = {saBtnArrowDown, saBtnArrowUp, saTrackDown, saTrackUp, saScroller};
    for (TALScrollbarArea area : order) {
        const QRect &r = m_rects[area];
        const int right = r.x() + r.width(), bottom = r.y() + r.height();
        // Strict mode leaves out all four edges; loose mode keeps the left and top edge, so a
        // press on a border pixel still lands in an area.
        const bool inside = strict ? p.x() > r.x() && p.x() < right && p.y() > r.y() && p.y() < bottom
                                   : p.x() >= r.x() && p.x() < right && p.y() >= r.y() && p.y() < bottom;
        if (inside)
            return area;
    }
    return saNone;
}

// During a drag the pointer minus the grab offset maps onto 0..Max: a 150 px bar with no arrows
// and a 50 px thumb has 100 px of travel, so a grab offset of 10 and a pointer at 60 give 100 * 50
// / 100 = 50.
bool TScrollBarModel::MouseMove(QPoint pos)
{
    if (m_dragging) {
        // A bar too short for the thumb to travel has nothing to drag along.
        const int travel = Length() - 2 * m_buttonWidth - m_scrollerWidth;
        const int grab = Along(m_grab);
        if (travel > 0)
            SetPosition(roundEven(double(m_max) * (Along(pos) - m_buttonWidth - grab) / travel));
    }
    // While a button is held the hot area stays frozen on what it was at the press.
    if (m_pressed)
        return false;
    const TALScrollbarArea hot = AreaAt(pos, true);
    if (hot == m_hot)
        return false;
    m_hot = hot;
    return true;
}

bool TScrollBarModel::MousePress(QPoint pos, bool doubleClick)
{
    m_pressed = true;
    m_downAt = AreaAt(pos, false);
    if (m_downAt == saNone)
        return false;
    // A press on the thumb starts a drag and keeps the offset inside the thumb, so the thumb does
    // not jump under the pointer; no auto-repeat.
    if (m_downAt == saScroller) {
        m_dragging = true;
        m_grab = pos - m_rects[saScroller].topLeft();
        return false;
    }
    m_repeatArea = m_downAt;
    // A double click keeps the grown factor, so the repeat speed carries on rather than starting
    // slow again.
    if (!doubleClick) {
        m_factor = 1.0;
        m_largeChange = 1;
    }
    return true;
}

void TScrollBarModel::MouseRelease(QPoint pos)
{
    m_pressed = false;
    m_downAt = saNone;
    m_repeatArea = saNone;
    m_dragging = false;
    m_factor = 1.0;
    m_largeChange = 1;
    m_hot = AreaAt(pos, true);
}

void TScrollBarModel::MouseLeave()
{
    if (!m_pressed)
        m_hot = saNone;
}

// The factor grows by half each step until it reaches 70, and the step is round(factor + 3): first
// 1.5 gives 4 (half to even), then 2.25 gives 5. The arrow at the start and the track before the
// thumb scroll back; the others scroll forward.
void TScrollBarModel::RepeatStep()
{
    if (m_factor < 70)
        m_factor *= 1.5;
    m_largeChange = roundEven(m_factor + 3);
    switch (m_repeatArea) {
    case saBtnArrowDown:
    case saTrackDown:
        SetPosition(std::max(m_min, m_position - m_largeChange));
        break;
    case saBtnArrowUp:
    case saTrackUp:
        SetPosition(std::min(m_max, m_position + m_largeChange));
        break;
    default:
        break;
    }
}
