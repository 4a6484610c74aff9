#include "view/canvas/HitTest.h"

#include "platform/kit/ImageList.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Scene.h"
#include "scene/Tasks.h"
#include "view/drawing/ContainerPainter.h"
#include "view/drawing/NoticeBox.h"
#include "view/canvas/SceneLayout.h"
#include "view/drawing/TimelineBars.h"
#include "view/timeline/TimelineEvents.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace ContainerPainter;

double Zoom(const TScene &s) { return s.Scale > 0 ? s.Scale : 1; }

// Pixels from cells: the cell fractions of a recursion lose a few ulps, which
// must not move a whole pixel across a part's edge.
double Pixels(double cells, int grid) { return std::nearbyint(cells * grid * 1e9) / 1e9; }

// An object's body: the disc of radius HalfGridY around its icon, or its whole cell.
bool BodyHit(const TScene &s, bool roundIcons, double fx, double fy)
{
    if (!roundIcons)
        return fx < s.GridX && fy < s.GridY;
    const double dx = fx - s.GridX / 2.0, dy = fy - (s.GridY / 2.0 - 5);
    const double r = s.HalfGridY;
    return dx * dx + dy * dy < r * r;
}

// The part of a scroll bar at `along` (pixels along the bar, in the bar's own
// frame), from the thumb exactly as it is drawn. 0 before the bar's start.
uint8_t ScrollerPart(double along, double barStart, const TScrollBarPlace &bar, uint8_t before,
                     uint8_t after, uint8_t thumbPart)
{
    const int start = int(std::nearbyint(barStart));
    along = std::nearbyint(along * 1e6) / 1e6; // whole pixels stay whole through the zoom
    if (along <= start)
        return mpNone;
    const TThumb t = BarThumb(bar.length, bar.total, bar.position, bar.scale);
    if (!t.shown)
        return before; // only the track: nothing to scroll
    if (along >= start + t.end)
        return after;
    if (along >= start + t.start)
        return thumbPart;
    return before;
}

THitResult On(TContainerObject *k, uint8_t part)
{
    THitResult r;
    r.part = part;
    r.container = k;
    r.object = k;
    return r;
}

// Where a nested container's children start below its top edge, as drawn
// (its caption strip and the frame line under it come first).
constexpr double kChildrenTop = 34;

// A nested expanded container's own parts; none (part 0, no container) when
// the point is on its children's area.
bool NestedParts(const TFieldHitContext &ctx, TContainerObject *k, QPointF corner, bool roundIcons,
                 bool withParts, double u, double o, THitResult &r)
{
    const TScene &s = ctx.scene;
    const double w = double(k->sizeX) * s.GridX, h = double(k->sizeY) * s.GridY;
    if (o < 32) {
        r = THitResult();
        r.container = k;
        if (roundIcons ? BodyHit(s, true, u, o) : (u < s.GridX && o < s.GridY)) {
            r.part = mpBody;
            r.object = k;
        } else if (withParts && o > 16) {
            r.part = u > w - 25 ? mpCollapse : u > w - 54 ? mpEnter : mpCaption;
            r.object = k;
        }
        return true;
    }
    const bool onVertical = u >= w - 15 && k->NeedsVertScroll();
    const bool onHorizontal = o >= h - 15 && k->NeedsHorzScroll();
    if (withParts) {
        if (u > w - 20 && o > h - 20) {
            r = On(k, mpResize);
            return true;
        }
        // The bars exactly as drawn from the parent's children origin, compared in panel pixels.
        const double z = Zoom(s);
        const double ox = corner.x() - double(k->x1()) * s.GridX, oy = corner.y() - double(k->y1()) * s.GridY;
        uint8_t part = mpNone;
        if (!onVertical && onHorizontal) {
            const TScrollBarPlace bar = ContainerHorizBar(*k, ox, oy);
            part = ScrollerPart((corner.x() + u) * z, bar.x, bar, mpHScrollBefore, mpHScrollAfter, mpHThumb);
        } else if (onVertical) {
            const TScrollBarPlace bar = ContainerVertBar(*k, ox, oy);
            part = ScrollerPart((corner.y() + o) * z, bar.y, bar, mpVScrollBefore, mpVScrollAfter, mpVThumb);
        }
        if (part != mpNone) {
            r = On(k, part);
            return true;
        }
    }
    // The drawing cuts the children off below the caption strip and beside the
    // scroll bars' lanes: a child scrolled under those edges is not there to hit.
    if (o < kChildrenTop || onVertical || onHorizontal) {
        r = THitResult();
        r.container = k;
        return true;
    }
    return false;
}

// The displayed container's breadcrumb strip and the pane's scroll bars.
bool PaneParts(const TFieldHitContext &ctx, TContainerObject *k, THitResult &r)
{
    const TScene &s = ctx.scene;
    const TSceneLayout &l = ctx.layout;
    const int mx = ctx.mouseX, my = ctx.mouseY;
    if (k != s.RootContainer() && my <= l.FieldTop + 14) {
        r = On(k, mx >= l.FieldRight - 31 ? mpBack : mpCaption);
        return true;
    }
    uint8_t part = mpNone;
    if (mx >= l.FieldRight - 15 && my > l.FieldTop + 4 && my < l.FieldBottom - 22) {
        const TScrollBarPlace bar = FieldVertBar(s, l);
        part = ScrollerPart(my, bar.y, bar, mpVScrollBefore, mpVScrollAfter, mpVThumb);
    } else if (my >= l.FieldBottom - 15 && mx > l.FieldLeft + 4 && mx < l.FieldRight - 22) {
        const TScrollBarPlace bar = FieldHorizBar(s, l);
        part = ScrollerPart(mx, bar.x, bar, mpHScrollBefore, mpHScrollAfter, mpHThumb);
    }
    if (part == mpNone)
        return false;
    r = On(k, part);
    return true;
}

QPointF DrawnCorner(const TFieldHitContext &ctx, const TContainerObject *k);

// The test of one container whose corner the drawing puts at `corner`
// (unzoomed panel pixels); x, y in its cells from that corner.
THitResult HitIn(const TFieldHitContext &ctx, TContainerObject *k, QPointF corner, bool noScroll,
                 bool roundIcons, bool withParts, double y, double x)
{
    THitResult r;
    const TScene &s = ctx.scene;
    const int gx = s.GridX, gy = s.GridY;

    if (k != s.TopContainer()) {
        if (NestedParts(ctx, k, corner, roundIcons, withParts, Pixels(x, gx), Pixels(y, gy), r))
            return r;
    } else if (withParts && PaneParts(ctx, k, r)) {
        return r;
    }

    r.container = k;
    // The point in the container's content, in cells, with the scroll the
    // drawing applies (it truncates the children's origin to whole pixels).
    // floor: a point just left of or above the grid lies outside it, not in
    // column or row 0.
    const QPointF origin(std::trunc(corner.x() - k->scrollX), std::trunc(corner.y() - k->scrollY));
    const double xs = noScroll ? x : x + (corner.x() - origin.x()) / gx;
    const double ys = noScroll ? y : y + (corner.y() - origin.y()) / gy;
    const double cf = std::floor(xs), rf = std::floor(ys);
    if (cf < 0 || rf < 0 || cf >= k->Children.columns() || rf >= k->Children.rows())
        return r;
    const TChildCell &cell = k->Children.at(int(cf), int(rf));
    TSceneObject *o = cell.Cover ? cell.Cover : cell.Obj;
    if (!o)
        return r;
    TContainerObject *child = o->AsContainer();
    if (child && child->expanded)
        return HitIn(ctx, child, QPointF(origin.x() + double(o->x1()) * gx, origin.y() + double(o->y1()) * gy),
                     false, roundIcons, withParts, ys - o->y1(), xs - o->x1());

    const double fx = Pixels(xs - o->x1(), gx), fy = Pixels(ys - o->y1(), gy);
    if (withParts && child && child->ChildCount != 0 && fx > 34 && fx < 50 && fy > -2 && fy < 14) {
        r.part = mpBadge;
        r.object = o;
        return r;
    }
    if (BodyHit(s, roundIcons, fx, fy)) {
        r.part = mpBody;
        r.object = o;
    }
    return r;
}

// Where the drawing puts a container's corner, unzoomed panel pixels: the
// displayed container at the pane's top-left as the walk rounds it, a nested
// one in its parent's children origin.
QPointF DrawnCorner(const TFieldHitContext &ctx, const TContainerObject *k)
{
    const TScene &s = ctx.scene;
    const double z = Zoom(s);
    if (k == s.TopContainer() || !k->parent())
        return QPointF(std::nearbyint(ctx.layout.FieldLeft / z), std::nearbyint(ctx.layout.FieldTop / z));
    const QPointF o = DrawnChildrenOrigin(ctx, k->parent());
    return QPointF(o.x() + double(k->x1()) * s.GridX, o.y() + double(k->y1()) * s.GridY);
}

} // namespace

QPointF DrawnChildrenOrigin(const TFieldHitContext &ctx, const TContainerObject *k)
{
    const QPointF c = DrawnCorner(ctx, k);
    return QPointF(std::trunc(c.x() - k->scrollX), std::trunc(c.y() - k->scrollY));
}

THitResult HitTestContainer(const TFieldHitContext &ctx, TSceneObject *container, bool noScroll,
                            bool roundIcons, bool withParts, double y, double x)
{
    TContainerObject *k = container ? container->AsContainer() : nullptr;
    if (!k || ctx.scene.GridX <= 0 || ctx.scene.GridY <= 0)
        return THitResult();
    return HitIn(ctx, k, DrawnCorner(ctx, k), noScroll, roundIcons, withParts, y, x);
}

bool OnNoticeBox(const TSceneLayout &l, const TNoticeBox *notice, int x, int y)
{
    if (!notice)
        return false;
    const QRect pane =
        TNoticeBox::AnchorPane(l.FieldVisible(), l.FieldRect(), l.TimelineVisible(), l.TimelineRect());
    return notice->HitTest(x, y, pane);
}

THitResult HitTestField(const TFieldHitContext &ctx, const TNoticeBox *notice)
{
    if (OnNoticeBox(ctx.layout, notice, ctx.mouseX, ctx.mouseY)) {
        THitResult r;
        r.part = mpNotice;
        return r;
    }
    const TScene &s = ctx.scene;
    TContainerObject *top = s.TopContainer();
    if (!top || s.GridX <= 0 || s.GridY <= 0)
        return THitResult();
    const double z = Zoom(s);
    const QPointF corner = DrawnCorner(ctx, top);
    return HitIn(ctx, top, corner, false, true, true, (ctx.mouseY / z - corner.y()) / s.GridY,
                 (ctx.mouseX / z - corner.x()) / s.GridX);
}

void ApplyFieldHit(TMouseVars &m, const THitResult &r)
{
    m.SetHotObject(r.object);
    m.SetHotContainer(r.container);
    m.SetHotPart(r.part);
}

TTimelineHitGeometry TimelineHitGeometryOf(const kit::ImageList &sprites, int rowHeight)
{
    TTimelineHitGeometry g;
    g.rowHeight = rowHeight;
    const kit::KitImage *box = sprites.Image(55);
    g.checkBoxHeight = box ? box->VisibleSize().height() : 0;
    return g;
}

void HitTestTimeline(TMouseVars &m, const TTimelineEvents &events, const TTimelineHitGeometry &g,
                     double y, double x)
{
    TSceneObject *hot = nullptr;
    uint8_t part = mpTimeline;
    const TEvent *hotEvent = nullptr;
    int hotIndex = -1;
    const int h = g.rowHeight;
    // Where the drawing puts the check box (whole-pixel halves, as drawn).
    const int boxTop = h / 2 - g.checkBoxHeight / 2 + 1;
    const TEventsArr &list = events.WindowList();
    const int last = std::min<int>(events.WindowLastIndex, int(list.size()) - 1);
    for (int i = last; i >= 0 && !hotEvent; --i) {
        const TEvent &e = list[i];
        // Only bars of the last frame: a laid-out position, a kind that is drawn
        // as a bar (this year's birthday is not) and a fade that shows it.
        if (!e.Obj || (e.BarLeft <= 0 && e.BarTop <= 0) || e.Kind == 3 || !(events.DrawFade(e.Duration) > 0))
            continue;
        if (y <= e.BarTop || y >= e.BarTop + h + 3)
            continue;
        const bool handles = TimelineBars::ShowsHandles(e.BarLeft, e.BarRight);
        const bool isEvent = dynamic_cast<const TEventObject *>(e.Obj) != nullptr;
        uint8_t p = mpNone;
        if (handles && isEvent && x >= e.BarRight - TimelineBars::kEndHandleWidth && x < e.BarRight)
            p = mpBarEnd;
        else if (handles && x >= e.BarLeft && x < e.BarLeft + TimelineBars::kGripWidth)
            p = mpBarGrip;
        else if (x >= e.BarLeft && x < e.BarRight)
            p = mpBar;
        else if ((e.Kind == 0 || e.Kind == 1) && dynamic_cast<const TEventTask *>(e.Obj)
                 && x > e.BarLeft - 20 && x < e.BarLeft - 4 && y > e.BarTop + boxTop
                 && y < e.BarTop + boxTop + 16)
            p = mpCheckBox;
        if (p == mpNone)
            continue;
        hot = e.Obj;
        part = p;
        hotEvent = &e;
        hotIndex = i;
    }
    m.HotEvent.Set(hotEvent, hotIndex);
    m.SetHotObject(hot);
    m.SetHotPart(part);
}

int SelectInBand(const TFieldHitContext &ctx, double rubberStartX, double rubberStartY, int x, int y,
                 uint8_t mode)
{
    const TScene &s = ctx.scene;
    const TSceneLayout &l = ctx.layout;
    TContainerObject *top = s.TopContainer();
    if (!top || s.GridX <= 0 || s.GridY <= 0)
        return 0;
    const double z = Zoom(s);
    const double x0 = std::nearbyint((s.GridX * rubberStartX - top->scrollX + l.FieldLeft) * z);
    const double y0 = std::nearbyint((l.FieldTop + s.GridY * rubberStartY - top->scrollY) * z);
    // The band's corners in cells of the displayed container, as the pointer's hit test takes them.
    const QPointF corner = DrawnCorner(ctx, top);
    auto col = [&](double px) { return (px / z - corner.x()) / s.GridX; };
    auto row = [&](double py) { return (py / z - corner.y()) / s.GridY; };
    const double c1 = col(std::min<double>(x0, x)), c2 = col(std::max<double>(x0, x));
    const double r1 = row(std::min<double>(y0, y)), r2 = row(std::max<double>(y0, y));

    // Samples every half cell, the far edges included; an object met in
    // several samples is changed once.
    auto samples = [](double a, double b) {
        std::vector<double> v;
        for (double p = a; p < b; p += 0.5)
            v.push_back(p);
        v.push_back(b);
        return v;
    };
    const std::vector<double> cols = samples(c1, c2), rows = samples(r1, r2);
    std::vector<TSceneObject *> found;
    for (double c : cols)
        for (double r : rows) {
            const THitResult h = HitTestContainer(ctx, top, false, false, false, r, c);
            if (h.part == mpBody && h.object && std::find(found.begin(), found.end(), h.object) == found.end())
                found.push_back(h.object);
        }
    int changed = 0;
    for (TSceneObject *o : found) {
        const bool want = mode == bmSelect ? true : mode == bmUnselect ? false : !o->Selected();
        if (o->Selected() != want) {
            o->SetSelected(want);
            ++changed;
        }
    }
    return changed;
}
