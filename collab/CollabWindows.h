#pragma once
#include <QString>
#include <QStringList>

// What the collaboration client shows: the dialogs of the login, the server
// projects, the rights and the chat, the loading window and the main window's
// parts. The dispatcher hands each server message to the window it is for;
// a window that is not open ignores it (the defaults do nothing). Calls that
// open a modal dialog (login, project list) come through a queued call, never
// from inside the socket's read.
class ICollabWindows {
public:
    virtual ~ICollabWindows() = default;

    // ---- dialogs opened by the dispatcher (queued)
    virtual void ShowLoginDialog() {}           // a refused login asks again
    virtual void ShowProjectList(int userId) {} // after a successful login, open mode

    // ---- rows and answers for the dialogs that may be open
    virtual void AddProjectRow(int projectId, const QString &name, double created, int level,
                               const QString &users)
    {
    }
    virtual void SetProjectDetails(const QString &name, const QString &description, double created,
                                   int level, int defaultLevel, bool isPublic)
    {
    }
    virtual void SetCreatedProjectId(int projectId) {}
    virtual void AddProjectUserRow(int level, const QString &userName, int userId, int rightsId) {}
    // The registration dialog: the name check's status image and its language box.
    virtual bool RegistrationOpen() const { return false; }
    virtual QString EnteredUserName() const { return QString(); }
    virtual void SetNameStatus(bool available) {}
    virtual void AddLanguage(const QString &language) {}
    virtual void SetFoundUserId(int userId) {}          // both grant dialogs
    virtual void AddObjectRightRow(const QString &userName, int level, int userId) {}
    virtual void SetObjectGrantLevel(int level) {}

    // ---- the loading window
    virtual void ShowLoading(const QString &text) {}
    virtual void SetLoadingText(const QString &text) {}
    virtual void CloseLoading() {}

    // ---- the main window
    virtual void AddChatMessage(const QString &text, bool isOwn) {}
    // A user of the open project online (messages 29, 30, 31) or gone (3).
    virtual void ChatUserOnline(const QString &userName, bool online) {}
    virtual void SetCaption(const QString &caption) {}
    // The open server project lost (true) or regained (false) its server.
    virtual void SetOffline(bool offline) {}
    // The timeline's part of the scene parameters of an opening project.
    virtual void ApplyTimeline(int gridX, int gridY, double daySize, double visibleStart) {}
    // Every message received, for the message-queue window (which shows the
    // fields joined by commas while it is open).
    virtual void MessageReceived(const QStringList &fields) {}
    // Every message sent, for the server log window; passwords already masked.
    virtual void MessageSent(const QStringList &shownFields) {}
};
