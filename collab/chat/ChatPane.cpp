/*
 * Builds the chat pane: a page above a rich multi-row input, and below them a row with a one-line
 * input and four tool buttons. Their actions go to the std::function hooks the owner sets, and
 * each hook is checked before it is called, so an unset hook does nothing. Both inputs hand their
 * text to sendLine, which forwards it to send. An event filter on both inputs records which one
 * had the focus last, and that decides where a smiley picked from the menu lands. The page's body
 * tag takes the list colour, turned from $AABBGGRR into RGB, with margins of 2 at start and 4
 * after a clear.
 */
#include "collab/chat/ChatPane.h"

#include "collab/chat/ChatBrowser.h"
#include "collab/chat/ChatInput.h"
#include "collab/chat/ChatLines.h"
#include "collab/chat/SmileyMenu.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/FormTranslator.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Swaps the red and blue bytes and drops alpha: 0x00FF8040 (BB=FF, GG=80, RR=40) gives 0x4080FF.
uint32_t rgbOf(uint32_t aabbggrr)
{
    return ((aabbggrr & 0xFFu) << 16) | (aabbggrr & 0xFF00u) | ((aabbggrr >> 16) & 0xFFu);
}

QToolButton *toolButton(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setAutoRaise(true);
    return b;
}

// What the rich edit shows of the chat: about three rows.
constexpr int kRichInputHeight = 48;
} // namespace

TChatPane::TChatPane(uint32_t listColour, QWidget *parent) : QWidget(parent), m_listColour(listColour)
{
    setObjectName(QStringLiteral("PanelChatContent"));
    m_browser = new TChatBrowser(this);
    m_richInput = new TChatInput(QStringLiteral("edtMessage"), this);
    m_richInput->setFixedHeight(kRichInputHeight);
    // Enter in the rich input goes through the same sendLine as the one-line input, so both reach
    // send alike.
    m_richInput->send = [this](const QString &text) { sendLine(text); };
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("edtChatMessage"));
    m_menuButton = toolButton("edtChatMessageButton", QStringLiteral("..."), this);
    m_smile = toolButton("btnSmile", QStringLiteral(":)"), this);
    m_clear = toolButton("btnClearLog", QStringLiteral("x"), this);
    m_unroll = toolButton("btnUnroll", QStringLiteral("^"), this);
    m_smileys = new TSmileyMenu(this);
    m_smileys->chosen = [this](const QString &code) { InsertSmiley(code); };
    // The pane filters both inputs to see their FocusIn events; see eventFilter.
    for (QWidget *input : {static_cast<QWidget *>(m_input), static_cast<QWidget *>(m_richInput)})
        input->installEventFilter(this);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenuChat"));
    QAction *users = m_menu->addAction(tr("Refresh Users"));
    users->setObjectName(QStringLiteral("itmGetUsers"));
    QAction *clear = m_menu->addAction(tr("Clear chat"));
    clear->setObjectName(QStringLiteral("itmClearChat"));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // Stretch 1: the one-line input takes the width of the row that the buttons leave.
    row->addWidget(m_input, 1);
    for (QToolButton *b : {m_menuButton, m_smile, m_clear, m_unroll})
        row->addWidget(b);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The page takes the height that the inputs leave.
    column->addWidget(m_browser, 1);
    column->addWidget(m_richInput);
    column->addLayout(row);

    connect(m_input, &QLineEdit::returnPressed, this, &TChatPane::edtChatMessageKeyPress);
    // The pop-up opens at the button's bottom-left corner, mapped to screen coordinates.
    connect(m_menuButton, &QToolButton::clicked, this,
            [this] { m_menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height()))); });
    connect(users, &QAction::triggered, this, [this] {
        if (refreshUsers)
            refreshUsers();
    });
    connect(clear, &QAction::triggered, this, [this] {
        if (clearChat)
            clearChat();
    });
    connect(m_smile, &QToolButton::clicked, this, [this] { m_smileys->PopupBelow(*m_smile); });
    connect(m_clear, &QToolButton::clicked, this, &TChatPane::btnClearLogClick);
    connect(m_unroll, &QToolButton::clicked, this, [this] {
        if (showBigWindow)
            showBigWindow();
    });
    applyHints();
    // The first page uses margins of 2; a clear through btnClearLogClick rebuilds it with margins
    // of 4.
    m_browser->ClearPage(BodyTag(2));
}

void TChatPane::SetImageRoot(const QString &imageRoot)
{
    m_browser->imageRoot = imageRoot;
    m_smileys->SetImageRoot(imageRoot);
}

QString TChatPane::BodyTag(int margin) const { return ChatLines::PaneBodyTag(rgbOf(m_listColour), margin); }

void TChatPane::sendLine(const QString &text)
{
    if (send)
        send(text);
}

void TChatPane::edtChatMessageKeyPress()
{
    const QString text = m_input->text();
    // An empty line sends nothing and leaves the input as it is.
    if (text.isEmpty())
        return;
    // The input is emptied only after the text has been handed on.
    sendLine(text);
    m_input->clear();
}

void TChatPane::InsertSmiley(const QString &code)
{
    // This is false until the rich input first takes the focus, so smileys go to the one-line
    // input by default.
    if (m_richInputLast) {
        m_richInput->insertPlainText(code);
        m_richInput->setFocus();
    } else {
        m_input->insert(code);
        m_input->setFocus();
    }
}

void TChatPane::btnClearLogClick() { m_browser->ClearPage(BodyTag(4)); }

// The hints come from the program texts, not from a window's texts, so the
// translator leaves them alone: they are set here, and again for every
// language loaded.
void TChatPane::applyHints()
{
    const TProgramTexts &t = Texts();
    m_smile->setToolTip(PlainToolTip(t.LNG_CHAT_HINTS_InsertSmiley));
    m_clear->setToolTip(PlainToolTip(t.LNG_CHAT_HINTS_ClearLog));
    m_unroll->setToolTip(PlainToolTip(t.LNG_CHAT_HINTS_ShowBigWnd));
}

void TChatPane::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        applyHints();
}

bool TChatPane::eventFilter(QObject *watched, QEvent *event)
{
    // Each focus gain on a watched input updates the choice, while focus moving to any other
    // widget keeps the last input. The event is always passed on, never consumed.
    if (event->type() == QEvent::FocusIn)
        m_richInputLast = watched == m_richInput;
    return QWidget::eventFilter(watched, event);
}
