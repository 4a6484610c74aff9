// The main window on hand-moved clocks: its timed jobs, and what minimizing,
// restoring, closing and the tray icon do.
#include "view/window/MainWindow.h"
#include "../foundation/fake_settings.h"
#include "../foundation/langs_fixture.h"
#include "foundation/DayCount.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramSettings.h"
#include "scene/Events.h"
#include "scene/Persons.h"
#include "scene/Tasks.h"
#include "view/commands/ObjectCommands.h"
#include "scene/ObjectFactory.h"
#include "scene/ProjectFile.h"
#include "scene/Scene.h"
#include "support/TestEnv.h"
#include "app_fixture.h"
#include "view/drawing/FormGraph.h"
#include "view/window/PanelCanvas.h"
#include "view/window/ToolsPanel.h"
#include "view/dialogs/InfoWindows.h"
#include "view/dialogs/LockDialogs.h"
#include "view/dialogs/OptionsDialog.h"
#include "foundation/ui/FormCalendar.h"
#include "foundation/ui/InterfaceHooks.h"
#include "view/tree/ObjectTrees.h"
#include "view/tree/TreeModel.h"
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QToolButton>
#include "view/timeline/Timeline.h"
#include "view/commands/ObjectCommandMenus.h"
#include "view/commands/ProjectCommands.h"
#include "foundation/ui/FormQuery.h"
#include "foundation/ui/FormPasswordRequest.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/dialogs_fixture.h"
#include "scene/Notes.h"
#include <QMessageBox>
#include <stdexcept>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <cmath>
#include <deque>

namespace {

constexpr double kSecond = 1.0 / 86400;

// Now and today, moved together with the timers' clock.
struct FakeDayClock : IClock {
    double now = DayCount::combine(DayCount::encodeDate(2026, 3, 9), DayCount::encodeTime(12, 0));
    double Now() const override { return now; }
};

struct RecordingEditors : IEditorOpener {
    std::vector<std::pair<int, int>> reminders; // object number, kind
    void PopupReminder(TSceneObject &o, int kind, double) override { reminders.push_back({o.objNum(), kind}); }
};

// Forwards to the window's own link and counts the deferred refreshes.
struct CountingTimeline : ITimelineLink {
    ITimelineLink *inner = nullptr;
    int rebuilds = 0;
    void ResetTimeline() override { inner->ResetTimeline(); }
    void RebuildOccurrences() override
    {
        ++rebuilds;
        inner->RebuildOccurrences();
    }
    void FillDay() override { inner->FillDay(); }
    double DaySize() const override { return inner->DaySize(); }
    int GridXTimeLine() const override { return inner->GridXTimeLine(); }
    int GridYTimeLine() const override { return inner->GridYTimeLine(); }
    double VisStartTimeTarget() const override { return inner->VisStartTimeTarget(); }
};

class MainWindowTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeClock timerClock;
    FakeDayClock dayClock;
    FakeKeyring keyring;
    FakeIdleSource idle;
    RecordingEditors editors;
    CountingTimeline timeline;
    bool tray = true;
    std::deque<bool> passwords; // the answers of the password prompt
    int passwordAsks = 0;
    std::function<void()> onPasswordAsked; // looks at the window while the prompt shows
    std::unique_ptr<TFormMain> form;

    void SetUp() override
    {
        if (!app_test::UseBuiltProgramFolders(dir))
            GTEST_SKIP() << "QV_BUILD_BIN does not name the built program";
    }

    void TearDown() override
    {
        form.reset();
        SetProgramFolders({});
    }

    void writeSettings(const QByteArray &ini)
    {
        QFile f(SettingsFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A window shown normal: the offscreen platform echoes a maximized
        // state back late, which would read as a restore.
        f.write("[POSITION]\r\nMainMaximized=0\r\n" + ini);
    }

    // The window as start-up makes it: settings, scene, timers; shown.
    void start(bool show = true)
    {
        TFormMainOptions o;
        o.timerClock = &timerClock;
        o.clock = &dayClock;
        o.settings.keyring = &keyring;
        o.settings.idleSource = &idle;
        o.settings.clock = &timerClock;
        o.settings.desktopIntegration = false;
        o.checkPassword = [this](const QString &) {
            ++passwordAsks;
            if (onPasswordAsked)
                onPasswordAsked();
            const bool ok = !passwords.empty() && passwords.front();
            if (!passwords.empty())
                passwords.pop_front();
            return ok;
        };
        o.trayAvailable = [this] { return tray; };
        form = std::make_unique<TFormMain>(QStringList(), std::move(o));
        form->CreateScene();
        scene().Hooks().editors = &editors;
        timeline.inner = scene().Hooks().timeline;
        scene().Hooks().timeline = &timeline;
        form->StartTimers();
        if (show)
            form->show();
    }

    TScene &scene() { return form->Scene(); }
    TProgramSettings &settings() { return form->Settings(); }

    // Moves both clocks, as time passes, and runs what comes due on the way.
    void advance(qint64 ms)
    {
        for (qint64 done = 0; done < ms;) {
            const qint64 step = std::min<qint64>(100, ms - done);
            done += step;
            timerClock.now += step;
            dayClock.now += double(step) / 1000 * kSecond;
            form->Timers().Poll();
        }
    }
    // The start-up step has run: the new project is there.
    void pastStartup() { advance(500); }

    TEventObject *reminderAt(double start)
    {
        auto *e = static_cast<TEventObject *>(ObjectFactory::Instance().CreateForElement(
            scene(), QStringLiteral("TEventPrompt"), scene().RootContainer(), -1, 5, 5));
        e->name = QStringLiteral("call back");
        e->StartDate = start;
        return e;
    }

    // The user restores the window from the task bar: the change comes from
    // the window system, as the window manager's would.
    void restoreFromTaskBar()
    {
        form->windowHandle()->setWindowStates(Qt::WindowNoState);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // The user minimizes the window; the window system answers.
    void minimize()
    {
        form->showMinimized();
        QCoreApplication::processEvents();
    }
    bool minimizedOnTaskBar() const { return form->isVisible() && form->isMinimized(); }

    bool hiddenInTray() const { return !form->isVisible() && form->TrayIcon()->isVisible(); }
};

TEST_F(MainWindowTest, TheStartupStepRunsOnceHalfASecondAfterTheLoopStarts)
{
    start();
    const int before = scene().ObjectCount();
    advance(499);
    EXPECT_EQ(scene().ObjectCount(), before) << "nothing opened yet";
    EXPECT_TRUE(form->Timers().IsActive(form->TimerAfterStartup));
    advance(1);
    EXPECT_GT(scene().ObjectCount(), before) << "a new project with its default folders";
    EXPECT_FALSE(form->Timers().IsActive(form->TimerAfterStartup));
    EXPECT_FALSE(settings().Modified) << "a fresh project asks nothing on closing";
    const int made = scene().ObjectCount();
    advance(600000);
    EXPECT_EQ(scene().ObjectCount(), made);
}

TEST_F(MainWindowTest, AHiddenStartFinishesWithTheStartupStepAndOnlyOnce)
{
    // Nothing is drawn while the window stays in the tray: the start-up's
    // end (which hands its heap reserve back) cannot wait for a frame.
    start(false);
    QSignalSpy finished(form.get(), &TFormMain::StartUpFinished);
    advance(499);
    EXPECT_EQ(finished.count(), 0);
    pastStartup();
    EXPECT_EQ(finished.count(), 1);
    form->show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    advance(5000);
    EXPECT_EQ(finished.count(), 1) << "showing the window later finishes nothing again";
}

TEST_F(MainWindowTest, ResizingTheWindowLeavesAnUntouchedProjectUnmodified)
{
    start();
    pastStartup();
    ASSERT_FALSE(settings().Modified || settings().ViewModified);
    form->resize(900, 600);
    QCoreApplication::processEvents();
    form->resize(1200, 800);
    QCoreApplication::processEvents();
    EXPECT_FALSE(settings().Modified || settings().ViewModified) << "closing would ask to save";
}

TEST_F(MainWindowTest, TheReminderPassRunsEveryFiveSecondsAndOpensEachReminderOnce)
{
    start();
    pastStartup();
    // Due 7 s from now: the pass at 5 s finds nothing, the one at 10 s opens it.
    TEventObject *e = reminderAt(dayClock.now + 7 * kSecond);
    EXPECT_EQ(form->Timers().Interval(form->TimerProcessPrompts), 5000);
    advance(4500); // 5 s since the timers started
    EXPECT_TRUE(editors.reminders.empty());
    settings().SetProjectModified(false);
    advance(4999);
    EXPECT_TRUE(editors.reminders.empty()) << "no pass between the ticks";
    advance(1);
    ASSERT_EQ(editors.reminders.size(), 1u);
    EXPECT_EQ(editors.reminders[0], std::make_pair(e->objNum(), 1)) << "the reminder at its start";
    EXPECT_TRUE(settings().Modified) << "the reminded marks are stored with the project";
    advance(5000);
    advance(5000);
    EXPECT_EQ(editors.reminders.size(), 1u);
}

TEST_F(MainWindowTest, TheReminderTickEndsTheErrorCount)
{
    start();
    form->Errors().showError = [](const QString &) {};
    int terminations = 0;
    form->Errors().terminate = [&] { ++terminations; };
    for (int i = 0; i < 5; ++i)
        form->Errors().HandleException(QStringLiteral("boom"), QStringLiteral("QObject"));
    advance(5000);
    form->Errors().HandleException(QStringLiteral("boom"), QStringLiteral("QObject"));
    EXPECT_EQ(terminations, 0) << "five errors, a tick, one more: the program goes on";
}

TEST_F(MainWindowTest, DateListsRefreshEveryMinuteExceptWhileMinimized)
{
    writeSettings("[OPTIONS TRAY]\r\nMinimizeToTray=0\r\n");
    start();
    advance(5000); // the new project's lists are refreshed by now
    const int settled = timeline.rebuilds;
    advance(50000); // 55 s: ticks with nothing pending cost nothing
    EXPECT_EQ(timeline.rebuilds, settled);
    advance(5000); // 60 s
    EXPECT_EQ(timeline.rebuilds, settled + 1);

    form->showMinimized();
    ASSERT_TRUE(form->WindowMinimized);
    advance(120000); // 180 s
    EXPECT_EQ(timeline.rebuilds, settled + 1) << "skipped while minimized";

    form->showNormal();
    EXPECT_FALSE(form->WindowMinimized);
    advance(5000);
    EXPECT_EQ(timeline.rebuilds, settled + 2) << "restoring marks the lists for the next tick";
    advance(55000); // 240 s
    EXPECT_EQ(timeline.rebuilds, settled + 3);
}

TEST_F(MainWindowTest, AutosaveEveryTwoMinutesOnlyAModifiedProjectWithAFile)
{
    writeSettings("[OPTIONS]\r\nAutoSaveCurrentProject=1\r\n");
    start();
    pastStartup();
    EXPECT_EQ(form->Timers().Interval(form->TimerAutosave), 120000);

    // Never saved: no file to save to, nothing is written anywhere.
    settings().SetProjectModified(true);
    advance(119500); // 120 s
    EXPECT_TRUE(settings().Modified);

    const QString file = dir.filePath("Documents/Autosaved.qvx");
    IProjectFileHost host;
    ASSERT_TRUE(ProjectFile(scene(), host).SaveToFile(file, "1.0.0.0", false));
    settings().SetCurrentProjectFile(file);
    QFile::remove(file);
    settings().SetProjectModified(true);
    advance(119999);
    EXPECT_FALSE(QFileInfo::exists(file));
    advance(1); // 240 s
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(settings().Modified);

    // Unmodified: not written again.
    QFile::remove(file);
    advance(120000);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(MainWindowTest, AutosaveSwitchedOffSavesNothing)
{
    writeSettings("[OPTIONS]\r\nAutoSaveCurrentProject=0\r\n");
    start();
    pastStartup();
    const QString file = dir.filePath("Documents/Kept.qvx");
    settings().SetCurrentProjectFile(file);
    settings().SetProjectModified(true);
    advance(600000);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(settings().Modified);
}

TEST_F(MainWindowTest, MinimizingToTheTrayHidesTheWindowAndTheTrayIconBringsItBack)
{
    writeSettings("[OPTIONS TRAY]\r\nMinimizeToTray=1\r\nAlwaysShowTrayIcon=0\r\n");
    start();
    pastStartup();
    minimize();
    EXPECT_TRUE(hiddenInTray());
    EXPECT_TRUE(form->WindowMinimized);
    EXPECT_FALSE(form->Graph().MayRender());

    form->TrayIconActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());
    EXPECT_FALSE(form->WindowMinimized);
    EXPECT_FALSE(form->TrayIcon()->isVisible()) << "with the task bar button back, only it remains";
    EXPECT_TRUE(form->Timers().IsActive(form->TimerStartRenderOnRestore));
    advance(300);
    EXPECT_FALSE(form->Timers().IsActive(form->TimerStartRenderOnRestore));

    // A click on the icon of a shown window hides it again; a double click
    // (its first click hid the window) shows it.
    form->TrayIconActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(hiddenInTray());
    form->TrayIconActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(form->isVisible());
    form->TrayIconActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(form->isVisible()) << "a double click never hides";
    form->TrayIconActivated(QSystemTrayIcon::Context);
    EXPECT_TRUE(form->isVisible()) << "the menu's button does not toggle";
}

TEST_F(MainWindowTest, WithoutATrayTheWindowNeverHidesIntoIt)
{
    writeSettings("[OPTIONS TRAY]\r\nMinimizeToTray=1\r\nCloseToTray=1\r\n");
    tray = false;
    start();
    pastStartup();
    minimize();
    EXPECT_TRUE(minimizedOnTaskBar());
    form->showNormal();

    // Closing with CloseToTray keeps the program running, minimized.
    EXPECT_FALSE(form->close());
    QCoreApplication::processEvents();
    EXPECT_TRUE(minimizedOnTaskBar());
}

TEST_F(MainWindowTest, ClosingWithCloseToTrayHidesIntoTheTray)
{
    writeSettings("[OPTIONS TRAY]\r\nMinimizeToTray=0\r\nCloseToTray=1\r\n");
    start();
    pastStartup();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(hiddenInTray());
    EXPECT_FALSE(settings().MinimizedByClose) << "used up by the minimize";

    // Minimizing by hand with MinimizeToTray off keeps the task bar button.
    form->TrayIconActivated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(form->isVisible());
    minimize();
    EXPECT_TRUE(minimizedOnTaskBar());
}

TEST_F(MainWindowTest, WithThresholdZeroMinimizingLocksAndRestoringAsksThePassword)
{
    writeSettings("[OPTIONS TRAY]\r\nMinimizeToTray=0\r\nIdleLock=1\r\nIdleTimeThreshold=0\r\n");
    start();
    pastStartup();
    settings().SetProjectPassword(QStringLiteral("secret"));
    minimize();
    EXPECT_TRUE(settings().Locked);

    // A wrong password keeps it minimized and locked.
    passwords = {false};
    restoreFromTaskBar();
    EXPECT_EQ(passwordAsks, 1);
    EXPECT_TRUE(settings().Locked);
    EXPECT_TRUE(form->isMinimized());

    passwords = {true};
    restoreFromTaskBar();
    EXPECT_EQ(passwordAsks, 2);
    EXPECT_FALSE(settings().Locked);
    EXPECT_FALSE(form->isMinimized());
}

// A password the short masked copy cannot hold (over 15 characters, or outside
// its code page) still locks, is asked for, and is the one the project is
// saved with.
TEST_F(MainWindowTest, APasswordTooLongForTheMaskedCopyStillLocksAndProtectsTheSave)
{
    writeSettings("[OPTIONS TRAY]\r\nMinimizeToTray=0\r\nIdleLock=1\r\nIdleTimeThreshold=0\r\n");
    start();
    pastStartup();
    const QString password = QStringLiteral("a long project secret \u5bc6\u7801");
    settings().SetProjectPassword(password);
    ASSERT_TRUE(settings().GetProjectPassword().isEmpty()) << "the masked copy cannot hold it";
    EXPECT_EQ(form->ProjectPassword(), password);
    minimize();
    EXPECT_TRUE(settings().Locked);
    passwords = {false};
    restoreFromTaskBar();
    EXPECT_EQ(passwordAsks, 1);
    EXPECT_TRUE(settings().Locked);
}

TEST_F(MainWindowTest, MinimizingLocksOnlyWithAPasswordAndTheLockSwitchedOn)
{
    struct Case {
        const char *ini;
        bool password;
        bool locks;
    } cases[] = {
        {"IdleLock=1\r\nIdleTimeThreshold=0\r\n", true, true},
        {"IdleLock=1\r\nIdleTimeThreshold=0\r\n", false, false},
        {"IdleLock=0\r\nIdleTimeThreshold=0\r\n", true, false},
        {"IdleLock=1\r\nIdleTimeThreshold=180\r\n", true, false},
    };
    for (const Case &c : cases) {
        writeSettings(QByteArray("[OPTIONS TRAY]\r\nMinimizeToTray=0\r\n") + c.ini);
        start();
        pastStartup();
        if (c.password)
            settings().SetProjectPassword(QStringLiteral("secret"));
        form->showMinimized();
        EXPECT_EQ(settings().Locked, c.locks) << c.ini << " password " << c.password;
        settings().SetProgramLocked(false);
        form.reset();
    }
}

TEST_F(MainWindowTest, TheTrayIconOfALockedProgramAsksThePasswordFirst)
{
    writeSettings("[OPTIONS TRAY]\r\nMinimizeToTray=1\r\nIdleLock=1\r\nIdleTimeThreshold=0\r\n");
    start();
    pastStartup();
    settings().SetProjectPassword(QStringLiteral("secret"));
    minimize();
    ASSERT_TRUE(hiddenInTray());
    ASSERT_TRUE(settings().Locked);

    passwords = {false};
    form->TrayIconActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(hiddenInTray()) << "a wrong password stays in the tray";
    EXPECT_TRUE(settings().Locked);
    passwords = {true};
    form->TrayIconActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(settings().Locked);
    EXPECT_EQ(passwordAsks, 2) << "asked once for each try, not again on the restore";
}

} // namespace

TEST_F(MainWindowTest, TheObjectTreeShowsIconsAndTheSceneKnowsThePanelsSize)
{
    start();
    form->resize(1000, 700);
    QCoreApplication::processEvents();
    pastStartup();
    TTrees *trees = TreesOf(form.get());
    ASSERT_NE(trees, nullptr);
    TObjectTreeModel &model = trees->MainModel();
    const QModelIndex root = model.index(0, 0);
    ASSERT_TRUE(root.isValid());
    // Every node has an icon: the project root and each system folder.
    EXPECT_FALSE(model.data(root, Qt::DecorationRole).isNull());
    ASSERT_GT(model.rowCount(root), 0);
    for (int r = 0; r < model.rowCount(root); ++r)
        EXPECT_FALSE(model.data(model.index(r, 0, root), Qt::DecorationRole).isNull()) << r;
    // The list mode buttons show icons, not their mode numbers.
    auto *treeButton = form->findChild<QToolButton *>(QStringLiteral("ButtonModeTree"));
    ASSERT_NE(treeButton, nullptr);
    EXPECT_FALSE(treeButton->icon().isNull());
    EXPECT_EQ(treeButton->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // The scene zooms and scrolls within the real field pane, not a default one.
    const ISceneView &view = *scene().Hooks().view;
    EXPECT_TRUE(view.HasPaneLayout());
    auto *panel = form->findChild<TPanelCanvas *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(view.RenderPanelSize(), panel->size());
}

TEST_F(MainWindowTest, TheFirstPaintShowsAFrameDrawnAtThePanelsSize)
{
    start(false);
    auto *panel = form->findChild<TPanelCanvas *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->WindowMinimized()) << "no frames before the panel is on the screen";
    form->show();
    for (int i = 0; i < 5 && panel->FramesPresented() == 0; ++i)
        QCoreApplication::processEvents();
    ASSERT_GE(panel->FramesPresented(), 1u);
    EXPECT_FALSE(panel->WindowMinimized());
    EXPECT_EQ(panel->LastFrame().size(), panel->size());
    // Painted from the frame, not the empty panel's fill.
    const QImage shown = panel->grab().toImage();
    EXPECT_NE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(0x98, 0x65, 0x44));
}

TEST_F(MainWindowTest, TodaysListShowsTheDaysOccurrencesHalfASecondAfterAChange)
{
    start();
    pastStartup();
    TTrees *trees = TreesOf(form.get());
    ASSERT_NE(trees, nullptr);
    TEventObject *today = reminderAt(dayClock.now + 3600 * kSecond);
    TEventObject *tomorrow = reminderAt(dayClock.now + 86400 * kSecond);
    tomorrow->name = QStringLiteral("tomorrow");
    scene().MarkEventsChanged(true);
    advance(500);
    TObjectTreeModel &list = trees->EventsModel();
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.ObjectAt(list.index(0, 0)), today);
}

namespace {

// The keys of one section of a language file (CR LF lines, "key=value").
QSet<QString> keysOf(const QString &file, const QString &section)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> keys;
    bool in = false;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(u'['))
            in = line == u'[' + section + u']';
        else if (in && line.contains(u'=') && !line.startsWith(u';'))
            keys.insert(line.left(line.indexOf(u'=')));
    }
    return keys;
}

void collectItems(const QMenu *menu, QStringList &names)
{
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator() || a->objectName().isEmpty())
            continue;
        // The language items are named after the language folders themselves.
        if (a->objectName() == QLatin1String("NLanguage"))
            continue;
        names << a->objectName();
        if (a->menu())
            collectItems(a->menu(), names);
    }
}

} // namespace

TEST_F(MainWindowTest, EveryItemOfTheMenuBarHasItsTextInBothLanguages)
{
    start();
    QStringList names;
    for (const QAction *top : form->menuBar()->actions()) {
        if (!top->menu())
            continue;
        names << top->menu()->objectName();
        collectItems(top->menu(), names);
    }
    ASSERT_GT(names.size(), 20);
    for (const char *lang : {"English", "Russian"}) {
        const QString file = TestEnv::sourceDir() + QStringLiteral("/data/Langs/%1/Menus.ini").arg(QLatin1String(lang));
        const QSet<QString> keys = keysOf(file, QStringLiteral("MenuBarMain")) + keysOf(file, QStringLiteral("General"));
        for (const QString &n : std::as_const(names))
            EXPECT_TRUE(keys.contains(n)) << lang << ": " << n.toStdString();
    }
}

// The option, lock and about dialogs are not made at start-up but when first
// opened; made then, they show in the language loaded before.
TEST_F(MainWindowTest, TheMenusDialogsAreMadeWhenFirstOpenedInTheCurrentLanguage)
{
    start();
    EXPECT_EQ(FormOptions(), nullptr);
    EXPECT_EQ(FormPasswordIdle(), nullptr);
    EXPECT_EQ(FormPasswordProject(), nullptr);
    EXPECT_EQ(FormAbout(), nullptr);
    InstallInterfaceHooks();
    ASSERT_TRUE(Langs().LoadLanguageByName("English"));
    const struct {
        const char *item;
        std::function<QWidget *()> dialog;
        const char *title;
    } cases[] = {
        {"NOptions", [] { return FormOptions(); }, "Options"},
        {"NPasswordProgramLock", [] { return FormPasswordIdle(); }, "Program lock"},
        {"NPasswordProject", [] { return FormPasswordProject(); }, "Project password"},
        {"NAbout", [] { return FormAbout(); }, "About"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        QAction *item = form->findChild<QAction *>(QString::fromLatin1(c.item));
        ASSERT_TRUE(item);
        item->trigger();
        QWidget *dialog = c.dialog();
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowTitle(), c.title);
        EXPECT_EQ(dialog->parent(), form.get());
        dialog->hide();
        item->trigger();
        EXPECT_EQ(c.dialog(), dialog) << "opened again, the same dialog";
        dialog->hide();
    }
    TFormSkinned::TranslateHook = nullptr;
    TFormSkinned::FontsHook = nullptr;
    TFormCalendar::MadeHook = nullptr;
    LangsFixture::resetLanguageState();
}

// The options dialog's start-up rule needs no dialog: a hidden start forbids
// rendering and counts as minimized before any dialog is made.
TEST_F(MainWindowTest, AHiddenStartCountsAsMinimizedWithNoOptionsDialogMade)
{
    writeSettings("[OPTIONS TRAY]\r\nStartHidden=1\r\n");
    start(false);
    EXPECT_TRUE(settings().Minimized);
    EXPECT_FALSE(form->Graph().MayRender());
    EXPECT_EQ(FormOptions(), nullptr);
}

namespace {

// Answers every question of the object commands with Yes.
struct YesHost : IObjectCommandsHost {
    int asked = 0;
    bool AskYesNo(const QString &, const QString &, bool) override
    {
        ++asked;
        return true;
    }
};

TNote *noteIn(TScene &scene, const QString &name)
{
    TCreateArgs a;
    a.parent = scene.RootContainer();
    a.name = name;
    a.mode = TPlaceMode::ExactCell;
    a.x = 3;
    a.y = 2;
    return scene.Make<TNote>(a);
}

int objectsNamed(TScene &scene, const QString &name)
{
    int n = 0;
    for (int i = 1; i <= scene.MaxObjNum(); ++i)
        if (TSceneObject *o = scene.Object(i); o && o->GetName() == name)
            ++n;
    return n;
}

// An object whose handler of a user event throws, as a faulty handler would.
class ThrowingObject : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(e);
    }
};

} // namespace

// Delete as the window's Edit menu runs it, with the selection the pointer made.
TEST_F(MainWindowTest, DeleteThroughTheWindowsEditMenuMovesTheSelectionToTheBin)
{
    start();
    pastStartup();
    YesHost yes;
    form->ObjectCommands()->SetHost(&yes);
    TNote *n = noteIn(scene(), QStringLiteral("to delete"));
    const int num = n->objNum();
    scene().AddToSelection(n);
    QAction *del = form->findChild<QAction *>(QStringLiteral("NEditDelete"));
    ASSERT_TRUE(del);
    // The pointer rests on the field, as it does when the menu is chosen.
    QTest::mouseMove(&form->PanelCanvas(), QPoint(200, 200));
    del->trigger();
    EXPECT_EQ(yes.asked, 1);
    TSceneObject *deleted = scene().Object(num);
    ASSERT_TRUE(deleted);
    EXPECT_TRUE(deleted->InRecycleBin());
    // The pointer goes on over the field: nothing of the delete is left on it.
    QTest::mousePress(&form->PanelCanvas(), Qt::LeftButton, {}, QPoint(210, 200));
    QTest::mouseRelease(&form->PanelCanvas(), Qt::LeftButton, {}, QPoint(210, 200));
    form->ObjectCommands()->SetHost(nullptr);
}

// Closing asks to save; a save that fails keeps the window and the project.
TEST_F(MainWindowTest, AFailedSaveOnClosingKeepsTheWindow)
{
    writeSettings("[OPTIONS]\r\nAutoSaveCurrentProject=0\r\n");
    start();
    pastStartup();
    settings().SetCurrentProjectFile(dir.filePath("no such folder/Project.qvx"));
    settings().SetProjectModified(true);
    WhenModalShown([](QWidget *) { QTest::mouseClick(FormQuery()->ButtonYes(), Qt::LeftButton); });
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(settings().Modified);
}

// The session ends (SIGTERM, logout): closing asks nothing and loses nothing.
TEST_F(MainWindowTest, ShuttingDownSavesWithoutAQuestion)
{
    writeSettings("[OPTIONS]\r\nAutoSaveCurrentProject=0\r\n");
    start();
    pastStartup();
    noteIn(scene(), QStringLiteral("untitled work"));
    settings().SetProjectModified(true);
    ASSERT_TRUE(settings().ProjectFile.isEmpty());
    bool asked = false;
    WhenModalShown([&](QWidget *box) {
        asked = true;
        box->close();
    });
    form->ShutdownPending = true;
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(asked);
    const QString file = settings().ProjectFile;
    ASSERT_FALSE(file.isEmpty()) << "saved under a new name";
    EXPECT_TRUE(file.startsWith(DocumentsFolder()));
    TScene back;
    back.NewProject();
    IProjectFileHost h;
    ASSERT_TRUE(ProjectFile(back, h).LoadFromFile(file, false));
    EXPECT_EQ(objectsNamed(back, QStringLiteral("untitled work")), 1);
    QCoreApplication::processEvents();
}

// Locked in the tray: the icon stays, every tray item asks for the password
// first, and the window shows nothing of the project.
TEST_F(MainWindowTest, ALockedProgramKeepsItsTrayIconAndItsItemsAskThePassword)
{
    writeSettings("[OPTIONS TRAY]\r\nMinimizeToTray=1\r\nIdleLock=1\r\nIdleTimeThreshold=0\r\n");
    start();
    pastStartup();
    settings().SetProjectPassword(QStringLiteral("secret"));
    minimize();
    ASSERT_TRUE(settings().Locked);
    EXPECT_TRUE(hiddenInTray());
    EXPECT_FALSE(form->TrayIcon()->icon().isNull());
    EXPECT_FALSE(form->centralWidget()->isVisible());
    EXPECT_FALSE(form->menuBar()->isEnabled());

    QAction *create = form->findChild<QAction *>(QStringLiteral("NTrayCreateNote"));
    ASSERT_TRUE(create);
    const int before = scene().ObjectCount();
    passwords = {false};
    create->trigger();
    EXPECT_EQ(passwordAsks, 1);
    EXPECT_EQ(scene().ObjectCount(), before) << "a wrong password creates nothing";
    EXPECT_TRUE(settings().Locked);
    EXPECT_TRUE(form->TrayIcon()->isVisible());

    passwords = {true};
    create->trigger();
    EXPECT_EQ(passwordAsks, 2);
    EXPECT_FALSE(settings().Locked);
    EXPECT_EQ(scene().ObjectCount(), before + 1);
    EXPECT_TRUE(form->menuBar()->isEnabled());
}

// Restored from the task bar while locked: the prompt stands before an empty
// window, not before the project.
TEST_F(MainWindowTest, ALockedWindowShowsNoProjectBehindThePasswordPrompt)
{
    writeSettings("[OPTIONS TRAY]\r\nMinimizeToTray=0\r\nIdleLock=1\r\nIdleTimeThreshold=0\r\n");
    start();
    pastStartup();
    settings().SetProjectPassword(QStringLiteral("secret"));
    minimize();
    ASSERT_TRUE(settings().Locked);
    bool contentShownWhenAsked = true;
    onPasswordAsked = [&] { contentShownWhenAsked = form->centralWidget()->isVisible(); };
    passwords = {true};
    restoreFromTaskBar();
    ASSERT_EQ(passwordAsks, 1);
    EXPECT_FALSE(contentShownWhenAsked);
    EXPECT_FALSE(settings().Locked);
    EXPECT_TRUE(form->centralWidget()->isVisible()) << "unlocked, the project shows again";
}

// An exception that leaves an event handler reaches the error guard: five are
// shown and the program goes on; the sixth before the reminder tick saves the
// modified project silently and ends the program.
TEST_F(MainWindowTest, ErrorsOfEventHandlersGoThroughTheErrorGuard)
{
    start();
    pastStartup();
    const QString file = dir.filePath("Documents/Guarded.qvx");
    settings().SetCurrentProjectFile(file);
    noteIn(scene(), QStringLiteral("unsaved"));
    settings().SetProjectModified(true);
    int boxes = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ++boxes;
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(0);
    ThrowingObject faulty;
    for (int i = 0; i < 5; ++i) {
        QEvent e(QEvent::User);
        QCoreApplication::sendEvent(&faulty, &e);
    }
    EXPECT_EQ(boxes, 5);
    EXPECT_EQ(form->Errors().ErrorCount, 5);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(QFileInfo::exists(file));
    QEvent sixth(QEvent::User);
    QCoreApplication::sendEvent(&faulty, &sixth);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(file)) << "saved before the program ends";
    EXPECT_FALSE(settings().Modified);
    EXPECT_FALSE(form->isVisible()) << "the window closed for real";
}

// A project handed over by a second start before the start-up step has opened
// its own waits for it, and is then opened after it.
// A project file of its own, with one note, protected when a password is given.
bool saveProjectWithNote(const QString &file, const QString &note, const QString &password = {})
{
    TScene other;
    other.NewProject();
    noteIn(other, note);
    IProjectFileHost h;
    h.SetProjectPassword(password);
    return ProjectFile(other, h).SaveToFile(file, "1.0.0.0", false);
}

TEST_F(MainWindowTest, AProjectHandedOverDuringTheStartUpLoadWaitsForIt)
{
    start();
    const QString file = dir.filePath("Documents/Handed.qvx");
    ASSERT_TRUE(saveProjectWithNote(file, QStringLiteral("handed over")));
    form->OpenRequestedProject(file);
    EXPECT_EQ(objectsNamed(scene(), QStringLiteral("handed over")), 0) << "not before the start-up step";
    pastStartup();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(objectsNamed(scene(), QStringLiteral("handed over")), 1);
    EXPECT_EQ(settings().ProjectFile, file);
}

// The project opened at start shows on the field first; the object tree is
// filled right after, whether the window shows or starts in the tray.
class StartUpTree : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StartUpTree, TheProjectOpenedAtStartFillsTheTreeOnceItShows)
{
    const QString file = dir.filePath(QStringLiteral("Documents/AtStart.qvx"));
    ASSERT_TRUE(saveProjectWithNote(file, QStringLiteral("in the tree")));
    writeSettings("[OPTIONS]\r\nLoadLastProjectOnStartup=1\r\n[FILES]\r\nLastOpenedProject=" +
                  file.toUtf8() + "\r\n");
    start(GetParam());
    QSignalSpy finished(form.get(), &TFormMain::StartUpFinished);
    pastStartup();
    ASSERT_EQ(objectsNamed(scene(), QStringLiteral("in the tree")), 1) << "the project is open";
    for (int i = 0; i < 200 && finished.isEmpty(); ++i) {
        QCoreApplication::processEvents();
        advance(20);
    }
    ASSERT_EQ(finished.count(), 1) << "the project's first frame came";
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    TObjectTreeModel &model = TreesOf(form.get())->MainModel();
    const TSceneObject *note = nullptr;
    for (int i = 1; i <= scene().MaxObjNum(); ++i)
        if (TSceneObject *o = scene().Object(i); o && o->GetName() == QStringLiteral("in the tree"))
            note = o;
    ASSERT_NE(note, nullptr);
    // The project and its top level have their rows before anything asks for
    // one (a folder's rows come when it is opened).
    EXPECT_EQ(model.NodeCount(), 1 + int(scene().ChildrenOf(scene().RootContainer()).size()));
    EXPECT_NE(model.FindNode(*note), nullptr) << "the note has its node in the tree";
}

INSTANTIATE_TEST_SUITE_P(ShownOrInTheTray, StartUpTree, ::testing::Bool());

// Dates chosen on the timeline snap to the scale it shows, through the
// window's own record settings (no level the test puts in).
TEST_F(MainWindowTest, DatesChosenOnTheTimelineSnapToTheScaleItShows)
{
    using TimelineDays::FromLinear;
    using TimelineDays::ToLinear;
    // A week before now: a birthday set on the timeline lies in the past.
    const double day = ToLinear(DayCount::encodeDate(2026, 3, 2));
    const double minute = 1.0 / 1440;
    struct Case {
        const char *name;
        double span;
        int level;
        double at, expected; // days after the midnight of `day`
    } cases[] = {
        {"hours: to the nearer half hour", 1.2, 2, (11 * 60 + 47 + 56 / 60.0) * minute, 0.5},
        {"hours: down", 1.2, 2, (7 * 60 + 14) * minute, 7.0 / 24},
        {"days: to the nearer midnight", 10, 3, (11 * 60 + 47) * minute, 0},
        {"days: up", 10, 3, 0.6, 1},
        {"years", 1000, 5, 0.6, 1},
    };
    start();
    pastStartup();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    TTimeline &t = form->Timeline();
    ASSERT_GT(t.DaySize(), 0) << "the timeline pane has its size";
    auto inRoot = [&] {
        TCreateArgs a;
        a.parent = scene().RootContainer();
        return a;
    };
    // The timeline shows `span` days from the day before.
    auto showSpan = [&](double span) {
        t.MoveTo(day - 1);
        t.SetVisibleEnd(t.VisStartTime + span);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        showSpan(c.span);
        ASSERT_EQ(t.ScaleLevel, c.level);
        // A drop or a bar move sets the start, an end handle the end.
        auto *task = scene().Make<TEventTask>(inRoot());
        ASSERT_TRUE(task);
        task->SetStart(0, FromLinear(day + c.at));
        EXPECT_NEAR(ToLinear(task->StartDate) - day, c.expected, 1e-9);
        task->SetEnd(0, FromLinear(day + c.at + 1));
        EXPECT_NEAR(ToLinear(task->EndDate) - day, c.expected + 1, 1e-9);
        // A daily repetition moved to the pointer date takes its time of day.
        task->rule.ruleType = Repetition::rtDaily;
        task->MoveToDate(0, FromLinear(day + 2 + c.at), task->StartDate);
        EXPECT_NEAR(task->rule.rrrTime, c.expected - std::floor(c.expected), 1e-9);
        // A person's birthday set on the timeline: the day of the snapped date.
        auto *contact = scene().Make<TContact>(inRoot());
        ASSERT_TRUE(contact);
        contact->SetBirthDate(0, FromLinear(day + c.at));
        EXPECT_NEAR(ToLinear(contact->BirthDate()) - day, std::floor(c.expected), 1e-9);
        // The timeline menu's Create > Task at the pointer.
        TObjectCommands &commands = form->ObjectCommands()->Commands();
        const int x = t.DaysToPixels(false, day + c.at - t.VisStartTime);
        commands.SetPopupContext(TPopupSource::TimelineObject, nullptr, x, 60);
        auto *created = dynamic_cast<TEventTask *>(commands.CreateOnTimeline(TCreateKind::Task));
        ASSERT_TRUE(created);
        EXPECT_NEAR(ToLinear(created->StartDate) - day, c.expected, 1e-9);
        for (TSceneObject *o : {static_cast<TSceneObject *>(task), static_cast<TSceneObject *>(contact),
                                static_cast<TSceneObject *>(created)})
            o->Delete(true);
    }
}

// The row height confirmed in the Options dialog is the one the timeline is
// drawn and hit-tested with from then on, and the one the project keeps.
TEST_F(MainWindowTest, TheOptionsRowHeightIsTheTimelinesRowHeightFromThenOn)
{
    start();
    pastStartup();
    QAction *item = form->findChild<QAction *>(QStringLiteral("NOptions"));
    ASSERT_TRUE(item);
    item->trigger();
    TFormOptions *options = FormOptions();
    ASSERT_TRUE(options);
    options->ViewClick();
    auto *rowHeight = options->findChild<QLineEdit *>(QStringLiteral("edtTimelineY"));
    ASSERT_TRUE(rowHeight);
    rowHeight->setText(QStringLiteral("31"));
    auto *ok = options->findChild<QWidget *>(QStringLiteral("ButtonOk"));
    ASSERT_TRUE(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_FALSE(options->isVisible());
    EXPECT_EQ(settings().TimelineGridY, 31);
    EXPECT_EQ(form->GridYTimeLine(), 31);
    EXPECT_EQ(scene().Hooks().timeline->GridYTimeLine(), 31) << "what the pointer and the drops take";

    struct Reader : IProjectFileHost {
        int gridY = 0;
        void ApplyTimeline(int, int y, double, double) override { gridY = y; }
    } reader;
    const QString file = dir.filePath("Documents/RowHeight.qvx");
    ASSERT_TRUE(ProjectFile(scene(), *form).SaveToFile(file, "1.0.0.0", false));
    TScene other;
    ASSERT_TRUE(ProjectFile(other, reader).LoadFromFile(file, false));
    EXPECT_EQ(reader.gridY, 31);
}

// A protected project opened with a wrong password: the prompt says so and
// asks again; the right one then opens it.
TEST_F(MainWindowTest, AWrongProjectPasswordIsSaidAndAskedAgain)
{
    start();
    pastStartup();
    const QString file = dir.filePath("Documents/Protected.qvx");
    ASSERT_TRUE(saveProjectWithNote(file, QStringLiteral("behind the password"), QStringLiteral("right one")));
    settings().SetProjectPassword(QString());
    std::deque<QString> typing = {QStringLiteral("wrong one"), QStringLiteral("right one")};
    std::vector<bool> saidWrong;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        TFormPasswordRequest *prompt = FormPasswordRequest();
        if (!prompt || !prompt->isVisible() || typing.empty() || !prompt->EditPassword()->hasFocus())
            return;
        saidWrong.push_back(prompt->LabelWrongPassword()->isVisible());
        QTest::keyClicks(prompt->EditPassword(), typing.front());
        typing.pop_front();
        QTest::keyClick(prompt->EditPassword(), Qt::Key_Return);
    });
    user.start(10);
    form->OpenRequestedProject(file);
    for (int i = 0; i < 200 && objectsNamed(scene(), QStringLiteral("behind the password")) == 0; ++i) {
        QTest::qWait(10);
        advance(100);
    }
    user.stop();
    EXPECT_EQ(saidWrong, (std::vector<bool>{false, true})) << "asked twice, the second time saying the first was wrong";
    EXPECT_EQ(objectsNamed(scene(), QStringLiteral("behind the password")), 1);
    EXPECT_EQ(settings().ProjectFile, file);
    EXPECT_FALSE(FormPasswordRequest()->isVisible());
}
