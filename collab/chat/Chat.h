#pragma once
#include "collab/chat/ChatHistory.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <functional>

class TChatPane;
class TFormChatWindow;
class TdmDB;

// The chat of the open server project: every line goes to the pane, to the
// big window when it is shown, and to the history file; what the user types
// in either is sent as message 26 and shown as an own line. The users of the
// project online are kept as the server names them; they are forgotten when
// the project closes or its server is lost.
class TChat : public QObject {
    Q_OBJECT
public:
    struct TPlace {
        QWidget *paneParent = nullptr;   // the tools panel's chat section
        uint32_t listColour = 0x00C8DAE8; // [COLORS] ColorLists
        QString dataFolder;               // the smileys' image root
        QString historyFile;              // "Chat.log" of the settings folder
        std::function<bool()> showHistory;
        std::function<void(bool)> storeShowHistory;
        std::function<double()> now;      // day count; the real clock when empty
    };

    TChat(TdmDB &db, TPlace place, QObject *parent = nullptr);
    ~TChat() override;

    // text: nick ":" message, or a service line without ":".
    void AddChatMessage(const QString &text, bool isOwn);
    // Sends a line of the user's (refused with "Not Connected!" when not
    // connected) and shows it as an own line either way.
    void Send(const QString &text);
    // Message 29 for the open server project: who else is online. The list
    // starts again from the answers.
    void RefreshUsers();
    // A user of the project came (online) or went.
    void UserOnline(const QString &userName, bool online);
    const QStringList &UsersOnline() const { return m_users; }
    // "Clear chat": the pane and the big window start empty; the history keeps
    // every line.
    void ClearChat();
    void ShowBigWindow();

    TChatPane &Pane() const { return *m_pane; }
    TFormChatWindow &Window() const { return *m_window; }
    const TChatHistory &History() const { return m_history; }

private:
    void followProject();
    void setUsers(QStringList users);

    TdmDB &m_db;
    TPlace m_place;
    TChatHistory m_history;
    QPointer<TChatPane> m_pane;
    TFormChatWindow *m_window;
    QStringList m_users;          // sorted, each once
    qint64 m_usersProject = 0;    // the project they are online in
};
