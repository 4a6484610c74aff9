/*
 * Implements the base behaviour every scene object shares: names and icons resolved through the
 * scene's view hooks, placement and moves in container grids, change notification, rights tests,
 * and persistence to name/value records and XML. Grid cells, the parent->children index, the undo
 * stack and the hooks all live in the owning TScene, and these methods reach them through m_scene.
 * Moves and deletions push an undo snapshot made by SaveToStrings, change the grid, then report
 * through Changed. Changed fans out to the tree, the event lists, the project's modified flag and
 * the server, and recurses into a container's subtree when it enters or leaves the recycle bin.
 * InBinCache memoizes bin membership and must hold the old state before a move so Changed can
 * compare it with the new one.
 */
#include "scene/SceneObject.h"
#include "foundation/DayCount.h"
#include "scene/Containers.h"
#include "scene/Scene.h"
#include "scene/SceneTexts.h"
#include "scene/XmlAttributes.h"
#include <QDir>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>


// Binds the scene only; every other field takes its in-class initializer, and placement waits for
// Create.
TSceneObject::TSceneObject(TScene &scene) : m_scene(scene) {}

TSceneObject::~TSceneObject() = default;

TContainerObject *TSceneObject::AsContainer()
{
    // The static_cast holds only because IsContainer returns true solely in TContainerObject and
    // its subclasses.
    return IsContainer() ? static_cast<TContainerObject *>(this) : nullptr;
}

const TContainerObject *TSceneObject::AsContainer() const
{
    return IsContainer() ? static_cast<const TContainerObject *>(this) : nullptr;
}

ObjectHandle TSceneObject::Handle() const { return m_scene.HandleOf(this); }

// ---------------------------------------------------------------- names, icons

QString TSceneObject::GetName() const { return name; }
QString TSceneObject::GetDisplayName() const { return GetName(); }
// QString::left counts UTF-16 units, so a longer name keeps exactly its first kMaxNameLength
// units.
void TSceneObject::SetName(const QString &text) { name = text.left(SceneLimits::kMaxNameLength); }
int TSceneObject::GetTreeIconIndex() const { return TreeIconIndex; }

namespace {
// Icon names come from a few dozen images, but a project read gives every
// object a string of its own: objects share one copy of each name instead.
// Per thread, as the strings' sharing counts are; a file naming ever new
// icons stops adding them at the bound.
QString sharedIconName(const QString &n)
{
    // A name in the program's own text (a literal) is shared by every copy
    // already.
    if (!n.data_ptr().isMutable())
        return n;
    // Bounded at 1024 names: once full, an unseen name is returned as it came, unshared but still
    // correct.
    thread_local QSet<QString> names;
    // Returning the stored copy makes the caller's field share that copy's data.
    if (const auto it = names.constFind(n); it != names.cend())
        return *it;
    if (names.size() < 1024)
        names.insert(n);
    return n;
}
} // namespace

void TSceneObject::SetIconName(const QString &n)
{
    // An equal name keeps the current, possibly shared, string instead of taking the caller's
    // copy.
    if (n != iconName)
        iconName = sharedIconName(n);
    const ISceneView &v = *m_scene.Hooks().view;
    // Without a renderer both indices stay as they were; a negative lookup also keeps the old
    // index, so an unknown name never clears a known icon.
    if (v.HasRenderer()) {
        if (int i = v.SceneIconIndex(n); i >= 0)
            SceneIconIndex = i;
        if (int i = v.TimelineIconIndex(n); i >= 0)
            TimelineIconIndex = i;
    }
    UpdateTreeIcon();
}

void TSceneObject::SetIconIndex(int index)
{
    const ISceneView &v = *m_scene.Hooks().view;
    // The index is taken only while the current index maps to a named icon; iconName follows the
    // new index only when that index has a name too.
    if (v.SceneIconName(SceneIconIndex).isEmpty())
        return;
    SceneIconIndex = index;
    if (const QString n = v.SceneIconName(index); !n.isEmpty())
        iconName = n;
    UpdateTreeIcon();
}

void TSceneObject::UpdateTreeIcon(const QString &n)
{
    QString use = n.isNull() ? iconName : n;
    // The project root ignores its own icon name and always shows the root icon.
    if (SystemKind() == TSystemFolderKind::ProjectRoot)
        use = QStringLiteral("SysProjectRoot");
    const ISceneView &v = *m_scene.Hooks().view;
    TreeIconIndex = v.TreeImageIndex(use);
    // Index 0 counts as "not found", so an unknown name falls back to the class's default icon.
    if (TreeIconIndex == 0)
        TreeIconIndex = v.TreeImageIndex(DefaultIconName);
}

namespace {
// Whether a text is these bytes, all of them ASCII.
bool isAscii(const QString &text, std::string_view bytes)
{
    // Different lengths cannot match. A byte of 0x80 or more starts a multi-byte UTF-8 sequence,
    // which never equals one QChar, so it fails below.
    if (text.size() != qsizetype(bytes.size()))
        return false;
    // constData, not utf16: that copies a literal (the default icon names)
    // into a string of its own, for every object read.
    const QChar *chars = text.constData();
    for (size_t i = 0; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80 || chars[i].unicode() != ushort(bytes[i]))
            return false;
    return true;
}
} // namespace

QString TSceneObject::StoredIconName(const pugi::xml_node &el) const
{
    // Compares the raw attribute bytes with the current name first: a match returns the existing
    // string, so no new string is decoded. An empty or absent attribute goes to readText.
    const std::string_view bytes = XmlAttr::readBytes(el, "iconName");
    if (!bytes.empty() && isAscii(iconName, bytes))
        return iconName;
    return XmlAttr::readText(el, "iconName");
}

// ---------------------------------------------------------------- creation

bool TSceneObject::Create(const TCreateArgs &args)
{
    // NotPlaced succeeds without touching the grid or LastObjNum.
    if (args.mode == TPlaceMode::NotPlaced)
        return true;
    TContainerObject *target = args.parent ? args.parent : m_scene.TopContainer();
    // On refusal a warning is shown and false returned; LastObjNum keeps the previous object's
    // number.
    if (!m_scene.PlaceObject(this, target, args.x, args.y, args.mode)) {
        m_scene.Hooks().notices->ShowNotice(TNoticeKind::Warning, SceneTexts::NoRoom(), 4, true,
                                            false);
        return false;
    }
    m_scene.LastObjNum = m_objNum;
    return true;
}

// ---------------------------------------------------------------- notification

void TSceneObject::Changed(TChangeKind kind)
{
    TScene &s = m_scene;
    // With SuppressChanges set, nothing below runs: no tree update, no modified flag, no server
    // post.
    if (s.SuppressChanges)
        return;
    const SceneHooks &h = s.Hooks();
    const bool debug = h.settings->DebugDraw();
    if (debug)
        h.view->Beep(1000, 25);

    bool wentIn = false, cameOut = false;
    // before is the cached membership from before this change: -1 if never computed. Move and
    // SetParent compute it first so it is 0 or 1 here.
    int before = InBinCache;
    if (kind == TChangeKind::MovedToParent) {
        // Clears the cache so InRecycleBin walks the new parent chain.
        InBinCache = -1;
        const bool now = InRecycleBin();
        // A cache of -1 before the change yields neither wentIn nor cameOut, so the move is
        // reported as a plain parent change.
        wentIn = before == 0 && now;
        cameOut = before == 1 && !now;
    }
    // A system folder stops being registered as such once deleted or moved into the bin.
    if (SystemKind() != TSystemFolderKind::None && (kind == TChangeKind::Deleted || wentIn))
        s.ForgetSystemFolder(this);

    const bool listKind = kind == TChangeKind::Created || kind == TChangeKind::Deleted ||
                          kind == TChangeKind::Modified;
    if (FeedsEventLists() && (listKind || wentIn || cameOut)) {
        // While the tree is toggling a task check, only this object's event-list nodes are
        // refreshed; otherwise the scene marks the event lists for a full rebuild.
        if (h.tree->TogglingTaskCheck())
            h.tree->UpdateEventListNodes(*this);
        else
            s.MarkEventsChanged(true);
    }

    const int mode = h.tree->ListMode();
    // In list mode 0, bin transitions neither add nor remove nodes. For example, a MovedToParent
    // into the bin with mode 0 fails both bin tests and ends in UpdateNode.
    if (kind == TChangeKind::Created || (cameOut && mode != 0))
        h.tree->AddNode(*this);
    else if (kind == TChangeKind::Deleted || (wentIn && mode != 0))
        h.tree->RemoveNode(*this);
    else if (kind == TChangeKind::Modified || kind == TChangeKind::MovedToParent)
        h.tree->UpdateNode(*this);

    // Every unsuppressed change, even a move within the same parent, marks the project modified.
    h.project->SetModified(true);
    if (debug)
        h.view->Beep(500, 5);

    // Only objects of a server project go to the server.
    const bool post = !ApplyingRecord && !s.ApplyingServerRecord && h.server->UserId() != 0 &&
                      !s.PostingOff && !h.server->ApplyingMessage4() && s.ServerProjectId != 0;
    if (post) {
        if (kind == TChangeKind::Created)
            PostToServer(TServerOp::Insert, true);
        else if (kind == TChangeKind::Deleted)
            PostToServer(TServerOp::Delete, false);
        else
            PostToServer(TServerOp::Update, true);
    }

    if ((wentIn || cameOut) && IsContainer()) {
        // The subtree follows; its members were where the container was.
        for (TSceneObject *c : s.ChildrenOf(this))
            if (c->Placed()) {
                // Each placed child gets the container's old membership as its own, so its own
                // Changed computes the same wentIn or cameOut and recurses further.
                c->InBinCache = before;
                c->Changed(TChangeKind::MovedToParent);
            }
    }
}

// ---------------------------------------------------------------- move, delete

void TSceneObject::FlashCoveringCells(TContainerObject *c, int col, int row, int w, int h)
{
    if (!c)
        return;
    // Walks the w x h cells starting at (col, row); each cell covered by another object gets a
    // 60-frame drop highlight. Cells absent from the map are skipped.
    const TChildrenMap &g = c->Children;
    for (int x = col; x < col + w; ++x)
        for (int y = row; y < row + h; ++y)
            if (g.contains(x, y))
                if (TSceneObject *k = g.at(x, y).Cover; k && k != this)
                    k->SetDropHighlight(60);
}

bool TSceneObject::Move(TPlaceMode mode, TContainerObject *target, double x, double y)
{
    TScene &s = m_scene;
    BatchUpdate batch(s);
    // Refused only when the object's own level is ReadOnly or None. For an owner, or in a project
    // without a server id, IsAccessLevel answers false to both, so the move goes ahead.
    if (IsAccessLevel(TAccessLevel::ReadOnly, false, true) ||
        IsAccessLevel(TAccessLevel::None, false, true)) {
        s.Hooks().notices->ShowNotice(TNoticeKind::Warning, SceneTexts::InsufficientRights(), 3,
                                      true, true);
        return false;
    }
    // The snapshot is taken before anything changes; each failure path below drops it again.
    s.PushUndo(1, SaveToStrings());
    TContainerObject *oldParent = parent();
    const int oldX = m_x1, oldY = m_y1;
    TContainerObject *self = AsContainer();
    const bool wasExpanded = self && self->expanded;
    // Records membership from the old parent chain, so Changed can detect entering or leaving the
    // bin.
    if (InBinCache < 0)
        InRecycleBin(); // remember where it was, for the notification
    // Taken out of the grid first so its own old cells do not block placing it nearby.
    s.RemoveFromGrid(this);

    TContainerObject *t = target ? target : s.TopContainer();
    const bool placed = s.PlaceObject(this, t, x, y, mode);
    // Puts the object back in its old cell and restores the expanded state. An object that had no
    // parent stays unplaced.
    auto putBack = [&] {
        s.RemoveFromGrid(this);
        if (self)
            self->expanded = wasExpanded;
        if (oldParent)
            s.PlaceAtCell(this, oldParent, oldX, oldY, false);
    };
    if (placed) {
        // The recycle bin may move within its parent but never to another one. It is put back, yet
        // true is returned, so the caller sees no failure.
        if (SystemKind() == TSystemFolderKind::RecycleBin && parent() != oldParent) {
            s.DropLastUndo();
            putBack();
            s.Hooks().notices->ShowNotice(TNoticeKind::Warning,
                                          SceneTexts::CannotDragSystemFolder(), 2, true, false);
            return true;
        }
        if (parent() == oldParent)
            Changed(TChangeKind::MovedWithinParent);
        else {
            // The new parent blinks for 60 frames to show where the object went.
            parent()->Blink(60);
            Changed(TChangeKind::MovedToParent);
        }
        return true;
    }
    s.DropLastUndo();
    // Only a container that was aimed at an explicit target flashes the objects in its way.
    // Coordinates truncate toward zero: x = 2.7 gives column 2, and -0.5 gives 0.
    if (self && target)
        FlashCoveringCells(target, int(std::trunc(x)), int(std::trunc(y)), self->sizeX,
                           self->sizeY);
    putBack();
    return false;
}

void TSceneObject::Delete(bool permanent)
{
    TScene &s = m_scene;
    // The root container, the project root and the recycle bin are never deleted.
    if (this == s.RootContainer() || SystemKind() == TSystemFolderKind::ProjectRoot ||
        SystemKind() == TSystemFolderKind::RecycleBin)
        return;
    // Only locals are used after the block, because DeletePermanently frees this object.
    ITimelineLink &timeline = *s.Hooks().timeline;
    const bool wasUpdating = s.Updating;
    {
        BatchUpdate batch(s);
        // Outside the bin, a non-permanent delete moves the object into the bin at cell (-1, -1).
        // With no bin, nothing happens. Objects already in the bin, or deleted with permanent set,
        // are destroyed.
        if (!permanent && !InRecycleBin()) {
            if (TContainerObject *bin = s.RecycleBin())
                Move(TPlaceMode::ExactCell, bin, -1, -1);
        } else {
            DeletePermanently(); // `this` is gone afterwards
        }
    }
    // Inside an outer update the event lists are only marked; otherwise the timeline's occurrences
    // are rebuilt at once.
    if (wasUpdating)
        s.MarkEventsChanged(true);
    else
        timeline.RebuildOccurrences();
}

void TSceneObject::DeletePermanently()
{
    TScene &s = m_scene;
    // If the displayed container is this object or lies inside it, the view first goes to the top.
    // If it cannot, the deletion is abandoned with nothing changed.
    if (TScene::IsSelfOrDescendant(s.TopContainer(), this) && s.TopContainer() != s.RootContainer())
        if (!s.GoToTop())
            return;
    s.RemoveFromGrid(this);
    // Through the parent->children index, so every child is visited once
    // (an expanded child appears in many cells of the grid).
    std::vector<ObjectHandle> children;
    // Handles are collected first because each deletion changes the index being walked; a child
    // that no longer resolves is skipped.
    for (TSceneObject *c : s.ChildrenOf(this))
        children.push_back(c->Handle());
    for (const ObjectHandle &h : children)
        if (TSceneObject *c = s.Resolve(h))
            c->Delete(true);
    // A child that refuses deletion (a recycle bin stored inside a folder) is
    // kept in the root rather than left without parent.
    for (TSceneObject *c : s.ChildrenOf(this)) {
        // Each remaining child is unlinked from this object and placed in the root at cell (-1,
        // -1).
        s.RemoveFromGrid(c);
        s.UnlinkChild(this, c);
        c->m_parent = nullptr;
        s.PlaceAtCell(c, s.RootContainer(), -1, -1, false);
    }
    // Changed runs while the object still exists and has its number. Its undo entries are dropped
    // before the object is destroyed.
    Changed(TChangeKind::Deleted);
    s.DropUndoOf(m_objNum);
    s.DestroyObject(this);
}

// ---------------------------------------------------------------- captions, drawing

QString TSceneObject::GetCaptionLine(int line, int) const
{
    return line == 0 ? GetName() : QString();
}

TColor TSceneObject::GetCaptionColor(int line, int) const
{
    const ISceneSettings &st = *m_scene.Hooks().settings;
    const int k = SystemKind();
    if (line == 0 && k != TSystemFolderKind::None && k != TSystemFolderKind::ProjectRoot)
        return st.ColorListFolderSystem();
    return st.ColorListDefaultText();
}

// Each drawing method passes the object itself to the painter, which does the drawing; overrides
// can draw differently.
void TSceneObject::DrawCaption(IObjectPainter &p, int x, int y, double alpha, bool highlight)
{
    p.DrawCaption(*this, x, y, alpha, highlight);
}
void TSceneObject::DrawIcon(IObjectPainter &p, bool highlight, double x, double y, double alpha)
{
    p.DrawIcon(*this, highlight, x, y, alpha);
}
void TSceneObject::DrawAt(IObjectPainter &p, bool highlight, double x, double y, double alpha)
{
    p.DrawAt(*this, highlight, x, y, alpha);
}
void TSceneObject::Draw(IObjectPainter &p, int x, int y, double alpha) { p.Draw(*this, x, y, alpha); }
void TSceneObject::DrawTimelineCaption(IObjectPainter &p, int x, int y, double alpha, int maxWidth,
                                       int right, int rowHeight)
{
    p.DrawTimelineCaption(*this, x, y, alpha, maxWidth, right, rowHeight);
}
void TSceneObject::DrawTimelineIcon(IObjectPainter &p, int x, int y, double alpha, int rowHeight)
{
    p.DrawTimelineIcon(*this, x, y, alpha, rowHeight);
}
void TSceneObject::DrawTimelineBar(IObjectPainter &p, int x, int y, int kind, double alpha, int right,
                                   int rowHeight)
{
    p.DrawTimelineBar(*this, x, y, kind, alpha, right, rowHeight);
}
void TSceneObject::DrawOnTimeline(IObjectPainter &p, int x, int y, int maxWidth, double alpha,
                                  int kind, int rowHeight)
{
    p.DrawOnTimeline(*this, x, y, maxWidth, alpha, kind, rowHeight);
}

void TSceneObject::ShowDetails(bool isNew) { m_scene.Hooks().editors->ShowDetails(*this, isNew); }

// ---------------------------------------------------------------- records

QString TSceneObject::SaveToStrings()
{
    // Writes into the object's own Record, which PostToServer then sends, and returns that
    // record's comma text.
    NameValueRecord &r = Record;
    r.setInt(QStringLiteral("id"), ServerId);
    r.setInt(QStringLiteral("oid"), m_objNum);
    r.setInt(QStringLiteral("sid"), m_scene.ServerProjectId);
    r.setInt(QStringLiteral("type"), int(ServerTypeCode()));
    r.set(QStringLiteral("name"), name);
    r.setInt(QStringLiteral("flags"), Flags);
    r.setDouble(QStringLiteral("date_creation"), createDate);
    r.setDouble(QStringLiteral("date_modification"), ModifyDate);
    r.setDouble(QStringLiteral("date_view"), ViewDate);
    r.setInt(QStringLiteral("x"), m_x1);
    r.setInt(QStringLiteral("y"), m_y1);
    r.setInt(QStringLiteral("px"), m_priorX);
    r.setInt(QStringLiteral("py"), m_priorY);
    r.set(QStringLiteral("icon_name"), iconName);
    r.setInt(QStringLiteral("icon_num"), SceneIconIndex);
    r.setInt(QStringLiteral("timeline_y"), timelineY);
    // parent is -1 without a parent, while pr_parent is 0 without a prior parent.
    r.setInt(QStringLiteral("parent"), ParentObjNum());
    r.setInt(QStringLiteral("pr_parent"), PriorParentNum());
    r.setInt(QStringLiteral("owner"), owner);
    r.setInt(QStringLiteral("access_lvl"), access_lvl);
    return r.toCommaText();
}

// Everything of a record that TSceneObject reads, converted before any of it
// is applied. Containers read their cell and parent themselves.
struct TSceneObject::BaseRecord {
    int64_t id;
    QString name;
    uint16_t flags;
    double created, modified, viewed;
    int64_t priorX, priorY;
    QString iconName;
    int64_t timelineY, priorParent, owner, accessLevel;
    std::optional<int64_t> selfAccess;
    std::optional<int64_t> parent, x, y; // not read for containers

    // Dates and most integers try the first key, then the second key, then the default. For
    // example, priorX reads "priorx1", else "px", else 0. id, name, owner and access_lvl are read
    // by one key.
    BaseRecord(const NameValueRecord &r, bool container)
        : id(r.integer(QStringLiteral("id")))
        , name(r.text(QStringLiteral("name")))
        , flags(uint16_t(r.integer(QStringLiteral("flags"))))
        , created(r.date(QStringLiteral("create_date"), QStringLiteral("date_creation"), 0))
        , modified(r.date(QStringLiteral("modified_date"), QStringLiteral("date_modification"), 0))
        , viewed(r.date(QStringLiteral("view_date"), QStringLiteral("date_view"), 0))
        , priorX(r.integer(QStringLiteral("priorx1"), QStringLiteral("px"), 0))
        , priorY(r.integer(QStringLiteral("priory2"), QStringLiteral("py"), 0))
        , iconName(r.text(QStringLiteral("icon_name")))
        , timelineY(r.integer(QStringLiteral("timeliney"), QStringLiteral("timeline_y"), 0))
        , priorParent(r.integer(QStringLiteral("prior_parent"), QStringLiteral("pr_parent"), -1))
        , owner(r.integer(QStringLiteral("owner")))
        , accessLevel(r.integer(QStringLiteral("access_lvl")))
    {
        // Records the program writes itself (undo) carry no own level.
        if (r.lookup(QStringLiteral("self_access")))
            selfAccess = r.integer(QStringLiteral("self_access"));
        // Containers skip parent and cell, so LoadFromStrings must not dereference those optionals
        // for them.
        if (!container) {
            parent = r.integer(QStringLiteral("parent"), QString(), -1);
            x = r.integer(QStringLiteral("x1"), QStringLiteral("x"), 0);
            y = r.integer(QStringLiteral("y1"), QStringLiteral("y"), 0);
        }
    }
};

namespace {
// toInt clamps to the int range (5e9 becomes INT32_MAX); toCell clamps to ±1000000 so later cell
// arithmetic cannot overflow.
int toInt(int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
// Far outside every grid either way stays far outside, without overflow.
int toCell(int64_t v) { return int(std::clamp<int64_t>(v, -1000000, 1000000)); }
} // namespace

void TSceneObject::ApplyBaseRecord(const BaseRecord &f)
{
    ServerId = f.id;
    name = f.name;
    // The selected bit comes from the object, never from the record, so applying a record neither
    // selects nor deselects.
    Flags = uint16_t((f.flags & ~SceneLimits::kSelectedBit) | (Flags & SceneLimits::kSelectedBit));
    createDate = f.created;
    ModifyDate = f.modified;
    ViewDate = f.viewed;
    m_priorX = toInt(f.priorX);
    m_priorY = toInt(f.priorY);
    // Also refreshes the scene, timeline and tree icon indices.
    SetIconName(f.iconName);
    // Negative timeline rows become 0.
    timelineY = std::max(0, toInt(f.timelineY));
    // The prior parent is kept as a handle resolved from its number.
    m_priorParent = m_scene.HandleOf(m_scene.ParentByNum(toInt(f.priorParent)));
    owner = f.owner;
    access_lvl = toInt(f.accessLevel);
    // Without a self_access key in the record, the object's own level stays as it is.
    if (f.selfAccess)
        self_access = toInt(*f.selfAccess);
}

void TSceneObject::LoadFromStrings(const NameValueRecord &r)
{
    // Every key is read and converted here, so a raising read leaves the object untouched.
    const BaseRecord f(r, IsContainer()); // raises before anything is applied
    ApplyBaseRecord(f);
    if (IsContainer())
        return;
    // Non-containers are placed from the record's parent number and clamped cell.
    PlaceAt(m_scene.ParentByNum(toInt(*f.parent)), toCell(*f.x), toCell(*f.y));
}

bool TSceneObject::PostToServer(TServerOp op, bool)
{
    // Cleared so keys from an earlier operation are not sent again.
    Record.clear();
    // An object without a server id posts no Delete. Otherwise it requests an id: a failed request
    // aborts with false, and an id still 0 afterwards means the post waits for the id.
    if (ServerId == 0) {
        // The server never knew an object without an id: nothing to delete.
        if (op == TServerOp::Delete)
            return true;
        if (!RequestServerId())
            return false;
        if (ServerId == 0)
            return true; // the post follows the id
    }
    SaveToStrings();
    // Objects of type Any get a filled Record, but nothing is sent.
    if (ServerTypeCode() != TServerObjectType::Any)
        m_scene.Hooks().server->SendObjectRecord(op, Record.toCommaText());
    return true;
}

void TSceneObject::WriteXmlAttributes(XmlElementWriter &el)
{
    // The attributes are written in a fixed order, which is the order the file has them.
    XmlAttr::writeInt(el, "objNum", m_objNum);
    XmlAttr::writeInt(el, "parent", ParentObjNum());
    XmlAttr::writeText(el, "name", name);
    XmlAttr::writeInt(el, "Flags", Flags);
    XmlAttr::writeDate(el, "createDate", createDate);
    XmlAttr::writeDate(el, "ModifyDate", ModifyDate);
    XmlAttr::writeDate(el, "ViewDate", ViewDate);
    XmlAttr::writeInt(el, "x1", m_x1);
    XmlAttr::writeInt(el, "y1", m_y1);
    XmlAttr::writeInt(el, "priorX", m_priorX);
    XmlAttr::writeInt(el, "priorY", m_priorY);
    XmlAttr::writeText(el, "iconName", iconName);
    XmlAttr::writeInt(el, "timelineY", timelineY);
    XmlAttr::writeInt(el, "priorParent", PriorParentNum());
}

void TSceneObject::WriteXml(XmlElementWriter &out)
{
    // The class name is the element name; children are written recursively inside it before the
    // element closes.
    out.StartElement(ClassName());
    WriteXmlAttributes(out);
    // Children in number order (the scene's parent->children index).
    for (TSceneObject *c : m_scene.ChildrenOf(this))
        c->WriteXml(out);
    out.EndElement();
}

void TSceneObject::SaveToXML(pugi::xml_node parentElement)
{
    XmlAttr::DomWriter out(parentElement);
    WriteXml(out);
    // The element just written is parentElement's last child, and XmlNode keeps it.
    XmlNode = parentElement.last_child();
}

void TSceneObject::LoadFromXML(const pugi::xml_node &el)
{
    // Missing attributes default to the name "NoName" and a prior cell of (-1, -1). The selected
    // bit is always cleared on load.
    name = XmlAttr::readText(el, "name", QStringLiteral("NoName"));
    Flags = uint16_t(XmlAttr::readInt(el, "Flags", 0) & ~SceneLimits::kSelectedBit);
    createDate = XmlAttr::readDate(el, "createDate");
    ModifyDate = XmlAttr::readDate(el, "ModifyDate");
    ViewDate = XmlAttr::readDate(el, "ViewDate");
    m_priorX = int(XmlAttr::readInt(el, "priorX", -1));
    m_priorY = int(XmlAttr::readInt(el, "priorY", -1));
    // Notes and flags map their icons through their own tables.
    const bool iconSet = ClassKind() != TObjectKind::Note && ClassKind() != TObjectKind::Flag &&
                         XmlAttr::has(el, "iconName");
    if (iconSet) {
        const ISceneView &v = *m_scene.Hooks().view;
        const QString n = StoredIconName(el);
        // With a renderer, the stored name passes through FolderIconExchange before it is set.
        SetIconName(v.HasRenderer() ? v.FolderIconExchange(n) : n);
    }
    timelineY = std::max(0, int(XmlAttr::readInt(el, "timelineY", 0)));
    const int pp = int(XmlAttr::readInt(el, "priorParent", 0));
    // The stored prior-parent number is mapped to the current numbering by LoadedNumber before the
    // lookup.
    m_priorParent = m_scene.HandleOf(m_scene.ParentByNum(m_scene.LoadedNumber(pp)));
    // Setting the icon updated the tree's icon last thing, from what is read
    // by now (the icon's names and the flags).
    if (!iconSet)
        UpdateTreeIcon();
}

// ---------------------------------------------------------------- placement helpers

bool TSceneObject::PlaceAt(TContainerObject *container, int x, int y)
{
    // Without a container nothing happens. Placing again in the same cell of the same parent also
    // returns false, as no change was made.
    if (!container)
        return false;
    if (m_x1 == x && m_y1 == y && parent() == container && m_placed)
        return false;
    // Restores the prior cell and parent on every return, so a re-placement never looks like a
    // move.
    PriorKeeper keep(*this);
    TContainerObject *oldParent = parent();
    const int oldX = m_x1, oldY = m_y1;
    const bool wasPlaced = m_placed;
    // The new cell is set before PlaceAtCell, which places the object at it.
    m_scene.RemoveFromGrid(this);
    m_x1 = x;
    m_y1 = y;
    if (m_scene.PlaceAtCell(this, container, x, y, false))
        return true;
    // Refused (a cell no grid has, a container inside this object): the object
    // stays where it was.
    m_x1 = oldX;
    m_y1 = oldY;
    if (wasPlaced && oldParent)
        m_scene.PlaceAtCell(this, oldParent, oldX, oldY, false);
    return false;
}

TContainerObject *TSceneObject::priorParent() const
{
    // Null when the prior parent has been deleted or resolves to a non-container.
    TSceneObject *o = m_scene.Resolve(m_priorParent);
    return o ? o->AsContainer() : nullptr;
}

void TSceneObject::SetPriorParent(TContainerObject *c) { m_priorParent = m_scene.HandleOf(c); }

void TSceneObject::SetParent(TContainerObject *c)
{
    // Setting the same parent does nothing; the prior parent is left untouched.
    if (c == m_parent)
        return;
    // Fills the bin cache from the old chain before the parent changes.
    if (InBinCache < 0 && m_parent)
        InRecycleBin(); // the state before the move, for the notification
    m_priorParent = m_scene.HandleOf(m_parent);
    m_scene.UnlinkChild(m_parent, this);
    m_parent = c;
    m_scene.LinkChild(c, this);
}

void TSceneObject::SetX(int column)
{
    // The old column becomes the prior one, even when it is unchanged.
    m_priorX = m_x1;
    m_x1 = column;
}

void TSceneObject::SetY(int row)
{
    m_priorY = m_y1;
    m_y1 = row;
}

void TSceneObject::SetPriorCell(int x, int y)
{
    m_priorX = x;
    m_priorY = y;
}

int TSceneObject::ParentObjNum() const { return m_parent ? m_parent->objNum() : -1; }

int TSceneObject::PriorParentNum() const
{
    const TContainerObject *p = priorParent();
    return p ? p->objNum() : 0;
}

// ---------------------------------------------------------------- flags, rights

void TSceneObject::SetSystemKind(int kind)
{
    // Kinds outside 0..31 are ignored. The kind takes bits 3 to 7 (mask 0x00F8), so kind 5 stores
    // 0x28 there.
    if (kind < 0 || kind >= 32)
        return;
    Flags = uint16_t((Flags & ~0x00F8u) | (unsigned(kind) << 3));
    UpdateTreeIcon();
}

TObjectKind TSceneObject::Kind() const
{
    return SystemKind() == TSystemFolderKind::ProjectRoot ? TObjectKind::ProjectRoot : ClassKind();
}

void TSceneObject::SetTimelineY(int row)
{
    // Negative rows become 0; the change is always reported, even if the row did not change.
    timelineY = std::max(0, row);
    Changed(TChangeKind::Modified);
}

bool TSceneObject::IsAccessLevel(int level, bool fallback, bool useOwnLevel)
{
    TScene &s = m_scene;
    const bool isRoot = this == s.RootContainer();
    // In a project without a server id, or for the owner, own-level tests are fixed: None and
    // ReadOnly give false, Full and Admin give true, any other level gives fallback.
    if ((s.ServerProjectId == 0 || owner == s.Hooks().server->UserId()) && useOwnLevel && !isRoot) {
        if (level == TAccessLevel::None || level == TAccessLevel::ReadOnly)
            return false;
        if (level == TAccessLevel::Full || level == TAccessLevel::Admin)
            return true;
        return fallback;
    }
    // The root always takes the scene's default level, both its own level and its inherited one.
    if (isRoot)
        access_lvl = self_access = s.DefaultAccessLevel;
    return level == (useOwnLevel ? self_access : access_lvl);
}

void TSceneObject::SetSelected(bool on)
{
    // Selecting an already selected object, or deselecting an unselected one, does nothing.
    if (Selected() == on)
        return;
    TScene &s = m_scene;
    IObjectTree &tree = *s.Hooks().tree;
    TContainerObject *focusedBefore = s.FocusedContainer();
    bool selected = false;
    // When kMaxSelection objects are already selected, a request to select falls through to the
    // deselect path.
    if (on && s.SelectedObjects().size() < size_t(SceneLimits::kMaxSelection)) {
        // The first selection makes its parent the current container.
        if (s.SelectionEmpty() && parent())
            s.SetCurrentContainer(parent());
        // Only an object inside the current container gets the bit. selected is set regardless, so
        // an object elsewhere is neither selected nor passed through the deselect path.
        if (parent() && parent() == s.CurrentContainer()) {
            Flags |= SceneLimits::kSelectedBit;
            s.AddToSelection(this);
            tree.SetNodeSelected(*this, true);
        }
        selected = true;
    }
    if (!selected) {
        Flags &= uint16_t(~SceneLimits::kSelectedBit);
        s.RemoveFromSelection(this);
        tree.SetNodeSelected(*this, false);
    }
    // The tree repaints the focused container only when the selection moved the focus.
    if (TContainerObject *f = s.FocusedContainer(); f && f != focusedBefore)
        tree.RepaintObject(*f);
}

// ---------------------------------------------------------------- position, bin, paths

static double absolute(const TSceneObject *o, bool throughAll, bool horizontal, int depth = 0)
{
    // Sums grid offsets up to the top container, which is the origin. Each parent's scroll is
    // subtracted, except the top container's unless throughAll. For example, x1 = 3 in the top
    // container with GridX 40 and scrollX 10 gives 120, or 110 with throughAll. The depth bound
    // ends the recursion on a parent cycle.
    const TScene &s = o->OwnerScene();
    if (o == s.TopContainer() || depth > SceneLimits::kMaxObjectNumber)
        return 0;
    const TContainerObject *p = o->parent();
    if (!p)
        return 0;
    double v = absolute(p, throughAll, horizontal, depth + 1) +
               (horizontal ? o->x1() * s.GridX : o->y1() * s.GridY);
    if (!(p == s.TopContainer() && !throughAll))
        v -= horizontal ? p->scrollX : p->scrollY;
    return v;
}

int TSceneObject::AbsoluteX(bool throughAll) const
{
    return int(DayCount::roundEven(absolute(this, throughAll, true)));
}

int TSceneObject::AbsoluteY(bool throughAll) const
{
    return int(DayCount::roundEven(absolute(this, throughAll, false)));
}

bool TSceneObject::InRecycleBin()
{
    // A cached 0 or 1 is answered directly. Otherwise the ancestors are walked below the root, at
    // most 100 levels, and the result is cached.
    if (InBinCache == 0 || InBinCache == 1)
        return InBinCache == 1;
    const TSceneObject *root = m_scene.RootContainer();
    bool in = false;
    const TSceneObject *a = parent();
    for (int depth = 0; a && a != root && depth < 100; ++depth, a = a->parent())
        if (a->SystemKind() == TSystemFolderKind::RecycleBin) {
            in = true;
            break;
        }
    InBinCache = in ? 1 : 0;
    return in;
}

void TSceneObject::RestoreFromBin()
{
    // Without a prior parent nothing happens; otherwise the object moves back to its exact prior
    // cell.
    if (TContainerObject *pp = priorParent())
        Move(TPlaceMode::ExactCell, pp, m_priorX, m_priorY);
}

QString TSceneObject::EscapeFolderName(const QString &n)
{
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    QString out;
    bool onlyDots = !n.isEmpty();
    for (QChar c : n) {
        // Forbidden and control characters become # and their three-digit code. For example, "a:b"
        // becomes "a#058b", and ".." becomes "#046#046". An empty name stays empty.
        if (forbidden.contains(c) || c.unicode() < 32)
            out += QStringLiteral("#%1").arg(int(c.unicode()), 3, 10, QChar('0'));
        else
            out += c;
        if (c != '.')
            onlyDots = false;
    }
    // "." and ".." would name the folder itself or its parent.
    if (onlyDots)
        out = QStringLiteral("#046").repeated(n.size());
    return out;
}

QString TSceneObject::GetFolderPath() const
{
    const TSceneObject *root = m_scene.RootContainer();
    QString path;
    const TSceneObject *o = this;
    // Prepends "\" and the escaped display name for each ancestor below the root. An object "b" in
    // folder "a" under the root gives "\a\b".
    for (int depth = 0; o && o != root && depth < SceneLimits::kMaxObjectNumber; ++depth) {
        path.prepend('\\' + EscapeFolderName(o->GetDisplayName()));
        o = o->parent();
    }
    return path;
}

bool TSceneObject::ForceFolderPath() const
{
    const QString base = m_scene.Hooks().project->FilesFolder();
    // Without a files folder there is nowhere to create the path.
    if (base.isEmpty())
        return false;
    QString rel = GetFolderPath();
    rel.replace('\\', '/');
    // mkpath creates the missing intermediate folders and also returns true when the path already
    // exists.
    return QDir().mkpath(base + rel);
}

bool TSceneObject::RequestServerId() { return m_scene.Hooks().server->RequestNewObjectId(*this); }
