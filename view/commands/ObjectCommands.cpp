/*
 * Carries out the object commands of menus, pop-ups, toolbar, tray and file drops against a
 * TScene, asking the user only through IObjectCommandsHost. A pop-up first records its source,
 * object handle and point with SetPopupContext. Create, Attach, Delete, Restore and the find
 * commands then read that context, so it has to be set or reset before each command. New objects
 * are built by MakeObject; where no container is given, they go to a system folder, which is
 * requested only when the table has room for it and for the object. Deletions and restores collect
 * handles, drop those lying inside other targets and work inside a BatchUpdate.
 */
#include "view/commands/ObjectCommands.h"
#include "foundation/ProgramLog.h"
#include "foundation/ProgramTexts.h"
#include "foundation/SettingsSchema.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/Notes.h"
#include "scene/Persons.h"
#include "scene/Scene.h"
#include "scene/SceneTexts.h"
#include "scene/Tasks.h"
#include "view/timeline/TimelineView.h"
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// Snap modes of TEventObject::SetStart.
constexpr int kSnapByScale = 0;
constexpr int kSnapToDay = 1;

// Dates count in days, so one hour is 1/24; the tray starts new events this far after now.
constexpr double kOneHour = 1.0 / 24;

// Holiday counts as an event here; Create keeps it out of the system folder by a separate check.
bool isEventKind(TCreateKind k)
{
    switch (k) {
    case TCreateKind::Prompt:
    case TCreateKind::Task:
    case TCreateKind::Meeting:
    case TCreateKind::Call:
    case TCreateKind::Event:
    case TCreateKind::Holiday:
        return true;
    default:
        return false;
    }
}

QString nameOf(TCreateKind k)
{
    const TProgramTexts &t = Texts();
    switch (k) {
    case TCreateKind::Contact:
    // A historic person gets the same default name as a contact.
    case TCreateKind::Individuality: return t.LNG_NewContactNick;
    case TCreateKind::Container: return t.LNG_NewProjectNick;
    case TCreateKind::Memo: return t.LNG_NewMemoNick;
    case TCreateKind::Prompt: return t.LNG_NewPromptNick;
    case TCreateKind::Task: return t.LNG_NewTaskNick;
    case TCreateKind::Meeting: return t.LNG_NewMeetingNick;
    case TCreateKind::Call: return t.LNG_NewCallNick;
    case TCreateKind::Event: return t.LNG_NewEventNick;
    case TCreateKind::Holiday: return t.LNG_NewHolidayNick;
    }
    return QString();
}

// The same file or folder, also when spelled differently.
bool samePath(const QString &a, const QString &b)
{
    // A path that does not exist has an empty canonical path, so it never matches, not even
    // itself.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Whether `inner` lies inside the folder `outer` (or is it).
bool insideFolder(const QString &inner, const QString &outer)
{
    const QString o = QFileInfo(outer).canonicalFilePath();
    if (o.isEmpty())
        return false;
    // The files folder may not exist yet: compare its nearest existing ancestor.
    QString probe = QDir::cleanPath(QFileInfo(inner).absoluteFilePath());
    QString suffix;
    // Missing tail parts are peeled off and kept. For inner "/p/files/sub" where only "/p" exists,
    // the suffix becomes "/files/sub" and the canonical "/p" plus that suffix is compared with
    // outer.
    while (!probe.isEmpty() && !QFileInfo::exists(probe)) {
        const int cut = probe.lastIndexOf(u'/');
        // A cut at position 0, or no slash at all, means no existing ancestor was reached, so the
        // answer is false.
        if (cut <= 0)
            return false;
        suffix.prepend(probe.mid(cut));
        probe = probe.left(cut);
    }
    const QString i = QFileInfo(probe).canonicalFilePath() + suffix;
    // The added slash keeps "/p/filesX" from counting as inside "/p/files".
    return i == o || i.startsWith(o + u'/');
}

} // namespace

TObjectCommands::TObjectCommands(TScene &scene, const TSettingValues &settings,
                                 IObjectCommandsHost &host, ITimelineView *timeline)
    : m_scene(scene), m_settings(settings), m_host(host), m_timeline(timeline)
{
}

// ---------------------------------------------------------------- pop-up context

void TObjectCommands::SetPopupContext(uint8_t source, TSceneObject *object, int pointX, int pointY)
{
    PopupSource = source;
    // A handle is stored rather than the pointer, so an object deleted while the menu was open
    // later resolves to null.
    PopupObject = object ? m_scene.HandleOf(object) : ObjectHandle();
    PopupPointX = pointX;
    PopupPointY = pointY;
}

TSceneObject *TObjectCommands::ResolvedPopupObject() const
{
    return PopupObject.isNull() ? nullptr : m_scene.Resolve(PopupObject);
}

// ---------------------------------------------------------------- creation

TSceneObject *TObjectCommands::MakeObject(TCreateKind kind, const TCreateArgs &args)
{
    std::unique_ptr<TSceneObject> o;
    TCreateArgs a = args;
    switch (kind) {
    case TCreateKind::Contact: o = std::make_unique<TContact>(m_scene); break;
    case TCreateKind::Individuality: o = std::make_unique<TIndividuality>(m_scene); break;
    case TCreateKind::Container:
        o = std::make_unique<TArea>(m_scene);
        // A new container is three cells square and starts expanded, whatever size the caller
        // asked for.
        a.sizeX = 3;
        a.sizeY = 3;
        a.expanded = true;
        break;
    case TCreateKind::Memo: o = std::make_unique<TNote>(m_scene); break;
    case TCreateKind::Prompt: o = std::make_unique<TEventPrompt>(m_scene); break;
    case TCreateKind::Task: o = std::make_unique<TEventTask>(m_scene, TEventTask::Board); break;
    case TCreateKind::Meeting: o = std::make_unique<TEventTask>(m_scene, TEventTask::Meeting); break;
    case TCreateKind::Call: o = std::make_unique<TEventTask>(m_scene, TEventTask::Call); break;
    case TCreateKind::Event: o = std::make_unique<TEventFlag>(m_scene); break;
    case TCreateKind::Holiday: o = std::make_unique<TEventHoliday>(m_scene); break;
    }
    return m_scene.AddObject(std::move(o), a);
}

std::optional<int> TObjectCommands::FolderSlotOf(TCreateKind kind)
{
    using S = TScene::SystemSlot;
    switch (kind) {
    case TCreateKind::Contact: return int(S::Contacts);
    case TCreateKind::Memo: return int(S::Notes);
    case TCreateKind::Prompt: return int(S::Reminders);
    case TCreateKind::Task:
    case TCreateKind::Meeting:
    case TCreateKind::Call: return int(S::Tasks);
    case TCreateKind::Event: return int(S::Events);
    case TCreateKind::Holiday: return int(S::Holidays);
    // Containers and historic persons have no system folder.
    default: return std::nullopt;
    }
}

bool TObjectCommands::RoomFor(int objects, bool notify)
{
    // The subtraction compares free slots with the need: with a maximum of 100 and 99 objects, one
    // more fits and two do not.
    if (SceneLimits::kMaxObjectNumber - m_scene.ObjectCount() >= objects)
        return true;
    if (notify)
        TableFullNotice();
    return false;
}

void TObjectCommands::TableFullNotice()
{
    m_host.ShowNotice(TNoticeKind::Warning, SceneTexts::TableFull(), 4, true, false);
}

TContainerObject *TObjectCommands::SystemFolderFor(TCreateKind kind, bool notifyFull)
{
    const std::optional<int> slot = FolderSlotOf(kind);
    if (!slot)
        return nullptr;
    const auto s = TScene::SystemSlot(*slot);
    // The folder counts as present when the scene holds it in its slot or when any container has
    // that system kind.
    const bool exists = m_scene.SystemFolder(s) || m_scene.FindBySystemKind(TScene::SlotKind(s));
    // A missing folder is made only when the object that goes into it fits
    // into the table too: a full table leaves no empty folder behind.
    if (!exists && !RoomFor(2, notifyFull))
        return nullptr;
    switch (s) {
    case TScene::SystemSlot::Contacts: return m_scene.ContactsFolder();
    case TScene::SystemSlot::Tasks: return m_scene.TasksFolder();
    case TScene::SystemSlot::Notes: return m_scene.NotesFolder();
    case TScene::SystemSlot::Reminders: return m_scene.RemindersFolder();
    case TScene::SystemSlot::Events: return m_scene.EventsFolder();
    case TScene::SystemSlot::Holidays: return m_scene.HolidaysFolder();
    default: return nullptr;
    }
}

void TObjectCommands::AfterCreate(TSceneObject *o, bool alwaysShowDetails)
{
    m_host.RequestRepaint();
    // The details window opens when the caller insists or when the setting asks for it on every
    // new object.
    if (o && (alwaysShowDetails || m_settings.ShowJustCreatedObjectProperties))
        o->ShowDetails(true);
}

TSceneObject *TObjectCommands::Create(TCreateKind kind)
{
    TCreateArgs args;
    args.name = nameOf(kind);
    const uint8_t source = PopupSource;
    // Pop-ups opened on empty space place the object under the pointer. The main menu and pop-ups
    // opened on an object use that object's container instead.
    const bool atPoint = source != TPopupSource::MainMenu && source != TPopupSource::SceneObject &&
                         source != TPopupSource::TimelineObject;
    if (atPoint) {
        // The displayed container, at the cell under the pointer.
        const double scale = m_scene.Scale > 0 ? m_scene.Scale : 1.0;
        args.mode = TPlaceMode::ViewPixels;
        args.x = PopupPointX / scale / m_scene.GridX;
        args.y = PopupPointY / scale / m_scene.GridY;
        args.parent = nullptr;
    } else {
        args.mode = TPlaceMode::ExactCell;
        args.x = args.y = -1;
        TSceneObject *target = ResolvedPopupObject();
        if (!PopupObject.isNull() && !target)
            return nullptr; // the object the menu was opened on is gone
        // A target that is not a container passes the new object to its own parent, so the new
        // object lands beside it.
        if (target && !target->IsContainer())
            target = target->parent();
        args.parent = target ? target->AsContainer() : nullptr;
        // A note made this way starts without a name.
        if (kind == TCreateKind::Memo)
            args.name.clear();
        // Only an event kind other than holiday, chosen from the main menu with no target, goes to
        // its system folder. Other kinds keep a null parent here.
        const bool toSystemFolder = source == TPopupSource::MainMenu && !target &&
                                    isEventKind(kind) && kind != TCreateKind::Holiday;
        if (toSystemFolder) {
            args.parent = SystemFolderFor(kind);
            // A full table (after its notice) or a missing folder cancels the creation.
            if (!args.parent)
                return nullptr;
        }
    }
    TSceneObject *o = MakeObject(kind, args);
    AfterCreate(o, false);
    return o;
}

TSceneObject *TObjectCommands::CreateOnTimeline(TCreateKind kind)
{
    if (!isEventKind(kind))
        return nullptr;
    // A holiday without its folder goes into the project root.
    const bool holiday = kind == TCreateKind::Holiday;
    // A missing holiday folder is not an error: the full-table notice is suppressed and the root
    // takes the holiday.
    TContainerObject *folder = SystemFolderFor(kind, !holiday);
    if (!folder && holiday)
        folder = m_scene.RootContainer();
    if (!folder)
        return nullptr;
    TCreateArgs args;
    args.name = nameOf(kind);
    args.parent = folder;
    auto *e = dynamic_cast<TEventObject *>(MakeObject(kind, args));
    if (!e)
        return nullptr;
    if (m_timeline) {
        const bool wholeDays = kind == TCreateKind::Event || kind == TCreateKind::Holiday;
        // Events and holidays snap to the day under the click, the other kinds by the timeline's
        // scale. Without a timeline the start is left as it was made.
        e->SetStart(wholeDays ? kSnapToDay : kSnapByScale, m_timeline->DateAtPixel(PopupPointX));
    }
    // The row under the click as the timeline draws its rows.
    const int drawn = m_scene.Hooks().timeline->GridYTimeLine();
    // The row height the timeline draws wins; zero or less falls back to the setting, and the
    // minimum of 1 keeps the division defined.
    const int rowHeight = std::max(1, drawn > 0 ? drawn : m_settings.TimelineGridY);
    // One row is subtracted and the result is kept at 0 or above: with 20-pixel rows a click at y
    // 95 gives row 3, and any click above y 40 gives row 0.
    e->SetTimelineY(std::max(0, PopupPointY / rowHeight - 1));
    e->Changed(TChangeKind::Modified);
    AfterCreate(e, true);
    return e;
}

TSceneObject *TObjectCommands::CreateFromTray(TCreateKind kind)
{
    // Kinds without a system folder, such as containers, create nothing from the tray.
    TContainerObject *folder = SystemFolderFor(kind);
    if (!folder)
        return nullptr;
    TCreateArgs args;
    args.name = nameOf(kind);
    args.parent = folder;
    TSceneObject *o = MakeObject(kind, args);
    if (auto *e = dynamic_cast<TEventObject *>(o)) {
        // Events start an hour from now on the top row; other kinds get no start.
        e->SetStartRaw(m_scene.Hooks().clock->Now() + kOneHour);
        e->SetTimelineY(0);
        e->Changed(TChangeKind::Modified);
    }
    AfterCreate(o, true);
    return o;
}

TSceneObject *TObjectCommands::CreateFromToolbar(TCreateKind kind)
{
    TCreateArgs args;
    args.name = nameOf(kind);
    args.mode = TPlaceMode::ExactCell;
    args.x = args.y = -1;
    TContainerObject *focused = m_scene.FocusedContainer();
    // A toolbar container needs a focused container to go into, and it blinks once it is made.
    if (kind == TCreateKind::Container) {
        if (!focused)
            return nullptr;
        args.parent = focused;
        TSceneObject *o = MakeObject(kind, args);
        if (o)
            o->Blink(60);
        m_host.RequestRepaint();
        return o;
    }
    const std::vector<TSceneObject *> selected = m_scene.SelectedObjects();
    // An event kind with exactly one person selected is created under that person rather than in a
    // folder.
    TPersonObject *person = isEventKind(kind) && selected.size() == 1
                                ? dynamic_cast<TPersonObject *>(selected.front())
                                : nullptr;
    args.parent = person ? person : focused;
    if (!person) {
        const int own = TScene::SlotKind(TScene::SystemSlot(*FolderSlotOf(kind)));
        const int kindHere = focused ? focused->SystemKind() : TSystemFolderKind::None;
        // The focused container is kept unless there is none, it is the root, or it is a system
        // folder of another kind. For example, a task made while the Notes folder is focused goes
        // to the Tasks folder.
        if (!focused || focused == m_scene.RootContainer() ||
            (kindHere != TSystemFolderKind::None && kindHere != own))
            args.parent = SystemFolderFor(kind);
        if (!args.parent)
            return nullptr;
    }
    TSceneObject *o = MakeObject(kind, args);
    AfterCreate(o, false);
    return o;
}

void TObjectCommands::ShowProperties()
{
    if (TSceneObject *o = ResolvedPopupObject())
        o->ShowDetails(false);
}

// ---------------------------------------------------------------- attach

void TObjectCommands::Attach(bool folder)
{
    const QStringList paths = m_host.AskAttachPaths(folder);
    if (paths.isEmpty())
        return;
    const double scale = m_scene.Scale > 0 ? m_scene.Scale : 1.0;
    // The chosen paths go to the cell under the pop-up's point, converted the same way as in
    // Create.
    AttachAt(paths, PopupPointX / scale / m_scene.GridX, PopupPointY / scale / m_scene.GridY);
}

void TObjectCommands::DropFiles(const QStringList &paths, int fieldX, int fieldY)
{
    if (paths.isEmpty())
        return;
    const double scale = m_scene.Scale > 0 ? m_scene.Scale : 1.0;
    AttachAt(paths, fieldX / scale / m_scene.GridX, fieldY / scale / m_scene.GridY);
}

void TObjectCommands::AttachAt(const QStringList &paths, double col, double row)
{
    const int action = m_host.AskFileDropAction();
    // 0 links, 1 copies and 2 moves; -1 or any other value cancels.
    if (action < 0 || action > 2)
        return;
    m_host.RenderOnce();
    // With an empty files-folder path, copying or moving stops with a notice asking to save the
    // project; plain linking goes on.
    if (action != 0 && m_scene.Hooks().project->FilesFolder().isEmpty()) {
        m_host.ShowNotice(TNoticeKind::Warning, Texts().LNG_Warning_SaveProject, 5, true, true);
        return;
    }
    {
        // All paths join one batch, and the icons are rebuilt after the batch ends.
        BatchUpdate batch(m_scene);
        // Every path starts from the same point; the placement finds each its cell.
        for (const QString &p : paths)
            AttachOne(p, action, col, row);
    }
    m_host.RebuildFileIcons();
    m_host.RequestRepaint();
}

TSceneObject *TObjectCommands::AttachOne(const QString &path, int action, double col, double row)
{
    // A plain link is made as a shortcut whether or not the path exists.
    if (action == 0)
        return TLocalLink::CreateFromPath(QStringLiteral("TShortCut"), m_scene, path,
                                          TImportMode::LinkOnly, nullptr, TPlaceMode::ViewPixels,
                                          col, row);
    QString className;
    if (TLocalLink::FileExistsAt(path))
        className = QStringLiteral("TFile");
    else if (TLocalLink::DirExists(path))
        className = QStringLiteral("TDirectory");
    else
        return nullptr; // neither a file nor a folder: nothing to take in
    const QString files = m_scene.Hooks().project->FilesFolder();
    // The check is whether the files folder lies inside the chosen folder, not the other way
    // round.
    if (className == QLatin1String("TDirectory") && insideFolder(files, path)) {
        // A folder that holds the project's files folder would be copied into itself.
        ProgramLog().Add(QStringLiteral("Attach: a folder holding the project's files is not taken in: ") + path);
        return nullptr;
    }
    // The link is made first, so its place decides where its target belongs.
    TLocalLink *link = TLocalLink::CreateFromPath(className, m_scene, path, TImportMode::LinkOnly,
                                                  nullptr, TPlaceMode::ViewPixels, col, row);
    if (!link)
        return nullptr;
    // A file that already lies where the link keeps its target is its target:
    // copying it would only make a second copy of it beside itself.
    if (samePath(link->GetFullPath(), path)) {
        // Nothing is imported here; the link only records whether its target is there.
        link->TargetExists = link->Exists();
        return link;
    }
    // A failed import is only logged; the link stays and is still marked as changed.
    if (!link->Import(path, action == 1 ? TImportMode::Copy : TImportMode::Move))
        ProgramLog().Add(QStringLiteral("Attach: could not take in ") + path);
    link->Changed(TChangeKind::Modified);
    return link;
}

// ---------------------------------------------------------------- delete, restore

std::vector<ObjectHandle> TObjectCommands::SelectionHandles() const
{
    std::vector<ObjectHandle> out;
    for (TSceneObject *o : m_scene.SelectedObjects())
        out.push_back(o->Handle());
    return out;
}

std::vector<ObjectHandle> TObjectCommands::Targets(bool fromTree) const
{
    std::vector<ObjectHandle> handles;
    // Deleting from the tree always reads the main menu's list, whatever pop-up was last opened.
    const uint8_t source = fromTree ? TPopupSource::MainMenu : PopupSource;
    if (source == TPopupSource::MainMenu || source == TPopupSource::EventList) {
        if (const auto nums = m_host.ListSelection(source)) {
            // Number 0 and numbers with no object behind them are skipped.
            for (int n : *nums)
                if (TSceneObject *o = n != 0 ? m_scene.Object(n) : nullptr)
                    handles.push_back(o->Handle());
        } else {
            handles = SelectionHandles();
        }
    } else if (source == TPopupSource::SceneEmpty || source == TPopupSource::SceneObject) {
        handles = SelectionHandles();
    } else if (TSceneObject *o = ResolvedPopupObject()) {
        handles.push_back(o->Handle());
    }
    // An object inside another target goes with it; deleting it on its own
    // afterwards would find it in the recycle bin and delete it for good.
    std::vector<ObjectHandle> out;
    for (const ObjectHandle &h : handles) {
        TSceneObject *o = m_scene.Resolve(h);
        // Duplicates and objects that are already gone are dropped.
        if (!o || std::find(out.begin(), out.end(), h) != out.end())
            continue;
        // With folder A and its child B both chosen, only A stays. Comparing a handle with itself
        // is skipped so that an object does not hide itself.
        const bool inOther = std::any_of(handles.begin(), handles.end(), [&](const ObjectHandle &g) {
            TSceneObject *a = g == h ? nullptr : m_scene.Resolve(g);
            return a && TScene::IsSelfOrDescendant(o, a);
        });
        if (!inOther)
            out.push_back(h);
    }
    return out;
}

void TObjectCommands::DeleteTargets(const std::vector<ObjectHandle> &targets, bool permanent)
{
    {
        BatchUpdate batch(m_scene);
        // Each handle is resolved again at the moment of deletion; one that is no longer found is
        // skipped.
        for (const ObjectHandle &h : targets)
            if (TSceneObject *o = m_scene.Resolve(h))
                o->Delete(permanent);
    }
    m_host.RequestRepaint();
}

void TObjectCommands::Delete()
{
    const std::vector<ObjectHandle> targets = Targets(false);
    if (targets.empty())
        return;
    // With nothing chosen, no question is asked. The question uses the warning box, and only Yes
    // deletes, into the recycle bin.
    if (!m_host.AskYesNo(Texts().LNG_Action_DeleteSelectedObjects, QString(), true))
        return;
    DeleteTargets(targets, false);
}

void TObjectCommands::DeleteFromTree(bool permanent)
{
    const std::vector<ObjectHandle> targets = Targets(true);
    if (targets.empty())
        return;
    // Only the permanent variant asks the permanent-deletion question; both variants pass the
    // permanent flag on unchanged.
    const QString &question = permanent ? Texts().LNG_Action_PermamentlyDeleteObjects
                                        : Texts().LNG_Action_DeleteSelectedObjects;
    if (!m_host.AskYesNo(question, QStringLiteral("Confirmation"), true))
        return;
    DeleteTargets(targets, permanent);
}

void TObjectCommands::RestoreFromBin()
{
    const uint8_t source = PopupSource;
    // Restore works only from the main menu and the canvas pop-ups; other sources do nothing.
    if (source != TPopupSource::MainMenu && source != TPopupSource::SceneEmpty &&
        source != TPopupSource::SceneObject)
        return;
    std::vector<ObjectHandle> targets;
    // Only chosen objects that sit in the recycle bin are restored; if there are none, no question
    // is asked.
    for (const ObjectHandle &h : Targets(false))
        if (TSceneObject *o = m_scene.Resolve(h); o && o->InRecycleBin())
            targets.push_back(h);
    if (targets.empty())
        return;
    if (!m_host.AskYesNo(Texts().LNG_Action_RestoreFromTrash, QString(), false))
        return;
    {
        BatchUpdate batch(m_scene);
        for (const ObjectHandle &h : targets)
            if (TSceneObject *o = m_scene.Resolve(h))
                o->RestoreFromBin();
    }
    m_host.RequestRepaint();
}

void TObjectCommands::EmptyRecycleBin()
{
    if (!m_host.AskYesNo(Texts().LNG_EmptyTrash, QString(), true))
        return;
    m_scene.EmptyRecycleBin();
    m_host.RequestRepaint();
}

void TObjectCommands::ToggleExpand()
{
    TSceneObject *o = ResolvedPopupObject();
    TContainerObject *c = o ? o->AsContainer() : nullptr;
    if (!c)
        return;
    if (c->expanded)
        c->Collapse();
    else
        c->Expand();
    m_host.RequestRepaint();
}

// ---------------------------------------------------------------- find

void TObjectCommands::FindOnScene()
{
    if (TSceneObject *o = ResolvedPopupObject())
        m_scene.ShowObject(o);
    m_host.RequestRepaint();
}

void TObjectCommands::FindOnTimeline()
{
    auto *e = dynamic_cast<TEventObject *>(ResolvedPopupObject());
    // A start date of 0 is passed over, and so is a missing timeline.
    if (e && e->StartDate != 0 && m_timeline) {
        m_timeline->ShowDay(e->StartDate);
        m_host.RequestRepaint();
    }
}

void TObjectCommands::FindInTree()
{
    if (TSceneObject *o = ResolvedPopupObject())
        m_host.FindInTree(*o);
}

TSceneObject *TObjectCommands::FindByText(const QString &text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return nullptr;
    // With no object numbers the loop does not run, and the search reports nothing.
    const int count = m_scene.MaxObjNum();
    const TSceneObject *last = m_scene.Resolve(m_lastFound);
    const int start = last ? last->objNum() : 0;
    for (int step = 1; step <= count; ++step) {
        // The search continues after the last find and wraps: with 5 numbers and the last find at
        // 3, it tries 4, 5, 1, 2, 3.
        const int num = (start + step - 1) % count + 1;
        TSceneObject *o = m_scene.Object(num);
        // Empty numbers and the root are skipped; a match is a case-insensitive substring of the
        // display name.
        if (!o || o == m_scene.RootContainer() || !o->GetDisplayName().contains(wanted, Qt::CaseInsensitive))
            continue;
        m_lastFound = o->Handle();
        m_scene.ShowObject(o);
        m_host.FindInTree(*o);
        m_host.RequestRepaint();
        return o;
    }
    // When nothing matches, the start is reset, so the next search begins at number 1.
    m_lastFound = {};
    return nullptr;
}

// ---------------------------------------------------------------- Edit menu

TObjectCommands::EditState TObjectCommands::EditMenuState() const
{
    EditState s;
    const bool selected = !m_scene.SelectionEmpty();
    // Cut, copy and delete depend on the selection alone.
    s.copy = s.cut = s.del = selected;
    s.paste = !m_scene.Clipboard.isEmpty();
    s.undo = !m_scene.UndoList.isEmpty();
    return s;
}

void TObjectCommands::Undo()
{
    m_scene.PerformUndo();
    m_host.RequestRepaint();
}

void TObjectCommands::ToClipboard(int command)
{
    // The clipboard holds only the latest selection, each object saved as strings together with
    // the command number.
    m_scene.ClearClipboard();
    for (TSceneObject *o : m_scene.SelectedObjects())
        m_scene.AddToClipboard(command, o->SaveToStrings());
    m_host.RequestRepaint();
}

void TObjectCommands::Paste()
{
    m_scene.PasteClipboard();
    // The clipboard is emptied after pasting, so each clipboard content is pasted only once.
    m_scene.ClearClipboard();
    m_host.RequestRepaint();
}

void TObjectCommands::SelectAll()
{
    // Select All works on the container shown on top; without one it does nothing.
    TContainerObject *shown = m_scene.TopContainer();
    if (!shown)
        return;
    // The old selection is cleared first, and then only the placed children of that container are
    // selected.
    m_scene.ClearSelection(true);
    m_scene.SetCurrentContainer(shown);
    for (TSceneObject *o : m_scene.ChildrenOf(shown))
        if (o->Placed())
            o->SetSelected(true);
    m_host.RequestRepaint();
}
