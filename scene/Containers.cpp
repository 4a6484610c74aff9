/*
 * Handles container frames in the scene grid: creating them, expanding, collapsing and resizing
 * them in place, thumb-drag scrolling, posting their children to the server, and saving and
 * loading their fields as a name=value record and as XML attributes. Expand and Resize follow one
 * order: push an undo record of the current state, remove the container from the grid inside a
 * PriorKeeper scope, change its size or state, place it again, and on refusal drop the undo step,
 * restore the old values and put it back at its cell. Loading a record converts every value into a
 * ContainerRecord before anything is applied. XML loading reads the attributes, places the
 * container again, and then loads its children.
 */
#include "scene/Containers.h"
#include "foundation/DayCount.h"
#include "scene/ObjectFactory.h"
#include "scene/Scene.h"
#include "scene/XmlAttributes.h"
#include <algorithm>
#include <cmath>


bool TContainerObject::Create(const TCreateArgs &args)
{
    sizeX = args.sizeX;
    sizeY = args.sizeY;
    // The sizes from the arguments are clamped to 1 up to the frame limit before anything uses
    // them.
    ClampFrameSize();
    expanded = args.expanded;
    TContainerObject *p = args.parent ? args.parent : OwnerScene().TopContainer();
    // The colour comes from the given parent, else from the scene's top container, else from a
    // fixed default.
    color = p ? p->color : 0x5A0080FF;
    return TNotedObject::Create(args);
}

bool TContainerObject::MayChangeFrame(bool allowWhileLoading)
{
    TScene &s = OwnerScene();
    // The owner may always change the frame. Anyone else is refused at ReadOnly or None access,
    // unless allowWhileLoading is passed and PostingOff is set.
    if (owner == s.Hooks().server->UserId())
        return true;
    const bool noRights = IsAccessLevel(TAccessLevel::ReadOnly, false, true) ||
                          IsAccessLevel(TAccessLevel::None, false, true);
    return !noRights || (allowWhileLoading && s.PostingOff);
}

// Expanding or resizing in place: placed by request at the own cell, so another
// frame in the way refuses it (and never drops it into that frame).
static bool placeFrameAtOwnCell(TScene &s, TContainerObject *k)
{
    TContainerObject *p = k->parent();
    if (!p)
        return false;
    // The container must already be removed from the grid; a covering entry at its own cell
    // refuses the placement outright rather than letting PlaceObject pick a nearby cell.
    if (p->Children.contains(k->x1(), k->y1()) && p->Children.at(k->x1(), k->y1()).Cover)
        return false;
    return s.PlaceObject(k, p, k->x1(), k->y1(), TPlaceMode::NearestCell);
}

bool TContainerObject::Expand()
{
    if (!MayChangeFrame(true))
        return false;
    TScene &s = OwnerScene();
    // The undo record holds the state before the change and is dropped again on refusal, so a
    // refused change leaves no undo step.
    s.PushUndo(1, SaveToStrings());
    PriorKeeper keep(*this);
    // Removal comes before the flag changes, so the placement tests the expanded extent without
    // the container's own cells in the way.
    s.RemoveFromGrid(this);
    expanded = true;
    const bool placed = placeFrameAtOwnCell(s, this);
    if (!placed) {
        s.DropLastUndo();
        // The cells flashed cover the expanded extent, which is the area the refused placement
        // needed.
        FlashCoveringCells(parent(), x1(), y1(), sizeX, sizeY);
        expanded = false;
        if (parent())
            s.PlaceAtCell(this, parent(), x1(), y1(), false);
    } else {
        Changed(TChangeKind::Resized);
    }
    if (Selected())
        s.Hooks().tree->RepaintObject(*this);
    return placed;
}

bool TContainerObject::Collapse()
{
    // Unlike Expand and Resize, no exception is made while loading.
    if (!MayChangeFrame(false))
        return false;
    TScene &s = OwnerScene();
    s.PushUndo(1, SaveToStrings());
    // Collapsing clears both frame counters and always returns true once permitted; the result of
    // placing it back is not checked.
    DropHighlightFrames = 0;
    BlinkFrames = 0;
    {
        PriorKeeper keep(*this);
        s.RemoveFromGrid(this);
        expanded = false;
        if (parent())
            s.PlaceAtCell(this, parent(), x1(), y1(), false);
    }
    Changed(TChangeKind::Resized);
    if (Selected())
        s.Hooks().tree->RepaintObject(*this);
    return true;
}

bool TContainerObject::Resize(double pointerX, double pointerY)
{
    if (!MayChangeFrame(true))
        return false;
    TScene &s = OwnerScene();
    s.PushUndo(1, SaveToStrings());
    // Each side is at least 2 cells, so a pointer left of or above the frame still gives a 2 by 2
    // frame.
    const int w = std::max(
        2, int(DayCount::roundEven(pointerX - double(AbsoluteX(true)) / s.GridX)));
    const int h = std::max(
        2, int(DayCount::roundEven(pointerY - double(AbsoluteY(true)) / s.GridY)));
    // An unchanged size drops the undo step and reports success without touching the grid.
    if (w == sizeX && h == sizeY) {
        s.DropLastUndo();
        return true;
    }
    const int oldW = sizeX, oldH = sizeY;
    bool placed;
    {
        PriorKeeper keep(*this);
        s.RemoveFromGrid(this);
        sizeX = w;
        sizeY = h;
        placed = placeFrameAtOwnCell(s, this);
        // On refusal the old size is restored and the container goes back to its cell, while the
        // flash shows the requested size.
        if (!placed) {
            s.DropLastUndo();
            FlashCoveringCells(parent(), x1(), y1(), w, h);
            sizeX = oldW;
            sizeY = oldH;
            if (parent())
                s.PlaceAtCell(this, parent(), x1(), y1(), false);
        }
    }
    // Placed or not, an offset is reset to 0 in a direction that no longer needs scrolling.
    if (!NeedsHorzScroll())
        scrollX = 0;
    if (!NeedsVertScroll())
        scrollY = 0;
    if (placed)
        Changed(TChangeKind::Resized);
    return placed;
}

void TContainerObject::SetChildCount(int count)
{
    // For example, a count of -3 is stored as 0; only the recycle bin then changes its icon: empty
    // at 0, half at 1 to 5, full above 5.
    ChildCount = std::clamp(count, 0, SceneLimits::kMaxChildCount);
    if (SystemKind() != TSystemFolderKind::RecycleBin)
        return;
    const QString icon = ChildCount == 0  ? QStringLiteral("SysRecycleEmpty")
                         : ChildCount <= 5 ? QStringLiteral("SysRecycleHalf")
                                           : QStringLiteral("SysRecycleFull");
    if (icon != iconName)
        SetIconName(icon);
}

void TContainerObject::StartScrollDrag()
{
    TScene &s = OwnerScene();
    // ScrollDrag adds its delta to these origins, so the distance it gets is measured from the
    // start of the drag, not from the previous step.
    s.ScrollDragOriginX = scrollX;
    s.ScrollDragOriginY = scrollY;
    s.ScrollSpeed = TScene::kScrollSpeedStart;
}

namespace {
// Scroll offset change for a thumb dragged by `distance` pixels on a track of
// T pixels over a scrollable extent of E pixels; nullopt when nothing scrolls.
std::optional<double> dragDelta(double T, double E, double zoom, double distance)
{
    if (E <= 0 || T <= 0)
        return std::nullopt;
    // The thumb is proportional to track over extent but never shorter than 25 pixels times the
    // zoom. With T 200, E 800 and zoom 1, the thumb is 50 and the free track 150, so a 30-pixel
    // drag scrolls 800/150*30 = 160.
    const double thumb = std::max(DayCount::roundEven(T * T / E / zoom),
                                  DayCount::roundEven(25 * zoom));
    // A thumb as long as the track leaves no free track, and the drag does nothing.
    const double free = T - std::min(T, thumb);
    if (free <= 0)
        return std::nullopt;
    return DayCount::roundEven(E / free * distance);
}
} // namespace

void TContainerObject::ScrollDrag(bool horizontal, double distance, bool isTopLevel)
{
    TScene &s = OwnerScene();
    const ISceneView &v = *s.Hooks().view;
    const double grid = horizontal ? s.GridX : s.GridY;
    double T, E, zoom;
    if (isTopLevel) {
        // The root field: its track spans the pane, the thumb ignores the zoom.
        const double pane = horizontal ? v.FieldWidth() : v.FieldHeight();
        // The vertical track of the root field also loses the breadcrumb height; the extent is the
        // largest field in pixels less the part the pane already shows.
        T = (horizontal ? pane : pane - s.BreadcrumbHeight()) - 26;
        E = grid * (horizontal ? s.MaxWindowSizeX : s.MaxWindowSizeY) - pane / s.Scale;
        zoom = 1.0;
    } else {
        // An inner frame's track is its own side in pixels less fixed margins, scaled, and its
        // extent is its maximum scroll in cells.
        T = horizontal ? (sizeX * grid - 26) * s.Scale : (sizeY * grid - 58) * s.Scale;
        E = grid * (horizontal ? maxScrollX : maxScrollY);
        zoom = s.Scale;
    }
    const std::optional<double> d = dragDelta(T, E, zoom, distance);
    if (!d)
        return;
    const double origin = horizontal ? s.ScrollDragOriginX : s.ScrollDragOriginY;
    // The origin plus the delta is held within 0 up to the extent.
    const double offset = std::clamp(origin + *d, 0.0, E);
    if (horizontal)
        SetScrollX(offset);
    else
        SetScrollY(offset);
    if (isTopLevel)
        (horizontal ? s.TargetScrollX : s.TargetScrollY) = offset;
}

void TContainerObject::ScrollHorz(double distance, bool isTopLevel)
{
    ScrollDrag(true, distance, isTopLevel);
}

void TContainerObject::ScrollVert(double distance, bool isTopLevel)
{
    ScrollDrag(false, distance, isTopLevel);
}

void TContainerObject::SetScrollX(double px)
{
    // Setting the same offset again requests no repaint.
    if (px == scrollX)
        return;
    scrollX = px;
    OwnerScene().Hooks().view->RequestRepaint();
}

void TContainerObject::SetScrollY(double px)
{
    if (px == scrollY)
        return;
    scrollY = px;
    OwnerScene().Hooks().view->RequestRepaint();
}

void TContainerObject::PostChildren(TServerOp op, bool withoutChildren)
{
    TScene &s = OwnerScene();
    // Handles are collected first and resolved one by one, so a child that disappears while
    // earlier children post is skipped rather than used.
    std::vector<ObjectHandle> children;
    for (TSceneObject *c : s.ChildrenOf(this))
        children.push_back(c->Handle());
    for (const ObjectHandle &h : children)
        if (TSceneObject *c = s.Resolve(h))
            c->PostToServer(op, withoutChildren);
}

bool TContainerObject::PostToServer(TServerOp op, bool withoutChildren)
{
    // Adds nothing to the base; TArea posts its children after itself.
    return TNotedObject::PostToServer(op, withoutChildren);
}

// ---------------------------------------------------------------- records

QString TContainerObject::SaveToStrings()
{
    // The base writes its own fields into Record first; the container's set calls then replace any
    // items of the same names. The whole record is returned as comma text, which is what Expand,
    // Collapse and Resize push as undo.
    TNotedObject::SaveToStrings();
    NameValueRecord &r = Record;
    r.setBool(QStringLiteral("show_cols"), showColumns);
    r.setBool(QStringLiteral("show_rows"), showRows);
    r.setInt(QStringLiteral("sx"), sizeX);
    r.setInt(QStringLiteral("sy"), sizeY);
    r.setColor(QStringLiteral("color"), color);
    r.setDouble(QStringLiteral("scrollx"), scrollX);
    r.setDouble(QStringLiteral("scrolly"), scrollY);
    r.setInt(QStringLiteral("max_scrollx"), maxScrollX);
    r.setInt(QStringLiteral("max_scrolly"), maxScrollY);
    r.setBool(QStringLiteral("exp_node"), expandedOnTree);
    r.setBool(QStringLiteral("exp_container"), expanded);
    r.setInt(QStringLiteral("child_count"), ChildCount);
    return r.toCommaText();
}

int TContainerObject::BoundedFrameSize(int64_t cells, bool horizontal) const
{
    // A frame never exceeds the largest field the project or the settings
    // give, nor the largest the program offers.
    const TScene &s = OwnerScene();
    const ISceneSettings &st = *s.Hooks().settings;
    // For example, with settings giving 40 and the scene 60, and kMaxFrameCells at least 60, the
    // limit is 60: 100 cells become 60 and 0 becomes 1.
    const int field = horizontal ? std::max(st.SceneMaxX(), s.MaxWindowSizeX)
                                 : std::max(st.SceneMaxY(), s.MaxWindowSizeY);
    const int limit = std::clamp(field, 1, kMaxFrameCells);
    return int(std::clamp<int64_t>(cells, 1, limit));
}

void TContainerObject::ClampFrameSize()
{
    sizeX = BoundedFrameSize(sizeX, true);
    sizeY = BoundedFrameSize(sizeY, false);
}

// Everything of a record that TContainerObject reads, converted before any of
// the record is applied (so a bad value changes nothing).
struct TContainerObject::ContainerRecord {
    bool showColumns, showRows;
    int64_t x, y, sx, sy;
    TColor color;
    double scrollX, scrollY;
    bool expanded;
    int64_t parent;
    bool homeFolder;

    // Keys read without a default raise TRecordError when missing or unconvertible; x and y
    // default to 0, parent to -1 and hf to false.
    explicit ContainerRecord(const NameValueRecord &r)
        : showColumns(r.boolean(QStringLiteral("show_cols")))
        , showRows(r.boolean(QStringLiteral("show_rows")))
        , x(r.integer(QStringLiteral("x"), QString(), 0))
        , y(r.integer(QStringLiteral("y"), QString(), 0))
        , sx(r.integer(QStringLiteral("sx")))
        , sy(r.integer(QStringLiteral("sy")))
        , color(r.color(QStringLiteral("color")))
        , scrollX(r.real(QStringLiteral("scrollx")))
        , scrollY(r.real(QStringLiteral("scrolly")))
        , expanded(r.boolean(QStringLiteral("exp_container")))
        , parent(r.integer(QStringLiteral("parent"), QString(), -1))
        , homeFolder(r.boolean(QStringLiteral("hf"), QString(), false))
    {
        // Required, though a record never sets them: the grid keeps its own
        // extent and count.
        r.integer(QStringLiteral("max_scrollx"));
        r.integer(QStringLiteral("max_scrolly"));
        // These three are only checked for presence and conversion; their values are discarded.
        r.integer(QStringLiteral("child_count"));
    }
};

namespace {
int cellOf(int64_t v)
{
    // Far outside every grid either way stays far outside, without overflow.
    return int(std::clamp<int64_t>(v, -1000000, 1000000));
}
} // namespace

void TContainerObject::ApplyContainerRecord(const ContainerRecord &f)
{
    TScene &s = OwnerScene();
    showColumns = f.showColumns;
    showRows = f.showRows;
    color = f.color;
    scrollX = f.scrollX;
    scrollY = f.scrollY;
    const int x = cellOf(f.x), y = cellOf(f.y);
    // The parent number is held within -1 up to INT32_MAX before it is looked up.
    TContainerObject *p = s.ParentByNum(int(std::clamp<int64_t>(f.parent, -1, INT32_MAX)));
    if (this == s.RootContainer())
        p = nullptr; // the root has no parent, whatever a record says
    const int oldW = sizeX, oldH = sizeY;
    const int sx = BoundedFrameSize(f.sx, true), sy = BoundedFrameSize(f.sy, false);
    // When nothing that affects placement differs, the grid is left untouched and only the plain
    // fields above change.
    const bool differs = x != x1() || y != y1() || sx != sizeX || sy != sizeY ||
                         f.expanded != expanded || p != parent();
    if (differs) {
        PriorKeeper keep(*this);
        TContainerObject *oldParent = parent();
        const int oldX = x1(), oldY = y1();
        const bool oldExp = expanded, wasPlaced = Placed();
        s.RemoveFromGrid(this);
        SetX(x);
        SetY(y);
        sizeX = sx;
        sizeY = sy;
        expanded = f.expanded;
        // Without a parent, the new cell and size are kept and the container is not placed again.
        if (p && !s.PlaceAtCell(this, p, x, y, false)) {
            // Refused: the container stays where and as it was.
            SetX(oldX);
            SetY(oldY);
            sizeX = oldW;
            sizeY = oldH;
            expanded = oldExp;
            // The old placement is restored only when the container had one, that is, when it was
            // placed and had a parent.
            if (wasPlaced && oldParent)
                s.PlaceAtCell(this, oldParent, oldX, oldY, false);
        }
    }
    // The used extent is recomputed whether or not anything moved.
    s.RecomputeUsedExtent(this);
    // A home-folder flag marks the home as coming from the server and enters this container.
    if (f.homeFolder) {
        s.HomeFromServer = true;
        s.EnterContainer(this);
    }
}

void TContainerObject::LoadFromStrings(const NameValueRecord &r)
{
    // The base record is applied before the container's own fields, and only after every container
    // value has converted.
    const ContainerRecord f(r); // raises before anything is applied
    TNotedObject::LoadFromStrings(r);
    ApplyContainerRecord(f);
}

void TContainerObject::WriteContainerAttributes(XmlElementWriter &el) const
{
    XmlAttr::writeBool(el, "showColumns", showColumns);
    XmlAttr::writeBool(el, "showRows", showRows);
    XmlAttr::writeInt(el, "sizeX", sizeX);
    XmlAttr::writeInt(el, "sizeY", sizeY);
    XmlAttr::writeColor(el, "color", color);
    XmlAttr::writeDouble(el, "scrollX", scrollX);
    XmlAttr::writeDouble(el, "scrollY", scrollY);
    XmlAttr::writeInt(el, "maxScrollX", maxScrollX);
    XmlAttr::writeInt(el, "maxScrollY", maxScrollY);
    XmlAttr::writeBool(el, "expanded", expanded);
    XmlAttr::writeBool(el, "expandedOnTree", expandedOnTree);
}

void TContainerObject::WriteXmlAttributes(XmlElementWriter &out)
{
    TNotedObject::WriteXmlAttributes(out);
    WriteContainerAttributes(out);
}

void TContainerObject::ReadContainerAttributes(const pugi::xml_node &el)
{
    showColumns = XmlAttr::readBool(el, "showColumns", false);
    showRows = XmlAttr::readBool(el, "showRows", false);
    // Missing sizes default to 3 cells and are clamped like record sizes; unlike records, the
    // maximum scroll values are read back from XML.
    sizeX = BoundedFrameSize(XmlAttr::readInt(el, "sizeX", 3), true);
    sizeY = BoundedFrameSize(XmlAttr::readInt(el, "sizeY", 3), false);
    color = XmlAttr::readColor(el, "color", 0x5A0080FF);
    scrollX = XmlAttr::readDouble(el, "scrollX", 0);
    scrollY = XmlAttr::readDouble(el, "scrollY", 0);
    maxScrollX = int(XmlAttr::readInt(el, "maxScrollX", 0));
    maxScrollY = int(XmlAttr::readInt(el, "maxScrollY", 0));
    expanded = XmlAttr::readBool(el, "expanded", false);
    expandedOnTree = XmlAttr::readBool(el, "expandedOnTree", false);
}

void TContainerObject::LoadChildrenFromXML(const pugi::xml_node &el)
{
    // Only element nodes are loaded; text and comment nodes are passed over.
    for (pugi::xml_node child = el.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            LoadChildFromXML(child);
}

TSceneObject *TContainerObject::LoadChildFromXML(const pugi::xml_node &child)
{
    const ObjectFactory &f = ObjectFactory::Instance();
    const ObjectFactory::Maker *maker = f.MakerOf(child.name());
    if (!maker)
        return nullptr; // unknown elements are skipped with their subtree
    int num = 0, x = -1, y = -1;
    {
        // In the order they are written; the object reads its own from
        // the start again.
        const XmlAttr::ReadScope reading(child);
        // objNum defaults to 0 and the cell to -1, -1 when the attributes are absent; these go to
        // the factory before the object reads the rest.
        num = int(XmlAttr::readInt(child, "objNum", 0));
        x = int(XmlAttr::readInt(child, "x1", -1));
        y = int(XmlAttr::readInt(child, "y1", -1));
    }
    // A null result from the factory loads nothing, and null is returned.
    TSceneObject *o = f.CreateForElement(OwnerScene(), *maker, this, num, x, y);
    if (o) {
        const XmlAttr::ReadScope reading(child);
        o->LoadFromXML(child);
    }
    return o;
}

void TContainerObject::LoadFromXML(const pugi::xml_node &el)
{
    // Children load last, after this container is placed with its final size and state.
    TNotedObject::LoadFromXML(el);
    ReadContainerAttributes(el);
    TScene &s = OwnerScene();
    // Placed collapsed by the factory: again now that size and state are known.
    if (TContainerObject *p = parent()) {
        {
            PriorKeeper keep(*this);
            // The flag is briefly cleared so the removal matches the collapsed footprint the
            // factory placed, then restored for the new placement.
            const bool exp = expanded;
            expanded = false;
            s.RemoveFromGrid(this);
            expanded = exp;
            s.PlaceAtCell(this, p, x1(), y1(), false);
        }
        // A prior cell the file does not store is what the cell setters leave:
        // the cell the container stands in. (Among the first attributes:
        // looked up from the start.)
        const XmlAttr::ReadScope early(el);
        SetPriorCell(XmlAttr::has(el, "priorX") ? priorX() : x1(), XmlAttr::has(el, "priorY") ? priorY() : y1());
    }
    LoadChildrenFromXML(el);
}

// ---------------------------------------------------------------- drawing

void TContainerObject::DrawAt(IObjectPainter &p, bool highlight, double x, double y, double alpha)
{
    const TScene &s = OwnerScene();
    // The edges add the scaled size plus one pixel: at scale 1.5, 4 cells and a 20-pixel grid,
    // right is x + 121.
    DrawInRect(p, highlight, x, y, x + std::nearbyint(s.Scale * sizeX * s.GridX) + 1,
               y + std::nearbyint(s.Scale * sizeY * s.GridY) + 1, alpha);
}

void TContainerObject::Draw(IObjectPainter &p, int x, int y, double alpha) { p.Draw(*this, x, y, alpha); }

void TContainerObject::DrawInRect(IObjectPainter &p, bool highlight, double x, double y,
                                  double right, double bottom, double alpha)
{
    p.DrawInRect(*this, highlight, x, y, right, bottom, alpha);
}

void TContainerObject::DrawScrollBars(IObjectPainter &p, double x, double y)
{
    p.DrawScrollBars(*this, x, y);
}

// ---------------------------------------------------------------- TArea

bool TArea::Create(const TCreateArgs &args)
{
    // If the base fails, false is returned before any icon is set.
    if (!TContainerObject::Create(args))
        return false;
    DefaultIconName = QStringLiteral("!FolderDefault");
    SetIconName(QStringLiteral("FolderDefault"));
    Changed(TChangeKind::Created);
    return true;
}

void TArea::DrawIcon(IObjectPainter &p, bool highlight, double x, double y, double alpha)
{
    p.DrawFolderIcon(*this, highlight, x, y, alpha);
}

bool TArea::PostToServer(TServerOp op, bool withoutChildren)
{
    if (!TContainerObject::PostToServer(op, withoutChildren))
        return false;
    // The children are posted with withoutChildren false, so nested areas post their own children
    // in turn.
    if (!withoutChildren)
        PostChildren(op, false);
    return true;
}
