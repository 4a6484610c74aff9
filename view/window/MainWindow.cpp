#include "view/window/MainWindow.h"
#include "foundation/DesktopIntegration.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramLog.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ProtectedSettings.h"
#include "foundation/ui/DropQuestions.h"
#include "foundation/ui/FormPasswordRequest.h"
#include "foundation/ui/FormCalendar.h"
#include "foundation/ui/FormQuery.h"
#include "foundation/ui/InterfaceHooks.h"
#include "foundation/ui/LanguageMenu.h"
#include "platform/FileOperations.h"
#include "scene/Events.h"
#include "scene/FilesFolder.h"
#include "scene/Scene.h"
#include "view/canvas/CanvasInput.h"
#include "view/canvas/CanvasToolbar.h"
#include "view/canvas/FilesDrop.h"
#include "view/canvas/ContextMenus.h"
#include "view/drawing/FormGraph.h"
#include "view/canvas/MainSceneView.h"
#include "view/canvas/MouseVars.h"
#include "view/commands/ObjectCommandMenus.h"
#include "view/window/PanelCanvas.h"
#include "view/canvas/SceneLayout.h"
#include "view/canvas/SceneLayoutPanes.h"
#include "view/canvas/TreeCanvasDrop.h"
#include "view/drawing/ViewPainters.h"
#include "view/window/DialogsWiring.h"
#include "view/dialogs/InfoWindows.h"
#include "platform/TaskbarButton.h"
#include "platform/WakeUpCount.h"
#include "view/timeline/TimelineHost.h"
#include "view/timeline/TimelineView.h"
#include "view/window/ToolsPanel.h"
#include "view/window/TrayPointer.h"
#include "view/window/WindowSettings.h"
#include "view/commands/UpdateCheck.h"
#include "view/commands/ContactCommands.h"
#include "view/commands/HelpLinks.h"
#include "view/commands/LinkOpener.h"
#include "view/dialogs/SearchingProgress.h"
#include "view/drawing/LinkIconRebuild.h"
#include "view/tree/ObjectTrees.h"
#include "view/timeline/Timeline.h"
#include "view/timeline/TimelineLink.h"
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <QPaintEvent>
#include <ctime>
#include <malloc.h>
#include <fstream>
#include <cmath>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

TFormMain *g_formMain = nullptr;

// The scene timer's work comes every 5 and 60 seconds; an idle program wakes
// no more often than that. Refreshes a change defers run at its next tick.
constexpr int kSceneTimerMs = 500;
constexpr int kPromptsTimerMs = 5000;
constexpr int kAutosaveTimerMs = 120000;
constexpr int kAfterStartupMs = 500;
constexpr int kRenderOnRestoreMs = 300;
constexpr int kPopupInTrayMs = 700;

void log(const QString &line) { ProgramLog().Add(line); }

// Milliseconds since this process started (the kernel's start time of the
// process against the same boot clock); -1 when the system cannot tell.
qint64 msSinceProcessStart()
{
    std::ifstream in("/proc/self/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return -1;
    // The fields after the command's closing bracket: state is field 3, the
    // start time (clock ticks after boot) field 22.
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field;)
        ++i;
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks))
        return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return qint64((double(now.tv_sec) + now.tv_nsec / 1e9 - double(startTicks) / ticks) * 1000);
}

// Processor time of this process so far (all threads), in milliseconds: on
// a busy machine it tells more about the start-up's own cost than the clock.
qint64 processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

IClock &realClock()
{
    static IClock clock;
    return clock;
}

} // namespace

TFormMain *FormMain() { return g_formMain; }

TFormMain::TFormMain(const QStringList &arguments, TFormMainOptions options, QWidget *parent)
    : QMainWindow(parent)
    , m_arguments(arguments)
    , m_options(std::move(options))
    , m_clock(m_options.clock ? m_options.clock : &realClock())
    , m_timers(m_options.timerClock)
{
    g_formMain = this;
    setObjectName(QStringLiteral("FormMain"));
    setMinimumSize(770, 440);
    log(QStringLiteral("Program start."));
    log(QStringLiteral("Init: Program settings."));
    // The hooks are in place before the settings are read, so reading them
    // once applies the window's values too.
    ConnectSettingsHooks(m_options.settings.hooks);
    m_settings = std::make_unique<TProgramSettings>(m_options.settings);
    // The fonts and the menu animation of the whole program: the windows made
    // so far at once, every later one (and every menu) when it is first shown.
    ApplyInterfaceSettings(*m_settings, nullptr);
    m_sceneSettings = std::make_unique<TSceneSettingsBridge>(*m_settings);
    m_projectState = std::make_unique<TProjectStateBridge>(*m_settings);
    m_recordSettings = std::make_unique<TRecordSettingsBridge>(*m_settings);
    m_disk = createDesktopFileOperations();
    RecordHooks().settings = m_recordSettings.get();
    RecordHooks().files = m_disk.get();
    // A link's program runs only on the user's Yes in the question box (or
    // the answer of the host that tests and the harness put in its place).
    m_recordQuestion = std::make_unique<TRecordQuestionBridge>();
    m_recordQuestion->ask = [this](const QString &text) {
        if (m_objectCommands)
            return m_objectCommands->Host().AskYesNo(text, QStringLiteral("Confirmation"), true);
        return FormQuery()->QuestionYesNo(text, QStringLiteral("Confirmation"), TFormQuery::GlyphWarning) ==
               TFormQuery::AnswerYes;
    };
    RecordHooks().question = m_recordQuestion.get();
    setWindowTitle(m_settings->ProjectTitle);

    log(QStringLiteral("Init: MouseVars."));
    log(QStringLiteral("Init: Panel Canvas."));
    auto *panelMain = new QWidget(this);
    panelMain->setObjectName(QStringLiteral("PanelMain"));
    auto *box = new QVBoxLayout(panelMain);
    box->setContentsMargins(8, 2, 8, 7);
    m_panelCanvas = new TPanelCanvas(panelMain);
    box->addWidget(m_panelCanvas);
    setCentralWidget(panelMain);

    m_layout = std::make_unique<TSceneLayout>(*m_settings);
    m_panes = std::make_unique<TSceneLayoutPanes>(*m_layout);
    TFormGraphOptions graphOptions;
    graphOptions.settings = m_settings.get();
    graphOptions.splashProgress = [](int percent) {
        if (TFormSplash *splash = FormSplash())
            splash->SetProgress(percent);
    };
    m_graph = std::make_unique<TFormGraph>(*m_panelCanvas, graphOptions);
    m_graph->SetLayout(m_panes.get());
    // A renderer that cannot start shows its error box and the panel's text;
    // the program still runs.
    m_graph->Start();
    m_layout->OnRenderRequest = [this] { m_graph->RequestRepaint(); };
    // A diagnostic switch: the frame rate while something moves, measured
    // in the running program rather than in a benchmark.
    if (m_settings->LogFrameRate)
        connect(&m_graph->Timer(), &TRenderTimer::FramesCounted, this, [](int frames, int ms) {
            log(QStringLiteral("Frames drawn: %1 in %2 ms.").arg(frames).arg(ms));
        });
    // Another: what wakes the program while it should rest.
    if (m_settings->LogWakeUps)
        new TWakeUpCount(
            [](int timerEvents, int repaints, int ms) {
                log(QStringLiteral("Wake-ups: %1 timer events, %2 repaints in %3 ms.")
                        .arg(timerEvents).arg(repaints).arg(ms));
            },
            2000, this);
    m_panelCanvas->onResize = [this](QSize size) {
        m_layout->SetDisplaySize(size);
        m_graph->Resize(size);
        m_graph->RequestRepaint();
    };
    // The first frame is drawn when the panel first shows, at its final
    // size, and painted in that same paint.
    m_panelCanvas->onFirstPaint = [this] {
        if (!m_graph->MayRender())
            return;
        m_graph->TimerRender(m_graph->Timer().FrameRate());
        if (!m_panelCanvas->LastFrame().isNull())
            NoteFramePainted();
    };

    log(QStringLiteral("Init: Buttons."));
    CreateMenus();
    // The tools panel with the object tree and the lists, left of the render panel.
    InstallToolsArea(*this, *m_settings, m_languageMenu, [this] { m_graph->RequestRepaint(); });
    WindowSettings::Apply(*this, ToolsAreaOf(this), *m_settings);
    // Keys go to the work field first (select all, delete, zoom), not to the
    // tree's search box.
    m_panelCanvas->setFocus(Qt::OtherFocusReason);
    log(QStringLiteral("Init: Drag."));
    log(QStringLiteral("Init: Timeline."));
    m_timelineHost = std::make_unique<TTimelineHostBridge>(*m_settings, *m_layout);
    m_timelineHost->repaint = [this] { m_graph->RequestRepaint(); };
    m_timeline = std::make_unique<TTimeline>(*m_clock, *m_timelineHost);
    m_recordSettings->SetTimeline(m_timeline.get());
    // The period of the current moment is the one the scale rows highlight.
    m_timeline->FollowClock();
    m_timelineLink = std::make_unique<TTimelineLink>(*m_timeline);
    m_painters = std::make_unique<TViewPainters>(*m_graph, *m_layout, *m_timeline, *m_clock);
    m_timelineLink->gridX = [this] { return GridXTimeLine(); };
    m_timelineLink->gridY = [this] { return GridYTimeLine(); };
    m_sceneView = std::make_unique<TMainSceneView>(*m_layout);
    m_sceneView->mousePos = [this] {
        return m_canvasInput ? QPointF(m_canvasInput->MouseX, m_canvasInput->MouseY) : QPointF();
    };
    log(QStringLiteral("Init: Trees."));
    RepaintTreeIcons();
    CreateTray();
    UpdateTrayIcon(1);
    InstallMainDialogs(*this);
    m_panelCanvas->installEventFilter(this);

    TimerAfterStartup = m_timers.Add(kAfterStartupMs, true, [this] { OnAfterStartup(); });
    SceneTimer = m_timers.Add(kSceneTimerMs, false, [this] { OnSceneTimer(); });
    TimerProcessPrompts = m_timers.Add(kPromptsTimerMs, false, [this] { OnProcessPrompts(); });
    TimerAutosave = m_timers.Add(kAutosaveTimerMs, false, [this] { OnAutosave(); });
    TimerStartRenderOnRestore =
        m_timers.Add(kRenderOnRestoreMs, true, [this] { m_graph->SetMayRender(true); });
    TimerPopupInTray = m_timers.Add(kPopupInTrayMs, true, [this] { TimerPopupInTrayTimer(); });

    m_errors.showError = [](const QString &message) {
        QMessageBox::critical(nullptr, QStringLiteral("Quorvane"), message);
    };
    m_errors.terminate = [this] {
        // A modified project is saved silently before the program gives up;
        // closing then asks nothing.
        if ((m_settings->Modified || m_settings->ViewModified) && m_commands)
            m_commands->SaveForShutdown();
        m_closingForReal = true;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    };
    TGuardedApplication::Active = &m_errors;
}

TFormMain::~TFormMain()
{
    // Each step is logged; a failure skips the rest, the process still ends.
    try {
        log(QStringLiteral("Finality."));
        log(QStringLiteral("Finality: Registry."));
        log(QStringLiteral("Finality: DragAccept."));
        m_panelCanvas->setAcceptDrops(false);
        m_panelCanvas->onFilesDropped = nullptr;
        log(QStringLiteral("Finality: Scene close."));
        if (m_scene)
            FilesFolder::CleanForScene(*m_scene, m_settings->ProjectFile);
        log(QStringLiteral("Finality: Settings."));
        SetKeyringNoticeHook({});
        m_timers.Stop(TimerAfterStartup);
        if (TGuardedApplication::Active == &m_errors)
            TGuardedApplication::Active = nullptr;
        m_startUpLoad.reset();
        m_timeline->Events().SetScene(nullptr);
        m_timeline->Events().SetPopups(nullptr);
        m_canvasInput.reset();
        m_painters.reset();
        m_graph.reset();
        m_commands.reset();
        if (TTrees *trees = TreesOf(this))
            trees->SetScene(nullptr);
        m_scene.reset();
        // The record hooks pointed into this window's objects.
        RecordHooks() = RecordsHooks();
        m_settings.reset(); // writes Settings.ini and the autorun entry
        log(QStringLiteral("Finality: Done."));
    } catch (const std::exception &e) {
        log(QString::fromUtf8(e.what()));
    }
    g_formMain = nullptr;
}

void TFormMain::ConnectSettingsHooks(TProgramSettingsHooks &h)
{
    h.titleChanged = [this](const QString &title) { setWindowTitle(title); };
    h.lockChanged = [this](bool locked) {
        ShowProjectContent(!locked);
        UpdateTrayIcon(1);
    };
    // The window's own values are put on it once its tools panel exists.
    h.captureWindowState = [this](TProgramSettings &s) {
        if (m_layout) {
            s.SceneLayout = m_layout->Mode;
            s.SplitterMainPos = m_layout->SplitterPos;
        }
        WindowSettings::Capture(*this, ToolsAreaOf(this), s);
    };
}

void TFormMain::CreateMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBarMain"));
    auto item = [this](QMenu *menu, const char *name, const QString &caption, auto slot) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    QMenu *project = bar->addMenu(tr("Project"));
    project->setObjectName(QStringLiteral("NProjectMenu"));
    project->menuAction()->setObjectName(project->objectName());
    item(project, "NNewProject", tr("New"), [this] { m_commands->NewProject(); });
    item(project, "NOpenProject", tr("Open..."), [this] { m_commands->OpenProject(); });
    item(project, "NSaveProject", tr("Save"), [this] { m_commands->SaveProject(); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    item(project, "NSaveProjectAs", tr("Save As..."), [this] { m_commands->SaveProjectAs(); });
    project->addSeparator();
    item(project, "NExit", tr("Exit"), [this] { NExitClick(); });

    QMenu *view = bar->addMenu(tr("View"));
    view->setObjectName(QStringLiteral("NViewMenu"));
    view->menuAction()->setObjectName(view->objectName());
    QMenu *layout = view->addMenu(tr("Timeline Layout"));
    layout->setObjectName(QStringLiteral("NTimelineLayout"));
    layout->menuAction()->setObjectName(layout->objectName());
    auto *modes = new QActionGroup(this);
    const std::pair<const char *, std::pair<QString, int>> layoutItems[] = {
        {"NTimelineFull", {tr("Full Screen"), 1}},
        {"NTimelineBottom", {tr("Bottom"), 3}},
        {"NTimelineRight", {tr("Right"), 2}},
        {"NNoTimeline", {tr("Hide"), 0}},
    };
    for (const auto &[name, v] : layoutItems) {
        const int mode = v.second;
        QAction *a = item(layout, name, v.first, [this, mode] {
            m_layout->SetMode(uint8_t(mode));
            m_graph->RequestRepaint();
        });
        a->setCheckable(true);
        a->setChecked(m_settings->SceneLayout == mode);
        modes->addAction(a);
    }
    auto toggle = [&](const char *name, const QString &caption, bool TSettingValues::*field) {
        QAction *a = item(view, name, caption, [this, field](bool on) {
            m_settings.get()->*field = on;
            m_graph->RequestRepaint();
        });
        a->setCheckable(true);
        a->setChecked(m_settings.get()->*field);
    };
    view->addSeparator();
    toggle("NShowBackground", tr("Show Background"), &TSettingValues::ShowBackground);
    toggle("NShowShadows", tr("Show Shadows"), &TSettingValues::ShowBorderShadow);
    toggle("NShowOverlay", tr("Show Overlay"), &TSettingValues::ShowOverlay);
    toggle("NShowGrid", tr("Show Grid"), &TSettingValues::ShowGrid);

    QMenu *options = bar->addMenu(tr("Options"));
    options->setObjectName(QStringLiteral("NOptionsMenu"));
    options->menuAction()->setObjectName(options->objectName());
    options->addAction(tr("General..."))->setObjectName(QStringLiteral("NOptions"));
    m_languageItem = options->addMenu(tr("Language"));
    m_languageItem->setObjectName(QStringLiteral("NLanguage"));
    m_languageItem->menuAction()->setObjectName(m_languageItem->objectName());
    m_languageMenu = new TLanguageMenu(m_languageItem, this);
    options->addSeparator();
    options->addAction(tr("Program Lock..."))->setObjectName(QStringLiteral("NPasswordProgramLock"));
    options->addAction(tr("Project Password..."))->setObjectName(QStringLiteral("NPasswordProject"));

    QMenu *help = bar->addMenu(tr("Help"));
    help->setObjectName(QStringLiteral("NHelpMenu"));
    help->menuAction()->setObjectName(help->objectName());
    help->addAction(tr("About..."))->setObjectName(QStringLiteral("NAbout"));

    // Rendering pauses while a menu is open.
    for (QMenu *m : {project, view, options, help}) {
        connect(m, &QMenu::aboutToShow, this, [this] { m_graph->SetMayRender(false); });
        connect(m, &QMenu::aboutToHide, this, [this] { m_graph->SetMayRender(true); });
    }
}

void TFormMain::CreateTray()
{
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("PopupMenuTray"));
    QAction *today = m_trayMenu->addAction(tr("Today Tasks"));
    today->setObjectName(QStringLiteral("NTrayTodayTasks"));
    QAction *calendar = m_trayMenu->addAction(tr("Calendar"));
    calendar->setObjectName(QStringLiteral("NCalendar"));
    // While the program is locked they show nothing before the password.
    connect(today, &QAction::triggered, this, [this] {
        if (TrayItemAllowed())
            NTrayTodayTasksClick();
    });
    connect(calendar, &QAction::triggered, this, [this] {
        if (TrayItemAllowed())
            NCalendarClick();
    });
    m_lockAction = m_trayMenu->addAction(Texts().LNG_Lock);
    m_lockAction->setObjectName(QStringLiteral("NLockProgram"));
    QAction *restore = m_trayMenu->addAction(tr("Restore"));
    restore->setObjectName(QStringLiteral("NRestoreApplication"));
    QAction *exit = m_trayMenu->addAction(tr("Exit"));
    exit->setObjectName(QStringLiteral("NTrayExit"));
    connect(restore, &QAction::triggered, this, [this] { RestoreApplicationFromTray(); });
    // Every item asks for the password first while the program is locked.
    connect(exit, &QAction::triggered, this, [this] {
        if (m_settings->Locked && !CheckPassword())
            return;
        NExitClick();
    });
    connect(m_lockAction, &QAction::triggered, this, [this] {
        if (m_settings->Locked) {
            if (CheckPassword()) {
                m_settings->IdleSeconds = 0;
                m_settings->SetProgramLocked(false);
            }
        } else if (!m_settings->ProjectPassword.isEmpty()) {
            m_settings->SetProgramLocked(true);
            MinimizeApplication();
        }
    });
    connect(m_trayMenu, &QMenu::aboutToShow, this, [this] {
        if (TFormCalendar *c = ExistingFormCalendar(); c && c->isVisible())
            c->hide();
        const bool hasPassword = !m_settings->ProjectPassword.isEmpty();
        m_lockAction->setVisible(hasPassword);
        m_lockAction->setText(m_settings->Locked ? Texts().LNG_Unlock : Texts().LNG_Lock);
    });

    m_tray = new QSystemTrayIcon(this);
    m_tray->setObjectName(QStringLiteral("TrayIcon"));
    m_tray->setContextMenu(m_trayMenu);
    m_tray->setToolTip(QStringLiteral("Quorvane"));
    connect(m_tray, &QSystemTrayIcon::activated, this, &TFormMain::TrayIconActivated);

    m_trayPointer = new TTrayPointer(this);
    m_trayPointer->drawState = [this](int state) { UpdateTrayIcon(state); };
    m_trayPointer->startPopupTimer = [this] { m_timers.Start(TimerPopupInTray); };
    m_trayPointer->stopPopupTimer = [this] { m_timers.Stop(TimerPopupInTray); };
    m_trayPointer->checkColourDepth = [this] {
        if (Desktop::ScreenColorDepth() != m_settings->ColorDepth)
            m_settings->LoadIconSets();
    };
}

void TFormMain::TimerPopupInTrayTimer()
{
    m_timers.Stop(TimerPopupInTray);
    if (!m_settings || !m_trayMenu || m_trayMenu->isVisible())
        return;
    switch (m_settings->PopupInSystray) {
    case 1:
        FormCalendar()->CalendarPopupInMousePos(m_clock->Now());
        break;
    case 2:
        // The day's tasks are the project's: a locked program shows them
        // only after the password, and a resting pointer asks for none.
        if (m_upper.today && !m_settings->Locked)
            m_upper.today->Popup(true);
        break;
    default:
        break;
    }
}

void TFormMain::NTrayTodayTasksClick()
{
    if (m_upper.today)
        m_upper.today->Popup(true);
}

void TFormMain::OpenLink(TLinkObject &link)
{
    if (m_linkOpener)
        m_linkOpener->Open(link);
    m_graph->RequestRepaint();
}

void TFormMain::NCalendarClick() { FormCalendar()->CalendarPopupInMousePos(m_clock->Now()); }

void TFormMain::TrayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    const bool hidden = isMinimized() || !isVisible() || m_settings->Minimized;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        if (hidden)
            RestoreApplicationFromTray();
        else
            MinimizeApplication();
        break;
    case QSystemTrayIcon::DoubleClick:
        // The first click of a double click already hid a shown window.
        if (hidden)
            RestoreApplicationFromTray();
        break;
    default:
        break;
    }
}

bool TFormMain::TrayAvailable() const
{
    if (m_options.trayAvailable)
        return m_options.trayAvailable();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TFormMain::TrayItemAllowed()
{
    if (!m_settings->Locked)
        return true;
    if (!CheckPassword())
        return false;
    m_settings->IdleSeconds = 0;
    m_settings->SetProgramLocked(false);
    return true;
}

void TFormMain::ShowProjectContent(bool shown)
{
    // The central widget holds the tools panel and the render panel; hidden,
    // they take no keys either.
    if (QWidget *central = centralWidget())
        central->setVisible(shown);
    menuBar()->setEnabled(shown);
}

bool TFormMain::CheckPassword()
{
    const QString expected = m_settings->ProjectPassword;
    if (m_options.checkPassword)
        return m_options.checkPassword(expected);
    return FormPasswordRequest()->GetPassword(expected);
}

void TFormMain::UpdateTrayIcon(int state)
{
    if (!m_settings || !m_tray)
        return;
    const std::optional<QImage> image =
        m_trayImage.Update(state, m_settings->Locked, QDate::currentDate(), *m_settings,
                           m_settings->TrayIcons, Texts().DaysOfWeek);
    if (image)
        m_tray->setIcon(QIcon(QPixmap::fromImage(*image)));
}

void TFormMain::RepaintTreeIcons()
{
    m_sceneView->RepaintTreeIcons(DataFolder() + QStringLiteral("Icons/"), m_settings->ColorLists);
    if (m_scene)
        LinkIcons::Rebuild(*m_scene, *m_graph);
    TTrees *trees = TreesOf(this);
    if (!trees)
        return;
    trees->iconFor = [view = m_sceneView.get(), graph = m_graph.get()](int index) -> QVariant {
        const QImage &img = LinkIcons::TreeIconImage(view->TreeIcons(), graph->IconSets, index);
        return img.isNull() ? QVariant() : QVariant(QPixmap::fromImage(img));
    };
    trees->RepaintAll();
    if (TToolsArea *area = ToolsAreaOf(this))
        area->Panel()->SetModeIcons([view = m_sceneView.get()](const QString &name) {
            const TTreeIcons &icons = view->TreeIcons();
            const int i = icons.Index(name);
            // Index 0 is also "not found": only the default's own name takes it.
            if (i == 0 && icons.Names().value(0) != name)
                return QIcon();
            return QIcon(QPixmap::fromImage(icons.Image(i)));
        });
}

void TFormMain::CreateScene()
{
    log(QStringLiteral("Creating scene."));
    SceneHooks hooks;
    hooks.settings = m_sceneSettings.get();
    hooks.project = m_projectState.get();
    if (TTrees *trees = TreesOf(this))
        hooks.tree = trees;
    hooks.timeline = m_timelineLink.get();
    hooks.clock = m_clock;
    if (m_upper.editors)
        hooks.editors = m_upper.editors;
    if (m_upper.server)
        hooks.server = m_upper.server;
    if (m_upper.desktopNotes)
        hooks.desktopNotes = m_upper.desktopNotes;
    m_scene = std::make_unique<TScene>(hooks);
    if (TTrees *trees = TreesOf(this)) {
        trees->SetScene(m_scene.get());
        // Today's list: the day's occurrences, refilled by the scene's deferred refresh.
        trees->collectDay = [link = m_timelineLink.get()](double day, int *count) {
            return link->CollectDayObjects(day, count);
        };
        m_timelineLink->fillDay = [trees] { trees->FillDay(trees->EventsModel(), 0); };
    }
    // The renderer answers the scene's icon look-ups, repaint requests and notices.
    m_graph->AttachScene(m_scene.get(), m_sceneView.get());
    m_painters->AttachScene(m_scene.get());
    m_timeline->Events().SetScene(m_scene.get());
    m_reminders = std::make_unique<TReminderPopupsBridge>(*m_scene);
    m_timeline->Events().SetPopups(m_reminders.get());
    m_commands = std::make_unique<TProjectCommands>(*m_scene, *m_settings, *this, *this);
    m_objectCommands = InstallObjectCommandMenus(*this, menuBar(), m_trayMenu, *m_scene, *m_settings, *m_graph);
    m_objectCommands->TrayGate = [this] { return TrayItemAllowed(); };
    m_startUpLoad = std::make_unique<TProjectCommands::TRunning>(*m_commands);
    InstallUpdateCheck(*this, *m_scene, *m_settings);
    InstallHelpLinks(menuBar(), *m_settings);
    m_contactCommands = InstallContactCommands(menuBar(), *m_scene, *m_objectCommands,
                                               [this] { return m_settings->ProjectFile; });
    m_timelineView = std::make_unique<TTimelineViewOf>(*m_timeline);
    m_objectCommands->Commands().SetTimelineView(m_timelineView.get());
    m_canvasInput = std::make_unique<TCanvasInput>(*m_scene, *m_layout, m_painters->Mouse(), *m_timeline,
                                                   m_timeline->Events(), m_objectCommands->Commands(),
                                                   [this] { m_graph->RequestRepaint(); });
    m_canvasInput->Notice = m_canvasInput->NoticeToDismiss = &m_graph->Notice();
    m_canvasInput->Settings = m_settings.get();
    m_canvasInput->AskYesNo = [this](const QString &text, const QString &caption) {
        return m_objectCommands->Host().AskYesNo(text, caption, true);
    };
    m_canvasInput->AskDropChoice = [](const QList<int> &rows) {
        int choice = 0;
        return AskCreateFromDrop(rows, choice) == mrOk ? choice : -1;
    };
    m_linkOpener = std::make_unique<TLinkOpener>(*m_scene);
    m_linkOpener->askYesNo = [this](const QString &text) {
        return m_objectCommands->Host().AskYesNo(text, QString(), false);
    };
    m_linkOpener->notice = [this](TNoticeKind kind, const QString &text) {
        m_graph->ShowGraphMessageBox(int(kind), text, 4, true, true);
    };
    m_linkOpener->progress = [this]() -> ISearchProgress * {
        if (!m_searchProgress)
            m_searchProgress = new TFormSearchingProgress(this);
        return m_searchProgress;
    };
    m_canvasInput->OpenLink = [this](TLinkObject &link) { OpenLink(link); };
    m_panelCanvas->ForwardInput(*m_canvasInput);
    m_contextMenus = std::make_unique<TCanvasContextMenus>(*m_panelCanvas, *m_scene, *m_objectCommands, m_painters->Mouse(),
                                                           *m_layout, *m_timeline, *m_graph, *m_canvasInput);
    m_contextMenus->ExportSelectedContacts = [this] { m_contactCommands->ExportSelectedContacts(); };
    m_contextMenus->ShowProjectProperties = m_upper.serverProjectProperties;
    if (m_upper.sounds)
        m_contextMenus->ChooseReminderSound = [this](TEventObject &e) { m_upper.sounds->ShowForm(e); };
    if (TTrees *trees = TreesOf(this)) {
        trees->onContextMenu = [this, trees](const TTreeMenuContext &c) {
            // Delete of this menu acts on the list it was opened on.
            m_contextMenus->TreeDelete = [trees, c] { trees->DeleteFromMenu(c); };
            m_contextMenus->TreeRightClick(c.source == TTreeMenuContext::EventsList,
                                           c.onNode ? m_scene->Resolve(c.object) : nullptr);
        };
        trees->confirmDelete = [this] {
            return m_objectCommands->Host().AskYesNo(Texts().LNG_Action_DeleteSelectedObjects, QString(), true);
        };
    }
    // The band and the pan marker follow the pointer handlers' state.
    m_canvasInput->AfterInput = [this] {
        const TCanvasInput &in = *m_canvasInput;
        TOverlayState &st = m_painters->Overlays().State();
        st.SetPointer(in.MouseX, in.MouseY);
        if (in.RubberBand && !st.RubberBand())
            st.StartBand(in.RubberStartX, in.RubberStartY);
        else if (!in.RubberBand && st.RubberBand())
            st.EndBand();
        st.SetFieldPanning(in.FieldPanning);
        st.SetTimelinePanning(in.TimelinePanning);
    };
    m_layout->OnRecalculated = [this] {
        if (!m_scene)
            return;
        // A new pane size only keeps the zoom within its limits: not a change
        // of the project's view that closing should ask to save.
        const bool viewModified = m_settings->ViewModified;
        m_scene->SetTargetScale(m_scene->TargetScale);
        m_settings->ViewModified = viewModified;
    };
    new TTreeCanvasDrop(*m_scene, *m_layout, *m_canvasInput, *m_panelCanvas);
    auto filesDrop = std::make_shared<TFilesDrop>(*m_layout, m_objectCommands->Commands(),
                                                  [this](const QString &path) { return m_commands->OpenDroppedProject(path); });
    m_panelCanvas->onFilesDropped = [filesDrop](const QStringList &paths, QPoint at) { filesDrop->Drop(paths, at); };
    m_toolbar = InstallCanvasToolbar(*this, *m_scene, *m_layout, *m_timeline, m_objectCommands->Commands(), *m_canvasInput,
                         m_painters->Chrome(), [this] { m_graph->RequestRepaint(); });
    // A stored password the keyring could not take is forgotten: the user is
    // told on the notice box (also of what happened before the window was up).
    SetKeyringNoticeHook([this](const QString &text) {
        if (m_graph)
            m_graph->ShowGraphMessageBox(int(TNoticeKind::Warning), text, 8, true, true);
    });
    m_folderNames = SystemFolderNames(*m_scene);
    if (m_languageMenu)
        connect(m_languageMenu, &TLanguageMenu::languageChanged, this, [this] { OnLanguageChanged(); });
    log(QStringLiteral("Creating scene: Done."));
}

void TFormMain::StartTimers()
{
    for (TMainTimers::Id id : {TimerAfterStartup, SceneTimer, TimerProcessPrompts, TimerAutosave})
        m_timers.Start(id);
}

bool TFormMain::StartedHidden() const
{
    return m_settings->StartHidden && m_arguments.isEmpty();
}

void TFormMain::OnAfterStartup()
{
    log(QStringLiteral("AfterStartupTimer."));
    m_timers.Stop(TimerAfterStartup);
    log(QStringLiteral("Tools Panel Resize."));
    m_timeline->SetDaySize(m_timeline->DaySize());
    bool loaded = false;
    if (!m_arguments.isEmpty()) {
        log(QStringLiteral("Try to load project from command line."));
        loaded = m_commands->LoadProject(m_arguments.join(QLatin1Char(' ')));
        log(loaded ? QStringLiteral("Try to load project from command line: Done.")
                   : QStringLiteral("Try to load project from command line: Can't load."));
    } else if (m_settings->AutoLogin && m_upper.autoLogin) {
        // The server project comes with the login: nothing local is opened.
        log(QStringLiteral("Try to autologin."));
        m_upper.autoLogin();
        log(QStringLiteral("Try to autologin: Done."));
        loaded = true;
    } else if (m_settings->LoadLastProjectOnStartup && !m_settings->LastOpenedProject.isEmpty()) {
        log(QStringLiteral("Try to load last opened project."));
        loaded = m_commands->LoadProject(m_settings->LastOpenedProject);
        log(loaded ? QStringLiteral("Try to load last opened project: Done.")
                   : QStringLiteral("Try to load last opened project: Can't load."));
    }
    if (!loaded) {
        log(QStringLiteral("Create new project."));
        m_commands->ClearProject();
        m_scene->CreateDefaultFolders();
        // A new project holds nothing of the user's yet: closing asks nothing.
        m_settings->SetProjectModified(false);
        log(QStringLiteral("Create new project: Done."));
    }
    // A start hidden in the tray or minimized shows the day's list (when the
    // day has anything) in place of the window.
    if (loaded && m_upper.today && (!isVisible() || WindowMinimized))
        m_upper.today->Popup(false);
    // Projects handed over meanwhile are taken now, after this one.
    m_startUpLoad.reset();
    m_projectFrameDue = true;
    m_projectFrameAfter = m_panelCanvas->FramesPresented();
    m_graph->RequestRepaint();
    if (!isVisible() || WindowMinimized)
        FinishStartUp();
}

void TFormMain::FinishStartUp()
{
    if (m_startUpFinished)
        return;
    m_startUpFinished = true;
    if (m_treeRefillDue)
        QMetaObject::invokeMethod(this, [this] {
            if (m_treeRefillDue)
                RefillTree();
        }, Qt::QueuedConnection);
    emit StartUpFinished();
}

void TFormMain::RefillTree()
{
    m_treeRefillDue = false;
    if (TTrees *trees = TreesOf(this))
        trees->Refill();
}

void TFormMain::OnSceneTimer()
{
    SceneTimerElapsed += m_timers.Interval(SceneTimer);
    m_timeline->FollowClock();
    if (SceneTimerElapsed % 5000 == 0) {
        m_graph->RequestRepaint();
        UpdateTrayIcon(0);
        if (SceneTimerElapsed % 60000 == 0 && !WindowMinimized && m_scene)
            m_scene->MarkEventsChanged(true);
    }
    // Only a pending mark costs a refresh: a rebuild walks every object.
    if (m_scene && !m_scene->Updating && m_scene->EventsRefreshPending)
        m_scene->FlushRefresh();
}

void TFormMain::OnProcessPrompts()
{
    // Due reminders open their pop-ups; the scan also carries overdue tasks on.
    if (m_timeline && m_scene)
        m_timeline->Events().CheckReminders();
    m_errors.Tick();
}

void TFormMain::OnAutosave()
{
    if (m_settings->AutoSaveCurrentProject && m_settings->Modified &&
        !m_settings->ProjectFile.isEmpty())
        m_commands->SaveCurrentProject(false, false);
    // The first automatic update check comes with the first of these ticks.
    if (auto *update = findChild<TUpdateForm *>())
        update->AutomaticCheck();
}

void TFormMain::OnLanguageChanged()
{
    // The scale texts of the timeline are taken when its window is set.
    m_timeline->SetDaySize(m_timeline->DaySize());
    RenameSystemFolders(*m_scene, m_folderNames);
    m_folderNames = SystemFolderNames(*m_scene);
    if (TTrees *trees = TreesOf(this))
        trees->LanguageChanged();
    UpdateTrayIcon(0);
    m_graph->RequestRepaint();
}

bool TFormMain::MinimizesToTray() const
{
    const bool wanted = m_settings->MinimizeToTray ||
                        (m_settings->CloseToTray && m_settings->MinimizedByClose);
    // Without a tray on this desktop the window never hides into it.
    return wanted && TrayAvailable();
}

void TFormMain::MinimizeApplication()
{
    // Into the tray the window is hidden at once rather than minimized first,
    // so the window manager's own state changes cannot race the hiding.
    if (MinimizesToTray()) {
        NoteStatesToRestore(windowState());
        OnMinimize();
        hide();
    } else {
        NoteStatesToRestore(windowState());
        showMinimized();
    }
}

void TFormMain::OnMinimize()
{
    m_graph->SetMayRender(false);
    WindowMinimized = true;
    if (MinimizesToTray()) {
        m_tray->show();
        UpdateTrayIcon(1);
    }
    if (m_settings->IdleTimeThreshold == 0 && m_settings->IdleLock &&
        !m_settings->ProjectPassword.isEmpty())
        m_settings->SetProgramLocked(true);
    m_settings->MinimizedByClose = false;
}

void TFormMain::OnRestore()
{
    m_settings->Minimized = false;
    WindowMinimized = false;
    m_graph->SetMayRender(true);
    // Restored from the task bar while locked: only the password lets it back.
    if (m_settings->Locked) {
        if (!CheckPassword()) {
            // Minimized again once this state change is through, so the window
            // system's own answer to the restore cannot undo it.
            QTimer::singleShot(0, this, &TFormMain::MinimizeApplication);
            return;
        }
        m_settings->SetProgramLocked(false);
    }
    // The date-dependent lists skipped their refresh while minimized.
    if (m_scene)
        m_scene->MarkEventsChanged(true);
    m_timers.Start(TimerStartRenderOnRestore);
}

void TFormMain::NoteStatesToRestore(Qt::WindowStates shown)
{
    if (shown & Qt::WindowMinimized)
        return; // already gone: what was noted then stands
    m_statesToRestore = shown;
    m_statesNoted = true;
}

void TFormMain::RestoreApplicationFromTray()
{
    if (m_settings->Locked) {
        if (!CheckPassword())
            return;
        m_settings->SetProgramLocked(false);
    }
    SetTaskbarButtonVisible(windowHandle(), m_settings->ShowTaskBarIcon);
    // Back as it went: a maximized window stays maximized. A window hidden
    // from the start takes the state its settings gave it.
    const Qt::WindowStates kept = Qt::WindowMaximized | Qt::WindowFullScreen;
    const bool away = !isVisible() || isMinimized();
    const Qt::WindowStates back = (away && m_statesNoted ? m_statesToRestore : windowState()) & kept;
    setWindowState((windowState() & ~(Qt::WindowMinimized | kept)) | back);
    show();
    raise();
    activateWindow();
    m_settings->Minimized = false;
    if (m_settings->ShowTaskBarIcon && !m_settings->AlwaysShowTrayIcon)
        m_tray->hide();
    // Showing a minimized window has restored it already.
    if (WindowMinimized)
        OnRestore();
}

void TFormMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized() && !WindowMinimized) {
            // Minimized from the title bar or the task bar.
            NoteStatesToRestore(static_cast<QWindowStateChangeEvent *>(event)->oldState());
            const bool toTray = MinimizesToTray();
            OnMinimize();
            if (toTray)
                QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
        } else if (!isMinimized() && WindowMinimized && isVisible()) {
            OnRestore();
        }
    } else if (event->type() == QEvent::ActivationChange && m_graph) {
        if (isActiveWindow() && isVisible() && !isMinimized() && !WindowMinimized && !m_settings->Minimized)
            m_graph->SetMayRender(true);
    }
}

void TFormMain::NExitClick()
{
    m_settings->ExitRequested = true;
    close();
}

bool TFormMain::FormCloseQuery()
{
    // Closing with CloseToTray goes on running: in the tray, or minimized where
    // the desktop has no tray to hide in.
    if (m_settings->CloseToTray && !m_settings->ExitRequested && !ShutdownPending && !m_closingForReal) {
        m_settings->MinimizedByClose = true;
        MinimizeApplication();
        return false;
    }
    m_settings->ExitRequested = false;
    if (!m_commands)
        return true;
    // With the user there, an editor still open goes as its Cancel does; at
    // the session's end (or when the program gives up) nothing is lost.
    if (!ShutdownPending && !m_closingForReal)
        CancelOpenEditors();
    // A note being typed into keeps its text: it sticks, storing it, first.
    if (m_scene)
        m_scene->Hooks().desktopNotes->StickAll();
    // A project handed over while a question below is open waits for it.
    TProjectCommands::TRunning running(*m_commands);
    bool canClose = true;
    if (m_settings->Modified || m_settings->ViewModified) {
        if (ShutdownPending || m_closingForReal) {
            // The session ends (or the program gives up after errors): nothing
            // is asked, and nothing is lost.
            m_commands->SaveForShutdown();
        } else if (m_settings->AutoSaveCurrentProject && !m_settings->ProjectFile.isEmpty()) {
            if (!m_commands->SaveCurrentProject(true, false) &&
                FormQuery()->QuestionYesNo(Texts().LNG_WasSaveErrorWhileExit, QString(),
                                           TFormQuery::GlyphWarning) != TFormQuery::AnswerYes)
                canClose = false;
        } else {
            switch (AskYesNoCancel(Texts().LNG_SaveProjectQuery, Texts().LNG_SaveProjectCaption)) {
            case Yes:
                if (m_commands->SavesToServer())
                    m_scene->PostSettings();
                // A save that fails keeps the window open with the project.
                else if (!m_commands->SaveCurrentProject(true, true))
                    canClose = false;
                break;
            case Cancel:
                canClose = false;
                break;
            default:
                break;
            }
        }
    }
    RememberLastProject();
    return canClose;
}

void TFormMain::CancelOpenEditors()
{
    // Before the project is saved with the user's answer: a new object whose
    // editor is still open goes, as its Cancel would have it.
    if (m_scene)
        m_scene->Hooks().editors->CloseAllEditors();
}

void TFormMain::RememberLastProject()
{
    if (m_settings->ProjectFile.isEmpty())
        return;
    WriteSettingString(QStringLiteral("FILES"), QStringLiteral("LastOpenedProject"),
                       StoredProjectPath(m_settings->ProjectFile, ProgramFolders()));
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery()) {
        event->accept();
        if (m_commands)
            m_commands->ForgetPendingRequests();
        // The program lives in the tray too, so the last window closing does not
        // end it by itself: a close that was accepted does.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    } else {
        event->ignore();
    }
    m_closingForReal = false;
}

void TFormMain::OpenRequestedProject(const QString &request)
{
    if (m_commands)
        m_commands->OpenRequestedProject(request);
}

void TFormMain::AllowRendering()
{
    m_graph->SetMayRender(true);
    m_graph->RequestRepaint();
}

// ---- IProjectCommandsHost

IProjectCommandsHost::TAnswer TFormMain::AskYesNoCancel(const QString &text, const QString &caption)
{
    switch (FormQuery()->QuestionYesNoCancel(text, caption, TFormQuery::GlyphWarning)) {
    case TFormQuery::AnswerYes:
        return Yes;
    case TFormQuery::AnswerNo:
        return No;
    default:
        return Cancel;
    }
}

bool TFormMain::AskYesNo(const QString &text)
{
    return FormQuery()->QuestionYesNo(text, QString(), TFormQuery::GlyphWarning) ==
           TFormQuery::AnswerYes;
}

QString TFormMain::AskSaveFileName(const QString &title, const QString &folder, const QString &fileName)
{
    QString start = folder.isEmpty() ? DocumentsFolder() : folder;
    if (!fileName.isEmpty())
        start = QDir(start).filePath(fileName);
    QString file = QFileDialog::getSaveFileName(this, title, start,
                                                QStringLiteral("Quorvane project (*.qvx)"));
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".qvx");
    return file;
}

QString TFormMain::AskOpenFileName(const QString &title, const QString &folder)
{
    return QFileDialog::getOpenFileName(
        this, title, folder.isEmpty() ? DocumentsFolder() : folder,
        QStringLiteral("Quorvane projects (*.qvx);;XML Files (*.xml);;All Files (*)"));
}

void TFormMain::ShowNotice(TNoticeKind kind, const QString &text, double seconds, bool frame, bool slide)
{
    m_graph->ShowGraphMessageBox(int(kind), text, int(seconds), frame, slide);
}

// ---- IProjectFileHost

int TFormMain::AskYesNo(const QString &text, const QString &caption)
{
    return FormQuery()->QuestionYesNo(text, caption, TFormQuery::GlyphWarning) == TFormQuery::AnswerYes
               ? 6
               : 7;
}

bool TFormMain::AskPassword(const QString &, QString *password)
{
    const bool again = m_passwordWasWrong;
    m_passwordWasWrong = false;
    *password = FormPasswordRequest()->GetPasswordString(again);
    return !password->isEmpty();
}

void TFormMain::PasswordWasWrong(const QString &fileName)
{
    ProgramLog().Add(QStringLiteral("Wrong password for ") + fileName + QLatin1Char('.'));
    m_passwordWasWrong = true;
}

QString TFormMain::ProjectPassword() const { return m_settings->ProjectPassword; }
void TFormMain::SetProjectPassword(const QString &password) { m_settings->SetProjectPassword(password); }
QString TFormMain::UnmaskPassword(const QByteArray &masked) const
{
    return TProgramSettings::UnmaskPassword(masked);
}
bool TFormMain::StartsHidden() const { return StartedHidden(); }
void TFormMain::LockProgram() { m_settings->SetProgramLocked(true); }
void TFormMain::AfterLoad(TScene &)
{
    // Reading a project takes its whole text and document at once; handing
    // the freed heap back keeps the idle program at what it holds.
    malloc_trim(0);
    // A load reports no changes: the tree is filled once it is done. The
    // project opened at start shows on the field first: a big project's tree
    // takes a tenth of a second to fill, and follows right after the frame.
    if (!m_startUpFinished)
        m_treeRefillDue = true;
    else
        RefillTree();
    m_graph->RequestRepaint();
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panelCanvas && event->type() == QEvent::Paint && !m_panelCanvas->LastFrame().isNull())
        NoteFramePainted();
    return QMainWindow::eventFilter(watched, event);
}

// The start-up figures: when the first frame reaches the screen, and the
// first one that shows the project opened at start.
void TFormMain::NoteFramePainted()
{
    if (!m_firstFrameLogged) {
        m_firstFrameLogged = true;
        log(QStringLiteral("First frame drawn: %1 ms after start, %2 ms of processor time.")
                .arg(msSinceProcessStart())
                .arg(processCpuMs()));
        // The window is on the screen: the first project need not wait
        // for the rest of the after-start-up delay.
        QMetaObject::invokeMethod(this, [this] {
            if (m_timers.IsActive(TimerAfterStartup))
                OnAfterStartup();
        }, Qt::QueuedConnection);
    }
    // A frame drawn before the project was made does not show it.
    if (m_projectFrameDue && m_panelCanvas->FramesPresented() > m_projectFrameAfter) {
        m_projectFrameDue = false;
        log(QStringLiteral("First frame of the project drawn: %1 ms after start, %2 ms of "
                           "processor time.")
                .arg(msSinceProcessStart())
                .arg(processCpuMs()));
        FinishStartUp();
    }
}

// The timeline's part of the project file: its grid, zoom and visible start.
int TFormMain::GridXTimeLine() const { return m_painters->TimelinePane().GridXTimeLine; }
int TFormMain::GridYTimeLine() const { return m_painters->TimelinePane().GridYTimeLine; }
double TFormMain::DaySize() const { return m_timeline->TargetDaySize(); }
double TFormMain::VisStartTimeTarget() const { return TimelineDays::FromLinear(m_timeline->VisStartTimeTarget); }

void TFormMain::ApplyTimeline(int gridX, int gridY, double daySize, double visStart)
{
    m_painters->SetTimelineGrid(gridX, gridY);
    ApplyTimelineStart(visStart);
    ApplyTimelineZoom(daySize);
}

void TFormMain::SetTimelineRowHeight(int rowHeight)
{
    m_painters->SetTimelineGrid(0, rowHeight);
    Graph().RequestRepaint();
}

void TFormMain::ApplyTimelineZoom(double daySize)
{
    if (daySize > 0 && std::isfinite(daySize))
        m_timeline->SetDaySize(daySize);
}

void TFormMain::ApplyTimelineStart(double visStart)
{
    // 0 is the stored "no date": the timeline keeps showing today.
    if (visStart != 0 && std::isfinite(visStart))
        m_timeline->MoveTo(TimelineDays::ToLinear(visStart));
}

void TFormMain::ResetPointer()
{
    if (m_painters)
        m_painters->Mouse().Reset();
}
