// The main window as the program wires it: the settings it puts on itself and
// writes back, the fonts of its menus, the zoom after a load, a language
// switch, dropped files, the tray's items and pointer states, links whose file
// moved, and the timeline's reference period.
#include "view/window/MainWindow.h"
#include "../foundation/fake_settings.h"
#include "../foundation/langs_fixture.h"
#include "foundation/DayCount.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ProtectedSettings.h"
#include "foundation/ui/FormTranslator.h"
#include "view/timeline/TimelineLink.h"
#include "foundation/ui/FormSkinned.h"
#include "foundation/ui/FormCalendar.h"
#include "foundation/ui/InterfaceHooks.h"
#include "foundation/ui/LanguageMenu.h"
#include "platform/IniFile.h"
#include "scene/Containers.h"
#include "scene/Links.h"
#include "scene/ProjectFile.h"
#include "scene/Scene.h"
#include "scene/SystemFolders.h"
#include "support/TestEnv.h"
#include "view/canvas/CanvasToolbar.h"
#include "view/canvas/SceneLayout.h"
#include "view/commands/ObjectCommandMenus.h"
#include "view/drawing/FormGraph.h"
#include "view/timeline/Timeline.h"
#include "view/tree/ObjectTrees.h"
#include "view/tree/TreeModel.h"
#include "view/window/PanelCanvas.h"
#include "view/window/ToolsPanel.h"
#include "view/window/TrayPointer.h"
#include "view/window/UpperLayers.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The calendar clock the window reads for the current moment, fixed at 12:00 on one day; Now
// returns the field, so a test moves calendar time only by changing now, as the reference-period
// test does by adding 1.5 days. Timers run on the separate timer clock.
struct FixedDayClock : IClock {
    double now = DayCount::combine(DayCount::encodeDate(2026, 3, 9), DayCount::encodeTime(12, 0));
    double Now() const override { return now; }
};

// The questions the object commands ask, answered by the test.
struct ScriptedHost : IObjectCommandsHost {
    // Returned by every AskFileDropAction call; it stays 0 throughout this file.
    int dropAction = 0;
    // Counts the drop questions, so a test can see both whether the file drop was asked about and
    // when.
    int dropQuestions = 0;
    // The answer to every AskYesNo; a test flips it between calls to take either branch.
    bool yes = true;
    // Every question text in the order asked, so a test can compare the exact list.
    QStringList questions;
    bool AskYesNo(const QString &text, const QString &, bool) override
    {
        questions << text;
        return yes;
    }
    int AskFileDropAction() override
    {
        ++dropQuestions;
        return dropAction;
    }
};

// Records the force flag of each Popup call; an empty list means the today window was never asked
// to show.
struct CountingToday : ITodayWindow {
    QList<bool> popups;
    void Popup(bool force) override { popups << force; }
};

// Each test builds the real main window against fake clocks, keyring and idle source, a scripted
// host and a counting today window. Settings and documents live in a temporary folder. The order
// is SetUp, then writeSettings, then start: SettingsFileName depends on the folders SetUp sets,
// and the window must find the file when it is made.
class WiringTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeClock timerClock;
    FixedDayClock dayClock;
    FakeKeyring keyring;
    FakeIdleSource idle;
    ScriptedHost host;
    CountingToday today;
    // Resetting it destroys the window; savedSettings and the pass loops rely on that to make the
    // window write its settings and to start again from the file.
    std::unique_ptr<TFormMain> form;
    // Counts checkPassword calls; passwordRight is the answer each call gives.
    int passwordAsks = 0;
    bool passwordRight = true;

    void SetUp() override
    {
        // Without the built program's Data folder the window has no data or skin to load, so the
        // test is skipped rather than failed.
        const QString bin = TestEnv::buildBin();
        if (bin.isEmpty() || !QFileInfo::exists(bin + "/Data"))
            GTEST_SKIP() << "QV_BUILD_BIN does not name the built program";
        ProgramFolderValues v;
        v.programFolder = bin + "/";
        v.dataFolder = bin + "/Data/";
        v.skinFolder = bin + "/Data/Skins/Quorvane/";
        // Settings and documents go under the temporary folder, so each test starts with none and
        // leaves nothing behind.
        v.settingsFolder = dir.path() + "/Settings/";
        v.documentsFolder = dir.path() + "/Documents/";
        // writeSettings opens the file without making folders, so the folder has to exist before
        // it.
        QDir().mkpath(v.settingsFolder);
        QDir().mkpath(v.documentsFolder);
        SetProgramFolders(v);
    }

    void TearDown() override
    {
        // The window goes first, while the folders still point into the temporary folder, so
        // whatever it writes on destruction lands there; only then are the folders cleared.
        form.reset();
        SetProgramFolders({});
    }

    void writeSettings(const QByteArray &ini)
    {
        // An ASSERT here only returns from this helper; the calling test carries on. Truncate
        // replaces the file of an earlier pass, as the tray pointer test writes one per pass.
        QFile f(SettingsFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini);
    }

    // The window as start-up makes it; shown unless told otherwise.
    void start(bool show = true)
    {
        TFormMainOptions o;
        // The timer clock only moves through advance, so no timer fires on its own during a test.
        o.timerClock = &timerClock;
        o.clock = &dayClock;
        o.settings.keyring = &keyring;
        o.settings.idleSource = &idle;
        o.settings.clock = &timerClock;
        // Desktop integration stays off for every window these tests make.
        o.settings.desktopIntegration = false;
        // Counts each password check and answers from passwordRight, so the tray tests choose
        // right or wrong per call.
        o.checkPassword = [this](const QString &) {
            ++passwordAsks;
            return passwordRight;
        };
        // The tray is reported available, so the tray icon and its context menu exist for the tray
        // tests.
        o.trayAvailable = [] { return true; };
        form = std::make_unique<TFormMain>(QStringList(), std::move(o));
        // The today window is swapped for the counter before the scene is made, by taking the
        // current layers, replacing one and plugging them back.
        TUpperLayers layers = form->UpperLayers();
        layers.today = &today;
        form->PlugUpperLayers(layers);
        form->CreateScene();
        // From here on the object commands ask their questions of the scripted host.
        form->ObjectCommands()->SetHost(&host);
        form->StartTimers();
        // Shown and given one event pass so the stored geometry is applied before any test reads
        // size or position.
        if (show) {
            form->show();
            QCoreApplication::processEvents();
        }
        advance(500); // the start-up step: a new project
    }

    // Moves the timer clock in steps of 100 ms and polls after each, so timers fire at their step
    // rather than all at once. A remainder rounds up: advance(150) polls at +100 and +200.
    void advance(qint64 ms)
    {
        for (qint64 done = 0; done < ms; done += 100) {
            timerClock.now += 100;
            form->Timers().Poll();
        }
    }

    TScene &scene() { return form->Scene(); }
    TToolsArea &area() { return *ToolsAreaOf(form.get()); }
    QHeaderView &treeHeader() { return *area().Panel()->Trees().MainView()->header(); }

    // Destroys the window first, so the settings it writes on exit are in the file, then reads
    // that file; the window cannot be used afterwards.
    IniFile savedSettings()
    {
        form.reset();
        return IniFile(SettingsFileName());
    }
};

// ---------------------------------------------------------------- settings

TEST_F(WiringTest, TheWindowAndItsPanelTakeTheStoredValuesAndWriteThemBackAtExit)
{
    // Chat and Programs are stored as visible here, which the window is expected to ignore.
    writeSettings("[POSITION]\r\nMainMaximized=0\r\nMainLeft=10\r\nMainTop=20\r\nMainWidth=790\r\n"
                  "MainHeight=470\r\nToolsPanelWidth=300\r\nObjectsListColumn1=150\r\n"
                  "[TOOLSPANEL]\r\nPanelTodayEvents_Expanded=0\r\nPanelTodayEvents_ExpHeight=260\r\n"
                  "PanelChat_Visible=1\r\nPanelPrograms_Visible=1\r\n");
    start();
    EXPECT_EQ(form->size(), QSize(790, 470));
    EXPECT_EQ(form->pos(), QPoint(10, 20));
    EXPECT_EQ(area().PanelWidth(), 300);
    EXPECT_EQ(treeHeader().sectionSize(0), 150);
    TToolsPanel *panel = area().Panel();
    EXPECT_FALSE(panel->PanelTodayEvents->Expanded());
    EXPECT_EQ(panel->PanelTodayEvents->ExpandedHeight(), 260);
    // Shown by the parts that need them, whatever the file says.
    EXPECT_TRUE(panel->PanelChat->isHidden());
    EXPECT_TRUE(panel->PanelPrograms->isHidden());

    // Every stored value is changed, so the file read back can only hold the new values if the
    // window wrote them; processEvents lets the resize take effect first.
    form->resize(800, 480);
    area().SetPanelWidth(250);
    treeHeader().resizeSection(0, 170);
    panel->PanelTodayEvents->SetExpanded(true);
    QCoreApplication::processEvents();
    const IniFile ini = savedSettings();
    EXPECT_EQ(ini.readInteger("POSITION", "MainWidth", 0), 800);
    EXPECT_EQ(ini.readInteger("POSITION", "MainHeight", 0), 480);
    EXPECT_EQ(ini.readInteger("POSITION", "ToolsPanelWidth", 0), 250);
    EXPECT_EQ(ini.readInteger("POSITION", "ObjectsListColumn1", 0), 170);
    EXPECT_TRUE(ini.readBool("TOOLSPANEL", "PanelTodayEvents_Expanded", false));
    // Written back as hidden, although the file said visible.
    EXPECT_FALSE(ini.readBool("TOOLSPANEL", "PanelChat_Visible", true));
}

TEST_F(WiringTest, StoredBoundsStayOnTheScreenAndASmallPanelWidthKeepsTheDesignedOne)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Every value is out of range: far left, far below, far wider than the screen, shorter than
    // the window allows, and a 15-pixel panel.
    writeSettings("[POSITION]\r\nMainMaximized=0\r\nMainLeft=-3000\r\nMainTop=90000\r\nMainWidth=50000\r\n"
                  "MainHeight=100\r\nToolsPanelWidth=15\r\n");
    start();
    // The width is cut to the screen unless the window's minimum is wider.
    EXPECT_LE(form->width(), std::max(screen.width(), form->minimumWidth()));
    // The stored height of 100 is below the minimum, so the window takes its minimum.
    EXPECT_EQ(form->height(), form->minimumHeight()) << "never below the window's minimum";
    EXPECT_GE(form->x(), screen.left());
    // The bottom edge stays on the screen unless the window is taller than the screen.
    EXPECT_LE(form->y() + form->height(), std::max(screen.bottom() + 1, screen.top() + form->height()));
    EXPECT_GT(area().PanelWidth(), 20) << "15 leaves the designed width";
}

TEST_F(WiringTest, AMaximizedWindowKeepsTheLastNormalBoundsOfTheFile)
{
    // Maximized, with normal bounds stored beside it.
    writeSettings("[POSITION]\r\nMainMaximized=1\r\nMainLeft=33\r\nMainTop=44\r\nMainWidth=801\r\nMainHeight=501\r\n");
    start();
    // Either way of reading the maximized state is accepted.
    EXPECT_TRUE(form->isMaximized() || form->windowState().testFlag(Qt::WindowMaximized));
    const IniFile ini = savedSettings();
    EXPECT_TRUE(ini.readBool("POSITION", "MainMaximized", false));
    // The file keeps the normal bounds it started with, not the maximized geometry.
    EXPECT_EQ(ini.readInteger("POSITION", "MainLeft", 0), 33);
    EXPECT_EQ(ini.readInteger("POSITION", "MainWidth", 0), 801);
}

TEST_F(WiringTest, EveryMenuTakesTheMenuFontWhenMadeAndWhenTheOptionsChange)
{
    writeSettings("[POSITION]\r\nMainMaximized=0\r\n[OPTIONS VIEW]\r\nFontInMenus=DejaVu Serif\r\n");
    start();
    // Menus made after the window: the object command menus, the contact
    // commands, the Help links, the context menus of the field and the lists.
    QList<QMenu *> menus = form->findChildren<QMenu *>();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(w); m && !menus.contains(m))
            menus << m;
    // More than ten menus, so the loop covers menus made by many parts of the window.
    ASSERT_GT(menus.size(), 10);
    for (QMenu *m : menus) {
        // Polished first, so the font it reports is the one it will be drawn with.
        m->ensurePolished();
        EXPECT_EQ(m->font().family(), QStringLiteral("DejaVu Serif")) << m->objectName().toStdString();
    }
    // A menu made after start-up takes the menu font too.
    auto *later = new QMenu(form.get());
    later->setObjectName(QStringLiteral("MadeLater"));
    later->ensurePolished();
    EXPECT_EQ(later->font().family(), QStringLiteral("DejaVu Serif"));

    // A copy of the current settings with only the menu font changed, applied as an options change
    // would be.
    TSettingValues changed = form->Settings();
    changed.FontInMenus = QStringLiteral("DejaVu Sans Mono");
    ApplyInterfaceSettings(changed, nullptr);
    // This second check covers only the window's child menus.
    for (QMenu *m : form->findChildren<QMenu *>())
        EXPECT_EQ(m->font().family(), QStringLiteral("DejaVu Sans Mono")) << m->objectName().toStdString();
}

TEST_F(WiringTest, AProjectSavedZoomedInLoadsWithItsZoomBoxAndCaptionFonts)
{
    writeSettings("[POSITION]\r\nMainMaximized=0\r\n");
    start();
    const QString file = dir.path() + "/Documents/zoomed.qvx";
    // Target, current and animated scale are all set, so the saved view has no animation pending.
    scene().SetTargetScale(1.3);
    scene().SetScale(1.3);
    scene().SetAnimatedScale(1.3);
    // Guards that the pane did not clamp 1.3 before saving.
    ASSERT_DOUBLE_EQ(scene().TargetScale, 1.3) << "the pane lets 130 % be";
    ProjectFile writer(scene(), *form);
    ASSERT_TRUE(writer.SaveToFile(file, QStringLiteral("1.0.0.0"), false));

    // A fresh window, at 100 % with caption font 3, loads the file.
    form.reset();
    start();
    ASSERT_EQ(scene().CaptionFont, 3);
    ASSERT_TRUE(form->Commands().LoadProject(file));
    EXPECT_DOUBLE_EQ(scene().Scale, 1.3);
    const double scrollX = scene().TargetScrollX;
    // Twenty animation steps leave scale and scroll unchanged, so loading set every scale value
    // and not only the target.
    for (int i = 0; i < 20; ++i)
        scene().AnimateView();
    EXPECT_DOUBLE_EQ(scene().Scale, 1.3) << "no animation back through 100 %";
    EXPECT_DOUBLE_EQ(scene().TargetScrollX, scrollX) << "nor the scroll shifted by one";
    // At 130 % the caption font is 4 and the container name font 6, against 3 at 100 %.
    EXPECT_EQ(scene().CaptionFont, 4);
    EXPECT_EQ(scene().ContainerNameFont, 6);
    ASSERT_NE(form->Toolbar(), nullptr);
    EXPECT_EQ(form->Toolbar()->ZoomPercent(), 130);
    // The box's arrows count from the loaded zoom.
    form->Toolbar()->Click(TLayoutButton::SceneScale, 1);
    EXPECT_DOUBLE_EQ(scene().TargetScale, 1.4);

    // A new project is at 100 % with the 100 % fonts again.
    form->Commands().ClearProject();
    EXPECT_EQ(scene().CaptionFont, 3);
    EXPECT_EQ(form->Toolbar()->ZoomPercent(), 100);
}

// ---------------------------------------------------------------- language

TEST_F(WiringTest, ALanguageChosenFromTheMenuRenamesTheHeaderAndTheUntouchedSystemFolders)
{
    writeSettings("[POSITION]\r\nMainMaximized=0\r\n");
    // Installs the static translate, fonts and calendar hooks; they are cleared by hand at the end
    // so no later test runs with them.
    InstallInterfaceHooks();
    // Built by hand rather than by start, because the language must be chosen before the scene is
    // made; this window has no idle source, no password check and no today counter.
    TFormMainOptions o;
    o.timerClock = &timerClock;
    o.clock = &dayClock;
    o.settings.keyring = &keyring;
    o.settings.desktopIntegration = false;
    form = std::make_unique<TFormMain>(QStringList(), std::move(o));
    // As start-up does: the language, then the scene.
    ASSERT_TRUE(form->LanguageMenu()->StartUp(QStringLiteral("Russian")));
    form->CreateScene();
    form->StartTimers();
    advance(500);
    TContainerObject *people = scene().SystemFolder(TScene::SystemSlot::Contacts);
    TContainerObject *bin = scene().SystemFolder(TScene::SystemSlot::RecycleBin);
    TContainerObject *notes = scene().SystemFolder(TScene::SystemSlot::Notes);
    ASSERT_TRUE(people && bin && notes);
    EXPECT_EQ(people->GetName(), QStringLiteral("Люди"));
    // A folder the user renamed is no longer touched by a language switch.
    notes->SetName(QStringLiteral("Мои записи")); // the user's own name stays
    TObjectTreeModel &model = TreesOf(form.get())->MainModel();
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Название"));

    // Listens before the switch, so the header's redraw request is counted.
    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
    // Chosen from the menu, as the user does.
    ASSERT_NE(form->LanguageMenu()->ActionFor(QStringLiteral("English")), nullptr);
    // Triggers the menu action, the way the user switches.
    form->LanguageMenu()->ActionFor(QStringLiteral("English"))->trigger();
    EXPECT_EQ(people->GetName(), QStringLiteral("People"));
    EXPECT_EQ(bin->GetName(), QStringLiteral("Recycle Bin"));
    EXPECT_EQ(notes->GetName(), QStringLiteral("Мои записи"));
    EXPECT_GE(header.count(), 1) << "the header draws its captions again";
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Name"));
    EXPECT_TRUE(form->Settings().Modified) << "the names are the project's: saved with it";

    // Switching back renames the untouched folders again.
    form->LanguageMenu()->ActionFor(QStringLiteral("Russian"))->trigger();
    EXPECT_EQ(people->GetName(), QStringLiteral("Люди"));
    // The window is destroyed while the hooks are still set; only then are hooks and language
    // state reset.
    form.reset();
    TFormSkinned::TranslateHook = nullptr;
    TFormSkinned::FontsHook = nullptr;
    TFormCalendar::MadeHook = nullptr;
    LangsFixture::resetLanguageState();
}

TEST_F(WiringTest, APasswordTheKeyringCouldNotTakeIsToldOnTheNoticeBox)
{
    // A keyring that cannot take the password; ResetKeyringNotice runs before and after, so no
    // notice state carries between tests.
    keyring.available = false;
    ResetKeyringNotice();
    // A remembered password stored in the settings file, which start-up tries to hand to the
    // keyring.
    writeSettings("[POSITION]\r\nMainMaximized=0\r\n[USERS]\r\nRememberPassword=1\r\nLastEnteredPassword=plain\r\n");
    start();
    EXPECT_EQ(form->Graph().Notice().Text, Texts().LNG_KeyringUnavailable);
    EXPECT_EQ(form->Graph().Notice().Kind, int(TNoticeKind::Warning));
    form.reset();
    ResetKeyringNotice();
}

// ---------------------------------------------------------------- drops

TEST_F(WiringTest, FilesDroppedFromTheDesktopAreAttachedWhereTheyFall)
{
    writeSettings("[POSITION]\r\nMainMaximized=0\r\n");
    start();
    // Two empty files; opening for writing creates them.
    const QString a = dir.path() + "/a.txt", b = dir.path() + "/b.txt";
    for (const QString &f : {a, b}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto *panel = form->findChild<TPanelCanvas *>();
    ASSERT_NE(panel, nullptr);
    // The field's rectangle is only non-empty once the window is shown and laid out.
    const QRect field = form->Layout().FieldRect();
    ASSERT_FALSE(field.isEmpty());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    // Column 6 of the root: free between the default folders, which hold
    // columns 1 to 5 and 7 to 11 (a drop on an expanded folder goes into it).
    const QPoint at = field.topLeft() + QPoint(6 * scene().GridX + 10, scene().GridY + 10);
    const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
    // As the window system hands a drag over: it enters the panel, then drops.
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "the panel takes files";
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_NE(drop.dropAction(), Qt::MoveAction) << "the dragging program never deletes what it dragged";
    // The question comes after the drop has returned; QTRY runs the event loop for up to 2 s until
    // exactly one question was asked for both files.
    EXPECT_EQ(host.dropQuestions, 0) << "asked once the drop is over";
    QTRY_COMPARE_WITH_TIMEOUT(host.dropQuestions, 1, 2000); // one question for all the files
    std::vector<TShortCut *> links;
    // Objects are scanned by number, so links[0] is the one made first, from a.txt.
    for (int n = 1; n <= scene().MaxObjNum(); ++n)
        if (auto *l = dynamic_cast<TShortCut *>(scene().Object(n)))
            links.push_back(l);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0]->GetFullPath(), a);
    EXPECT_EQ(links[0]->parent(), scene().RootContainer());
    EXPECT_EQ(links[1]->parent(), scene().RootContainer());
    EXPECT_EQ(links[0]->x1(), 6);
    EXPECT_NE(std::pair(links[1]->x1(), links[1]->y1()), std::pair(links[0]->x1(), links[0]->y1()))
        << "the second beside the first";
}

TEST_F(WiringTest, AProjectFileDroppedOnTheWindowOpens)
{
    writeSettings("[POSITION]\r\nMainMaximized=0\r\n");
    start();
    // Saved and then cleared, so the project setting only names the file again if the drop opened
    // it.
    const QString file = dir.path() + "/Documents/dropped.qvx";
    ProjectFile writer(scene(), *form);
    ASSERT_TRUE(writer.SaveToFile(file, QStringLiteral("1.0.0.0"), false));
    form->Commands().ClearProject();
    auto *panel = form->findChild<TPanelCanvas *>();
    ASSERT_TRUE(panel && panel->onFilesDropped);
    // Calls the panel's drop callback directly, without drag events.
    panel->onFilesDropped({file}, form->Layout().FieldRect().center());
    EXPECT_EQ(form->Settings().ProjectFile, file);
    EXPECT_EQ(host.dropQuestions, 0) << "a project is opened, not attached";
}

// ---------------------------------------------------------------- tray

TEST_F(WiringTest, TheTrayMenuHasTodayTasksAndTheCalendar)
{
    writeSettings("[POSITION]\r\nMainMaximized=0\r\n");
    start();
    QMenu *tray = form->TrayIcon()->contextMenu();
    ASSERT_NE(tray, nullptr);
    QStringList names;
    for (QAction *a : tray->actions())
        names << (a->menu() ? a->menu()->objectName() : a->objectName());
    names.removeAll(QString());
    EXPECT_EQ(names, (QStringList{"NTrayCreate", "NTrayTodayTasks", "NCalendar", "NLockProgram",
                                  "NRestoreApplication", "NTrayExit"}));
    tray->findChild<QAction *>("NTrayTodayTasks")->trigger();
    // The today window is asked once, with force set.
    EXPECT_EQ(today.popups, QList<bool>{true}) << "forced: shown even on an empty day";
    tray->findChild<QAction *>("NCalendar")->trigger();
    ASSERT_NE(ExistingFormCalendar(), nullptr);
    EXPECT_TRUE(ExistingFormCalendar()->isVisible());
    // Opening the tray menu puts the calendar away.
    emit tray->aboutToShow();
    EXPECT_FALSE(ExistingFormCalendar()->isVisible());
}

// Locked, Today Tasks and Calendar ask for the password as the other tray
// items do: a wrong one shows nothing and keeps the lock.
TEST_F(WiringTest, ALockedProgramsTodayTasksAndCalendarAskThePasswordFirst)
{
    writeSettings("[POSITION]\r\nMainMaximized=0\r\n");
    start();
    // A project password makes the lock ask for one.
    form->Settings().SetProjectPassword(QStringLiteral("secret"));
    QMenu *tray = form->TrayIcon()->contextMenu();
    const auto calendarShown = [] { return ExistingFormCalendar() && ExistingFormCalendar()->isVisible(); };
    const struct {
        const char *item;
        std::function<bool()> shown;
    } cases[] = {{"NTrayTodayTasks", [this] { return !today.popups.isEmpty(); }}, {"NCalendar", calendarShown}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        // Each pass starts with nothing shown and the program locked again, since the right
        // password of the pass before unlocked it.
        today.popups.clear();
        if (TFormCalendar *cal = ExistingFormCalendar())
            cal->hide();
        form->Settings().SetProgramLocked(true);
        passwordAsks = 0;
        passwordRight = false;
        tray->findChild<QAction *>(c.item)->trigger();
        EXPECT_EQ(passwordAsks, 1);
        EXPECT_FALSE(c.shown()) << "a wrong password shows nothing";
        EXPECT_TRUE(form->Settings().Locked);
        passwordRight = true;
        tray->findChild<QAction *>(c.item)->trigger();
        EXPECT_EQ(passwordAsks, 2);
        EXPECT_TRUE(c.shown());
        EXPECT_FALSE(form->Settings().Locked);
    }
}

// The pointer resting on the icon of a locked program brings no task of the
// project, and asks no password for it.
TEST_F(WiringTest, ThePointerRestingOnTheIconOfALockedProgramBringsNoTasks)
{
    // PopupInSystray=2 is the setting under which the pointer test expects the today popup.
    writeSettings("[POSITION]\r\nMainMaximized=0\r\n[OPTIONS TRAY]\r\nPopupInSystray=2\r\n");
    start();
    form->Settings().SetProjectPassword(QStringLiteral("secret"));
    form->Settings().SetProgramLocked(true);
    form->TrayPointer()->MouseEnter();
    // 800 ms is past the 700 ms rest that would bring the popup.
    advance(800);
    EXPECT_TRUE(today.popups.isEmpty());
    EXPECT_EQ(passwordAsks, 0);
}

TEST_F(WiringTest, ThePointerOnTheTrayIconShowsItsStatesAndAfterARestThePopUp)
{
    const struct {
        int popupInSystray;
        bool calendar, today;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.popupInSystray);
        // Rewritten each pass; the window is destroyed at the end of the pass, so the next start
        // reads the new value.
        writeSettings("[POSITION]\r\nMainMaximized=0\r\n[OPTIONS TRAY]\r\nPopupInSystray=" +
                      QByteArray::number(c.popupInSystray) + "\r\n");
        today.popups.clear();
        start();
        // Hidden so the calendar check below reflects this pass only.
        if (TFormCalendar *cal = ExistingFormCalendar())
            cal->hide();
        TTrayPointer *pointer = form->TrayPointer();
        ASSERT_NE(pointer, nullptr);
        pointer->MouseEnter();
        EXPECT_TRUE(form->Timers().IsActive(form->TimerPopupInTray));
        // 600 ms is short of the 700 ms rest.
        advance(600);
        EXPECT_TRUE(today.popups.isEmpty()) << "not before the pointer rested 700 ms";
        // A press stops the wait; entering again starts it anew.
        pointer->MouseDown(Qt::LeftButton);
        EXPECT_FALSE(form->Timers().IsActive(form->TimerPopupInTray));
        pointer->MouseUp(Qt::LeftButton);
        pointer->MouseEnter();
        // 800 ms after entering again is past the rest.
        advance(800);
        EXPECT_EQ(ExistingFormCalendar() && ExistingFormCalendar()->isVisible(), c.calendar);
        EXPECT_EQ(today.popups, c.today ? QList<bool>{true} : QList<bool>{});
        pointer->MouseExit();
        EXPECT_FALSE(form->Timers().IsActive(form->TimerPopupInTray));
        form.reset();
    }
}

TEST_F(WiringTest, TheTrayIconDrawsHoverAndPressedStates)
{
    writeSettings("[POSITION]\r\nMainMaximized=0\r\n");
    start();
    TTrayPointer *pointer = form->TrayPointer();
    std::vector<int> drawn;
    // The original drawState is wrapped, so each state is recorded and still drawn.
    auto draw = pointer->drawState;
    pointer->drawState = [&](int state) {
        drawn.push_back(state);
        draw(state);
    };
    pointer->MouseEnter();
    pointer->MouseDown(Qt::LeftButton);
    pointer->MouseUp(Qt::LeftButton);
    pointer->MouseDown(Qt::RightButton); // the menu's button draws no pressed state
    pointer->MouseExit();
    // One state per event, except the right-button press, which draws none.
    EXPECT_EQ(drawn, (std::vector<int>{2, 3, 2, 1}));
}

// ---------------------------------------------------------------- moved files

TEST_F(WiringTest, ALinkWhoseFileMovedAsksFindsItAndFollowsIt)
{
    writeSettings("[POSITION]\r\nMainMaximized=0\r\n");
    start();
    const QString old = dir.path() + "/work/plan.txt";
    QDir().mkpath(dir.path() + "/work/archive");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The link points at the file before it is moved into the archive folder below.
    auto *link = TLocalLink::CreateFromPath(QStringLiteral("TShortCut"), scene(), old, TImportMode::LinkOnly,
                                            nullptr, TPlaceMode::ExactCell, -1, -1);
    ASSERT_NE(link, nullptr);
    const QString moved = dir.path() + "/work/archive/plan.txt";
    ASSERT_TRUE(QFile::rename(old, moved));

    // Answered No: one question, no search and the old path kept.
    host.yes = false;
    form->OpenLink(*link);
    EXPECT_EQ(host.questions, QStringList{Texts().LNG_FileNotFoundSearch});
    EXPECT_EQ(link->GetFullPath(), old) << "No: nothing searched";

    host.yes = true;
    // Answered Yes: the search finds the file in the archive folder, the link follows it and the
    // project counts as modified.
    form->OpenLink(*link);
    EXPECT_EQ(link->GetFullPath(), moved);
    EXPECT_TRUE(form->Settings().Modified);
    auto *progress = form->findChild<QWidget *>(QStringLiteral("FormSearchingProgress"));
    ASSERT_NE(progress, nullptr) << "the search showed its window";
    // The progress window exists but is hidden once the search has ended.
    EXPECT_FALSE(progress->isVisible());
}

// ---------------------------------------------------------------- timeline, menus

TEST_F(WiringTest, TheReferencePeriodIsTheCurrentMomentAndFollowsTheClock)
{
    writeSettings("[POSITION]\r\nMainMaximized=0\r\n");
    start();
    // The reference date is the day clock's moment on the timeline's linear scale.
    const double linear = TimelineDays::ToLinear(dayClock.now);
    ASSERT_TRUE(form->Timeline().ReferenceDate.has_value());
    EXPECT_DOUBLE_EQ(*form->Timeline().ReferenceDate, linear);
    // A day and a half later, half a second of timers is enough for the reference date to follow.
    dayClock.now += 1.5;
    advance(500);
    EXPECT_DOUBLE_EQ(*form->Timeline().ReferenceDate, TimelineDays::ToLinear(dayClock.now));
}

TEST_F(WiringTest, TheDebugSwitchesAndTheViewMenuShowTheSameCheckMarks)
{
    writeSettings("[POSITION]\r\nMainMaximized=0\r\n");
    start();
    // Each pair of actions sets the same setting from two menus.
    const std::pair<const char *, const char *> twins[] = {
        {"NDebugBackground", "NShowBackground"}, {"NDebugOverlay", "NShowOverlay"}, {"NDebugShadows", "NShowShadows"}};
    for (const auto &[debugName, viewName] : twins) {
        SCOPED_TRACE(debugName);
        QAction *debug = form->findChild<QAction *>(debugName);
        QAction *view = form->findChild<QAction *>(viewName);
        ASSERT_TRUE(debug && view);
        ASSERT_EQ(debug->isChecked(), view->isChecked());
        debug->trigger();
        EXPECT_EQ(view->isChecked(), debug->isChecked());
        view->trigger();
        EXPECT_EQ(debug->isChecked(), view->isChecked());
    }
    // Each pair is triggered twice, so every setting ends where it began; ShowBackground is
    // expected to start on.
    EXPECT_TRUE(form->Settings().ShowBackground) << "toggled twice";
}

} // namespace
