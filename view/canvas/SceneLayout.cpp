#include "view/canvas/SceneLayout.h"
#include "foundation/SettingsSchema.h"
#include <algorithm>
#include <cmath>

namespace {

int nearest(double v) { return int(std::nearbyint(v)); }

// Stored modes outside 0..3 fall back to the stacked layout.
uint8_t validMode(int mode)
{
    return mode >= 0 && mode <= 3 ? uint8_t(mode) : uint8_t(TSceneLayout::ModeStacked);
}

} // namespace

TSceneLayout::TSceneLayout(const TSettingValues &settings)
    : TSceneLayout(validMode(settings.SceneLayout), settings.SplitterMainPos)
{
}

TSceneLayout::TSceneLayout(uint8_t mode, double splitterPos)
    : Mode(validMode(mode)), PrevMode(validMode(mode)),
      // A hand-edited value inside 0..1 is kept until the first drag; anything
      // else would put a pane outside the panel.
      SplitterPos(std::isfinite(splitterPos) ? std::clamp(splitterPos, 0.0, 1.0) : 0.6)
{
}

void TSceneLayout::SetDisplaySize(QSize size)
{
    // The first size known spans the work field over the whole display, so a
    // layout that starts with the timeline alone still has a work field of
    // the panel's size: the scene reads its zoom and scroll limits from it.
    if (!HasDisplay() && size.isValid()) {
        FieldRight = size.width();
        FieldBottom = size.height();
    }
    m_display = size;
    Recalculate();
}

void TSceneLayout::Recalculate()
{
    if (!HasDisplay())
        return;
    const int W = m_display.width(), H = m_display.height();
    const int FH = FieldHeaderHeight, TH = TimelineHeaderHeight;
    switch (Mode) {
    case ModeField:
        FieldLeft = 0, FieldTop = FH, FieldRight = W, FieldBottom = H;
        break;
    case ModeTimeline:
        TimelineLeft = 0, TimelineTop = TH, TimelineRight = W, TimelineBottom = H;
        break;
    case ModeSideBySide: {
        const int x = nearest(W * SplitterPos);
        FieldLeft = 0, FieldTop = FH, FieldRight = x - 4, FieldBottom = H;
        TimelineLeft = x + 4, TimelineTop = TH, TimelineRight = W, TimelineBottom = H;
        SplitterLeft = x - 4, SplitterTop = 0, SplitterRight = x + 4, SplitterBottom = H;
        break;
    }
    case ModeStacked: {
        const int y = nearest(SplitterPos * H);
        FieldLeft = 0, FieldTop = FH, FieldRight = W, FieldBottom = y - 4;
        TimelineLeft = 0, TimelineTop = y + TH + 4, TimelineRight = W, TimelineBottom = H;
        SplitterLeft = 0, SplitterTop = y - 4, SplitterRight = W, SplitterBottom = y + 4;
        break;
    }
    }
    if (OnRecalculated)
        OnRecalculated();
}

void TSceneLayout::SetMode(uint8_t mode)
{
    mode = validMode(mode);
    if (mode == Mode)
        return;
    PrevMode = Mode;
    Mode = mode;
    FieldHeaderHeight = BaseHeaderHeight;
    TimelineHeaderHeight = BaseHeaderHeight;
    if (FieldVisible())
        FieldHeaderHeight += 8;
    // In these two modes the timeline's strip is at the top of the panel.
    if (Mode == ModeTimeline || Mode == ModeSideBySide)
        TimelineHeaderHeight += 8;
    Recalculate();
    if (OnRenderRequest)
        OnRenderRequest();
}

void TSceneLayout::SetSplitterShare(double share)
{
    SplitterPos = std::clamp(share, 0.3, 0.8);
    Recalculate();
    if (OnRenderRequest)
        OnRenderRequest();
}

void TSceneLayout::DragSplitterX(int x)
{
    if (Mode == ModeSideBySide && HasDisplay() && m_display.width() > 0)
        SetSplitterShare(double(x) / m_display.width());
}

void TSceneLayout::DragSplitterY(int y)
{
    if (Mode == ModeStacked && HasDisplay() && m_display.height() > 0)
        SetSplitterShare(double(y) / m_display.height());
}

bool TSceneLayout::InFieldPane(int x, int y) const
{
    return FieldVisible() && !SplitterDragging && FieldLeft <= x && x <= FieldRight &&
           FieldTop <= y && y <= FieldBottom;
}

bool TSceneLayout::InTimelinePane(int x, int y) const
{
    return TimelineVisible() && !SplitterDragging && TimelineLeft <= x && x <= TimelineRight &&
           TimelineTop <= y && y <= TimelineBottom;
}

bool TSceneLayout::OnSplitter(int x, int y) const
{
    if (!SplitterVisible())
        return false;
    return SplitterDragging || (SplitterLeft <= x && x <= SplitterRight && SplitterTop <= y &&
                                y <= SplitterBottom);
}

bool TSceneLayout::InPaneHeader(int x, int y) const
{
    if (SplitterDragging)
        return false;
    const bool field = FieldVisible() && FieldLeft <= x && x <= FieldRight &&
                       FieldTop - FieldHeaderHeight <= y && y <= FieldTop;
    const bool timeline = TimelineVisible() && TimelineLeft <= x && x <= TimelineRight &&
                          TimelineTop - TimelineHeaderHeight <= y && y <= TimelineTop;
    return field || timeline;
}

THeaderButtonPlacement
TSceneLayout::PlaceHeaderButtons(const QSize (&sizes)[int(TLayoutButton::Count)]) const
{
    using B = TLayoutButton;
    THeaderButtonPlacement p;
    const int h = sizes[int(B::Scene1)].height();
    auto size = [&](B b) {
        if (b == B::SceneScale || b == B::TimelineScale)
            return QSize(129, h - 3);
        return sizes[int(b)];
    };
    auto put = [&](B b, int left, int top) { p.rect[int(b)] = QRect(QPoint(left, top), size(b)); };

    // Work-field strip: three buttons, a gap of 7, four more; expand and zoom
    // box at the right edge.
    int x = FieldLeft;
    for (B b : {B::Scene1, B::Scene2, B::Scene3, B::Scene4, B::Scene5, B::Scene6, B::Scene7}) {
        if (b == B::Scene4)
            x += 7;
        put(b, x, FieldTop - (h - 1));
        x += size(b).width();
    }
    const int fieldExpandW = size(B::SceneExpand).width();
    put(B::SceneExpand, FieldRight - fieldExpandW, FieldTop - h);
    put(B::SceneScale, FieldRight - fieldExpandW - size(B::SceneScale).width() - 15,
        FieldTop - size(B::SceneScale).height() + 1);

    // Timeline strip: the three period buttons from the left, expand and scale
    // box at the right.
    x = TimelineLeft;
    for (B b : {B::TimelineShowToday, B::TimelineShowWeek, B::TimelineShowMonth}) {
        put(b, x, TimelineTop - (h - 1));
        x += size(b).width();
    }
    const int tlExpandW = size(B::TimelineExpand).width();
    put(B::TimelineExpand, TimelineRight - tlExpandW, TimelineTop - h);
    put(B::TimelineScale, TimelineRight - tlExpandW - size(B::TimelineScale).width() - 15,
        TimelineTop - size(B::TimelineScale).height() + 1);

    for (int i = 0; i < int(B::Count); ++i)
        p.visible[i] = i <= int(B::SceneScale) ? FieldVisible() : TimelineVisible();
    return p;
}
