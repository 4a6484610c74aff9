// The system folders: their slots, the lazy getters, the default folders of a
// new project with the support contact, and the task announcing a newer version.
#include "scene/Containers.h"
#include "scene/ObjectFactory.h"
#include "scene/Persons.h"
#include "scene/Scene.h"
#include "scene/SceneTexts.h"
#include "scene/SystemFolders.h"
#include "scene/Tasks.h"

#include <algorithm>

namespace {

// The product's support endpoints, shown in the support contact.
const char *const kSupportEmail = "support@quorvane.example";
const char *const kSupportSite = "https://quorvane.example";

// Two items are encoded as one comma text, each tagged by a one-letter prefix.
// isDefaultSupportContact compares against this same text, so both stay in step.
QString supportContacts()
{
    return CommaText::encode({QStringLiteral("i") + QLatin1String(kSupportEmail),
                              QStringLiteral("m") + QLatin1String(kSupportSite)});
}

// The support contact as a new project makes it, not edited since.
bool isDefaultSupportContact(TScene &s, TSceneObject &o)
{
    // The name is compared with the current language's support name, so after a language change an
    // untouched contact no longer matches. Memos or children of its own also disqualify it.
    const auto *c = dynamic_cast<const TContact *>(&o);
    return c && c->GetName() == SceneTexts::SupportContactName(*s.Hooks().settings) &&
           c->contacts == supportContacts() && c->memos.isEmpty() && s.ChildrenOf(c).empty();
}

void makeSupportContact(TScene &s, TContainerObject &people)
{
    TContact *c = nullptr;
    {
        // The contact is built and set up with changes suppressed, so the single Created notice
        // after the block reports the finished object.
        SceneFlagGuard quiet(s.SuppressChanges, true);
        TCreateArgs a;
        a.x = 0;
        a.y = 1;
        a.name = SceneTexts::SupportContactName(*s.Hooks().settings);
        a.mode = TPlaceMode::NearestCell;
        a.parent = &people;
        a.expanded = false;
        a.sizeX = 5;
        a.sizeY = 4;
        c = s.Make<TContact>(a);
        // When Make fails, nothing is sent and no contact exists.
        if (!c)
            return;
        c->SetMale(false);
        c->iconHat = 1;
        c->iconHead = 1;
        c->PColor = 0xFF0000FF;
        c->contacts = supportContacts();
    }
    c->Changed(TChangeKind::Created);
}

void addUpdateNotice(TScene &s, const QString &version, const QString &message)
{
    const QString text = s.Hooks().settings->Text(
        "LNG_NewVersionOnline", QStringLiteral("New Version of Quorvane available"));
    // This only looks the Tasks folder up and does not create it. When it is missing or not a
    // container, the task goes to the root container.
    TSceneObject *tasks = s.FindBySystemKind(TSystemFolderKind::Tasks);
    TContainerObject *folder = tasks && tasks->AsContainer() ? tasks->AsContainer() : s.RootContainer();
    QString memo = message;
    memo.replace(QStringLiteral("<br>"), QStringLiteral("\r\n"));

    TEventTask *task = nullptr;
    // The loop scans every object number and stops at the first task outside the Recycle Bin whose
    // name contains the notice text. That task is reused, so repeated notices update one task
    // instead of adding more.
    for (int n = 1; n <= s.MaxObjNum() && !task; ++n)
        if (auto *t = dynamic_cast<TEventTask *>(s.Object(n)))
            if (t->name.contains(text) && !t->InRecycleBin())
                task = t;
    const QString title = text + ' ' + version;
    if (!task) {
        TCreateArgs a; // any free cell
        a.name = title;
        a.mode = TPlaceMode::ExactCell;
        a.parent = folder;
        task = s.Make<TEventTask>(a);
        if (!task)
            return;
    }
    // A reused task is renamed too, so its title carries the newest version.
    task->name = title;
    task->EventImportant = true;
    task->SetStartRaw(s.Hooks().clock->Now());
    task->SetMemoText(memo);
    task->ActionOnExpiration = TEventTask::MoveToNow;
    task->rule.ruleType = Repetition::rtNone;
    task->SetCompletedFlag(false);
    task->autoShowMemos = true;
    task->Changed(TChangeKind::Modified);
    s.Hooks().editors->PopupReminder(*task, 1, 0);
    // Shown now: the reminder scan must not show it again.
    task->RemindedEarlier = task->RemindedOnStart = task->RemindedOnEnd = true;
}

} // namespace

// CreateDefaultFolders calls makeSupportContact only when it is registered here.
void RegisterSystemFolderHooks(SceneClassHooks &h)
{
    h.makeSupportContact = makeSupportContact;
    h.addUpdateNotice = addUpdateNotice;
}

// ---------------------------------------------------------------- slots and getters

int TScene::SlotKind(SystemSlot slot)
{
    switch (slot) {
    case SystemSlot::Contacts: return TSystemFolderKind::Contacts;
    case SystemSlot::Tasks: return TSystemFolderKind::Tasks;
    case SystemSlot::Notes: return TSystemFolderKind::Notes;
    case SystemSlot::Reminders: return TSystemFolderKind::Reminders;
    case SystemSlot::Events: return TSystemFolderKind::Events;
    case SystemSlot::Holidays: return TSystemFolderKind::Holidays;
    case SystemSlot::RecycleBin: return TSystemFolderKind::RecycleBin;
    case SystemSlot::Count: break;
    }
    return TSystemFolderKind::None;
}

TContainerObject *TScene::SystemFolder(SystemSlot slot) const
{
    // The slot holds a handle, so a deleted folder resolves to null instead of a dangling pointer.
    TSceneObject *o = Resolve(m_systemSlots[size_t(slot)]);
    return o ? o->AsContainer() : nullptr;
}

void TScene::SetSystemFolder(SystemSlot slot, TContainerObject *folder)
{
    // The previous holder is reset to kind None, so only one folder carries the slot's kind. A
    // null folder just clears the slot and leaves the old folder's kind as it was.
    if (folder) {
        if (TContainerObject *old = SystemFolder(slot); old && old != folder)
            old->SetSystemKind(TSystemFolderKind::None);
        folder->SetSystemKind(SlotKind(slot));
    }
    m_systemSlots[size_t(slot)] = HandleOf(folder);
}

void TScene::ForgetSystemFolder(const TSceneObject *o)
{
    // Every slot holding this object's handle is cleared, not only the first one.
    const ObjectHandle h = HandleOf(o);
    for (auto &s : m_systemSlots)
        if (s == h)
            s = {};
}

TContainerObject *TScene::GetOrCreateSystemFolder(SystemSlot slot, bool create, TColor color,
                                                  const QString &iconName, int width, int height,
                                                  const QString &name, int kind,
                                                  TContainerObject *parent)
{
    // The order is: the folder the slot already holds, then any folder found by kind (re-adopted
    // into the slot), then a new one. A new one is made only when create is set and a parent is
    // given.
    if (TContainerObject *held = SystemFolder(slot))
        return held;
    if (TSceneObject *found = FindBySystemKind(kind))
        if (TContainerObject *c = found->AsContainer()) {
            m_systemSlots[size_t(slot)] = HandleOf(c);
            c->SetSystemKind(kind);
            return c;
        }
    if (!create || !parent)
        return nullptr;
    const QPoint at = FindFreeRect(parent, 0, 0, width, height, false, true);
    TArea *folder = nullptr;
    {
        // Changes are suppressed while the folder is made and placed. Icon, colour and kind are
        // then set before the one Created notice at 790.
        SceneFlagGuard quiet(SuppressChanges, true);
        TCreateArgs a;
        a.x = at.x();
        a.y = at.y();
        a.name = name;
        a.mode = TPlaceMode::ExactCell;
        a.parent = parent;
        a.expanded = true;
        a.sizeX = width;
        a.sizeY = height;
        folder = Make<TArea>(a);
    }
    if (!folder)
        return nullptr;
    folder->SetIconName(iconName);
    folder->color = color;
    m_systemSlots[size_t(slot)] = HandleOf(folder);
    folder->SetSystemKind(kind);
    folder->Changed(TChangeKind::Created);
    return folder;
}

namespace {
struct SystemFolderInfo {
    TScene::SystemSlot slot;
    const char *icon;
    TColor color;
};

const SystemFolderInfo &infoOf(TScene::SystemSlot slot)
{
    // Rows are indexed by slot value, so their order must follow SystemSlot. SystemFolderNames
    // likewise walks slots by index.
    static const SystemFolderInfo table[] = {
        {TScene::SystemSlot::Contacts, "SysFolderContacts", 0x5A008000},
        {TScene::SystemSlot::Tasks, "SysFolderEventsTasks", 0x5A000090},
        {TScene::SystemSlot::Notes, "SysFolderNotes", 0x5A0080FF},
        {TScene::SystemSlot::Reminders, "SysFolderEventsPrompts", 0x5A000090},
        {TScene::SystemSlot::Events, "SysFolderEventsFlags", 0x5A000090},
        {TScene::SystemSlot::Holidays, "FolderDefault", 0x5A000090},
        {TScene::SystemSlot::RecycleBin, "SysRecycleEmpty", 0x5A000090},
    };
    return table[size_t(slot)];
}
} // namespace

static TContainerObject *lazyFolder(TScene &s, TScene::SystemSlot slot)
{
    const SystemFolderInfo &i = infoOf(slot);
    // Folders made on demand are 4 x 3, expanded, at the first free place in the root container.
    return s.GetOrCreateSystemFolder(slot, true, i.color, QString::fromLatin1(i.icon), 4, 3,
                                     SceneTexts::SystemFolderName(*s.Hooks().settings, slot),
                                     TScene::SlotKind(slot), s.RootContainer());
}

TContainerObject *TScene::ContactsFolder() { return lazyFolder(*this, SystemSlot::Contacts); }
TContainerObject *TScene::TasksFolder() { return lazyFolder(*this, SystemSlot::Tasks); }
TContainerObject *TScene::NotesFolder() { return lazyFolder(*this, SystemSlot::Notes); }
TContainerObject *TScene::RemindersFolder() { return lazyFolder(*this, SystemSlot::Reminders); }
TContainerObject *TScene::EventsFolder() { return lazyFolder(*this, SystemSlot::Events); }
TContainerObject *TScene::HolidaysFolder() { return lazyFolder(*this, SystemSlot::Holidays); }
TContainerObject *TScene::RecycleBin() { return lazyFolder(*this, SystemSlot::RecycleBin); }

void TScene::CreateDefaultFolders()
{
    struct Step {
        SystemSlot slot;
        int col, row;
    };
    // The slot holders are laid out on the root grid with NearestCell, so an occupied cell moves a
    // folder to the nearest free one. Holidays is not listed and is made only on demand.
    static const Step steps[] = {
        {SystemSlot::Contacts, 1, 1},  {SystemSlot::Notes, 7, 1},   {SystemSlot::Tasks, 1, 6},
        {SystemSlot::Reminders, 7, 6}, {SystemSlot::Events, 13, 6}, {SystemSlot::RecycleBin, 13, 1},
    };
    TContainerObject *root = RootContainer();
    for (const Step &st : steps) {
        const SystemFolderInfo &info = infoOf(st.slot);
        TArea *f = nullptr;
        {
            SceneFlagGuard quiet(SuppressChanges, true);
            TCreateArgs a;
            a.x = st.col;
            a.y = st.row;
            a.name = SceneTexts::SystemFolderName(*m_hooks.settings, st.slot);
            a.mode = TPlaceMode::NearestCell;
            a.parent = root;
            a.expanded = true;
            a.sizeX = 5;
            a.sizeY = 4;
            f = Make<TArea>(a);
        }
        // A folder that could not be made is skipped, and the other folders are still made.
        if (!f)
            continue;
        f->SetIconName(QString::fromLatin1(info.icon));
        f->color = info.color;
        SetSystemFolder(st.slot, f);
        f->Changed(TChangeKind::Created);
        if (st.slot == SystemSlot::Contacts && ClassHooks().makeSupportContact)
            ClassHooks().makeSupportContact(*this, *f);
    }
    // Building the defaults leaves the project unmodified, so a new project does not ask to be
    // saved.
    m_hooks.project->SetModified(false);
}

// ---------------------------------------------------------------- language

TSystemFolderNames SystemFolderNames(const TScene &scene)
{
    TSystemFolderNames names;
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = SceneTexts::SystemFolderName(*scene.Hooks().settings, TScene::SystemSlot(i));
    return names;
}

int RenameSystemFolders(TScene &scene, const TSystemFolderNames &previous)
{
    // Projects bound to a server project (non-zero id) are left untouched and report 0.
    if (scene.ServerProjectId != 0)
        return 0;
    const TSystemFolderNames now = SystemFolderNames(scene);
    int renamed = 0;
    for (size_t i = 0; i < now.size(); ++i) {
        TContainerObject *folder = scene.SystemFolder(TScene::SystemSlot(i));
        // Only folders still named as the previous language named them are renamed. For example, a
        // Contacts folder the user renamed keeps its name, and one already matching the new text
        // is skipped.
        if (!folder || folder->name != previous[i] || previous[i] == now[i])
            continue;
        folder->SetName(now[i]);
        folder->Changed(TChangeKind::Modified);
        ++renamed;
    }
    return renamed;
}

// ---------------------------------------------------------------- folders made twice

std::vector<TSurplusFolder> SurplusSystemFolders(TScene &scene)
{
    // One pass over the table: the folders of each slot's kind.
    constexpr int kSlots = int(TScene::SystemSlot::Count);
    std::array<std::vector<TContainerObject *>, kSlots> folders;
    // Only container folders with a server id and a slot kind, outside the Recycle Bin, are
    // counted.
    for (int n = 1; n <= scene.MaxObjNum(); ++n) {
        TSceneObject *o = scene.Object(n);
        if (!o || o->SystemKind() == TSystemFolderKind::None || o->ServerId == 0 || !o->AsContainer())
            continue;
        for (int i = 0; i < kSlots; ++i)
            if (o->SystemKind() == TScene::SlotKind(TScene::SystemSlot(i)) && !o->InRecycleBin())
                folders[size_t(i)].push_back(o->AsContainer());
    }
    std::vector<TSurplusFolder> out;
    for (int i = 0; i < kSlots; ++i) {
        const auto &ofKind = folders[size_t(i)];
        if (ofKind.size() < 2)
            continue;
        // The folder with the smallest ServerId is kept. For example, with ids 12, 7 and 30,
        // folder 7 keeps the slot and the other two are reported as surplus.
        TContainerObject *keeper = *std::min_element(ofKind.begin(), ofKind.end(), [](auto *a, auto *b) {
            return a->ServerId < b->ServerId;
        });
        for (TContainerObject *f : ofKind)
            if (f != keeper)
                out.push_back({TScene::SystemSlot(i), f, keeper});
    }
    return out;
}

void MergeSurplusFolder(TScene &scene, const TSurplusFolder &f)
{
    // The undo list is saved here and restored at the end, so the merge leaves no undo steps.
    const QStringList undo = scene.UndoList;
    // The surplus is held by handle, because deleting its children can delete the surplus too, and
    // Resolve at 955 then gives null.
    const ObjectHandle surplus = f.surplus->Handle();
    if (scene.SystemFolder(f.slot) != f.keeper)
        scene.SetSystemFolder(f.slot, f.keeper);
    // Plain first, and said so: a peer keeps a recycle bin from deletion.
    f.surplus->SetSystemKind(TSystemFolderKind::None);
    f.surplus->Changed(TChangeKind::Modified);
    const auto holdsSupport = [&] {
        for (TSceneObject *c : scene.ChildrenOf(f.keeper))
            if (isDefaultSupportContact(scene, *c))
                return true;
        return false;
    };
    // Children are taken as handles first, because moving or deleting them changes the surplus's
    // child list during the loop.
    std::vector<ObjectHandle> children;
    for (TSceneObject *c : scene.ChildrenOf(f.surplus))
        children.push_back(c->Handle());
    for (const ObjectHandle &h : children) {
        TSceneObject *c = scene.Resolve(h);
        if (!c)
            continue;
        // holdsSupport is evaluated again for each child. For example, if the keeper has no
        // support contact, the first default one is moved into it, and a second default one is
        // then deleted.
        if (isDefaultSupportContact(scene, *c) && holdsSupport())
            c->Delete(true);
        else
            c->Move(TPlaceMode::ExactCell, f.keeper, -1, -1);
    }
    // The emptied surplus is deleted. One that still has children is kept as a plain folder.
    if (TSceneObject *left = scene.Resolve(surplus)) {
        if (scene.ChildrenOf(left).empty())
            left->Delete(true);
    }
    scene.UndoList = undo;
}
