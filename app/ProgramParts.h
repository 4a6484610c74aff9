#pragma once
#include "collab/CollabWindows.h"
#include "scene/SceneHooks.h"
#include "view/window/UpperLayers.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class TChat;

class ISoundPlayer;

class TDesktopNotes;
class TDetailOpener;
class TFormSetCustomSound;
class TFormToday;
class TReminderPopups;
class TdmDB;
class TFormMain;
class TProgramSettings;

// The password remembered with the last login; empty unless remember is on.
QString RememberedPassword(const TProgramSettings &settings);

// The project a start names, as it is handed to a copy already running: the
// arguments joined with blanks, made absolute against the folder this start
// was made in (the running copy has a folder of its own). Empty without
// arguments.
QString HandedOverProject(const QStringList &arguments, const QString &workingFolder);

// The download page the new-version notice opens: the web site's page of the
// language, with the update query and the language name; empty for a site
// that is not an http(s) address.
QString DownloadPageUrl(const QString &site, const QString &webMainPage, const QString &updateQuery,
                        const QString &languageName);

// The scene's editor hook as the program answers it: an object's properties
// go to the property editors, a reminder to the reminder pop-ups. Either may
// be missing; then that call does nothing.
class TProgramEditors : public IEditorOpener {
public:
    IEditorOpener *details = nullptr;
    IEditorOpener *reminders = nullptr;

    void ShowDetails(TSceneObject &obj, bool isNew) override;
    void PopupReminder(TSceneObject &obj, int kind, double due) override;
    void ObjectsFreed(TScene &scene) override;
    void CloseAllEditors() override;
};

// What the collaboration client shows in the main window: the caption of a
// server project, its offline mark and the timeline's part of its settings.
// The dialogs of the login, the projects, the rights and the chat plug in
// here as they come.
class TMainCollabWindows : public ICollabWindows {
public:
    explicit TMainCollabWindows(TFormMain &main) : m_main(main) {}
    // The login dialog, as the program opens it (set by the program parts).
    std::function<void()> loginDialog;
    void ShowLoginDialog() override;
    // The registration dialog's part of the server's answers.
    bool RegistrationOpen() const override;
    QString EnteredUserName() const override;
    void SetNameStatus(bool available) override;
    void AddLanguage(const QString &language) override;
    void SetCaption(const QString &caption) override;
    void SetOffline(bool offline) override;
    void ApplyTimeline(int gridX, int gridY, double daySize, double visibleStart) override;
    // The project list after a login, as the program opens it.
    std::function<void(int userId)> projectList;
    void ShowProjectList(int userId) override;
    void AddProjectRow(int projectId, const QString &name, double created, int level, const QString &users) override;
    void SetProjectDetails(const QString &name, const QString &description, double created, int level,
                           int defaultLevel, bool isPublic) override;
    void SetCreatedProjectId(int projectId) override;
    void AddProjectUserRow(int level, const QString &userName, int userId, int rightsId) override;
    void SetFoundUserId(int userId) override;
    void AddObjectRightRow(const QString &userName, int level, int userId) override;
    void SetObjectGrantLevel(int level) override;
    // The chat and the diagnostic windows.
    TChat *chat = nullptr;
    void AddChatMessage(const QString &text, bool isOwn) override;
    void ChatUserOnline(const QString &userName, bool online) override;
    void ShowLoading(const QString &text) override;
    void SetLoadingText(const QString &text) override;
    void CloseLoading() override;
    void MessageReceived(const QStringList &fields) override;
    void MessageSent(const QStringList &shownFields) override;

private:
    void showCaption();
    TFormMain &m_main;
    QString m_caption;
    bool m_offline = false;
};

// The layers above the view, made for the one main window and plugged into
// it before its scene is created: the property editors, the reminder and
// today windows, the collaboration client. It outlives the window (the scene
// calls its editors until the window has freed it) and never touches the
// window once that is gone.
class TProgramParts {
public:
    explicit TProgramParts(TFormMain &main);
    ~TProgramParts();
    TProgramParts(const TProgramParts &) = delete;
    TProgramParts &operator=(const TProgramParts &) = delete;

    TDetailOpener &Details() const { return *m_details; }
    TDesktopNotes &DesktopNotes() const { return *m_desktopNotes; }
    TdmDB &Server() const { return *m_db; }
    // The network menu of the Project menu ("Login on server", "Reconnect to
    // current project", "Disconnect"); hidden until Ctrl+Shift+N.
    QMenu *NetworkMenu() const { return m_network; }
    // Opens the login dialog; its OK starts the connect window.
    void ShowLogin();
    // Connects with the last login and the remembered password (start-up).
    void AutoLogin();
    void ConnectToServer(int mode, const QString &userName, const QString &password);
    // "Show Projects" (nothing without a login) and "Upload Scene to server"
    // ("Please login!" without one).
    void ShowProjects(bool upload);
    TChat &Chat() const { return *m_chat; }

    // The reminder pop-ups and the today window.
    TReminderPopups &Reminders() const { return *m_reminders; }
    // The desktop's sound player the reminders play through.
    ISoundPlayer &Sound() const { return *m_sound; }
    TFormToday &Today() const { return *m_today; }

private:
    void createNetworkMenu();
    void createChat();
    void createDiagnosticItems();

    TFormMain &m_main;
    std::unique_ptr<TDetailOpener> m_details;
    TProgramEditors m_editors;
    std::unique_ptr<TDesktopNotes> m_desktopNotes;
    std::unique_ptr<TdmDB> m_db;
    std::unique_ptr<TMainCollabWindows> m_windows;
    std::unique_ptr<TChat> m_chat;
    QMenu *m_network = nullptr;
    void createReminders(TUpperLayers &layers);
    std::unique_ptr<ISoundPlayer> m_sound;
    std::unique_ptr<TReminderPopups> m_reminders; // before the today window, which reads its context
    std::unique_ptr<TFormToday> m_today;
    std::unique_ptr<TFormSetCustomSound> m_soundChooser;
};
