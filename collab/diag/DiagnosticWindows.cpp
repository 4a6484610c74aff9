/*
 * Manages three non-modal diagnostic windows, each kept at most once in a QPointer that turns null
 * when its window is deleted, so the static calls can test whether one is open. Each window is
 * deleted on close, and its Add or Set calls do nothing while none is open. The loading window
 * refuses every close except the one CloseLoading starts. The message-queue window lists the undo
 * records, then each message passed to it. The server log prefixes sent lines with "> " after
 * masking passwords, and received lines with "< ".
 */
#include "collab/diag/DiagnosticWindows.h"

#include "collab/protocol/WireFormat.h"
#include "foundation/ui/SkinButtons.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int kMaxMemoLines = 20000;
QPointer<TfrmLoading> g_loading;
QPointer<TfrmMessageQueue> g_queue;
QPointer<TfrmServerLog> g_log;

QPlainTextEdit *memo(const char *name, QWidget *parent)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A long session or a flood of messages drops the oldest lines, not the memory.
    m->setMaximumBlockCount(kMaxMemoLines);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The memo takes the parent's size at creation: 12 in from each side, 40 from the top and 50
    // above the bottom.
    m->setGeometry(12, 40, parent->width() - 24, parent->height() - 90);
    return m;
}

// A line as the windows show it: the fields' comma text.
QString shown(const QStringList &fields) { return QString::fromUtf8(Wire::EncodeFields(fields)); }
} // namespace

// ---- loading

TfrmLoading::TfrmLoading(QWidget *parent) : TFormSkinned(parent)
{
    setObjectName(QStringLiteral("frmLoading"));
    setWindowTitle(QStringLiteral("Loading"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(360, 130);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblLoading"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setGeometry(12, 44, 336, 36);
    ButtonOk()->hide();
    // With Cancel and the header's close disabled and OK hidden, the user has no button to close
    // it.
    ButtonCancel()->setEnabled(false);
    SkinButtonClose()->setEnabled(false);
}

TfrmLoading *TfrmLoading::Current() { return g_loading.data(); }

void TfrmLoading::ShowLoading(const QString &text)
{
    if (!g_loading) {
        g_loading = new TfrmLoading;
        // The text is set only on a new window; an open one keeps its text, and SetLoadingText is
        // what changes it.
        g_loading->m_label->setText(text);
    }
    g_loading->show();
    g_loading->raise();
}

void TfrmLoading::SetLoadingText(const QString &text)
{
    if (g_loading)
        g_loading->m_label->setText(text);
}

void TfrmLoading::CloseLoading()
{
    if (TfrmLoading *w = g_loading.data()) {
        // The pointer is cleared first, so a ShowLoading made after this point opens a new window
        // instead of reusing this one.
        g_loading = nullptr;
        // m_closing lets closeEvent accept this one close.
        w->m_closing = true;
        w->close();
        w->deleteLater();
    }
}

bool TfrmLoading::FormKeyPress(QKeyEvent *event)
{
    // Escape is reported as handled without reaching the base, so it cannot dismiss the window.
    return event->key() == Qt::Key_Escape || TFormSkinned::FormKeyPress(event);
}

// Only CloseLoading ends it: the window manager's close is refused.
void TfrmLoading::closeEvent(QCloseEvent *event)
{
    // Any close that CloseLoading did not start is ignored, and the window stays.
    if (!m_closing) {
        event->ignore();
        return;
    }
    TFormSkinned::closeEvent(event);
}

// ---- message queue

TfrmMessageQueue::TfrmMessageQueue(QWidget *parent) : TFormSkinned(parent)
{
    setObjectName(QStringLiteral("frmMessageQueue"));
    setWindowTitle(QStringLiteral("Message queue"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    SetCanResize(true);
    resize(600, 420);
    m_memo = memo("SCMemo1", this);
    ButtonOk()->hide();
}

TfrmMessageQueue *TfrmMessageQueue::Current() { return g_queue.data(); }

void TfrmMessageQueue::ShowMessageQueue(const QStringList &undoList)
{
    if (!g_queue)
        g_queue = new TfrmMessageQueue;
    // Every call starts the memo afresh, so messages added before it are dropped.
    g_queue->m_memo->clear();
    g_queue->m_memo->appendPlainText(QStringLiteral("--- Undo ---"));
    for (const QString &record : undoList)
        g_queue->m_memo->appendPlainText(record);
    g_queue->show();
    g_queue->raise();
    g_queue->activateWindow();
}

void TfrmMessageQueue::AddMessage(const QStringList &fields)
{
    if (g_queue)
        g_queue->m_memo->appendPlainText(shown(fields));
}

// ---- server log

TfrmServerLog::TfrmServerLog(QWidget *parent) : TFormSkinned(parent)
{
    setObjectName(QStringLiteral("frmServerLog"));
    setWindowTitle(QStringLiteral("Server log"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    SetCanResize(true);
    resize(600, 420);
    m_memo = memo("Memo", this);
    ButtonYes()->hide();
    ButtonNo()->hide();
    ButtonCancelWide()->hide();
    ButtonOk()->hide();
}

TfrmServerLog *TfrmServerLog::Current() { return g_log.data(); }

void TfrmServerLog::ShowServerLog()
{
    if (g_log)
        return;
    g_log = new TfrmServerLog;
    g_log->show();
}

void TfrmServerLog::AddSent(const QStringList &shownFields)
{
    if (g_log)
        g_log->m_memo->appendPlainText(QStringLiteral("> ") + shown(Wire::MaskPasswords(shownFields)));
}

void TfrmServerLog::AddReceived(const QStringList &fields)
{
    if (g_log)
        g_log->m_memo->appendPlainText(QStringLiteral("< ") + shown(fields));
}
