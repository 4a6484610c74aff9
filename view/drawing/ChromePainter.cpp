/*
 * Draws the window chrome around the scene field and the timeline: pane borders with an inner
 * shadow and optional light sprites, the header strips, the splitter, frames around the two zoom
 * boxes, the breadcrumb bar shown while a container below the root is displayed, and the debug
 * overlays. Every colour comes from ColorMainWindow and the two brightened forms kept in Shades.
 * All drawing goes through a TPaneCut clipped to the canvas or to one pane, so nothing spills past
 * a pane. DrawBreadcrumbs also writes the scene's HotBreadcrumb each frame, which is the entry a
 * click on the strip goes to.
 */
#include "view/drawing/ChromePainter.h"
#include "foundation/DateFormats.h"
#include "foundation/SettingsSchema.h"
#include "foundation/Utils.h"
#include "scene/Containers.h"
#include "scene/Scene.h"
#include "scene/SceneTexts.h"
#include "view/drawing/CaptionCache.h"
#include "view/drawing/FormGraph.h"
#include "view/canvas/MouseVars.h"
#include "view/drawing/NoticeBox.h"
#include "view/drawing/OverlayState.h"
#include "view/drawing/PaneCut.h"
#include "view/canvas/SceneLayout.h"
#include "view/timeline/Timeline.h"

#include <algorithm>
#include <cmath>

namespace {

using kit::BlendMode;
using kit::Color;

// Keeps the RGB bytes and puts `alpha` in the top byte, e.g. withAlpha(0xFF112233, 0xCC) gives
// 0xCC112233; black() is the same with all colour bytes zero.
constexpr Color withAlpha(Color c, uint32_t alpha) { return (c & 0x00FFFFFFu) | (alpha << 24); }
constexpr Color black(uint32_t alpha) { return alpha << 24; }

// The inner shadow along the top and left edges, outermost line first.
constexpr uint32_t kShadowAlpha[] = {0x70, 0x50, 0x30, 0x25, 0x13};
constexpr Color kOutline = 0x50000000;
constexpr Color kWhite = 0xFFFFFFFF;
constexpr Color kDebugText = 0x60FFFFFF, kDebugFaint = 0x30FFFFFF, kDebugMarks = 0x77FFFFFF;
constexpr Color kDebugRing = 0x44FFFFFF;
constexpr double kDebugRingRadius = 3;
constexpr int kDebugFont = 0;

// The colours the chrome is made of: the main window's colour and two
// brightened forms of it.
struct Shades {
    Color m, m13, m17;
    explicit Shades(const TSettingValues &s)
        : m(s.ColorMainWindow), m13(AdjustColor(s.ColorMainWindow, 1.3, 1)),
          m17(AdjustColor(s.ColorMainWindow, 1.7, 1))
    {
    }
};

// Two horizontal gradients from `outer` at the ends to `middle` at the
// centre; each half reaches one pixel past the middle, so no seam shows.
void fillHalves(TPaneCut &pc, int left, int top, int right, int bottom, Color outer, Color middle)
{
    // Example: left 0, right 100 gives mid 50; the first gradient covers 0..51 and the second
    // starts at 50, so the halves overlap at the centre.
    const int mid = (left + right) / 2;
    pc.Fill4(TPaneCut::Edges(left, top, mid + 1, bottom), {outer, middle, middle, outer});
    pc.Fill4(TPaneCut::Edges(mid, top, right, bottom), {middle, outer, outer, middle});
}

// A row y from both ends to one pixel past the middle, `end` at the ends and
// `middle` at the centre; the column twin below.
void edgeLineH(TPaneCut &pc, int y, int left, int right, Color end, Color middle)
{
    // Example: left 0, right 100 draws 0→51 and 99→49, so both lines reach the centre colour and
    // overlap there.
    const int mid = (left + right) / 2;
    pc.Line(QPointF(left, y), QPointF(mid + 1, y), end, middle);
    pc.Line(QPointF(right - 1, y), QPointF(mid - 1, y), end, middle);
}

void edgeLineV(TPaneCut &pc, int x, int top, int bottom, Color end, Color middle)
{
    const int mid = (top + bottom) / 2;
    pc.Line(QPointF(x, top), QPointF(x, mid + 1), end, middle);
    pc.Line(QPointF(x, bottom - 1), QPointF(x, mid - 1), end, middle);
}

// The clip for drawing that may cross pane edges.
QRect canvasRect(const TFrame &f) { return QRect(QPoint(0, 0), f.canvas.Size()); }

} // namespace

// The mouse and the scene may be nullptr; each drawing method checks them (or is reached only
// after a check) before using them.
TChromePainter::TChromePainter(TFormGraph &, TSceneLayout &layout, TMouseVars *mouse,
                               TScene *scene)
    : m_layout(layout), m_mouse(mouse), m_scene(scene)
{
}

// DrawPaneFrames frames these boxes; a box with no width or height is left unframed.
void TChromePainter::SetScaleBoxes(const QRect &scene, const QRect &timeline)
{
    m_sceneScaleBox = scene;
    m_timelineScaleBox = timeline;
}

void TChromePainter::SetScaleBoxes(const THeaderButtonPlacement &placement)
{
    SetScaleBoxes(placement[TLayoutButton::SceneScale], placement[TLayoutButton::TimelineScale]);
}

// 0 when no overlay state has been set.
int TChromePainter::PointerX() const { return m_state ? m_state->MouseX() : 0; }

bool TChromePainter::PointerOnCaption() const
{
    // True only when the hot object is the displayed container and the hot part is its caption,
    // which BreadcrumbPart reports for the strip outside the back button.
    return m_mouse && m_scene && m_mouse->HotObject()
        && m_mouse->HotObject() == m_scene->TopContainer() && m_mouse->HotPart() == mpCaption;
}

// ---------------- pane frames, headers, splitter ----------------

void TChromePainter::DrawPaneFrames(TFrame &f)
{
    // While the bar is shown, the field's border starts kBreadcrumbHeight lower so its shadow and
    // lights do not cover the bar.
    const bool belowRoot = m_scene && m_scene->TopContainer()
        && m_scene->TopContainer() != m_scene->RootContainer();
    if (m_layout.FieldVisible())
        DrawPaneBorder(f, m_layout.FieldRect(), belowRoot ? kBreadcrumbHeight : 0);
    if (m_layout.TimelineVisible())
        DrawPaneBorder(f, m_layout.TimelineRect(), 0);
    if (m_layout.SplitterVisible())
        DrawSplitter(f);
    if (m_layout.FieldVisible())
        DrawHeader(f, m_layout.FieldLeft, m_layout.FieldTop - m_layout.FieldHeaderHeight,
                   m_layout.FieldRight, m_layout.FieldTop);
    if (m_layout.TimelineVisible())
        DrawHeader(f, m_layout.TimelineLeft, m_layout.TimelineTop - m_layout.TimelineHeaderHeight,
                   m_layout.TimelineRight, m_layout.TimelineTop);
    // An optional hook: when empty, no header buttons are drawn. It runs after the headers so the
    // buttons lie on them, and before the zoom-box frames.
    if (DrawHeaderButtons)
        DrawHeaderButtons(f);

    // The zoom boxes sit on the header strips, framed one pixel outside.
    const Shades c(f.graph.Settings());
    // Clipped to the whole canvas, because the frames lie one pixel outside the boxes.
    TPaneCut pc(f.canvas, canvasRect(f));
    auto frameBox = [&](const QRect &box) {
        if (box.width() > 0 && box.height() > 0)
            pc.Frame(QRectF(box.adjusted(-1, -1, 1, 1)), c.m13);
    };
    if (m_layout.FieldVisible())
        frameBox(m_sceneScaleBox);
    if (m_layout.TimelineVisible())
        frameBox(m_timelineScaleBox);
}

void TChromePainter::DrawPaneBorder(TFrame &f, const QRect &pane, int topInset)
{
    // Empty when the pane lies wholly off the canvas.
    TPaneCut pc(f.canvas, pane.intersected(canvasRect(f)));
    if (pc.Empty())
        return;
    const TSettingValues &st = f.graph.Settings();
    const Shades c(st);
    // R and B are one past the pane's last column and row.
    const int L = pane.left(), R = pane.left() + pane.width();
    const int T = pane.top() + topInset, B = pane.top() + pane.height();
    // The inset can use up the whole height (a pane lower than the breadcrumb bar); nothing is
    // drawn then.
    if (T >= B)
        return;
    // Light sprites are stretched over 23-pixel strips along the left and top and over 64×128 and
    // 128×64 corner areas.
    if (st.ShowOverlay) {
        const kit::ImageList &sp = f.graph.Sprites;
        pc.Stretch(sp, kLightLeft, TPaneCut::Edges(L, T, L + 23, B), kWhite, BlendMode::Plain);
        pc.Stretch(sp, kLightTop, TPaneCut::Edges(L, T, R, T + 23), kWhite, BlendMode::Plain);
        pc.Stretch(sp, kLightTopRight, TPaneCut::Edges(R - 64, T, R, T + 128), kWhite,
                   BlendMode::Plain);
        pc.Stretch(sp, kLightBottomLeft, TPaneCut::Edges(L, B - 64, L + 128, B), kWhite,
                   BlendMode::Plain);
    }
    // Five lines, i = 0..4, each covering row T+i and column L+i, the outermost the darkest.
    for (int i = 0; i < int(std::size(kShadowAlpha)); ++i) {
        const Color s = black(kShadowAlpha[i]);
        pc.Line(QPointF(L, T + i), QPointF(R, T + i), s, s);
        pc.Line(QPointF(L + i, T), QPointF(L + i, B), s, s);
    }
    // The outline's right and bottom sides are then overdrawn by gradients running from the main
    // colour at the ends to the brightest shade at the middle.
    pc.Frame(TPaneCut::Edges(L, T, R - 1, B - 1), kOutline);
    edgeLineV(pc, R - 1, T, B, c.m, c.m17);
    edgeLineH(pc, B - 1, L, R, c.m, c.m17);
}

void TChromePainter::DrawSplitter(TFrame &f)
{
    const Shades c(f.graph.Settings());
    const int l = m_layout.SplitterLeft, t = m_layout.SplitterTop;
    const int r = m_layout.SplitterRight, b = m_layout.SplitterBottom;
    TPaneCut pc(f.canvas, QRect(l, t, r - l, b - t).intersected(canvasRect(f)));
    // Side by side the splitter is one flat colour; otherwise it gets the brightening horizontal
    // halves like a header.
    if (m_layout.Mode == TSceneLayout::ModeSideBySide)
        pc.Fill(TPaneCut::Edges(l, t, r, b), c.m);
    else
        fillHalves(pc, l, t, r, b, c.m, c.m13);
}

void TChromePainter::DrawHeader(TFrame &f, int left, int top, int right, int bottom)
{
    const Shades c(f.graph.Settings());
    TPaneCut pc(f.canvas, QRect(left, top, right - left, bottom - top).intersected(canvasRect(f)));
    fillHalves(pc, left, top, right, bottom, c.m, c.m13);
    edgeLineH(pc, bottom - 1, left, right, c.m, c.m17);
}

// ---------------- breadcrumb bar ----------------

QRect TChromePainter::BreadcrumbStrip(const TSceneLayout &layout)
{
    // One row taller than kBreadcrumbHeight, matching BreadcrumbPart, which counts y = FieldTop +
    // kBreadcrumbHeight as inside.
    return QRect(layout.FieldLeft, layout.FieldTop, layout.FieldWidth(), kBreadcrumbHeight + 1);
}

uint8_t TChromePainter::BreadcrumbPart(const TSceneLayout &layout, int x, int y)
{
    // The pane's right edge counts as inside, as the pane tests take it.
    if (x < layout.FieldLeft || x > layout.FieldRight || y < layout.FieldTop
        || y > layout.FieldTop + kBreadcrumbHeight)
        return mpNone;
    // The last kBackWidth pixels up to and including FieldRight are the back button; the rest of
    // the strip is the caption.
    return x >= layout.FieldRight - kBackWidth ? uint8_t(mpBack) : uint8_t(mpCaption);
}

TChromePainter::TBreadcrumbPlan TChromePainter::PlanBreadcrumbs(const TScene &scene, int fieldWidth)
{
    // Index 0 is the displayed container and index `count` the outermost entry.
    const int count = scene.BreadcrumbCount;
    const int room = fieldWidth - kBackWidth;
    if (scene.BreadcrumbsWidth < room)
        return {false, count};
    // The outermost entry and "... / " come first; then as many of the inner
    // entries as fit, from the displayed container outwards.
    int sum = scene.BreadcrumbWidth(count) + kElidedGap;
    int fitted = 0;
    while (fitted < count && sum + scene.BreadcrumbWidth(fitted) < room)
        sum += scene.BreadcrumbWidth(fitted++);
    // The displayed container's own entry is drawn even when it did not fit;
    // "... / " stands only for entries that are really left out.
    const int lastIndex = std::max(fitted - 1, 0);
    if (lastIndex + 1 >= count)
        return {false, count};
    return {true, lastIndex};
}

QString TChromePainter::EntryName(int index) const
{
    const TSceneObject *o = m_scene->Object(m_scene->BreadcrumbObject(index));
    const QString name = o ? o->GetName() : QString();
    // A missing object or an empty name shows the scene's no-name text.
    return name.isEmpty() ? SceneTexts::NoName(*m_scene->Hooks().settings) : name;
}

void TChromePainter::DrawBreadcrumbs(TFrame &f)
{
    if (!m_scene || !m_layout.FieldVisible())
        return;
    TContainerObject *top = m_scene->TopContainer();
    // At the root there is no bar: nothing to go back to.
    if (!top || top == m_scene->RootContainer())
        return;
    const int FL = m_layout.FieldLeft, FT = m_layout.FieldTop, FR = m_layout.FieldRight;
    const int FW = m_layout.FieldWidth();
    TPaneCut pc(f.canvas, m_layout.FieldRect().intersected(canvasRect(f)));
    if (pc.Empty())
        return;
    const Shades c(f.graph.Settings());
    const kit::ImageList &sp = f.graph.Sprites;

    pc.Fill(TPaneCut::Edges(FL, FT, FR, FT + kBreadcrumbHeight), c.m);
    // The bar takes the displayed container's colour, passed through AdjustColor with 0.85, at
    // alpha 0xCC.
    const Color tint = withAlpha(AdjustColor(top->color, 0.85, 1), 0xCC);
    const double backX = FL + FW - kBackWidth;
    pc.Image(sp, kBarLeft, QPointF(FL, FT), tint, BlendMode::Tinted);
    pc.Stretch(sp, kBarMiddle, TPaneCut::Edges(FL + 16, FT, backX, FT + 15), tint,
               BlendMode::Tinted);
    pc.Image(sp, kBarBack, QPointF(backX, FT), tint, BlendMode::Tinted);
    // The back button is lit additively only while the pointer is over it.
    if (m_mouse && m_mouse->HotObject() == top && m_mouse->HotPart() == mpBack)
        pc.Image(sp, kBarBack, QPointF(backX, FT), withAlpha(tint, 0x40), BlendMode::Additive);
    pc.Image(sp, kBarLeftWhite, QPointF(FL + 1, FT), kWhite, BlendMode::Tinted);
    pc.Stretch(sp, kBarMiddleWhite, TPaneCut::Edges(FL + 17, FT, backX, FT + 15), kWhite,
               BlendMode::Tinted);
    pc.Image(sp, kBarBackWhite, QPointF(backX, FT), kWhite, BlendMode::Tinted);

    // Reset every frame before the font check, so without a font, or with the pointer off every
    // entry, a click has no entry to go to.
    m_scene->HotBreadcrumb = -1;
    const kit::BitmapFont *font = f.graph.Fonts.Font(f.graph.NoticeFont);
    if (!font)
        return;
    // Texts stop kTextRightMargin short of the field's right edge.
    TPaneCut texts(f.canvas, QRect(FL, FT, FR - kTextRightMargin - FL, m_layout.FieldHeight())
                                    .intersected(canvasRect(f)));
    const bool onCaption = PointerOnCaption();
    const int px = PointerX();
    double x = FL + kTextLeft;
    // One entry: bright when it is the displayed container or the pointer is
    // over it on the strip (it then becomes the one a click goes to).
    auto entry = [&](const QString &text, int index, bool alwaysBright) {
        const double w = font->TextWidth(text);
        bool bright = alwaysBright;
        // Entries drawn with index -1 (the "..." and the displayed container) never become hot;
        // the pointer test uses the entry's span [x, x + w).
        if (onCaption && index >= 0 && px >= x && px < x + w) {
            bright = true;
            m_scene->HotBreadcrumb = index;
        }
        texts.Text(*font, QPointF(x, FT), text, bright ? kBrightText : kDimText);
        x += w;
    };
    const QString sep = QStringLiteral(" / ");
    const TBreadcrumbPlan plan = PlanBreadcrumbs(*m_scene, FW);
    if (plan.elided) {
        const int outer = m_scene->BreadcrumbCount;
        entry(EntryName(outer) + sep, outer, false);
        entry(QStringLiteral("...") + sep, -1, false);
    }
    // From the outermost drawn entry in to the displayed one, each followed by " / " except the
    // last, e.g. lastIndex 3 draws "3 / 2 / 1 / 0".
    for (int i = plan.lastIndex; i >= 0; --i)
        entry(i == 0 ? EntryName(0) : EntryName(i) + sep, i == 0 ? -1 : i, i == 0);
}

// ---------------- debug overlays ----------------

void TChromePainter::DrawDebug(TFrame &f)
{
    if (!f.graph.Settings().DebugDraw)
        return;
    // Both counters only grow; CacheStalls is their growth since the last debug frame, e.g. 120
    // then 125 gives 5. A total below the one seen, as after a reset, counts whole.
    const uint64_t misses = f.canvas.CacheMisses() + uint64_t(m_captions ? m_captions->Computed() : 0);
    CacheStalls = int(misses >= m_missesSeen ? misses - m_missesSeen : misses);
    m_missesSeen = misses;
    DrawDebugCells(f);
    const kit::BitmapFont *font = f.graph.Fonts.Font(kDebugFont);
    // The bottom lines are placed against the pane TNoticeBox anchors to.
    const QRect anchor = TNoticeBox::AnchorPane(m_layout.FieldVisible(), m_layout.FieldRect(),
                                                m_layout.TimelineVisible(), m_layout.TimelineRect());
    const double bottom = anchor.top() + anchor.height();
    if (font) {
        TPaneCut pc(f.canvas, canvasRect(f));
        auto line = [&](double y, const QString &text, Color color = kDebugText) {
            pc.Text(*font, QPointF(4, y), text, color);
        };
        auto num = [](double v) { return QString::number(v); };
        line(16, QStringLiteral("Hover X= %1 Y= %2").arg(PointerX()).arg(m_state ? m_state->MouseY() : 0));
        if (m_mouse && m_mouse->HotObject())
            line(32, QStringLiteral("HoverObject = %1").arg(m_mouse->HotObject()->objNum()));
        if (m_mouse && m_mouse->HotContainer())
            line(48, QStringLiteral("HoverContainer = %1")
                         .arg(static_cast<const TSceneObject *>(m_mouse->HotContainer())->objNum()));
        line(64, QStringLiteral("HoverElement = %1").arg(m_mouse ? m_mouse->HotPart() : 0));
        if (m_scene)
            line(80, QStringLiteral("Scene.Objects: %1").arg(m_scene->MaxObjNum()));
        if (m_timeline) {
            auto date = [](double linear) { return DateTimeToStr(TimelineDays::FromLinear(linear)); };
            const TTimelineEvents &ev = m_timeline->Events();
            line(128, QStringLiteral("CutStartTime: ") + date(ev.CutStartTime));
            line(144, QStringLiteral("CutEndTime: ") + date(ev.CutEndTime));
            line(160, QStringLiteral("VisStartTime: ") + date(m_timeline->VisStartTime));
            line(176, QStringLiteral("VisStartTimeTarget: ") + date(m_timeline->VisStartTimeTarget));
            line(192, QStringLiteral("DaySize: ") + num(m_timeline->DaySize()));
        }
        line(bottom - 35, QStringLiteral("CacheStall: %1").arg(CacheStalls), kDebugFaint);
        line(bottom - 51, QStringLiteral("FPS: %1").arg(f.fps));
        if (m_timeline) {
            const TEventsArr &list = m_timeline->Events().WindowList();
            // Clamped to the list's size. The rows go up 16 pixels apart from bottom − 67 and stop
            // once one would lie wholly above the canvas.
            const int n = std::min(m_timeline->Events().GetWindowLastIndex() + 1, int(list.size()));
            // Upwards from above the frame rate, as far as the panel reaches.
            for (int i = 0; i < n && bottom - 67 - 16 * i > -16; ++i)
                line(bottom - 67 - 16 * i, QStringLiteral("%1 %2").arg(i).arg(list[size_t(i)].BarLeft));
        }
    }
    if (m_timeline && m_layout.TimelineVisible())
        DrawDebugOccurrences(f);
}

void TChromePainter::DrawDebugCells(TFrame &f)
{
    if (!m_scene || !m_layout.FieldVisible())
        return;
    TContainerObject *top = m_scene->TopContainer();
    if (!top)
        return;
    TPaneCut pc(f.canvas, m_layout.FieldRect().intersected(canvasRect(f)));
    if (pc.Empty())
        return;
    // A zero or negative scale is drawn as 1, and grid steps below 1 as 1, so the divisions below
    // stay defined.
    const double z = f.scale > 0 ? f.scale : 1.0;
    const int gx = std::max(m_scene->GridX, 1), gy = std::max(m_scene->GridY, 1);
    const double FL = m_layout.FieldLeft, FT = m_layout.FieldTop;
    // A cell's corner on the panel, as the band and the hit test place it.
    auto cellX = [&](double col) { return (FL + col * gx - top->scrollX) * z; };
    auto cellY = [&](double row) { return (FT + row * gy - top->scrollY) * z; };
    // Solving cellX(c) = FL for c gives the first visible column, e.g. FL 10, z 2, scrollX 100,
    // grid 32 gives floor(95 / 32) = 2; negatives are clamped to 0.
    const int c0 = std::max(0, int(std::floor((FL / z - FL + top->scrollX) / gx)));
    const int r0 = std::max(0, int(std::floor((FT / z - FT + top->scrollY) / gy)));
    const double right = m_layout.FieldRight, bottom = m_layout.FieldBottom;
    const kit::BitmapFont *font = f.graph.Fonts.Font(f.graph.CaptionFont());
    const TChildrenMap &map = top->Children;
    // Every visible cell gets a ring at its centre; an occupied one also gets the number of its
    // object, or of the object covering it.
    for (int c = c0; cellX(c) < right; ++c) {
        for (int r = r0; cellY(r) < bottom; ++r) {
            const QPointF centre(cellX(c + 0.5), cellY(r + 0.5));
            pc.Ring(centre, kDebugRingRadius, kDebugRing);
            if (!font || !map.contains(c, r))
                continue;
            const TChildCell &cell = map.at(c, r);
            const TSceneObject *o = cell.Obj ? cell.Obj : cell.Cover;
            if (o)
                pc.Text(*font, QPointF(cellX(c) + 2, cellY(r) + 2), QString::number(o->objNum()),
                        kDebugMarks);
        }
    }
}

void TChromePainter::DrawDebugOccurrences(TFrame &f)
{
    const kit::BitmapFont *font = f.graph.Fonts.Font(f.graph.CaptionFont());
    if (!font)
        return;
    TPaneCut pc(f.canvas, m_layout.TimelineRect().intersected(canvasRect(f)));
    const TEventsArr &list = m_timeline->Events().WindowList();
    const int n = std::min(m_timeline->Events().GetWindowLastIndex() + 1, int(list.size()));
    const double TL = m_layout.TimelineLeft;
    // One row per 10 pixels from the timeline's top, stopping at its bottom; the fields sit at
    // fixed offsets from its left edge.
    for (int i = 0; i < n; ++i) {
        const double y = m_layout.TimelineTop + 10.0 * i;
        if (y >= m_layout.TimelineBottom)
            break;
        const TEvent &e = list[size_t(i)];
        pc.Text(*font, QPointF(TL + 400, y), QStringLiteral("Obj:%1").arg(e.Obj ? e.Obj->objNum() : 0),
                kDebugMarks);
        pc.Text(*font, QPointF(TL + 430, y), QStringLiteral("Event:%1").arg(e.Kind), kDebugMarks);
        pc.Text(*font, QPointF(TL + 470, y), QStringLiteral("Dur:%1").arg(e.Date2), kDebugMarks);
        pc.Text(*font, QPointF(TL + 520, y), QString::number(e.Date), kDebugMarks);
    }
}
