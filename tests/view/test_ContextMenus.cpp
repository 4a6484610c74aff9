// The render panel's pop-up menus on the real main window, offscreen: which
// menu a right click opens, the pop-up context it leaves, the object menu's
// items per object and origin, and the items' commands.
#include "view/canvas/ContextMenus.h"
#include "../support/TestEnv.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ProgramTexts.h"
#include "platform/IniFile.h"
#include "scene/CommaText.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/Notes.h"
#include "scene/Persons.h"
#include "scene/Scene.h"
#include "scene/Tasks.h"
#include "view/drawing/FormGraph.h"
#include "view/window/MainWindow.h"
#include "view/canvas/HitTest.h"
#include "view/canvas/MouseVars.h"
#include "view/commands/ObjectCommandMenus.h"
#include "view/window/PanelCanvas.h"
#include "view/canvas/SceneLayout.h"
#include "view/timeline/Timeline.h"
#include "view/timeline/TimelineView.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include "view/window/ToolsPanel.h"
#include "view/tree/ObjectTrees.h"
#include "scene/Persons.h"
#include <QUrl>
#include <cmath>
#include <deque>
#include <gtest/gtest.h>

namespace {

// Stands in for the property editors: each ShowDetails call is recorded as the object's number and
// whether it was opened as new, so tests can check whose properties a command opened.
struct RecordingEditors : IEditorOpener {
    std::vector<std::pair<int, bool>> shown; // object number, new
    void ShowDetails(TSceneObject &o, bool isNew) override { shown.push_back({o.objNum(), isNew}); }
};

// Answers the commands' questions from a script and counts the frames asked for.
struct MenuHost : IObjectCommandsHost {
    // Scripted replies to AskYesNo, taken from the front one per question; once the script is used
    // up, every further question is answered no.
    std::deque<bool> answers;
    // Counters the tests compare before and after an action to see whether it asked for a frame.
    int renders = 0, repaints = 0;
    bool AskYesNo(const QString &, const QString &, bool) override
    {
        // The front is read before it is popped, and an empty deque gives false, so a command that
        // asks more questions than were scripted is refused rather than failing.
        const bool a = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        return a;
    }
    void RequestRepaint() override { ++repaints; }
    void RenderOnce() override { ++renders; }
};

// Each test gets a fresh main window with its scene, the recording host and editors hooked in,
// menus captured instead of shown, and a fixed stacked layout so both panes have known rectangles.
class ContextMenusTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Program folders point at the build output before the window is constructed, so anything
        // the window loads while being built resolves there.
        InitProgramPaths(TestEnv::buildBin());
        window = std::make_unique<TFormMain>(QStringList());
        window->CreateScene();
        // Every helper below dereferences the menus object, so a missing one ends the test here
        // instead of crashing later.
        ASSERT_NE(window->ContextMenus(), nullptr);
        // Yes/no questions and frame requests from the object commands now go to the script and
        // counters; TearDown unhooks the host before the window goes.
        window->ObjectCommands()->SetHost(&host);
        scene().Hooks().editors = &editors;
        // Menus are recorded in the order they would pop up, not shown, so tests can check which
        // menu opened and how many times.
        menus().ShowMenu = [this](QMenu &m) { opened.push_back(&m); };
        // A fixed 1000 by 800 display in stacked mode gives both a field pane and a timeline pane;
        // the asserts below make sure both have area, because tests click in each.
        window->Layout().SetDisplaySize(QSize(1000, 800));
        window->Layout().SetMode(TSceneLayout::ModeStacked);
        ASSERT_FALSE(layout().FieldRect().isEmpty());
        ASSERT_FALSE(layout().TimelineRect().isEmpty());
    }
    void TearDown() override
    {
        // The host is unhooked first, so the commands never hold a pointer to it while the window
        // is being destroyed.
        window->ObjectCommands()->SetHost(nullptr);
        window.reset();
    }

    TScene &scene() { return window->Scene(); }
    TCanvasContextMenus &menus() { return *window->ContextMenus(); }
    TObjectCommands &commands() { return window->ObjectCommands()->Commands(); }
    const TSceneLayout &layout() { return window->Layout(); }
    QPoint fieldPoint() { return layout().FieldRect().center(); }
    // Turns a point inside the timeline pane into panel coordinates by adding the pane's left and
    // top; the defaults give (TimelineLeft + 100, TimelineTop + 40). Tests later read
    // PopupPointX/Y back as these pane offsets.
    QPoint timelinePoint(int paneX = 100, int paneY = 40)
    {
        return QPoint(layout().TimelineLeft + paneX, layout().TimelineTop + paneY);
    }

    // A right click on the object: its body on the field, its bar on the timeline.
    QMenu *clickObject(TSceneObject *o, bool timeline)
    {
        // The field is clicked at its centre and the timeline at the default pane point; the part
        // is mpBar on the timeline and mpBody on the field, always with the top container as the
        // container under the pointer.
        const QPoint p = timeline ? timelinePoint() : fieldPoint();
        return menus().RightClickOn(o, timeline ? mpBar : mpBody, scene().TopContainer(), p.x(), p.y());
    }
    QAction *item(const QString &name)
    {
        // Actions are found by object name anywhere under the window; the EXPECT reports a missing
        // name with the name itself.
        auto *a = window->findChild<QAction *>(name);
        EXPECT_NE(a, nullptr) << name.toStdString();
        return a;
    }

    // Creates an object of type T with the given name under parent, or under the root container
    // when none is given, and returns what Make returns.
    template <class T> T *make(const char *name, TContainerObject *parent = nullptr)
    {
        TCreateArgs a;
        a.name = QString::fromLatin1(name);
        a.parent = parent ? parent : scene().RootContainer();
        return scene().Make<T>(a);
    }
    // A folder named "box" at the root level, created expanded or collapsed as asked.
    TArea *folder(bool expanded)
    {
        TCreateArgs a;
        a.name = QStringLiteral("box");
        a.parent = scene().RootContainer();
        a.expanded = expanded;
        return scene().Make<TArea>(a);
    }
    // Scans object numbers 1 through MaxObjNum inclusive, skipping unused numbers, and counts the
    // objects whose ClassName is exactly cls; tests use it to see that one object of a class was
    // added.
    int count(const char *cls)
    {
        int n = 0;
        for (int i = 1; i <= scene().MaxObjNum(); ++i)
            if (TSceneObject *o = scene().Object(i); o && QLatin1String(o->ClassName()) == cls)
                ++n;
        return n;
    }

    MenuHost host;
    RecordingEditors editors;
    std::vector<QMenu *> opened;
    // Declared last, so by member order the window is destroyed before the host, editors and
    // recorded menus it may point at, even without TearDown.
    std::unique_ptr<TFormMain> window;
};

// ---------------------------------------------------------------- which menu opens

TEST_F(ContextMenusTest, FieldObjectIsSelectedAloneAndGetsTheObjectMenu)
{
    // b is selected first, so the click on a has to clear it.
    TNote *a = make<TNote>("a");
    TNote *b = make<TNote>("b");
    b->SetSelected(true);
    EXPECT_EQ(clickObject(a, false), menus().MenuObject());
    EXPECT_TRUE(a->Selected());
    EXPECT_FALSE(b->Selected());
    // Changing the selection costs exactly one frame.
    EXPECT_EQ(host.renders, 1);
    EXPECT_EQ(commands().PopupSource, TPopupSource::SceneObject);
    EXPECT_EQ(commands().ResolvedPopupObject(), a);
    // Exactly one menu was opened, and it was the object menu.
    EXPECT_EQ(opened, std::vector<QMenu *>{menus().MenuObject()});
    // Already selected: the selection stays as it is, no extra frame.
    b->SetSelected(true);
    clickObject(a, false);
    EXPECT_TRUE(b->Selected());
    EXPECT_EQ(host.renders, 1);
}

TEST_F(ContextMenusTest, PartsThatOpenNoMenu)
{
    TArea *box = folder(true);
    TNote *n = make<TNote>("n");
    // A known context (the note at point 7,7) is set first, so the loop can see that clicks
    // opening nothing leave it untouched.
    commands().SetPopupContext(TPopupSource::SceneObject, n, 7, 7);
    const QPoint f = fieldPoint(), t = timelinePoint();
    // Collapse handle, resize grip and horizontal thumb on the field, the timeline pane part with
    // no object, and a body part at a timeline point: none of these opens a menu.
    struct Case {
        int part;
        QPoint at;
    } cases[] = {{mpCollapse, f}, {mpResize, f}, {mpHThumb, f}, {mpTimeline, t}, {mpBody, t}};
    for (const Case &c : cases) {
        EXPECT_EQ(menus().RightClickOn(box, c.part, box, c.at.x(), c.at.y()), nullptr) << c.part;
        // Nothing opened, so the context of the last menu stays.
        EXPECT_EQ(commands().ResolvedPopupObject(), n) << c.part;
        EXPECT_EQ(commands().PopupPointX, 7) << c.part;
    }
    EXPECT_TRUE(opened.empty());
    // Outside both panes (the splitter) and without a container under the pointer.
    EXPECT_EQ(menus().RightClickOn(nullptr, mpNone, nullptr, f.x(), f.y()), nullptr);
    // A point five pixels above the field's top lies outside both panes.
    EXPECT_EQ(menus().RightClickOn(nullptr, mpNone, box, layout().FieldLeft + 2, layout().FieldTop - 5), nullptr);
}

TEST_F(ContextMenusTest, EmptyFieldOpensTheSceneMenuAtThePaneRelativePoint)
{
    TArea *box = folder(true);
    TNote *n = make<TNote>("n");
    // A selected note lets the test see that a click on empty field clears the selection.
    n->SetSelected(true);
    const QPoint p = fieldPoint();
    EXPECT_EQ(menus().RightClickOn(nullptr, mpNone, box, p.x(), p.y()), menus().MenuScene());
    EXPECT_FALSE(n->Selected());
    // The container under the pointer becomes the current one, so objects created from this menu
    // go there.
    EXPECT_EQ(scene().CurrentContainer(), box);
    EXPECT_EQ(commands().PopupSource, TPopupSource::SceneEmpty);
    // The popup point is stored relative to the field pane, not the panel.
    EXPECT_EQ(commands().PopupPointX, p.x() - layout().FieldLeft);
    EXPECT_EQ(commands().PopupPointY, p.y() - layout().FieldTop);
    // With no server project (ServerProjectId zero) the separator and Scene Properties are hidden;
    // the three create and attach items carry submenus.
    EXPECT_FALSE(item("NSeparator36")->isVisible());
    EXPECT_FALSE(item("itmSceneProperties")->isVisible());
    for (const char *name : {"NCreateObjects", "NCreateEvents", "NAttachObject"})
        EXPECT_TRUE(item(name)->isVisible() && item(name)->menu()) << name;
    // Setting a project and clicking again shows the separator, so the menu is rebuilt on each
    // click rather than once.
    scene().ServerProjectId = 12;
    menus().RightClickOn(nullptr, mpNone, box, p.x(), p.y());
    EXPECT_TRUE(item("NSeparator36")->isVisible());
}

TEST_F(ContextMenusTest, ScenePropertiesShowsTheServerProjectsOnTheRootLevelAndTheFolderElsewhere)
{
    TArea *box = folder(true);
    const QPoint p = fieldPoint();
    int projectProperties = 0;
    // Shown only with a server project open and someone to show its properties.
    const struct {
        int64_t project;
        bool hooked;
        bool shown;
    } cases[] = {{0, false, false}, {0, true, false}, {12, false, false}, {12, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.project << " " << c.hooked);
        scene().ServerProjectId = c.project;
        // Assigning nullptr clears the hook, so the item has nobody to show the properties.
        menus().ShowProjectProperties = c.hooked ? std::function<void()>([&] { ++projectProperties; }) : nullptr;
        menus().RightClickOn(nullptr, mpNone, box, p.x(), p.y());
        EXPECT_EQ(item("itmSceneProperties")->isVisible(), c.shown);
        EXPECT_EQ(item("NSeparator36")->isVisible(), c.project != 0);
        // The object tree's menu below its nodes follows the same rule.
        menus().TreeRightClick(false, nullptr);
        EXPECT_EQ(item("itmSceneProperties")->isVisible(), c.shown);
    }

    // The root level: the open project's properties, no folder editor.
    ASSERT_EQ(scene().TopContainer(), scene().RootContainer());
    // The loop ended on the case with project 12 and the hook set, so the item is live: at the
    // root it calls the hook once and opens no editor.
    item("itmSceneProperties")->trigger();
    EXPECT_EQ(projectProperties, 1);
    EXPECT_TRUE(editors.shown.empty());

    // Inside a folder: that folder's properties.
    scene().EnterContainer(box);
    ASSERT_EQ(scene().TopContainer(), box);
    menus().RightClickOn(nullptr, mpNone, box, p.x(), p.y());
    item("itmSceneProperties")->trigger();
    EXPECT_EQ(projectProperties, 1);
    ASSERT_EQ(editors.shown.size(), 1u);
    EXPECT_EQ(editors.shown[0], std::make_pair(box->objNum(), false));
}

TEST_F(ContextMenusTest, EmptyTimelineOpensTheTimelineMenuAndForgetsTheLastObject)
{
    TNote *n = make<TNote>("n");
    // The note's menu is opened first, so there is an object context for the timeline click to
    // drop.
    clickObject(n, false);
    ASSERT_EQ(commands().ResolvedPopupObject(), n);
    // Pane offsets 230,55 come back unchanged as PopupPointX/Y, showing the point is stored
    // relative to the timeline pane.
    const QPoint p = timelinePoint(230, 55);
    EXPECT_EQ(menus().RightClickOn(nullptr, mpTimeline, nullptr, p.x(), p.y()), menus().MenuTimeline());
    EXPECT_EQ(commands().PopupPointX, 230);
    EXPECT_EQ(commands().PopupPointY, 55);
    EXPECT_EQ(commands().PopupSource, TPopupSource::SceneObject) << "the source is left as it was";
    // The note's menu is closed: nothing opened later may act on it.
    EXPECT_TRUE(commands().PopupObject.isNull());
    // The holiday item and the week, month, season and year view items are hidden here, while
    // Today is offered.
    EXPECT_FALSE(item("NTimelineCreateHoliday")->isVisible());
    for (const char *name : {"NShowWeek", "NShowMonth", "NShowSeason", "NShowYear"})
        EXPECT_FALSE(item(name)->isVisible()) << name;
    EXPECT_TRUE(item("NShowToday")->isVisible());
}

TEST_F(ContextMenusTest, PanelRightClickOpensAMenuUnlessItPanned)
{
    TPanelCanvas &panel = window->PanelCanvas();
    const QPoint p = fieldPoint();
    // Simulates a right click: a plain move places the pointer, then press, a move by dx, a second
    // move to 2·dx when dx is non-zero, and a release where the pointer ended.
    auto click = [&](int dx) {
        panel.onMouseMove(Qt::NoButton, Qt::NoModifier, p.x(), p.y());
        panel.onMouseDown(Qt::RightButton, Qt::RightButton, Qt::NoModifier, p.x(), p.y());
        panel.onMouseMove(Qt::RightButton, Qt::NoModifier, p.x() + dx, p.y());
        if (dx)
            panel.onMouseMove(Qt::RightButton, Qt::NoModifier, p.x() + 2 * dx, p.y());
        const int end = dx ? p.x() + 2 * dx : p.x();
        panel.onMouseUp(Qt::RightButton, Qt::NoButton, Qt::NoModifier, end, p.y());
    };
    // Without movement the release opens the scene menu once, as an empty-field click.
    click(0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], menus().MenuScene());
    EXPECT_EQ(commands().PopupSource, TPopupSource::SceneEmpty);
    // Moving 20 pixels in total counts as a pan, so no second menu is recorded.
    click(10);
    EXPECT_EQ(opened.size(), 1u) << "a pan opens nothing";
}

TEST_F(ContextMenusTest, RenderingPausesWhileAMenuIsOpen)
{
    // When the renderer cannot start in this environment, MayRender stays false and the test is
    // skipped, since there would be no pause to see.
    window->Graph().SetMayRender(true);
    if (!window->Graph().MayRender())
        GTEST_SKIP() << "the renderer did not start (no art in the build tree)";
    for (QMenu *m : {menus().MenuObject(), menus().MenuScene(), menus().MenuTimeline()}) {
        // Emitting the menu's show and hide signals directly runs the handlers connected to them
        // without showing the menu; rendering is off between the two and back on after.
        emit m->aboutToShow();
        EXPECT_FALSE(window->Graph().MayRender()) << m->objectName().toStdString();
        emit m->aboutToHide();
        EXPECT_TRUE(window->Graph().MayRender()) << m->objectName().toStdString();
    }
}

// ---------------------------------------------------------------- the object menu's items

struct RuleCase {
    // Each case has a trace label, the origin (timeline bar or field body), a factory for the
    // clicked object, and item names checked for visibility and enabled state; an empty list
    // checks nothing.
    const char *label;
    bool timeline;
    std::function<TSceneObject *(ContextMenusTest &)> make;
    std::vector<const char *> shown, hidden, enabled, disabled;
};

// Stores the entries as the contact's comma text; the tests below show an "i" entry used as an
// e-mail address and an "m" entry as a web address.
TContact *contactWith(ContextMenusTest &t, QStringList entries)
{
    auto *c = t.make<TContact>("Ann");
    c->contacts = CommaText::encode(entries);
    return c;
}

// Delete(false) leaves the note in the recycle bin; the bin cases and the restore item rely on
// that.
TSceneObject *inBin(ContextMenusTest &t)
{
    auto &r = t;
    TNote *n = r.make<TNote>("binned");
    n->Delete(false);
    return n;
}

// A task in the tasks folder; a zero start leaves StartDate at 0 (undated), any other value is set
// through SetStartRaw.
TEventTask *task(ContextMenusTest &t, double start)
{
    auto &r = t;
    TEventTask *e = r.make<TEventTask>("task", r.scene().TasksFolder());
    if (start != 0)
        e->SetStartRaw(start);
    else
        e->StartDate = 0;
    return e;
}

// The cases run in order against one fixture, and their objects pile up in the same scene, so
// every click has to rebuild the object menu from its own object: a state left over from an
// earlier case would show up as a wrong visible or enabled item.
const RuleCase kRules[] = {
    {"collapsed folder", false, [](ContextMenusTest &t) { return t.folder(false); },
     {"NCreateObjectsIn", "NCreateEventsIn", "NAttachIn", "NExpandContainer", "NFindObjectOnTimeline",
      "NFindObjectInTree", "NDelete", "NProperties"},
     {"NFindObjectOnScene", "NEmptyTrash", "itmRestoreToDesktop", "itmShowOnDesktop", "itmShowOnTop",
      "itmSaveTo", "NReminderSound", "itmExportSelectedContacts", "itmSendEmail", "itmGoToWWW",
      "itmChatUsingICQ", "NMoveToArchive"},
     {"NDelete"},
     {"NFindObjectOnTimeline"}},
    // Find in Timeline only for an event with a date: an undated task, then a
    // dated one, shows that no menu's state is left for the next.
    {"tasks folder", false, [](ContextMenusTest &t) { return t.scene().TasksFolder(); },
     {"NCreateObjectsIn", "NCreateEventsIn", "NAttachIn"},
     {},
     {"NDelete"},
     {"NFindObjectOnTimeline"}},
    {"note", false, [](ContextMenusTest &t) { return t.make<TNote>("n"); },
     {"itmShowOnDesktop", "itmShowOnTop", "NFindObjectOnTimeline"},
     {"NCreateObjectsIn", "NCreateEventsIn", "NAttachIn", "NExpandContainer", "itmRestoreToDesktop"},
     {"itmShowOnDesktop"},
     {"itmShowOnTop", "NFindObjectOnTimeline"}},
    {"empty recycle bin", false, [](ContextMenusTest &t) { return t.scene().RecycleBin(); },
     {"NEmptyTrash", "NExpandContainer"},
     {"NCreateObjectsIn", "NCreateEventsIn", "NAttachIn"},
     {},
     {"NEmptyTrash", "NDelete", "NFindObjectOnTimeline"}},
    {"recycle bin holding a note", false,
     [](ContextMenusTest &t) {
         // A note is binned first, so the bin is not empty and Empty Trash becomes enabled.
         inBin(t);
         return t.scene().RecycleBin();
     },
     {"NEmptyTrash"},
     {},
     {"NEmptyTrash"},
     {"NDelete"}},
    {"note in the recycle bin", false, inBin, {"itmRestoreToDesktop"}, {"NEmptyTrash"}, {}, {}},
    {"contact without addresses", false, [](ContextMenusTest &t) { return contactWith(t, {"b+7 900"}); },
     {"itmExportSelectedContacts", "NCreateEventsIn", "NExpandContainer"},
     {"itmSendEmail", "itmGoToWWW", "itmChatUsingICQ", "NCreateObjectsIn", "NAttachIn"},
     // The main window hands the export to the contact commands.
     {"itmExportSelectedContacts"},
     {}},
    {"contact with e-mail and web site", false,
     [](ContextMenusTest &t) { return contactWith(t, {"iann@x.org", "mwww.x.org", "oicq 1"}); },
     {"itmSendEmail", "itmGoToWWW"},
     {"itmChatUsingICQ"},
     {},
     {}},
    {"historic person", false, [](ContextMenusTest &t) { return t.make<TIndividuality>("p"); },
     {"NCreateEventsIn"},
     {"NCreateObjectsIn", "NAttachIn", "itmExportSelectedContacts"},
     {},
     {}},
    {"undated task", false, [](ContextMenusTest &t) { return task(t, 0); },
     {"NReminderSound"},
     {"itmSaveTo", "NExpandContainer"},
     {},
     {"NFindObjectOnTimeline", "NReminderSound"}},
    {"dated task", false, [](ContextMenusTest &t) { return task(t, 46000.5); },
     {"NReminderSound"},
     {},
     {"NFindObjectOnTimeline"},
     {}},
    {"link", false, [](ContextMenusTest &t) { return t.make<TShortCut>("/tmp"); },
     {"itmSaveTo"},
     {"NReminderSound", "NExpandContainer"},
     {},
     {}},
    {"bar of a task", true, [](ContextMenusTest &t) { return task(t, 46000.5); },
     {"NFindObjectOnScene", "NFindObjectInTree", "NReminderSound"},
     {"NFindObjectOnTimeline", "NCreateObjectsIn", "NCreateEventsIn", "NAttachIn", "NExpandContainer",
      "NEmptyTrash", "itmShowOnDesktop", "itmShowOnTop"},
     {"NDelete"},
     {}},
    {"life line of a contact", true, [](ContextMenusTest &t) { return contactWith(t, {}); },
     {"NCreateEventsIn", "itmExportSelectedContacts"},
     {"NCreateObjectsIn", "NAttachIn", "NExpandContainer"},
     {},
     {}},
    // Restore acts on the field's selection only: on the timeline it is not offered.
    {"bar of a binned note", true, inBin, {"NFindObjectOnScene"}, {"itmRestoreToDesktop", "NEmptyTrash"}, {}, {}},
};

// Runs every rule case in turn: opens the object menu from its origin and checks the popup source,
// the name edit and the four item lists.
TEST_F(ContextMenusTest, ObjectMenuItemsPerObjectAndOrigin)
{
    for (const RuleCase &c : kRules) {
        SCOPED_TRACE(c.label);
        TSceneObject *o = c.make(*this);
        ASSERT_NE(o, nullptr);
        // ASSERT stops a case that opened no object menu before its items are read.
        ASSERT_EQ(clickObject(o, c.timeline), menus().MenuObject());
        EXPECT_EQ(commands().PopupSource, c.timeline ? TPopupSource::TimelineObject : TPopupSource::SceneObject);
        // The name edit is filled with the clicked object's name each time the menu opens.
        EXPECT_EQ(menus().NameEdit()->text(), o->GetName());
        for (const char *n : c.shown)
            EXPECT_TRUE(item(n)->isVisible()) << n << " shown";
        for (const char *n : c.hidden)
            EXPECT_FALSE(item(n)->isVisible()) << n << " hidden";
        for (const char *n : c.enabled)
            EXPECT_TRUE(item(n)->isEnabled()) << n << " enabled";
        for (const char *n : c.disabled)
            EXPECT_FALSE(item(n)->isEnabled()) << n << " disabled";
    }
}

TEST_F(ContextMenusTest, ExpandItemNamesWhatItWillDo)
{
    // A collapsed folder offers to expand; once expanded, the next click renames the item to close
    // it.
    TArea *box = folder(false);
    clickObject(box, false);
    EXPECT_EQ(item("NExpandContainer")->text(), Texts().LNG_ExpandContainer);
    item("NExpandContainer")->trigger();
    EXPECT_TRUE(box->expanded);
    clickObject(box, false);
    EXPECT_EQ(item("NExpandContainer")->text(), Texts().LNG_CloseContainer);
}

TEST_F(ContextMenusTest, NoteItemsFollowItsDesktopWindow)
{
    TNote *n = make<TNote>("n");
    // The note is marked for the desktop, but no desktop window exists for it, so On Top stays
    // enabled and unchecked.
    n->showOnDesktop = true;
    clickObject(n, false);
    EXPECT_TRUE(item("itmShowOnDesktop")->isChecked());
    EXPECT_TRUE(item("itmShowOnTop")->isEnabled());
    EXPECT_FALSE(item("itmShowOnTop")->isChecked()) << "no desktop window";
    item("itmShowOnDesktop")->trigger(); // unchecks: hides it
    EXPECT_FALSE(n->showOnDesktop);
}

TEST_F(ContextMenusTest, HooksOfTheWindowAround)
{
    std::vector<QUrl> urls;
    // The hook records each URL and reports success, so the test sees exactly what would open.
    menus().OpenUrl = [&](const QUrl &u) {
        urls.push_back(u);
        return true;
    };
    int exports = 0;
    menus().ExportSelectedContacts = [&] { ++exports; };
    TContact *c = contactWith(*this, {"iann@x.org", "ibob@y.org", "mhttp://"});
    clickObject(c, false);
    EXPECT_TRUE(item("itmExportSelectedContacts")->isEnabled());
    item("itmExportSelectedContacts")->trigger();
    EXPECT_EQ(exports, 1);
    item("itmSendEmail")->trigger();
    ASSERT_EQ(urls.size(), 1u);
    // Only the first e-mail address is used, and it gets the mailto scheme.
    EXPECT_EQ(urls[0].toString(), QStringLiteral("mailto:ann@x.org"));
    item("itmGoToWWW")->trigger();
    EXPECT_EQ(urls.size(), 1u) << "a bare http:// is no address";
    // The contacts change without a new click: the web item reads the contact's addresses when it
    // is triggered.
    c->contacts = CommaText::encode({"mwww.x.org"});
    item("itmGoToWWW")->trigger();
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[1].host(), QStringLiteral("www.x.org"));
    // The addresses are the user's text: no other scheme opens, and a mail
    // address cannot add header fields.
    for (const char *entry : {"mjavascript:alert(1)", "mfile:///etc/passwd", "mftp://x.org/"}) {
        c->contacts = CommaText::encode({entry});
        clickObject(c, false);
        EXPECT_FALSE(item("itmGoToWWW")->isVisible()) << entry;
        item("itmGoToWWW")->trigger();
    }
    EXPECT_EQ(urls.size(), 2u);
    // A query appended to the address is dropped from the mailto URL, so it cannot add cc or other
    // header fields.
    c->contacts = CommaText::encode({"iann@x.org?cc=eve@y.org"});
    clickObject(c, false);
    item("itmSendEmail")->trigger();
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_TRUE(urls[2].query().isEmpty()) << urls[2].toString().toStdString();

    std::vector<int> sounds;
    menus().ChooseReminderSound = [&](TEventObject &e) { sounds.push_back(e.objNum()); };
    // The reminder sound and properties items are checked from the task's timeline bar.
    TEventTask *e = task(*this, 46000);
    clickObject(e, true);
    EXPECT_TRUE(item("NReminderSound")->isEnabled());
    item("NReminderSound")->trigger();
    EXPECT_EQ(sounds, std::vector<int>{e->objNum()});
    // Properties opens the existing task, not as new.
    item("NProperties")->trigger();
    ASSERT_EQ(editors.shown.size(), 1u);
    EXPECT_EQ(editors.shown[0], std::make_pair(e->objNum(), false));
}

// ---------------------------------------------------------------- rename and stale objects

TEST_F(ContextMenusTest, NameEditRenamesAtOnce)
{
    TNote *n = make<TNote>("old");
    clickObject(n, false);
    const int renders = host.renders;
    // Modified is cleared, so the rename below has to set it again.
    window->Settings().Modified = false;
    QLineEdit *edit = menus().NameEdit();
    EXPECT_EQ(edit->text(), QStringLiteral("old"));
    // The clear before typing adds no frame; the three keystrokes give three frames and three
    // renames, ending at "new".
    edit->setText(QString());
    QTest::keyClicks(edit, QStringLiteral("new"));
    EXPECT_EQ(n->GetName(), QStringLiteral("new"));
    EXPECT_EQ(host.renders, renders + 3) << "a frame for every change";
    EXPECT_TRUE(window->Settings().Modified);
    // Longer than a name may be: cut to 100 characters.
    menus().RenamePopupObject(QString(150, u'x'));
    EXPECT_EQ(n->GetName(), QString(100, u'x'));
}

TEST_F(ContextMenusTest, ItemsOfAMenuWhoseObjectWentAwayDoNothing)
{
    TArea *box = folder(false);
    TNote *n = make<TNote>("n", box);
    clickObject(n, false);
    // Delete(true) removes the note outright rather than binning it.
    n->Delete(true);
    // The number may come back with another object: the menu's still is not it.
    TNote *other = make<TNote>("other", box);
    const int renders = host.renders;
    // The menu still refers to the deleted note, so the rename reaches no object; the new note
    // keeps its name and no frame is asked for.
    menus().RenamePopupObject(QStringLiteral("renamed"));
    EXPECT_EQ(other->GetName(), QStringLiteral("other"));
    EXPECT_EQ(host.renders, renders);
    // None of these items opens an editor or acts on the new object that took the old number.
    for (const char *name : {"NProperties", "NFindObjectOnScene", "NFindObjectInTree", "NFindObjectOnTimeline",
                             "NExpandContainer", "itmShowOnDesktop", "NReminderSound"})
        item(name)->trigger();
    EXPECT_TRUE(editors.shown.empty());

    // The folder's menu is opened, then the folder is removed; creating inside it from that menu
    // adds no object and opens no editor.
    clickObject(box, false);
    box->Delete(true);
    const int objects = scene().ObjectCount();
    item("NCreatePrompt")->trigger(); // Create Event > Reminder inside the folder
    item("NCreateContact")->trigger();
    EXPECT_EQ(scene().ObjectCount(), objects);
    EXPECT_TRUE(editors.shown.empty());
}

// ---------------------------------------------------------------- the timeline menu

TEST_F(ContextMenusTest, TimelineCreateItemsUseTheClickedDateAndRow)
{
    // The expected rows match bars starting 21 + 18 r below the pane's top: 40 lies in 39..56 (row
    // 1), 60 in 57..74 (row 2), and 10, above the first bar, gives row 0.
    window->Settings().TimelineGridY = 18;
    // Gives the date at a pane pixel, to check where the new event starts.
    TTimelineViewOf view(window->Timeline());
    struct Case {
        const char *item;
        const char *cls;
        int paneY;
        int row;
    } cases[] = {{"NTimelineCreateTask", "TEventTask", 40, 1},
                 {"NTimelineCreatePrompt", "TEventPrompt", 10, 0},
                 {"NTimelineCreateEvent", "TEventFlag", 60, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        const QPoint p = timelinePoint(300, c.paneY);
        ASSERT_EQ(menus().RightClickOn(nullptr, mpTimeline, nullptr, p.x(), p.y()), menus().MenuTimeline());
        const int before = count(c.cls);
        // Cleared per case, so the single recorded editor is the one this item opened.
        editors.shown.clear();
        item(c.item)->trigger();
        ASSERT_EQ(count(c.cls), before + 1);
        ASSERT_EQ(editors.shown.size(), 1u) << "its properties open";
        // The new event's properties open as new.
        EXPECT_TRUE(editors.shown[0].second);
        auto *e = dynamic_cast<TEventObject *>(scene().Object(editors.shown[0].first));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->timelineY, c.row);
        // Created events go into a system folder, not the plain root.
        EXPECT_NE(e->parent()->SystemKind(), TSystemFolderKind::None);
        // Snapped, by the scale or to the day: within a day of the pointer's date.
        EXPECT_LE(std::abs(e->StartDate - view.DateAtPixel(300)), 1.0);
    }
}

// A project drawn with rows of 24 pixels while the options hold 18: the
// timeline menu's Create and an object dragged there from the field land in
// the row the pointer is over as it is drawn (bars of row r start at
// 21 + 24 r below the pane's top; a dragged object is previewed one row
// above the pointer).
TEST_F(ContextMenusTest, CreatingAndDroppingOnTheTimelineTakeTheDrawnRow)
{
    window->Settings().TimelineGridY = 18;
    // The timeline is drawn with 24-pixel rows while the options still say 18, so the row has to
    // come from the drawn grid.
    window->ApplyTimeline(150, 24, window->DaySize(), window->VisStartTimeTarget());
    ASSERT_EQ(window->GridYTimeLine(), 24);
    // Row 3 starts at 21 + 24·3 = 93 pixels below the pane's top; the click at 105 is inside that
    // bar.
    const int row = 3, barTop = 21 + 24 * row;

    const QPoint click = timelinePoint(300, barTop + 12);
    ASSERT_EQ(menus().RightClickOn(nullptr, mpTimeline, nullptr, click.x(), click.y()), menus().MenuTimeline());
    editors.shown.clear();
    item("NTimelineCreateTask")->trigger();
    ASSERT_EQ(editors.shown.size(), 1u);
    auto *created = dynamic_cast<TEventObject *>(scene().Object(editors.shown[0].first));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->timelineY, row) << "created from the menu";

    TCreateArgs a;
    a.name = QStringLiteral("dragged");
    a.parent = scene().RootContainer();
    // ExactCell places the task in cell 1,1 of the field, so its on-screen point can be computed
    // below.
    a.mode = TPlaceMode::ExactCell;
    a.x = a.y = 1;
    auto *task = scene().Make<TEventTask>(a);
    ASSERT_NE(task, nullptr);
    const double startBefore = task->StartDate;
    // A non-positive scale is treated as 1.
    const double z = scene().Scale > 0 ? scene().Scale : 1;
    // The drag starts inside the task's cell: the drawn origin plus the cell times the grid, plus
    // half a cell across and a third down, all times the zoom.
    const QPointF origin = DrawnChildrenOrigin(TFieldHitContext{scene(), layout(), 0, 0}, scene().TopContainer());
    const QPoint from(int((origin.x() + task->x1() * scene().GridX + scene().GridX / 2) * z),
                      int((origin.y() + task->y1() * scene().GridY + scene().GridY / 3) * z));
    // The drop point is at 121 pixels, inside row 4's bar; since a dragged object is previewed one
    // row above the pointer, row 3 is expected.
    const QPoint to = timelinePoint(300, barTop + 24 + 4);
    TPanelCanvas &panel = window->PanelCanvas();
    panel.onMouseMove(Qt::NoButton, Qt::NoModifier, from.x(), from.y());
    panel.onMouseDown(Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, from.x(), from.y());
    // A first small move of 5 pixels starts the drag before it moves onto the timeline.
    panel.onMouseMove(Qt::LeftButton, Qt::NoModifier, from.x() + 5, from.y() + 5);
    panel.onMouseMove(Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
    panel.onMouseUp(Qt::LeftButton, Qt::NoButton, Qt::NoModifier, to.x(), to.y());
    ASSERT_NE(task->StartDate, startBefore) << "the drop put the task on the timeline";
    EXPECT_EQ(task->timelineY, row) << "dropped from the field";
}

TEST_F(ContextMenusTest, TheListsOpenTheObjectMenuByTheirOwnRules)
{
    TArea *box = folder(false);
    TNote *note = make<TNote>("n", box);
    TIndividuality *person = make<TIndividuality>("p");
    // On the field a folder expands and a historic person takes events; in a
    // list neither, and the list finds on the scene instead of in itself.
    ASSERT_EQ(menus().TreeRightClick(false, box), menus().MenuObject());
    EXPECT_EQ(commands().PopupSource, TPopupSource::MainMenu);
    EXPECT_FALSE(item("NExpandContainer")->isVisible());
    EXPECT_TRUE(item("NCreateObjectsIn")->isVisible());
    EXPECT_TRUE(item("NFindObjectOnScene")->isVisible());
    EXPECT_FALSE(item("NFindObjectInTree")->isVisible());
    menus().TreeRightClick(false, person);
    EXPECT_FALSE(item("NCreateEventsIn")->isVisible());
    clickObject(person, false);
    EXPECT_TRUE(item("NCreateEventsIn")->isVisible());
    // Find in Timeline: a note has no day to find, in a list or on the field.
    menus().TreeRightClick(false, note);
    // In a list, Find in Tree is either hidden or disabled.
    EXPECT_FALSE(item("NFindObjectInTree")->isEnabled() && item("NFindObjectInTree")->isVisible());
    EXPECT_FALSE(item("NFindObjectOnTimeline")->isEnabled());
    clickObject(note, false);
    EXPECT_FALSE(item("NFindObjectOnTimeline")->isEnabled());

    // The root's node and an empty place open the field's menu; below the
    // events list's nodes it offers events only, and the field shows all again.
    EXPECT_EQ(menus().TreeRightClick(false, scene().RootContainer()), menus().MenuScene());
    EXPECT_TRUE(item("NCreateObjects")->isVisible());
    EXPECT_EQ(commands().ResolvedPopupObject(), scene().RootContainer());
    // Below the events list's nodes the scene menu offers only event creation, with no context
    // object.
    EXPECT_EQ(menus().TreeRightClick(true, nullptr), menus().MenuScene());
    EXPECT_FALSE(item("NCreateObjects")->isVisible());
    EXPECT_FALSE(item("NAttachObject")->isVisible());
    EXPECT_TRUE(item("NCreateEvents")->isVisible());
    EXPECT_EQ(commands().ResolvedPopupObject(), nullptr);
    // A field click with part 0 and the top container brings object creation back into the scene
    // menu.
    menus().RightClickOn(nullptr, 0, scene().TopContainer(), fieldPoint().x(), fieldPoint().y());
    EXPECT_TRUE(item("NCreateObjects")->isVisible());
}

TEST_F(ContextMenusTest, DeleteFromAListsMenuTakesThatListsTargets)
{
    TTrees *trees = TreesOf(window.get());
    ASSERT_NE(trees, nullptr);
    TNote *selectedOnField = make<TNote>("on the field");
    TNote *clicked = make<TNote>("clicked in the events list");
    selectedOnField->SetSelected(true);
    // A right click on a node of the events list: Delete takes that node's
    // object, not the field's or the main tree's selection.
    TTreeMenuContext context;
    context.source = TTreeMenuContext::EventsList;
    context.object = clicked->Handle();
    context.onNode = true;
    trees->onContextMenu(context);
    ASSERT_EQ(opened.back(), menus().MenuObject());
    // The delete question is answered yes.
    host.answers = {true};
    item("NDelete")->trigger();
    EXPECT_TRUE(clicked->InRecycleBin());
    EXPECT_FALSE(selectedOnField->InRecycleBin());
    // A field menu afterwards deletes the field's selection again.
    clickObject(selectedOnField, false);
    host.answers = {true};
    item("NDelete")->trigger();
    EXPECT_TRUE(selectedOnField->InRecycleBin());
}

TEST_F(ContextMenusTest, TodayMovesTheTimeline)
{
    TTimeline &t = window->Timeline();
    // The timeline is moved 400 back from its target, so Today has something to undo.
    t.MoveTo(t.VisStartTimeTarget - 400);
    const double away = t.VisStartTimeTarget;
    item("NShowToday")->trigger();
    EXPECT_NE(t.VisStartTimeTarget, away);
    std::vector<double> days;
    // The calendar hook gets the day to show; the test only checks that it is called once.
    menus().ShowCalendar = [&](double day) { days.push_back(day); };
    item("NTimelineCalendar")->trigger();
    ASSERT_EQ(days.size(), 1u);
}

// ---------------------------------------------------------------- language packs

TEST_F(ContextMenusTest, BothLanguagePacksNameTheVisibleItems)
{
    // Each menu's section in Menus.ini, with the item names that must have a text there.
    const std::pair<const char *, std::vector<const char *>> sections[] = {
        {"PopupMenuObject",
         {"NCreateObjectsIn", "NCreateEventsIn", "NAttachIn", "itmSendEmail", "itmGoToWWW", "itmShowOnDesktop",
          "itmShowOnTop", "itmSaveTo", "NFindObjectInTree", "NFindObjectOnScene", "NFindObjectOnTimeline",
          "itmExportSelectedContacts", "NDelete", "NEmptyTrash", "NReminderSound", "itmRestoreToDesktop",
          "NProperties", "NCreateContact", "NCreatePrompt", "NAttachFile"}},
        {"PopupMenuScene", {"NCreateObjects", "NCreateEvents", "NAttachObject", "NCreateContainer", "NAttachFolder"}},
        {"PopupMenuTimeline",
         {"NTimelineCreate", "NTimelineCreatePrompt", "NTimelineCreateTask", "NTimelineCreateMeeting",
          "NTimelineCreateCall", "NTimelineCreateEvent", "NTimelineCalendar", "NShowToday"}},
    };
    for (const char *lang : {"English", "Russian"}) {
        const QString path = TestEnv::sourceDir() + QStringLiteral("/data/Langs/%1/Menus.ini").arg(QLatin1String(lang));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // Counting "\n" against "\r\n" requires every line break to be CR LF, with no bare LF.
        EXPECT_EQ(text.count("\n"), text.count("\r\n")) << "every line ends with CR LF";
        IniFile ini(path);
        for (const auto &[section, names] : sections)
            for (const char *n : names) {
                SCOPED_TRACE(std::string(lang) + " " + section + " " + n);
                // Each item has a non-empty text in both packs.
                EXPECT_FALSE(ini.readString(QString::fromLatin1(section), QString::fromLatin1(n)).isEmpty());
                // Each listed name is an object the window actually has, so the packs and the
                // menus share their names.
                EXPECT_NE(window->findChild<QObject *>(QString::fromLatin1(n)), nullptr);
            }
    }
}

} // namespace
