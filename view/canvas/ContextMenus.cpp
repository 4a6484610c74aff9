/*
 * Builds three context menus once, on the render panel's window: one for a single object, one for
 * an empty spot of the work field or a list, and one for an empty spot of the timeline. A right
 * click from the canvas input enters at RightClick, and the object tree's right clicks enter at
 * TreeRightClick. Each entry first sets the object commands' pop-up context, then adapts the
 * chosen menu's items and opens it. The item lambdas later act on whatever that context resolves
 * to. The std::function hooks filled in by the window gate several items, and rendering pauses
 * while any menu is open.
 */
#include "view/canvas/ContextMenus.h"
#include "view/commands/ContactCommands.h"
#include "foundation/ProgramLog.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/FormCalendar.h"
#include "foundation/ui/FormTranslator.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/Notes.h"
#include "scene/Persons.h"
#include "scene/Scene.h"
#include "view/canvas/CanvasInput.h"
#include "view/drawing/FormGraph.h"
#include "view/canvas/MouseVars.h"
#include "view/commands/ObjectCommandMenus.h"
#include "view/canvas/SceneLayout.h"
#include "view/timeline/Timeline.h"
#include "view/timeline/TimelineHost.h"
#include <QAction>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QUrl>
#include <QWidgetAction>

namespace {

// The first of a contact's entries of one type ("; " between them).
QString firstEntry(const QString &entries)
{
    return entries.section(QStringLiteral("; "), 0, 0).trimmed();
}

// A right click on any other part of a field object, such as a scroll bar or the resize corner,
// opens no menu.
bool isFieldMenuPart(int part) { return part == mpBody || part == mpBadge || part == mpCaption; }

bool isTimelineMenuPart(int part)
{
    // Only these timeline parts open the object menu for a bar's object.
    return part == mpBar || part == mpBarEnd || part == mpBarGrip || part == mpCheckBox;
}

} // namespace

TCanvasContextMenus::TCanvasContextMenus(QWidget &panel, TScene &scene, TMainObjectCommands &commands,
                                         const TMouseVars &mouse, const TSceneLayout &layout,
                                         TTimeline &timeline, TFormGraph &graph, TCanvasInput &input)
    : m_scene(scene),
      m_commands(commands),
      m_mouse(mouse),
      m_layout(layout),
      m_timeline(timeline),
      m_graph(graph),
      m_panel(panel)
{
    // Default hooks; the window may replace any of them after construction.
    OpenUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    // QFileDialog returns an empty string when the user cancels, which CopyLinksTo treats as no
    // copy.
    AskCopyFolder = [this] {
        return QFileDialog::getExistingDirectory(
            m_panel.window(), QStringLiteral("Question"),
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    };
    ShowCalendar = [this](double day) {
        TFormCalendar *calendar = FormCalendar();
        // With no calendar form there is nothing to show, so the item does nothing.
        if (!calendar)
            return;
        // Its bottom-right corner at the render panel's.
        const QPoint corner = m_panel.mapToGlobal(QPoint(m_panel.width(), m_panel.height()));
        calendar->CalendarPopupSmoothlyXY(corner.x() - calendar->width(), corner.y() - calendar->height(),
                                          day);
    };

    QWidget &window = *panel.window();
    // The three menus must exist before the loop below, which reads their pointers.
    BuildObjectMenu(window);
    BuildSceneMenu(window);
    BuildTimelineMenu(window);
    for (QMenu *menu : {m_objectMenu, m_sceneMenu, m_timelineMenu}) {
        // Rendering pauses while a menu is open.
        connect(menu, &QMenu::aboutToShow, this, [this] { m_graph.SetMayRender(false); });
        connect(menu, &QMenu::aboutToHide, this, [this] { m_graph.SetMayRender(true); });
        // Runs after the builds, so every item already exists when the menu is passed to it.
        TranslateMenu(menu);
    }
    // From here on, the input's right clicks arrive here in panel pixels.
    input.OnPopupMenu = [this](int x, int y) { RightClick(x, y); };
}

TCanvasContextMenus::~TCanvasContextMenus()
{
    // The menus go first: one still open would report its hiding to a
    // renderer that is gone by the time the window deletes its children.
    for (QMenu *menu : {m_objectMenu, m_sceneMenu, m_timelineMenu}) {
        // Only the connections whose receiver is this object are cut.
        if (menu)
            menu->disconnect(this);
        // Deleting a QMenu removes it from the window's children, so the window does not delete it
        // a second time.
        delete menu;
    }
}

// ---------------------------------------------------------------- building

QMenu *TCanvasContextMenus::Menu(QWidget &parent, const char *name)
{
    // Owned by the given widget and deleted with it, unless the destructor deletes it first.
    auto *m = new QMenu(&parent);
    // The object name is the key that Find and findChild use to reach the menu and its items
    // later.
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

QAction *TCanvasContextMenus::Item(QMenu *menu, const char *name, const char *caption,
                                   std::function<void()> command)
{
    QAction *a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    // An empty command leaves the item unconnected, so triggering it does nothing; placeholder
    // items rely on this.
    if (command)
        connect(a, &QAction::triggered, this, std::move(command));
    return a;
}

QAction *TCanvasContextMenus::Find(const char *name) const
{
    // Searches only the object menu's direct children, so a name used in another menu is not found
    // here. The line edit shares a name with the name item but is not a QAction, so it never
    // matches.
    return m_objectMenu->findChild<QAction *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

namespace {

// An item opening one of the shared sub-menus of the object commands.
QAction *subMenuItem(QMenu *menu, const char *name, const char *caption, QMenu *sub)
{
    // Parented to the menu so Find reaches it. The sub-menu belongs to the commands and is shared:
    // the scene menu shows the same QMenu.
    auto *a = new QAction(QString::fromUtf8(caption), menu);
    a->setObjectName(QString::fromLatin1(name));
    a->setMenu(sub);
    menu->addAction(a);
    return a;
}

} // namespace

void TCanvasContextMenus::BuildObjectMenu(QWidget &parent)
{
    m_objectMenu = Menu(parent, "PopupMenuObject");
    QMenu *m = m_objectMenu;
    TObjectCommands *c = &m_commands.Commands();

    // The name edit sits inside the menu as a widget row.
    auto *nameItem = new QWidgetAction(m);
    nameItem->setObjectName(QStringLiteral("NNameEdit"));
    m_nameEdit = new QLineEdit(m);
    m_nameEdit->setObjectName(QStringLiteral("NNameEdit"));
    // RenamePopupObject clips the text to the same limit again.
    m_nameEdit->setMaxLength(SceneLimits::kMaxNameLength);
    nameItem->setDefaultWidget(m_nameEdit);
    m->addAction(nameItem);
    // textEdited fires only on user edits, so PrepareObjectMenu's setText does not rename
    // anything.
    connect(m_nameEdit, &QLineEdit::textEdited, this, &TCanvasContextMenus::RenamePopupObject);
    // The name is taken with every key; Enter only closes the menu.
    connect(m_nameEdit, &QLineEdit::returnPressed, m, &QMenu::close);

    subMenuItem(m, "NCreateObjectsIn", "Create Object", m_commands.MenuCreateObject);
    subMenuItem(m, "NCreateEventsIn", "Create Event", m_commands.MenuCreateEvent);
    subMenuItem(m, "NAttachIn", "Attach", m_commands.MenuAttach);
    Item(m, "itmSendEmail", "Send E-mail", [this] { OpenContactAddress(true); });
    Item(m, "itmGoToWWW", "Visit Website", [this] { OpenContactAddress(false); });
    Item(m, "itmChatUsingICQ", "Chat Using ICQ");
    // Qt toggles a checkable item before it emits triggered, so ShowOnDesktop and ShowOnTop read
    // the new state.
    Item(m, "itmShowOnDesktop", "Show on Desktop", [this] { ShowOnDesktop(); })->setCheckable(true);
    Item(m, "itmShowOnTop", "Always on Top", [this] { ShowOnTop(); })->setCheckable(true);
    Item(m, "itmSaveTo", "Copy To...", [this] { CopyLinksTo(); });
    m->addSeparator();
    Item(m, "NMoveToArchive", "Move to Archive")->setVisible(false);
    // These lambdas hold a raw pointer to the commands, which therefore must outlive the menus.
    Item(m, "NExpandContainer", "Expand Folder", [c] { c->ToggleExpand(); });
    Item(m, "NFindObjectInTree", "Find in Object List", [c] { c->FindInTree(); });
    Item(m, "NFindObjectOnScene", "Find on Desktop", [c] { c->FindOnScene(); });
    Item(m, "NFindObjectOnTimeline", "Find in Timeline", [c] { c->FindOnTimeline(); });
    Item(m, "itmExportSelectedContacts", "Export Selected Contacts to Word", [this] {
        if (ExportSelectedContacts)
            ExportSelectedContacts();
    });
    QAction *del = Item(m, "NDelete", "Delete", [this, c] {
        // m_openedFor is set when the menu opens. A menu opened from a list deletes through the
        // list's hook when that hook is set; every other menu goes to the object commands.
        if (m_openedFor == TOrigin::Tree && TreeDelete)
            TreeDelete();
        else
            c->Delete();
    });
    del->setShortcut(QKeySequence(Qt::Key_Delete));
    // Shown only: the key itself belongs to the Edit menu's item, and two
    // window-wide owners of one key would leave it to neither.
    del->setShortcutContext(Qt::WidgetShortcut);
    Item(m, "NEmptyTrash", "Empty Recycle Bin", [c] { c->EmptyRecycleBin(); });
    m->addSeparator();
    Item(m, "NReminderSound", "Reminder sound...", [this, c] {
        // A null or non-event pop-up object, or a missing chooser, does nothing.
        if (auto *e = dynamic_cast<TEventObject *>(c->ResolvedPopupObject()); e && ChooseReminderSound)
            ChooseReminderSound(*e);
    });
    Item(m, "itmRestoreToDesktop", "Restore", [c] { c->RestoreFromBin(); });
    Item(m, "NProperties", "Properties...", [c] { c->ShowProperties(); });
}

void TCanvasContextMenus::BuildSceneMenu(QWidget &parent)
{
    m_sceneMenu = Menu(parent, "PopupMenuScene");
    QMenu *m = m_sceneMenu;
    // The object menu shows these same sub-menu objects.
    subMenuItem(m, "NCreateObjects", "Create Object", m_commands.MenuCreateObject);
    subMenuItem(m, "NCreateEvents", "Create Event", m_commands.MenuCreateEvent);
    subMenuItem(m, "NAttachObject", "Attach Object", m_commands.MenuAttach);
    // Hidden until ShowServerItems finds a server project.
    QAction *separator = m->addSeparator();
    separator->setObjectName(QStringLiteral("NSeparator36"));
    separator->setVisible(false);
    Item(m, "itmSceneProperties", "Properties", [this] { SceneProperties(); })->setVisible(false);
    // Items without a command yet, kept out of sight.
    QMenu *people = Menu(parent, "NPeople");
    people->setTitle(QStringLiteral("People"));
    Item(people, "NCreateWorker", "Worker");
    Item(people, "NCreateManager", "Manager");
    Item(people, "NCreateCustomer", "Customer");
    QMenu *containers = Menu(parent, "NContainers");
    containers->setTitle(QStringLiteral("Containers"));
    Item(containers, "NCreateCompany", "Company");
    for (QMenu *sub : {people, containers}) {
        // The item the sub-menu adds to the scene menu takes the sub-menu's name.
        sub->menuAction()->setObjectName(sub->objectName());
        m->addMenu(sub)->setVisible(false);
    }
    for (auto [name, caption] : {std::pair{"NCreateIdea", "Idea"}, std::pair{"NCreateGoal", "Goal"},
                                 std::pair{"NCreatePriority", "Priority"}, std::pair{"NCreateOrder", "Order"}})
        Item(m, name, caption)->setVisible(false);
}

void TCanvasContextMenus::BuildTimelineMenu(QWidget &parent)
{
    m_timelineMenu = Menu(parent, "PopupMenuTimeline");
    QMenu *m = m_timelineMenu;
    TObjectCommands *c = &m_commands.Commands();
    QMenu *create = Menu(parent, "NTimelineCreate");
    create->setTitle(QStringLiteral("Create"));
    create->menuAction()->setObjectName(create->objectName());
    m->addMenu(create);
    // Names and kinds pair up by index; both arrays and the loop bound must hold the same six
    // entries.
    const std::pair<const char *, const char *> names[] = {
        {"NTimelineCreatePrompt", "Reminder"}, {"NTimelineCreateTask", "Task"},
        {"NTimelineCreateMeeting", "Meeting"}, {"NTimelineCreateCall", "Call"},
        {"NTimelineCreateEvent", "Event"},     {"NTimelineCreateHoliday", "Holiday"}};
    const TCreateKind kinds[] = {TCreateKind::Prompt, TCreateKind::Task,  TCreateKind::Meeting,
                                 TCreateKind::Call,   TCreateKind::Event, TCreateKind::Holiday};
    for (int i = 0; i < 6; ++i) {
        const TCreateKind kind = kinds[i];
        Item(create, names[i].first, names[i].second, [c, kind] { c->CreateOnTimeline(kind); });
    }
    // findChild searches recursively by default, so the sub-menu's own item is found.
    create->findChild<QAction *>(QStringLiteral("NTimelineCreateHoliday"))->setVisible(false);
    Item(m, "NTimelineCalendar", "Calendar", [this] {
        if (ShowCalendar)
            ShowCalendar(TimelineDays::FromLinear(m_timeline.VisStartTime + 1));
    });
    Item(m, "NShowToday", "Today", [this] {
        m_timeline.ShowToday();
        // The timeline moves without a repaint of its own, so one is requested here.
        m_graph.RequestRepaint();
    });
    for (auto [name, caption] : {std::pair{"NShowWeek", "Week"}, std::pair{"NShowMonth", "Month"},
                                 std::pair{"NShowSeason", "Season"}, std::pair{"NShowYear", "Year"}})
        Item(m, name, caption)->setVisible(false);
}

// ---------------------------------------------------------------- opening

QMenu *TCanvasContextMenus::RightClick(int x, int y)
{
    // Uses the hot object, part and container left by the last mouse hit test.
    return RightClickOn(m_mouse.HotObject(), m_mouse.HotPart(), m_mouse.HotContainer(), x, y);
}

QMenu *TCanvasContextMenus::RightClickOn(TSceneObject *hot, int part, TContainerObject *hotContainer, int x,
                                         int y)
{
    TObjectCommands &c = m_commands.Commands();
    // The field pane is tested first; a point in neither pane opens no menu.
    if (m_layout.InFieldPane(x, y)) {
        if (hot) {
            if (!isFieldMenuPart(part))
                return nullptr;
            // An unselected object becomes the only selection, while a selected one keeps the
            // whole selection for commands that work on all selected objects, such as Copy To.
            if (!hot->Selected()) {
                m_scene.ClearSelection(false);
                hot->SetSelected(true);
                m_commands.Host().RenderOnce();
            }
            c.SetPopupContext(TPopupSource::SceneObject, hot, 0, 0);
            PrepareObjectMenu(*hot, TOrigin::Field);
            Open(*m_objectMenu);
            return m_objectMenu;
        }
        TContainerObject *k = hotContainer;
        if (!k)
            return nullptr;
        // On an empty spot the hot container becomes current, and the point is made relative to
        // the field: a click at (250,140) with FieldLeft 200 and FieldTop 100 gives (50,40).
        m_scene.ClearSelection(false);
        m_scene.SetCurrentContainer(k);
        m_commands.Host().RenderOnce();
        c.SetPopupContext(TPopupSource::SceneEmpty, k, x - m_layout.FieldLeft, y - m_layout.FieldTop);
        ShowSceneItems(true);
        ShowServerItems();
        Open(*m_sceneMenu);
        return m_sceneMenu;
    }
    if (!m_layout.InTimelinePane(x, y))
        return nullptr;
    // Pane-relative, as the field's point above.
    const int paneX = x - m_layout.TimelineLeft, paneY = y - m_layout.TimelineTop;
    if (hot) {
        if (!isTimelineMenuPart(part))
            return nullptr;
        c.SetPopupContext(TPopupSource::TimelineObject, hot, paneX, paneY);
        PrepareObjectMenu(*hot, TOrigin::Timeline);
        Open(*m_objectMenu);
        return m_objectMenu;
    }
    // The source stays; the object of an earlier menu must not stay with it.
    c.SetPopupContext(c.PopupSource, nullptr, paneX, paneY);
    Open(*m_timelineMenu);
    return m_timelineMenu;
}

QMenu *TCanvasContextMenus::TreeRightClick(bool eventsList, TSceneObject *node)
{
    TObjectCommands &c = m_commands.Commands();
    TContainerObject *root = m_scene.RootContainer();
    // The root's node counts as no node and opens the scene menu.
    if (node && node != root) {
        c.SetPopupContext(TPopupSource::MainMenu, node, 0, 0);
        PrepareObjectMenu(*node, TOrigin::Tree);
        Open(*m_objectMenu);
        return m_objectMenu;
    }
    // Below the events list's nodes only events can be made: they go to
    // their system folders.
    const bool eventsOnly = eventsList && !node;
    c.SetPopupContext(TPopupSource::MainMenu, eventsOnly ? nullptr : root, 0, 0);
    ShowSceneItems(!eventsOnly);
    ShowServerItems();
    m_openedFor = TOrigin::Tree;
    Open(*m_sceneMenu);
    return m_sceneMenu;
}

void TCanvasContextMenus::ShowSceneItems(bool all)
{
    // Create Event is not in this list, so it stays visible in every case.
    for (const char *name : {"NCreateObjects", "NAttachObject"})
        if (QAction *a = m_sceneMenu->findChild<QAction *>(QLatin1String(name)))
            a->setVisible(all);
}

void TCanvasContextMenus::ShowServerItems()
{
    // A ServerProjectId of 0 means no server project is open.
    const bool server = m_scene.ServerProjectId != 0;
    m_sceneMenu->findChild<QAction *>(QStringLiteral("NSeparator36"))->setVisible(server);
    m_sceneMenu->findChild<QAction *>(QStringLiteral("itmSceneProperties"))
        ->setVisible(server && bool(ShowProjectProperties));
}

void TCanvasContextMenus::SceneProperties()
{
    // The displayed container; when it is missing or is the root, the project's properties are
    // shown instead.
    TContainerObject *shown = m_scene.TopContainer();
    if (!shown || shown == m_scene.RootContainer()) {
        if (ShowProjectProperties)
            ShowProjectProperties();
        return;
    }
    shown->ShowDetails(false);
}

void TCanvasContextMenus::Open(QMenu &menu)
{
    // The window's hook places the menu; without it the menu opens at the pointer.
    if (ShowMenu)
        ShowMenu(menu);
    else
        menu.popup(QCursor::pos());
}

void TCanvasContextMenus::PrepareObjectMenu(TSceneObject &o, TOrigin origin)
{
    auto show = [this](const char *name, bool on) { Find(name)->setVisible(on); };
    auto enable = [this](const char *name, bool on) { Find(name)->setEnabled(on); };

    // Recorded first; the Delete item reads it when triggered.
    m_openedFor = origin;
    m_nameEdit->setText(o.GetName());
    // A long name shows its beginning, not its end.
    m_nameEdit->setCursorPosition(0);
    auto *contact = dynamic_cast<TContact *>(&o);
    auto *event = dynamic_cast<TEventObject *>(&o);
    auto *note = dynamic_cast<TNote *>(&o);
    const bool person = dynamic_cast<TPersonObject *>(&o) != nullptr;
    const bool bin = o.SystemKind() == TSystemFolderKind::RecycleBin;
    // A folder is any TArea except the recycle bin.
    const bool folder = dynamic_cast<TArea *>(&o) && !bin;
    TContainerObject *container = o.AsContainer();

    show("itmExportSelectedContacts", contact);
    enable("itmExportSelectedContacts", bool(ExportSelectedContacts));
    // Shown only when the contact's first address yields a URL, as OpenContactAddress uses that
    // same first entry.
    show("itmSendEmail", contact && !ContactLinks::MailtoUrl(firstEntry(contact->Emails())).isEmpty());
    show("itmGoToWWW", contact && !ContactLinks::WebSiteUrl(firstEntry(contact->WebSites())).isEmpty());
    show("itmChatUsingICQ", false);
    show("itmSaveTo", dynamic_cast<TLinkObject *>(&o) != nullptr);
    show("NReminderSound", event);
    enable("NReminderSound", bool(ChooseReminderSound));

    // The timeline branch returns early, so each item it would otherwise leave unset for a
    // timeline object is hidden or set here.
    if (origin == TOrigin::Timeline) {
        show("NCreateObjectsIn", false);
        show("NCreateEventsIn", person);
        for (const char *name : {"NAttachIn", "NExpandContainer", "NEmptyTrash", "NFindObjectOnTimeline",
                                 "itmShowOnDesktop", "itmShowOnTop", "itmRestoreToDesktop"})
            show(name, false);
        show("NFindObjectOnScene", true);
        show("NFindObjectInTree", true);
        // Re-enabled, because an earlier field or tree menu on the recycle bin may have disabled
        // it.
        enable("NDelete", true);
        return;
    }

    // In the tree, Find on Desktop is shown and Find in Object List is hidden; in the field it is
    // the other way round.
    const bool tree = origin == TOrigin::Tree;
    show("NFindObjectOnScene", tree);
    show("NFindObjectOnTimeline", true);
    show("NFindObjectInTree", !tree);
    show("itmShowOnDesktop", note);
    show("itmShowOnTop", note);
    if (note) {
        Find("itmShowOnDesktop")->setChecked(note->showOnDesktop);
        // Always on Top is usable only while the note shows on the desktop, and it is checked only
        // when its desktop window exists and is on top.
        enable("itmShowOnTop", note->showOnDesktop);
        Find("itmShowOnTop")->setChecked(note->HasDesktopWindow() && note->DesktopWindowOnTop());
    }
    show("NCreateObjectsIn", folder);
    // In the lists only a contact takes events, not a historic person.
    show("NCreateEventsIn", folder || (tree ? contact != nullptr : person));
    show("NAttachIn", folder);
    // Expanding has no meaning in the tree's menu, so it shows only in the field.
    show("NExpandContainer", container && !tree);
    if (container)
        Find("NExpandContainer")->setText(container->expanded ? Texts().LNG_CloseContainer
                                                              : Texts().LNG_ExpandContainer);
    show("NEmptyTrash", bin);
    // A container with no children disables the item, so an empty recycle bin cannot be emptied
    // again; a non-container keeps it enabled.
    enable("NEmptyTrash", !container || m_scene.HasChildren(container));
    const TContainerObject *parent = o.parent();
    // Restore shows only for direct children of the recycle bin.
    show("itmRestoreToDesktop", parent && parent->SystemKind() == TSystemFolderKind::RecycleBin);
    // Decided by the object alone, so no earlier menu's state is left on it:
    // only an event with a start date has a day to find.
    enable("NFindObjectOnTimeline",
           o.SystemKind() == TSystemFolderKind::None && event && event->StartDate != 0);
    // The recycle bin itself cannot be deleted.
    enable("NDelete", !bin);
}

// ---------------------------------------------------------------- item commands

void TCanvasContextMenus::RenamePopupObject(const QString &text)
{
    // Resolved from the context's handle: null once the object is gone, and then nothing is
    // renamed.
    TSceneObject *o = m_commands.Commands().ResolvedPopupObject();
    if (!o)
        return;
    // Clipped again in case the text arrives by another route than the edit.
    o->SetName(text.left(SceneLimits::kMaxNameLength));
    o->Changed(TChangeKind::Modified);
    // Repaints so the new name shows while the menu stays open.
    m_commands.Host().RenderOnce();
}

void TCanvasContextMenus::ShowOnDesktop()
{
    if (auto *n = dynamic_cast<TNote *>(m_commands.Commands().ResolvedPopupObject()))
        n->ShowOnDesktop(Find("itmShowOnDesktop")->isChecked());
}

void TCanvasContextMenus::ShowOnTop()
{
    auto *n = dynamic_cast<TNote *>(m_commands.Commands().ResolvedPopupObject());
    // Without a desktop window there is nothing to keep on top.
    if (n && n->HasDesktopWindow())
        n->SetDesktopOnTop(Find("itmShowOnTop")->isChecked());
}

void TCanvasContextMenus::CopyLinksTo()
{
    if (!AskCopyFolder)
        return;
    const QString folder = AskCopyFolder();
    // An empty answer means the dialog was cancelled.
    if (folder.isEmpty())
        return;
    // Every selected link is copied, not just the clicked one. Handles are collected first, and
    // each is resolved again before its copy, so a link that resolves to null is skipped.
    std::vector<ObjectHandle> links;
    for (TSceneObject *o : m_scene.SelectedObjects())
        if (dynamic_cast<TLinkObject *>(o))
            links.push_back(o->Handle());
    for (const ObjectHandle &h : links)
        if (auto *link = dynamic_cast<TLinkObject *>(m_scene.Resolve(h)); link && !link->CopyFileTo(folder))
            ProgramLog().Add(QStringLiteral("Copy To: could not copy ") + link->GetFullPath());
}

void TCanvasContextMenus::OpenContactAddress(bool email)
{
    auto *contact = dynamic_cast<TContact *>(m_commands.Commands().ResolvedPopupObject());
    if (!contact || !OpenUrl)
        return;
    // The addresses are the user's own text: only a mail address or an http(s)
    // page is opened, encoded so that nothing in it adds mail headers or
    // changes what opens.
    const QUrl url = email ? ContactLinks::MailtoUrl(firstEntry(contact->Emails()))
                           : ContactLinks::WebSiteUrl(firstEntry(contact->WebSites()));
    // An empty URL means the helper refused the address, so nothing opens.
    if (url.isEmpty())
        return;
    // A failure is logged only for a website; for a mail address it is ignored.
    if (!OpenUrl(url) && !email)
        ProgramLog().Add(QStringLiteral("Error: Can't open website."));
}
