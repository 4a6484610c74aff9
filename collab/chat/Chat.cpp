/*
 * Ties the chat pane, the big chat window and the history file to the server connection. Typing in
 * either widget leads to Send, which sends the line and then shows it through AddChatMessage, the
 * one path that writes a line to all three. The online list is kept sorted and is emptied whenever
 * followProject sees the open server project change; that check runs after each handled message
 * and on connection loss.
 */
#include "collab/chat/Chat.h"

#include "collab/DataModule.h"
#include "collab/chat/ChatBrowser.h"
#include "collab/chat/ChatLines.h"
#include "collab/chat/ChatPane.h"
#include "collab/chat/FormChatWindow.h"
#include "collab/protocol/MessageCodes.h"
#include "foundation/DateFormats.h"
#include "foundation/DayCount.h"
#include "scene/Scene.h"

#include <QVBoxLayout>

TChat::TChat(TdmDB &db, TPlace place, QObject *parent)
    : QObject(parent), m_db(db), m_place(std::move(place)), m_history(m_place.historyFile),
      m_pane(new TChatPane(m_place.listColour, m_place.paneParent)), m_window(new TFormChatWindow(m_history))
{
    // A caller-given clock is kept; without one the current local time becomes a day count, from
    // which AddChatMessage takes both date and time.
    if (!m_place.now)
        m_place.now = [] { return DayCount::fromQDateTime(QDateTime::currentDateTime()); };
    if (QWidget *section = m_place.paneParent) {
        // An existing layout of the section is reused, else a vertical one is made on it; the pane
        // then fills it without margins.
        QLayout *box = section->layout() ? section->layout() : new QVBoxLayout(section);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(m_pane);
    }
    m_pane->SetImageRoot(m_place.dataFolder);
    m_window->SetImageRoot(m_place.dataFolder);
    m_pane->send = [this](const QString &text) { Send(text); };
    m_pane->refreshUsers = [this] { RefreshUsers(); };
    m_pane->clearChat = [this] { ClearChat(); };
    m_pane->showBigWindow = [this] { ShowBigWindow(); };
    m_window->send = [this](const QString &text) { Send(text); };
    // The window reads the pane's page through this callback and gets an empty body once the pane
    // is gone.
    m_window->paneBody = [this] { return m_pane ? m_pane->ChatBrowser()->BodyHtml() : QString(); };
    m_window->showHistory = m_place.showHistory;
    m_window->storeShowHistory = m_place.storeShowHistory;
    connect(&m_db, &TdmDB::messageHandled, this, &TChat::followProject);
    connect(&m_db, &TdmDB::connectionLost, this, &TChat::followProject);
}

TChat::~TChat()
{
    delete m_window;
    delete m_pane.data(); // when its section has not freed it already
}

void TChat::AddChatMessage(const QString &text, bool isOwn)
{
    const ChatLines::TChatLine line = ChatLines::Split(text, isOwn);
    // One reading of the clock serves the pane's time and the history's date and time, so the two
    // never disagree.
    const double now = m_place.now();
    const QString time = TimeToStr(now);
    const QString pane = ChatLines::PaneLine(line, time, m_place.dataFolder);
    if (m_window->isVisible())
        m_window->ChatBrowser()->AppendHtml(pane);
    if (m_pane)
        m_pane->ChatBrowser()->AppendHtml(pane);
    m_history.Append(ChatLines::HistoryLine(line, DateToStr(now), time, m_place.dataFolder));
}

void TChat::Send(const QString &text)
{
    const QString line = m_db.UserName + QLatin1Char(':') + text;
    m_db.SendMessage({int(Msg::CChat), m_db.ProjectID, line});
    AddChatMessage(line, true);
}

void TChat::RefreshUsers()
{
    const TScene *s = m_db.Scene();
    setUsers({});
    m_db.SendMessage({int(Msg::CWhoIsOnline), qint64(s ? s->ServerProjectId : 0)});
}

void TChat::UserOnline(const QString &userName, bool online)
{
    if (userName.isEmpty())
        return;
    QStringList users = m_users;
    users.removeAll(userName);
    if (online)
        users << userName;
    setUsers(std::move(users));
}

void TChat::setUsers(QStringList users)
{
    users.sort(Qt::CaseInsensitive);
    // Sorting first makes the same names in another order count as no change, so the window is
    // refreshed only on a real change.
    if (users == m_users)
        return;
    m_users = std::move(users);
    m_window->SetUsers(m_users);
}

// Who is online belongs to one open project of one connection.
void TChat::followProject()
{
    const TScene *s = m_db.Scene();
    // No connection or no scene gives 0, so losing the connection while project 42 is open changes
    // 42 to 0 and clears the list.
    const qint64 project = m_db.Connected && s ? s->ServerProjectId : 0;
    if (project != m_usersProject) {
        m_usersProject = project;
        setUsers({});
    }
}

void TChat::ClearChat()
{
    if (m_pane)
        m_pane->btnClearLogClick();
    m_window->ClearChat();
}

void TChat::ShowBigWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
