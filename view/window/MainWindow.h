#pragma once
#include "foundation/ProgramSettings.h"
#include "scene/ProjectFile.h"
#include "scene/SystemFolders.h"
#include "view/window/ErrorGuard.h"
#include "view/window/MainTimers.h"
#include "view/window/ProgramHooks.h"
#include "view/commands/ProjectCommands.h"
#include "view/window/TrayIconImage.h"
#include "view/window/UpperLayers.h"
#include <QMainWindow>
#include <QStringList>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class IClock;
class TFormGraph;
class TLanguageMenu;
class TMainSceneView;
class TMainObjectCommands;
class TContactCommands;
class TPanelCanvas;
class TProgramSettings;
class TScene;
class TSceneLayout;
class TSceneLayoutPanes;
class TTimeline;
class TTimelineLink;
class TViewPainters;
class TTimelineViewOf;
class TTrayPointer;
class TCanvasToolbar;
class TLinkObject;
class TLinkOpener;
class TFormSearchingProgress;
class TCanvasInput;
class TCanvasContextMenus;
class IFileOperations;

// What the main window stands on besides the desktop; tests replace these.
struct TFormMainOptions {
    IMonotonicClock *timerClock = nullptr; // the timers' clock; null: the system's
    IClock *clock = nullptr;               // now and today (reminders, timeline); null: the real one
    TProgramSettingsOptions settings;      // the window sets the hooks
    // The project password asked before unlocking; null: the password prompt.
    std::function<bool(const QString &expected)> checkPassword;
    // Whether the desktop has a tray; null: asked of the system.
    std::function<bool()> trayAvailable;
};

// The main window: the render panel with the work field and the timeline, the
// menus, the timers that drive the periodic work, the tray icon, and the
// project commands. One instance, FormMain(), lives from start-up to the end.
class TFormMain : public QMainWindow,
                  public IProjectCommandsHost,
                  public IProjectFileHost {
    Q_OBJECT
public:
    // `arguments`: the command line without the program; joined with blanks
    // they name the project to open.
    explicit TFormMain(const QStringList &arguments, TFormMainOptions options = {},
                       QWidget *parent = nullptr);
    ~TFormMain() override;

    // The editors, reminder windows and server link of the layers above;
    // plugged in before CreateScene.
    void PlugUpperLayers(const TUpperLayers &layers) { m_upper = layers; }
    const TUpperLayers &UpperLayers() const { return m_upper; }

    // The main block's last steps: the scene, then the timers.
    void CreateScene();
    void StartTimers();
    // A second start handed over its command line.
    void OpenRequestedProject(const QString &request);

    TProgramSettings &Settings() const { return *m_settings; }
    TScene &Scene() const { return *m_scene; }
    TFormGraph &Graph() const { return *m_graph; }
    TSceneLayout &Layout() const { return *m_layout; }
    TProjectCommands &Commands() const { return *m_commands; }
    TMainObjectCommands *ObjectCommands() const { return m_objectCommands.get(); }
    TCanvasContextMenus *ContextMenus() const { return m_contextMenus.get(); }
    TContactCommands *ContactCommands() const { return m_contactCommands.get(); }
    // The header strips' buttons with the zoom and scale boxes.
    TCanvasToolbar *Toolbar() const { return m_toolbar; }
    TPanelCanvas &PanelCanvas() const { return *m_panelCanvas; }
    TTimeline &Timeline() const { return *m_timeline; }
    TErrorGuard &Errors() { return m_errors; }
    QSystemTrayIcon *TrayIcon() const { return m_tray; }
    TLanguageMenu *LanguageMenu() const { return m_languageMenu; }
    QMenu *LanguageMenuWidget() const { return m_languageItem; }

    // Windows is ending the session: close without the tray and questions.
    bool ShutdownPending = false;
    bool WindowMinimized = false;
    qint64 SceneTimerElapsed = 0;

    // The timed jobs: the one-shot start-up step (500 ms), the scene timer and
    // the reminder pass (5 s), the autosave (2 min) and the render restart
    // after a restore (300 ms).
    TMainTimers &Timers() { return m_timers; }
    TMainTimers::Id TimerAfterStartup, SceneTimer, TimerProcessPrompts, TimerAutosave,
        TimerStartRenderOnRestore, TimerPopupInTray;
    // 700 ms after the pointer came to rest on the tray icon: the calendar or
    // the today window, as [OPTIONS TRAY] PopupInSystray says.
    void TimerPopupInTrayTimer();
    // The tray icon's pointer states (hover, pressed) and its pop-up timer.
    TTrayPointer *TrayPointer() const { return m_trayPointer; }
    // The tray menu's Today Tasks and Calendar.
    void NTrayTodayTasksClick();
    void NCalendarClick();
    // A link double-clicked on the work field: its target opens; a file that
    // has gone may be searched for first.
    void OpenLink(TLinkObject &link);

    void UpdateTrayIcon(int state);
    // Loads the object tree's icons again and redraws the lists.
    void RepaintTreeIcons();
    void RestoreApplicationFromTray();
    void MinimizeApplication();
    // A click on the tray icon (Trigger) shows a hidden window and hides a
    // shown one; a double click (or the menu) only ever shows it.
    void TrayIconActivated(QSystemTrayIcon::ActivationReason reason);
    bool TrayAvailable() const;
    // Whether a tray item may act: while the program is locked only after the
    // project password (which unlocks it); a wrong or cancelled one keeps it
    // locked and the item does nothing.
    bool TrayItemAllowed();
    // Exit from the menus: closes for real, past CloseToTray.
    void NExitClick();

    // ---- IProjectCommandsHost
    TAnswer AskYesNoCancel(const QString &text, const QString &caption) override;
    bool AskYesNo(const QString &text) override;
    QString AskSaveFileName(const QString &title, const QString &folder,
                            const QString &fileName) override;
    QString AskOpenFileName(const QString &title, const QString &folder) override;
    void ShowNotice(TNoticeKind kind, const QString &text, double seconds, bool frame,
                    bool slide) override;
    void RestoreWindow() override { RestoreApplicationFromTray(); }
    void AllowRendering() override;
    void ResetPointer() override;
    void NewServerProject() override
    {
        if (m_upper.newServerProject)
            m_upper.newServerProject();
    }

    // ---- IProjectFileHost
    int AskYesNo(const QString &text, const QString &caption) override;
    bool AskPassword(const QString &fileName, QString *password) override;
    void PasswordWasWrong(const QString &fileName) override;
    QString ProjectPassword() const override;
    void SetProjectPassword(const QString &password) override;
    QString UnmaskPassword(const QByteArray &masked) const override;
    bool CanUnmaskPasswords() const override { return true; }
    bool StartsHidden() const override;
    void LockProgram() override;
    void AfterLoad(TScene &) override;
    int GridXTimeLine() const override;
    int GridYTimeLine() const override;
    double DaySize() const override;
    double VisStartTimeTarget() const override;
    void ApplyTimeline(int gridX, int gridY, double daySize, double visStart) override;
    void ApplyTimelineZoom(double daySize) override;
    void ApplyTimelineStart(double visStart) override;
    // The Options dialog's row height, taken into the timeline in use.
    void SetTimelineRowHeight(int rowHeight);

signals:
    // The start-up is over: its project is on the screen, or it was opened
    // with the window hidden.
    void StartUpFinished();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void CreateMenus();
    void CreateTray();
    void ConnectSettingsHooks(TProgramSettingsHooks &hooks);
    void OnAfterStartup();
    void FinishStartUp();
    // Fills the object tree from the scene (after a load).
    void RefillTree();
    void NoteFramePainted();
    void OnSceneTimer();
    void OnProcessPrompts();
    void OnAutosave();
    // A language chosen from the menu: the texts drawn or listed by the
    // window itself follow it.
    void OnLanguageChanged();
    void OnMinimize();
    void OnRestore();
    bool FormCloseQuery();
    void CancelOpenEditors();
    bool CheckPassword();
    // While the program is locked nothing of the project shows: not the work
    // field and timeline, the tools panel nor the menus.
    void ShowProjectContent(bool shown);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void RememberLastProject();
    bool StartedHidden() const;
    bool MinimizesToTray() const;

    QStringList m_arguments;
    TFormMainOptions m_options;
    TUpperLayers m_upper;
    IClock *m_clock;
    TMainTimers m_timers;
    std::unique_ptr<TProgramSettings> m_settings;
    std::unique_ptr<TSceneSettingsBridge> m_sceneSettings;
    std::unique_ptr<TProjectStateBridge> m_projectState;
    std::unique_ptr<TRecordSettingsBridge> m_recordSettings;
    std::unique_ptr<TRecordQuestionBridge> m_recordQuestion;
    std::unique_ptr<TScene> m_scene;
    std::unique_ptr<TSceneLayout> m_layout;
    std::unique_ptr<TSceneLayoutPanes> m_panes;
    std::unique_ptr<TFormGraph> m_graph;
    std::unique_ptr<TTimelineHostBridge> m_timelineHost;
    std::unique_ptr<TTimeline> m_timeline;
    std::unique_ptr<TTimelineLink> m_timelineLink;
    std::unique_ptr<TViewPainters> m_painters;
    std::unique_ptr<TMainSceneView> m_sceneView;
    std::unique_ptr<TTimelineViewOf> m_timelineView;
    std::unique_ptr<TReminderPopupsBridge> m_reminders;
    std::unique_ptr<TProjectCommands> m_commands;
    // The start-up load counts as a running project command from the scene's
    // making on: a project handed over before it waits for it.
    std::unique_ptr<TProjectCommands::TRunning> m_startUpLoad;
    std::unique_ptr<TMainObjectCommands> m_objectCommands;
    std::unique_ptr<TContactCommands> m_contactCommands;
    std::unique_ptr<TCanvasInput> m_canvasInput;
    std::unique_ptr<TCanvasContextMenus> m_contextMenus;
    std::unique_ptr<IFileOperations> m_disk;
    TPanelCanvas *m_panelCanvas = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    QAction *m_lockAction = nullptr;
    TTrayPointer *m_trayPointer = nullptr;
    TCanvasToolbar *m_toolbar = nullptr;
    std::unique_ptr<TLinkOpener> m_linkOpener;
    TFormSearchingProgress *m_searchProgress = nullptr;
    QMenu *m_languageItem = nullptr;
    TLanguageMenu *m_languageMenu = nullptr;
    TTrayIconImage m_trayImage;
    TSystemFolderNames m_folderNames; // as the language before the next switch names them
    TErrorGuard m_errors;
    bool m_closingForReal = false;
    // Maximized or full screen when the window last went into the tray or the
    // task bar: it comes back so, not at its normal size.
    Qt::WindowStates m_statesToRestore;
    bool m_passwordWasWrong = false; // the next project password prompt says so
    bool m_statesNoted = false;
    void NoteStatesToRestore(Qt::WindowStates shown);
    // The start-up figures of the log: the first frame shown at all, and the
    // first one after the first project was opened.
    bool m_firstFrameLogged = false;
    bool m_projectFrameDue = false;
    quint64 m_projectFrameAfter = 0;
    bool m_startUpFinished = false;
    // The start-up's load fills the tree once the project has shown.
    bool m_treeRefillDue = false;
};

// The one main window; nullptr before it is made and after it is gone.
TFormMain *FormMain();
