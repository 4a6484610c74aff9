#include "scene/Scene.h"
#include "scene/Containers.h"
#include "scene/ObjectFactory.h"
#include "scene/SceneObject.h"
#include "scene/SceneTexts.h"
#include <QFileInfo>
#include <algorithm>

namespace {
std::vector<TScene *> &liveScenes()
{
    static std::vector<TScene *> s;
    return s;
}
} // namespace

TScene &Scene() { return *liveScenes().back(); }
bool HasScene() { return !liveScenes().empty(); }

TScene::TScene(const SceneHooks &hooks) : m_hooks(hooks)
{
    liveScenes().push_back(this);
    m_objects.assign(1, nullptr);
    m_generations.assign(1, 0);
    m_children.resize(1);
    SetUpdating(false);
    ApplyingServerRecord = false;
    NewProject();
}

TScene::~TScene()
{
    FreeAllObjects();
    auto &v = liveScenes();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// ---------------------------------------------------------------- table

int TScene::NewObjectNumber(int num)
{
    const int limit = SceneLimits::kMaxObjectNumber;
    if (num != -1) {
        // The range first: a number from a file may be anything.
        if (num >= 2 && num <= limit && (num >= TableLength() || !m_objects[size_t(num)])) {
            if (num >= TableLength()) {
                m_objects.resize(size_t(num) + 1, nullptr);
                m_children.resize(size_t(num) + 1);
            }
            if (m_load) {
                if (m_load->m_accepted.size() <= size_t(num))
                    m_load->m_accepted.resize(size_t(limit) + 1, false);
                m_load->m_accepted[size_t(num)] = true;
            }
            return num;
        }
    }
    int answer = -1;
    while (m_firstFreeHint < TableLength() && m_objects[size_t(m_firstFreeHint)])
        ++m_firstFreeHint;
    if (m_firstFreeHint < TableLength()) {
        answer = m_firstFreeHint;
    } else if (TableLength() < limit + 1) {
        const int first = TableLength();
        const int len = std::min(TableLength() + SceneLimits::kTableGrowth, limit + 1);
        m_objects.resize(size_t(len), nullptr);
        m_children.resize(size_t(len));
        answer = first;
    }
    // A number from a file that could not be kept: the loader maps it, unless an
    // earlier object of the same load holds it (then references mean that one).
    if (num > 0 && answer > 0 && m_load
        && !(size_t(num) < m_load->m_accepted.size() && m_load->m_accepted[size_t(num)]))
        m_load->m_map[num] = answer;
    return answer;
}

ObjectHandle TScene::HandleOf(const TSceneObject *o) const
{
    if (!o || Object(o->objNum()) != o)
        return {};
    return {o->objNum(), m_generations[size_t(o->objNum())]};
}

TContainerObject *TScene::ParentByNum(int num) const
{
    if (TSceneObject *o = Object(num))
        if (TContainerObject *c = o->AsContainer())
            return c;
    return RootContainer();
}

TSceneObject *TScene::FirstObject() const
{
    for (TSceneObject *o : m_objects)
        if (o)
            return o;
    return nullptr;
}

TSceneObject *TScene::FindBySystemKind(int kind) const
{
    for (TSceneObject *o : m_objects)
        if (o && o->SystemKind() == kind && !o->InRecycleBin())
            return o;
    return nullptr;
}

std::vector<TSceneObject *> TScene::ChildrenOf(const TSceneObject *o) const
{
    std::vector<TSceneObject *> out;
    if (!o || Object(o->objNum()) != o)
        return out;
    const auto &set = m_children[size_t(o->objNum())];
    out.reserve(set.size());
    for (int n : set)
        if (TSceneObject *c = Object(n))
            out.push_back(c);
    return out;
}

int TScene::CountReachable(const TSceneObject *o) const
{
    if (!o || Object(o->objNum()) != o)
        return 0;
    int reached = 0;
    std::vector<int> stack{o->objNum()};
    while (!stack.empty()) {
        const int num = stack.back();
        stack.pop_back();
        ++reached;
        for (int n : m_children[size_t(num)])
            if (Object(n))
                stack.push_back(n);
    }
    return reached;
}

int TScene::CountReachableByParents(const TSceneObject *o) const
{
    if (!o || Object(o->objNum()) != o)
        return 0;
    // Per object number: 1 below o, -1 not, -2 on the chain being followed
    // (met again: a loop of parents, not below o), 0 not known yet.
    std::vector<signed char> state(m_objects.size(), 0);
    state[size_t(o->objNum())] = 1;
    std::vector<int> chain;
    int reached = 0;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (const TSceneObject *ahead = objectAhead(i))
            __builtin_prefetch(&ahead->m_parent);
        const TSceneObject *start = m_objects[i];
        if (!start)
            continue;
        chain.clear();
        signed char found = -1;
        for (const TSceneObject *a = start; a && Object(a->objNum()) == a; a = a->parent()) {
            const signed char known = state[size_t(a->objNum())];
            if (known != 0) {
                found = known == 1 ? 1 : -1;
                break;
            }
            state[size_t(a->objNum())] = -2;
            chain.push_back(a->objNum());
        }
        for (int n : chain)
            state[size_t(n)] = found;
        reached += state[size_t(start->objNum())] == 1;
    }
    return reached;
}

bool TScene::HasChildren(const TSceneObject *o) const
{
    return o && Object(o->objNum()) == o && !m_children[size_t(o->objNum())].empty();
}

bool TScene::IsSelfOrDescendant(const TSceneObject *a, const TSceneObject *o)
{
    for (int depth = 0; a && depth < SceneLimits::kMaxObjectNumber; ++depth) {
        if (a == o)
            return true;
        a = a->parent();
    }
    return false;
}

void TScene::LinkChild(TSceneObject *parent, TSceneObject *child)
{
    if (parent && Object(parent->objNum()) == parent) {
        auto &nums = m_children[size_t(parent->objNum())];
        const int num = child->objNum();
        if (nums.empty() || nums.back() < num)
            nums.push_back(num);
        else if (auto at = std::lower_bound(nums.begin(), nums.end(), num); *at != num)
            nums.insert(at, num);
    }
}

void TScene::UnlinkChild(TSceneObject *parent, TSceneObject *child)
{
    if (parent && Object(parent->objNum()) == parent) {
        auto &nums = m_children[size_t(parent->objNum())];
        if (auto at = std::lower_bound(nums.begin(), nums.end(), child->objNum());
            at != nums.end() && *at == child->objNum())
            nums.erase(at);
    }
}

// The numbers of a shared project's objects are their names at every client,
// and each client numbers its own new ones: two users creating at the same
// moment would both take the lowest free number, and the server keeps only
// the first. Each user searches from a stretch of the table of their own
// (ids follow one another, so 32 users have 32 stretches), so a clash needs
// two users of one stretch creating at once. -1 when the stretch and all
// above it are taken: then the lowest free number anywhere.
int TScene::SharedObjectNumber(int64_t userId) const
{
    constexpr int kStretches = 32;
    constexpr int kStretch = (SceneLimits::kMaxObjectNumber - 1) / kStretches;
    if (userId <= 0)
        return -1;
    for (int n = 2 + int(userId % kStretches) * kStretch; n <= SceneLimits::kMaxObjectNumber; ++n)
        if (n >= TableLength() || !m_objects[size_t(n)])
            return n;
    return -1;
}

TSceneObject *TScene::AddObject(std::unique_ptr<TSceneObject> obj, const TCreateArgs &args)
{
    if (!obj)
        return nullptr;
    TSceneObject *o = obj.get();
    o->owner = m_hooks.server->UserId();
    const bool ownShared = ServerProjectId != 0 && !ApplyingServerRecord && !PostingOff;
    const int num = NewObjectNumber(args.objNum == -1 && ownShared ? SharedObjectNumber(o->owner) : args.objNum);
    if (num < 0) {
        // A full table: refused like a creation without room.
        m_hooks.notices->ShowNotice(TNoticeKind::Warning, SceneTexts::TableFull(), 4, true, false);
        return nullptr;
    }
    if (m_generations.size() < m_objects.size())
        m_generations.resize(m_objects.size(), 0);
    m_objects[size_t(num)] = obj.release();
    ++m_generations[size_t(num)];
    ++m_liveCount;
    o->m_objNum = num;
    o->Children.SetBudget(&m_gridBudget);
    const double now = m_hooks.clock->Now();
    o->createDate = o->ModifyDate = o->ViewDate = now;
    o->access_lvl = DefaultAccessLevel;
    o->self_access = TAccessLevel::Admin;
    o->name = args.name;
    // Objects made from a server record bring their id; the user's own new
    // objects of a server project ask for one. The answer comes later and
    // posts the object; nothing waits here, and an object whose id never
    // comes stays with its local number.
    if (ownShared)
        o->RequestServerId();
    if (!o->Create(args)) {
        DestroyObject(o);
        return nullptr;
    }
    return o;
}

void TScene::DestroyObject(TSceneObject *o)
{
    if (!o || Object(o->objNum()) != o)
        return;
    const int num = o->objNum();
    if (o->Placed())
        RemoveFromGrid(o);
    RemoveFromSelection(o);
    // Children that are still here lose their parent (callers delete them first).
    for (TSceneObject *c : ChildrenOf(o)) {
        c->m_parent = nullptr;
        c->m_placed = false;
    }
    m_children[size_t(num)] = {};
    UnlinkChild(o->m_parent, o);
    m_objects[size_t(num)] = nullptr;
    ++m_generations[size_t(num)];
    --m_liveCount;
    m_firstFreeHint = std::min(m_firstFreeHint, num);
    delete o;
    m_hooks.editors->ObjectsFreed(*this);
}

void TScene::FreeAllObjects()
{
    for (TSceneObject *&o : m_objects) {
        delete o;
        o = nullptr;
    }
    // Generations only ever grow, so handles of an earlier project stay dead.
    for (auto &g : m_generations)
        ++g;
    m_objects.assign(1, nullptr);
    m_children.assign(1, {});
    m_liveCount = 0;
    m_firstFreeHint = 1;
    m_hooks.editors->ObjectsFreed(*this);
}

TScene::LoadSession::LoadSession(TScene &s) : m_s(s), m_prev(s.m_load)
{
    s.m_load = this;
    // A load fills the table number by number: room for every number up front
    // spares the tables their repeated regrowth (each a copy into fresh pages).
    // Only what is filled is ever touched.
    const size_t room = size_t(SceneLimits::kMaxObjectNumber) + 1;
    s.m_objects.reserve(room);
    s.m_children.reserve(room);
    s.m_generations.reserve(room);
}
TScene::LoadSession::~LoadSession() { m_s.m_load = m_prev; }

int TScene::LoadedNumber(int storedNum) const
{
    if (m_load) {
        auto it = m_load->m_map.find(storedNum);
        if (it != m_load->m_map.end())
            return it->second;
    }
    return storedNum;
}

// ---------------------------------------------------------------- project

TContainerObject *TScene::RootContainer() const
{
    TSceneObject *o = Resolve(m_root);
    return o ? o->AsContainer() : nullptr;
}

TContainerObject *TScene::TopContainer() const
{
    TSceneObject *o = Resolve(m_top);
    return o ? o->AsContainer() : RootContainer();
}

void TScene::SetTopContainer(TContainerObject *c) { m_top = HandleOf(c); }

TContainerObject *TScene::CurrentContainer() const
{
    // A focused container that was deleted leaves the focus with the root.
    TSceneObject *o = Resolve(m_current);
    return o ? o->AsContainer() : RootContainer();
}

void TScene::SetRootContainer(TContainerObject *root)
{
    if (root) {
        if (TContainerObject *old = RootContainer(); old && old != root)
            old->SetSystemKind(TSystemFolderKind::None);
        root->SetSystemKind(TSystemFolderKind::ProjectRoot);
    }
    m_root = HandleOf(root);
}

void TScene::NewProject()
{
    m_hooks.project->SetWindowTitle(QStringLiteral("Quorvane"));
    ServerProjectId = 0;
    SetUpdating(false);
    m_hooks.timeline->ResetTimeline();
    m_hooks.tree->Clear();

    const ISceneSettings &st = *m_hooks.settings;
    GridX = std::max(1, st.SceneGridX());
    GridY = std::max(1, st.SceneGridY());
    HalfGridY = GridY / 2;
    TargetScrollX = TargetScrollY = 0;
    MaxWindowSizeX = std::max(1, st.SceneMaxX());
    MaxWindowSizeY = std::max(1, st.SceneMaxY());

    MaxZoomPercent = 200;
    MinZoomPercent = 20;
    // The caption fonts go with the zoom.
    TargetScale = AnimatedScale = 1.0;
    SetScale(1.0);
    ZoomStep = 0.05;
    LastObjNum = -1;

    m_selection.fill({});
    SelectionCount = 0;
    HistoryCount = 0;
    BreadcrumbCount = 0;
    BreadcrumbsWidth = 0;
    HotBreadcrumb = -1;
    // Undo records and clipboard entries name objects of this project only.
    UndoList.clear();
    Clipboard.clear();
    EventsRefreshPending = false;
    HomeFromServer = false;
    m_beyondBudgetNotes = 0;

    FreeAllObjects();
    m_top = m_root = m_current = {};
    m_focusChainCount = 0;

    TCreateArgs a;
    a.name = SceneTexts::SceneName(st);
    a.mode = TPlaceMode::NotPlaced;
    a.expanded = false;
    a.sizeX = a.sizeY = 3;
    auto *root = static_cast<TContainerObject *>(
        AddObject(std::make_unique<TContainerObject>(*this), a));
    m_top = HandleOf(root);
    SetRootContainer(root);
    m_history[0] = root ? root->objNum() : 0;
    if (root) {
        // At least 2 x 2 cells whatever the panel's size: the placement works
        // on sizeX - 1 columns.
        const QSize panel = m_hooks.view->RenderPanelSize();
        root->sizeX = std::max(2, panel.width() / GridX + 1);
        root->sizeY = std::max(2, panel.height() / GridY + 1);
    }
    SetCurrentContainer(root);
    m_systemSlots.fill({});
    m_hooks.project->SetCurrentProjectFile(QString());
}

void TScene::SetProjectName(const QString &fileName)
{
    TContainerObject *root = RootContainer();
    if (!root)
        return;
    QString n = QFileInfo(QString(fileName).replace('\\', '/')).completeBaseName();
    if (n.isEmpty())
        n = SceneTexts::SceneName(*m_hooks.settings);
    root->name = n;
    m_hooks.tree->RepaintAll();
}

void TScene::EmptyRecycleBin()
{
    TContainerObject *bin = RecycleBin();
    if (!bin)
        return;
    // Collected first: each delete changes the grid. Handles, since deleting
    // one object may take others with it.
    std::vector<ObjectHandle> victims;
    const TChildrenMap &g = bin->Children;
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 0; c < g.columns(); ++c)
            if (TSceneObject *o = g.at(c, r).Obj)
                victims.push_back(o->Handle());
    // Children of the bin that were never placed go too.
    for (TSceneObject *o : ChildrenOf(bin))
        victims.push_back(o->Handle());
    for (const ObjectHandle &h : victims)
        if (TSceneObject *o = Resolve(h))
            o->Delete(true);
}

void TScene::AddUpdateNotice(const QString &version, const QString &message)
{
    if (ClassHooks().addUpdateNotice)
        ClassHooks().addUpdateNotice(*this, version, message);
}

bool TScene::PostSettings()
{
    NameValueRecord r;
    r.setInt(QStringLiteral("sid"), m_hooks.server->ProjectId());
    r.setInt(QStringLiteral("gridx"), GridX);
    r.setInt(QStringLiteral("gridy"), GridY);
    r.setDouble(QStringLiteral("scale"), Scale);
    r.setInt(QStringLiteral("gridx_timeline"), m_hooks.timeline->GridXTimeLine());
    r.setInt(QStringLiteral("gridy_timeline"), m_hooks.timeline->GridYTimeLine());
    r.setDouble(QStringLiteral("day_size"), m_hooks.timeline->DaySize());
    r.setDouble(QStringLiteral("VIS_START_TIME_TARGET"), m_hooks.timeline->VisStartTimeTarget());
    r.setInt(QStringLiteral("MAX_WSX"), MaxWindowSizeX);
    r.setInt(QStringLiteral("MAX_WSY"), MaxWindowSizeY);
    m_hooks.server->SendSceneSettings(r.toCommaText());
    return false;
}
