/*
 * Builds the program's upper layers around the one main window and wires them to each other and to
 * the window. The constructor makes the server module, the collaboration window adapter, the
 * property editors, desktop notes, reminders, the today window, the sound chooser, the chat and
 * the extra menu items, then hands them over through PlugUpperLayers. Most wiring is done by
 * lambdas that capture the main window or this, so settings, scene and clock are read when a call
 * comes, not when the lambda is made. TProgramEditors and TMainCollabWindows forward calls from
 * the scene and from the server module to whichever editor or dialog exists, and do nothing when
 * it is absent.
 */
#include "app/ProgramParts.h"

#include "collab/DataModule.h"
#include "collab/chat/Chat.h"
#include "collab/chat/ChatPane.h"
#include "collab/diag/DiagnosticWindows.h"
#include "collab/protocol/MessageCodes.h"
#include "collab/login/ConnectWindow.h"
#include "collab/login/LoginDialog.h"
#include "collab/login/RegistrationDialog.h"
#include "collab/projects/ProjectWindows.h"
#include "foundation/ProgramSettings.h"
#include "editors/DesktopNote.h"
#include "editors/DetailOpener.h"
#include "editors/EditorHooks.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramTexts.h"
#include "editors/ReminderPopups.h"
#include "editors/SoundChooser.h"
#include "editors/TodayWindow.h"
#include "foundation/Langs.h"
#include "foundation/ProgramLog.h"
#include "platform/SoundPlayer.h"
#include "scene/RecordsHooks.h"
#include "view/tree/ObjectTrees.h"
#include <QDesktopServices>
#include <QUrl>
#include "platform/IniFile.h"
#include "view/drawing/FormGraph.h"
#include "view/window/MainWindow.h"
#include "view/window/ToolsPanel.h"
#include "scene/Scene.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QShortcut>

QString HandedOverProject(const QStringList &arguments, const QString &workingFolder)
{
    // Joining with single blanks puts back a path split at its spaces: ["My", "Plan.q"] becomes
    // "My Plan.q". A command line of only blanks counts as no project.
    const QString joined = arguments.join(QLatin1Char(' '));
    if (joined.trimmed().isEmpty())
        return QString();
    // absoluteFilePath leaves an absolute argument as it is and otherwise prefixes the folder;
    // cleanPath then drops "." and ".." parts, so "../x" started in "/a/b" gives "/a/x".
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(joined));
}

void TProgramEditors::ShowDetails(TSceneObject &obj, bool isNew)
{
    if (details)
        details->ShowDetails(obj, isNew);
}

void TProgramEditors::PopupReminder(TSceneObject &obj, int kind, double due)
{
    if (reminders)
        reminders->PopupReminder(obj, kind, due);
}

// Each opener that is present hears of the freed scene, the property editors first, then the
// reminders.
void TProgramEditors::ObjectsFreed(TScene &scene)
{
    if (details)
        details->ObjectsFreed(scene);
    if (reminders)
        reminders->ObjectsFreed(scene);
}

void TProgramEditors::CloseAllEditors()
{
    if (details)
        details->CloseAllEditors();
    if (reminders)
        reminders->CloseAllEditors();
}

void TMainCollabWindows::SetCaption(const QString &caption)
{
    m_caption = caption;
    showCaption();
}

void TMainCollabWindows::SetOffline(bool offline)
{
    m_offline = offline;
    showCaption();
}

void TMainCollabWindows::showCaption()
{
    // Without a caption the title is left alone, so SetOffline before the first SetCaption only
    // stores the flag, and the mark shows with the next caption.
    if (m_caption.isEmpty())
        return;
    // For caption "Plan" while offline the title becomes "Plan [" plus the offline text plus "]".
    m_main.setWindowTitle(m_offline ? m_caption + QStringLiteral(" [") + Texts().LNG_ServerOffline + QLatin1Char(']')
                                    : m_caption);
}

void TMainCollabWindows::ShowLoginDialog()
{
    if (loginDialog)
        loginDialog();
}

// The registration window is looked up on every call and no pointer is kept, so answers that
// arrive after it closed are dropped by the calls below.
bool TMainCollabWindows::RegistrationOpen() const { return TfrmUserRegistration::Current() != nullptr; }

QString TMainCollabWindows::EnteredUserName() const
{
    TfrmUserRegistration *r = TfrmUserRegistration::Current();
    return r ? r->EnteredUserName() : QString();
}

void TMainCollabWindows::SetNameStatus(bool available)
{
    if (TfrmUserRegistration *r = TfrmUserRegistration::Current())
        r->SetNameStatus(available);
}

void TMainCollabWindows::AddLanguage(const QString &language)
{
    if (TfrmUserRegistration *r = TfrmUserRegistration::Current())
        r->AddLanguage(language);
}

void TMainCollabWindows::ApplyTimeline(int gridX, int gridY, double daySize, double visibleStart)
{
    m_main.ApplyTimeline(gridX, gridY, daySize, visibleStart);
}

void TMainCollabWindows::ShowProjectList(int userId)
{
    if (projectList)
        projectList(userId);
}

void TMainCollabWindows::AddProjectRow(int projectId, const QString &name, double created, int level,
                                       const QString &users)
{
    ProjectWindows::AddProjectRow(projectId, name, created, level, users);
}

void TMainCollabWindows::SetProjectDetails(const QString &name, const QString &description, double created,
                                           int level, int defaultLevel, bool isPublic)
{
    ProjectWindows::SetProjectDetails(name, description, created, level, defaultLevel, isPublic);
}

void TMainCollabWindows::SetCreatedProjectId(int projectId) { ProjectWindows::SetCreatedProjectId(projectId); }

void TMainCollabWindows::AddProjectUserRow(int level, const QString &userName, int userId, int rightsId)
{
    ProjectWindows::AddProjectUserRow(level, userName, userId, rightsId);
}

void TMainCollabWindows::SetFoundUserId(int userId) { ProjectWindows::SetFoundUserId(userId); }

void TMainCollabWindows::AddObjectRightRow(const QString &userName, int level, int userId)
{
    ProjectWindows::AddObjectRightRow(userName, level, userId);
}

void TMainCollabWindows::SetObjectGrantLevel(int level) { ProjectWindows::SetObjectGrantLevel(level); }

void TMainCollabWindows::AddChatMessage(const QString &text, bool isOwn)
{
    if (chat)
        chat->AddChatMessage(text, isOwn);
}

void TMainCollabWindows::ChatUserOnline(const QString &userName, bool online)
{
    if (chat)
        chat->UserOnline(userName, online);
}

void TMainCollabWindows::ShowLoading(const QString &text) { TfrmLoading::ShowLoading(text); }
void TMainCollabWindows::SetLoadingText(const QString &text) { TfrmLoading::SetLoadingText(text); }
void TMainCollabWindows::CloseLoading() { TfrmLoading::CloseLoading(); }

void TMainCollabWindows::MessageReceived(const QStringList &fields)
{
    // A received message goes both to the message queue window and to the server log; a sent one
    // goes only to the log.
    TfrmMessageQueue::AddMessage(fields);
    TfrmServerLog::AddReceived(fields);
}

void TMainCollabWindows::MessageSent(const QStringList &shownFields) { TfrmServerLog::AddSent(shownFields); }

namespace {

// A desktop note's Find on the work field: the window comes up first. A
// minimized or hidden window is restored as from the tray (a locked program
// asks its password there); a shown one comes to the front unless locked.
void ShowMainWindowForNote(TFormMain &main)
{
    if (main.isMinimized() || !main.isVisible())
        main.RestoreApplicationFromTray();
    else if (!main.Settings().Locked) {
        main.raise();
        main.activateWindow();
    }
}

} // namespace

TProgramParts::TProgramParts(TFormMain &main)
    : m_main(main), m_db(std::make_unique<TdmDB>()), m_windows(std::make_unique<TMainCollabWindows>(main))
{
    // The editor environment points into the graph's icon sets, so the main window's graph must
    // already exist when the parts are made.
    TEditorEnvironment environment;
    environment.icons = &m_main.Graph().IconSets;
    environment.faces = &m_main.Graph().IcoFaces;
    m_details = std::make_unique<TDetailOpener>(environment);
    RegisterProgramEditors(*m_details);
    m_editors.details = m_details.get();
    m_desktopNotes = std::make_unique<TDesktopNotes>();
    // The colour a note picks is written straight into the settings, so the next note can start
    // with it.
    m_desktopNotes->Shared.setLastNoteColor = [&main](TColor colour) { main.Settings().LastNoteColor = colour; };
    // The text attributes last chosen outlive the run: the next new note starts with them.
    m_desktopNotes->Shared.LastNoteTextAttributes = NoteTextAttributesFromText(main.Settings().LastNoteTextAttributes);
    m_desktopNotes->Shared.setLastNoteTextAttributes = [&main](const QTextCharFormat &attributes) {
        main.Settings().LastNoteTextAttributes = NoteTextAttributesText(attributes);
    };
    m_desktopNotes->Shared.showMainWindow = [&main] { ShowMainWindowForNote(main); };

    // Messages come only after a connect, which the user asks for once the
    // window and its scene stand.
    m_db->sceneOf = [&main] { return &main.Scene(); };
    // The server module talks to the main window only through this adapter and the lambdas around
    // it.
    m_db->windows = m_windows.get();
    m_db->serverIP = [&main] { return main.Settings().ServerIP; };
    m_db->serverPort = [&main] { return main.Settings().ServerPort; };
    // The password is read from the settings each time a connect asks for it and is empty unless
    // remember is on.
    m_db->savedPassword = [&main] { return RememberedPassword(main.Settings()); };
    m_windows->loginDialog = [this] { ShowLogin(); };
    // A list opened by the server after a login is never in upload mode.
    m_windows->projectList = [this](int userId) { ProjectWindows::ShowProjectList(*m_db, userId, false); };
    ProjectWindows::InstallObjectRightsDialog(*m_db);
    TUpperLayers layers;
    layers.editors = &m_editors;
    layers.server = m_db.get();
    layers.desktopNotes = m_desktopNotes.get();
    layers.autoLogin = [this] { AutoLogin(); };
    // createReminders must run before PlugUpperLayers, because it fills the layers' today window
    // and sound chooser.
    createReminders(layers);
    layers.newServerProject = [this] { ProjectWindows::NewServerProject(*m_db); };
    layers.serverProjectProperties = [this] { ProjectWindows::OpenProjectProperties(*m_db); };
    // The window takes the editors, the server, the notes and the callbacks here; the menus and
    // the chat are added after, on the finished window.
    m_main.PlugUpperLayers(layers);
    createNetworkMenu();
    createChat();
    createDiagnosticItems();
}

TProgramParts::~TProgramParts()
{
    // Members are freed in reverse order of declaration, so the chat goes before the adapter;
    // clearing the pointer first stops the adapter reaching a freed chat, and the rights dialog
    // hook that captured the server module is cleared as well.
    m_windows->chat = nullptr;
    ObjectRightsDialog() = nullptr;
}

namespace {
const QString kUsers = QStringLiteral("USERS");
} // namespace

QString RememberedPassword(const TProgramSettings &settings)
{
    // The password is read through ReadProtectedSetting from the USERS section; with remember off,
    // nothing is read.
    return settings.RememberPassword ? settings.ReadProtectedSetting(kUsers, QStringLiteral("LastEnteredPassword"))
                                     : QString();
}

void TProgramParts::ShowLogin()
{
    // OK connects in login-dialog mode with what was typed; the second callback opens registration
    // against the server address currently set.
    TfrmUserNamePassword::ShowLoginDialog(
        m_main.Settings(),
        [this](const QString &user, const QString &password) {
            ConnectToServer(TfrmConnect::ModeLoginDialog, user, password);
        },
        [this] { TfrmUserRegistration::ShowUserRegistration(*m_db, m_main.Settings().ServerIP); });
}

void TProgramParts::AutoLogin()
{
    const TProgramSettings &s = m_main.Settings();
    // The last login name is read from the settings file itself, in the USERS section.
    const QString user = IniFile(s.SettingsFile()).readString(kUsers, QStringLiteral("LastEnteredLogin"));
    ConnectToServer(TfrmConnect::ModeAutoLogin, user, RememberedPassword(s));
}

void TProgramParts::ShowProjects(bool upload)
{
    // A user ID of 0 means no login; without a login, "Show Projects" does nothing and only the
    // upload warns.
    if (m_db->UserID != 0) {
        ProjectWindows::ShowProjectList(*m_db, m_db->UserID, upload);
        return;
    }
    if (upload)
        m_main.Scene().Hooks().notices->ShowNotice(TNoticeKind::Warning, QStringLiteral("Please login!"), 3, false,
                                                   false);
}

void TProgramParts::ConnectToServer(int mode, const QString &userName, const QString &password)
{
    // The server address is passed as a lambda so the connect window reads the current setting,
    // and ShowLogin gives it a way back to the login dialog.
    TfrmConnect::ConnectToServer(
        *m_db, [this] { return m_main.Settings().ServerIP; }, mode, userName, password,
        [this] { ShowLogin(); });
}

// The network menu sits in the Project menu above Exit, hidden until
// Ctrl+Shift+N shows it.
void TProgramParts::createNetworkMenu()
{
    QMenu *project = m_main.menuBar()->findChild<QMenu *>(QStringLiteral("NProjectMenu"));
    // Without a Project menu no network menu is made and NetworkMenu stays null.
    if (!project)
        return;
    m_network = new QMenu(QObject::tr("Network Menu"), project);
    m_network->setObjectName(QStringLiteral("itmNetworkMenu"));
    // The menu's action carries the same object name, so it can be found by name like any item.
    m_network->menuAction()->setObjectName(m_network->objectName());
    // Each item is connected with the main window as context, so its slot is dropped with the
    // window.
    auto item = [this](const char *name, const QString &caption, auto slot) {
        QAction *a = m_network->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        QObject::connect(a, &QAction::triggered, &m_main, slot);
        return a;
    };
    item("NLoginOnServer", QObject::tr("Login on server"), [this] { ShowLogin(); });
    item("itmShowProjects", QObject::tr("Show Projects"), [this] { ShowProjects(false); });
    item("NReconnect", QObject::tr("Reconnect to current project"), [this] { m_db->Reconnect(); });
    item("NDisconnect", QObject::tr("Disconnect"), [this] { m_db->Disconnect(); });
    item("itmUploadScene", QObject::tr("Upload Scene to server"), [this] { ShowProjects(true); });

    // Above the separator before Exit.
    QAction *before = nullptr;
    const QList<QAction *> items = project->actions();
    // When the item before Exit is a separator, the network menu goes above that separator;
    // without an Exit item, before stays null and insertMenu appends at the end.
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i]->objectName() == QLatin1String("NExit"))
            before = i > 0 && items[i - 1]->isSeparator() ? items[i - 1] : items[i];
    QAction *menu = project->insertMenu(before, m_network);
    menu->setVisible(false);
    auto *toggle = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), &m_main);
    toggle->setObjectName(QStringLiteral("ShortcutNetworkMenu"));
    toggle->setAutoRepeat(false);
    // WindowShortcut makes Ctrl+Shift+N work only while the main window is active.
    toggle->setContext(Qt::WindowShortcut);
    QObject::connect(toggle, &QShortcut::activated, &m_main, [menu] { menu->setVisible(!menu->isVisible()); });
}

// The chat lives in the tools panel's chat section. Its menu item shows once
// a server project is open; "Refresh Users" works only while one is.
void TProgramParts::createChat()
{
    TToolsArea *area = ToolsAreaOf(&m_main);
    TChat::TPlace place;
    // Without a tools area the chat pane gets no parent.
    place.paneParent = area ? area->Panel()->PanelChat->Content() : nullptr;
    place.listColour = m_main.Settings().ColorLists;
    place.dataFolder = DataFolder();
    place.historyFile = SettingsFolder() + QStringLiteral("Chat.log");
    place.showHistory = [this] { return m_main.Settings().ShowHistoryInChat; };
    place.storeShowHistory = [this](bool on) {
        m_main.Settings().ShowHistoryInChat = on;
        // The choice is kept for the session and stored as "1" or "0" under USERS.
        WriteSettingString(kUsers, QStringLiteral("ShowHistoryInChat"), on ? QStringLiteral("1") : QStringLiteral("0"));
    };
    m_chat = std::make_unique<TChat>(*m_db, std::move(place));
    m_windows->chat = m_chat.get();

    QAction *users = m_chat->Pane().PopupMenuChat()->findChild<QAction *>(QStringLiteral("itmGetUsers"));
    users->setEnabled(false);
    // Refresh Users is enabled only while connected with a scene whose server project ID is not 0;
    // the chat panel's menu item is made visible then and is never hidden again here.
    auto follow = [this, users] {
        const TScene *scene = m_db->Scene();
        const bool open = m_db->Connected && scene && scene->ServerProjectId != 0;
        users->setEnabled(open);
        if (open)
            if (QAction *item = m_main.findChild<QAction *>(QStringLiteral("NPanelChat")))
                item->setVisible(true);
    };
    // The state is checked again after each handled message and on a lost connection, so losing
    // the server disables Refresh Users at once.
    QObject::connect(m_db.get(), &TdmDB::messageHandled, &m_main, follow);
    QObject::connect(m_db.get(), &TdmDB::connectionLost, &m_main, follow);
}

// "Server log" and "Undo/Redo fill" at the end of the debug menu.
void TProgramParts::createDiagnosticItems()
{
    QMenu *debug = m_main.menuBar()->findChild<QMenu *>(QStringLiteral("NDebugMenu"));
    // Without a debug menu neither diagnostic item is added.
    if (!debug)
        return;
    QAction *log = debug->addAction(QObject::tr("Server log"));
    log->setObjectName(QStringLiteral("NServerLog"));
    QObject::connect(log, &QAction::triggered, &m_main, [] { TfrmServerLog::ShowServerLog(); });
    QAction *queue = debug->addAction(QObject::tr("Undo/Redo fill"));
    queue->setObjectName(QStringLiteral("NUndoRedoFill"));
    QObject::connect(queue, &QAction::triggered, &m_main,
                     [this] { TfrmMessageQueue::ShowMessageQueue(m_main.Scene().UndoList); });
}

namespace {

// The desktop's player, made when the first sound plays: a program that
// never reminds of anything opens no audio output. A sound that cannot play
// (no audio device) is written to the log once, and the reminder goes on
// silently: no box for it.
class TLazySoundPlayer final : public ISoundPlayer {
public:
    bool play(const QString &filePath) override
    {
        // The error callback logs only the first reason: m_said stays set for the life of this
        // player.
        if (!m_player)
            m_player = createMediaSoundPlayer([this](const QString &why) {
                if (m_said)
                    return;
                m_said = true;
                ProgramLog().Add(why);
            });
        return m_player->play(filePath);
    }
    void stop() override
    {
        if (m_player)
            m_player->stop();
    }
    // Before the first play there is no player, so nothing is playing.
    bool isPlaying() const override { return m_player && m_player->isPlaying(); }

private:
    std::unique_ptr<ISoundPlayer> m_player;
    bool m_said = false;
};

} // namespace

QString DownloadPageUrl(const QString &site, const QString &webMainPage, const QString &updateQuery,
                        const QString &languageName)
{
    // StrictMode rejects a site with characters a URL may not hold, and the checks below also
    // require an http or https scheme and a host.
    const QUrl base(site.trimmed(), QUrl::StrictMode);
    const QString scheme = base.scheme().toLower();
    if (!base.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        base.host().isEmpty())
        return QString();
    QByteArray url = base.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash);
    while (url.endsWith('/'))
        url.chop(1);
    // Only the site comes from outside the program: the rest is encoded.
    url += "/locales/" + QUrl::toPercentEncoding(webMainPage.trimmed()) + "/download.shtml" +
           QUrl::toPercentEncoding(updateQuery, "?&=") + QUrl::toPercentEncoding(languageName);
    return QString::fromLatin1(url);
}

void TProgramParts::createReminders(TUpperLayers &layers)
{
    // The player is owned here and given to the record hooks as a plain pointer.
    m_sound = std::make_unique<TLazySoundPlayer>();
    RecordHooks().sound = m_sound.get();
    TFormMain &main = m_main;
    TReminderContext c;
    c.firstWorkHour = [&main] { return main.Settings().FirstWorkHour; };
    // The renderer rests while a pop-up slides; it draws again after, unless
    // the window is minimized or still hidden in the tray.
    c.pauseRendering = [&main](bool pause) {
        // Rendering resumes only when the pause ends and the window is shown and not minimized; a
        // window still in the tray stays paused.
        main.Graph().SetMayRender(!pause && main.isVisible() && !main.isMinimized());
    };
    c.openDownloadPage = [&main] {
        const QString url = DownloadPageUrl(main.Settings().WebSite, Langs().WebMainPage(),
                                            main.Settings().UpdateQuery, Langs().CurrentLanguageName());
        // A site that yields no address opens nothing.
        if (!url.isEmpty())
            QDesktopServices::openUrl(QUrl(url));
    };
    c.icons = &main.Graph().IconSets;
    m_reminders = std::make_unique<TReminderPopups>(c);
    m_editors.reminders = m_reminders.get();
    // The today window reads the scene's clock at each call, and the reminders get a link back to
    // it.
    m_today = std::make_unique<TFormToday>(TreesOf(&main), m_reminders->Context(),
                                           [&main] { return main.Scene().Hooks().clock->Now(); });
    m_reminders->SetTodayWindow(m_today.get());
    layers.today = m_today.get();
    m_soundChooser = std::make_unique<TFormSetCustomSound>();
    // A chosen default sound is written into the settings at once.
    m_soundChooser->setDefaultSound = [&main](const QString &path) { main.Settings().DefaultReminderSoundPath = path; };
    layers.sounds = m_soundChooser.get();
}
