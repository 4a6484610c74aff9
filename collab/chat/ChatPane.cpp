#include "collab/chat/ChatPane.h"

#include "collab/chat/ChatBrowser.h"
#include "collab/chat/ChatLines.h"
#include "foundation/ProgramTexts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
uint32_t rgbOf(uint32_t aabbggrr)
{
    return ((aabbggrr & 0xFFu) << 16) | (aabbggrr & 0xFF00u) | ((aabbggrr >> 16) & 0xFFu);
}

QToolButton *toolButton(const char *name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}
} // namespace

TChatPane::TChatPane(uint32_t listColour, QWidget *parent) : QWidget(parent), m_listColour(listColour)
{
    setObjectName(QStringLiteral("PanelChatContent"));
    m_browser = new TChatBrowser(this);
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("edtChatMessage"));
    m_menuButton = toolButton("edtChatMessageButton", QStringLiteral("..."), QString(), this);
    m_clear = toolButton("btnClearLog", QStringLiteral("x"), Texts().LNG_CHAT_HINTS_ClearLog, this);
    m_unroll = toolButton("btnUnroll", QStringLiteral("^"), Texts().LNG_CHAT_HINTS_ShowBigWnd, this);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenuChat"));
    QAction *users = m_menu->addAction(tr("Refresh Users"));
    users->setObjectName(QStringLiteral("itmGetUsers"));
    QAction *clear = m_menu->addAction(tr("Clear chat"));
    clear->setObjectName(QStringLiteral("itmClearChat"));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(m_input, 1);
    row->addWidget(m_menuButton);
    row->addWidget(m_clear);
    row->addWidget(m_unroll);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_browser, 1);
    column->addLayout(row);

    connect(m_input, &QLineEdit::returnPressed, this, &TChatPane::edtChatMessageKeyPress);
    connect(m_menuButton, &QToolButton::clicked, this,
            [this] { m_menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height()))); });
    connect(users, &QAction::triggered, this, [this] {
        if (refreshUsers)
            refreshUsers();
    });
    connect(m_clear, &QToolButton::clicked, this, &TChatPane::btnClearLogClick);
    connect(m_unroll, &QToolButton::clicked, this, [this] {
        if (showBigWindow)
            showBigWindow();
    });
    m_browser->ClearPage(BodyTag(2));
}

QString TChatPane::BodyTag(int margin) const { return ChatLines::PaneBodyTag(rgbOf(m_listColour), margin); }

void TChatPane::edtChatMessageKeyPress()
{
    const QString text = m_input->text();
    if (text.isEmpty())
        return;
    if (send)
        send(text);
    m_input->clear();
}

void TChatPane::btnClearLogClick() { m_browser->ClearPage(BodyTag(4)); }
