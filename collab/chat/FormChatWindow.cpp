/*
 * Runs the big chat window: a page, a users column, a rich input and a row of buttons, placed by
 * hand on every resize and every change of texts. Each show empties the page and re-reads the
 * captions and the stored show-history choice. A single-shot timer then fills the page after
 * kAfterShowMs: from the history file when the box is checked, else from the pane's body through
 * paneBody. Clicking the box stores the choice and refills at once. Saving asks for a name through
 * askSaveFileName, by default a non-native dialog whose name follows the chosen type, and writes
 * through QSaveFile. A failed save or history read puts a notice on the page in place of the
 * lines.
 */
#include "collab/chat/FormChatWindow.h"

#include "collab/chat/ChatBrowser.h"
#include "collab/chat/ChatHistory.h"
#include "collab/chat/ChatInput.h"
#include "collab/chat/ChatLines.h"
#include "collab/chat/SmileyMenu.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/FormTranslator.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/TextFit.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {
QPushButton *button(const char *name, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

TFormChatWindow::TFormChatWindow(const TChatHistory &history, QWidget *parent)
    : TFormSkinned(parent), m_history(history)
{
    setObjectName(QStringLiteral("FormChatWindow"));
    setWindowTitle(QStringLiteral("Chat"));
    SetCanResize(true);
    setModal(false);
    resize(560, 420);
    ButtonOk()->hide();
    ButtonCancel()->hide();

    m_browser = new TChatBrowser(this);
    m_users = new QLabel(this);
    m_users->setObjectName(QStringLiteral("lbl_users"));
    m_users->setTextFormat(Qt::PlainText);
    m_userList = new QListWidget(this);
    m_userList->setObjectName(QStringLiteral("lstUsers"));
    m_input = new TChatInput(QStringLiteral("edtMessage"), this);
    // Sending goes straight to the owner's hook; an unset hook drops the text.
    m_input->send = [this](const QString &text) {
        if (send)
            send(text);
    };
    m_showHistory = new QCheckBox(this);
    m_showHistory->setObjectName(QStringLiteral("chkShowHistory"));
    m_find = button("btnFind", this);
    m_saveAs = button("btnSaveAs", this);
    m_clear = button("btnClear", this);
    m_smiley = button("btnSmiley", this);
    m_smileys = new TSmileyMenu(this);
    // A chosen smiley goes into the input at its cursor, and the input then takes the focus back
    // from the menu.
    m_smileys->chosen = [this](const QString &code) {
        m_input->insertPlainText(code);
        m_input->setFocus();
    };
    // The controls are placed here while the texts are still empty; applyTexts places them again
    // once the captions have set the column's width.
    layoutControls();
    m_afterShow = new QTimer(this);
    m_afterShow->setObjectName(QStringLiteral("TimerAfterShow"));
    m_afterShow->setSingleShot(true);
    m_afterShow->setInterval(kAfterShowMs);

    connect(m_afterShow, &QTimer::timeout, this, &TFormChatWindow::TimerAfterShowTimer);
    connect(m_showHistory, &QCheckBox::clicked, this, &TFormChatWindow::chkShowHistoryClick);
    connect(m_saveAs, &QPushButton::clicked, this, &TFormChatWindow::btnSaveAsClick);
    connect(m_clear, &QPushButton::clicked, this, &TFormChatWindow::ClearChat);
    connect(m_find, &QPushButton::clicked, this, &TFormChatWindow::btnFindClick);
    connect(m_smiley, &QPushButton::clicked, this, [this] { m_smileys->PopupBelow(*m_smiley); });
    applyTexts();
    // The dialog is only the default, and the owner can replace it before the first save.
    askSaveFileName = [this] { return defaultSaveFileName(); };
}

void TFormChatWindow::resizeEvent(QResizeEvent *event)
{
    TFormSkinned::resizeEvent(event);
    layoutControls();
}

// The page takes what the users list, the input and the buttons leave.
void TFormChatWindow::layoutControls()
{
    if (!m_smiley)
        return; // the base's resize while the controls are being made
    // The users column is as wide as its texts (and a count of three digits).
    const int listWidth = std::max({128, TextWidthNeeded(m_showHistory),
                                    TextWidthNeeded(m_users) + m_users->fontMetrics().horizontalAdvance(QStringLiteral("00"))});
    // Worked example at the default 560 by 420 with a column 128 wide: right is 548 and pageRight
    // 412, so the page is 400 wide. buttonsY is 376 and inputY 324, so the input, 44 high, ends 8
    // above the buttons, and the page ends 6 above the input.
    const int top = HeaderHeight() + 8, right = width() - 12;
    const int buttonsY = height() - 44, inputY = buttonsY - 52;
    const int pageRight = right - listWidth - 8;
    m_browser->setGeometry(12, top, pageRight - 12, inputY - 6 - top);
    m_users->setGeometry(pageRight + 8, top, listWidth, 18);
    // The list starts 20 below top, leaving 2 under the 18-high label, and it ends 6 above the
    // input, like the page.
    m_userList->setGeometry(pageRight + 8, top + 20, listWidth, inputY - 26 - top);
    m_input->setGeometry(12, inputY, pageRight - 12, 44);
    m_showHistory->setGeometry(pageRight + 8, inputY, listWidth, 20);
    // Each button keeps its x and width here and takes only the row's y and a height of 24. The
    // row is then laid out from x 12 on that same y.
    for (QPushButton *b : {m_find, m_saveAs, m_clear, m_smiley})
        b->setGeometry(b->x(), buttonsY, b->width(), 24);
    LayOutButtonRow({m_find, m_saveAs, m_clear, m_smiley}, 12, buttonsY, 96, 4);
}

void TFormChatWindow::FormShow()
{
    TFormSkinned::FormShow();
    // The page is rebuilt empty on every show, because the one instance is kept between closes.
    ClearChat();
    applyTexts();
    {
        // The box's signals are blocked while it takes the stored value, so this programmatic
        // change runs nothing connected to them. With no showHistory hook, the box is unchecked.
        const QSignalBlocker quiet(m_showHistory);
        m_showHistory->setChecked(showHistory && showHistory());
    }
    m_input->setFocus();
    // The fill waits kAfterShowMs (500 ms) after the show instead of running inside it.
    m_afterShow->start();
}

void TFormChatWindow::ClearChat() { m_browser->ClearPage(ChatLines::WindowBodyTag()); }

void TFormChatWindow::TimerAfterShowTimer()
{
    if (m_showHistory->isChecked())
        FillChatFromHistory();
    else
        FillChatFromSmallChat();
}

void TFormChatWindow::FillChatFromSmallChat() { m_browser->SetBodyHtml(paneBody ? paneBody() : QString()); }

void TFormChatWindow::FillChatFromHistory()
{
    QStringList lines;
    // A missing file and an unreadable file each put their own notice in place of the lines and
    // stop there.
    switch (m_history.Read(&lines)) {
    case TChatHistory::ReadResult::Missing:
        m_browser->SetBodyHtml(ChatLines::NoticeBlock(QStringLiteral("Файл лога не найден.")));
        return;
    case TChatHistory::ReadResult::Unreadable:
        m_browser->SetBodyHtml(ChatLines::NoticeBlock(QStringLiteral("Ошибка чтения файла лога.")));
        return;
    case TChatHistory::ReadResult::Ok:
        break;
    }
    QString body;
    // Each history line is taken as HTML and ended with a <br>; an empty file leaves an empty
    // page.
    for (const QString &line : lines)
        body += line + QLatin1String("<br>");
    m_browser->SetBodyHtml(body);
}

void TFormChatWindow::chkShowHistoryClick()
{
    if (storeShowHistory)
        storeShowHistory(m_showHistory->isChecked());
    // Refills at once, without waiting for the timer.
    TimerAfterShowTimer();
}

QFileDialog *TFormChatWindow::MakeSaveLogDialog()
{
    auto *dialog = new QFileDialog(this, Texts().LNG_CHAT_SaveDialogTitle);
    dialog->setObjectName(QStringLiteral("SaveLogDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog); // its name box follows the type
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters({QStringLiteral("HTML files (*.html)"), QStringLiteral("Text files (*.txt)")});
    dialog->setDefaultSuffix(QStringLiteral("html"));
    // The index is that of the chosen filter in the list: 0 for HTML, 1 for text. A filter that is
    // not found gives -1.
    connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString &filter) {
        SaveLogDialogTypeChange(*dialog, int(dialog->nameFilters().indexOf(filter)));
    });
    return dialog;
}

void TFormChatWindow::SaveLogDialogTypeChange(QFileDialog &dialog, int typeIndex)
{
    // Only index 1 means text; every other index, -1 included, means HTML.
    const QString suffix = typeIndex == 1 ? QStringLiteral("txt") : QStringLiteral("html");
    dialog.setDefaultSuffix(suffix);
    // The name box is found by its object name inside the non-native dialog; without it, only the
    // default suffix changes.
    QLineEdit *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!name)
        return;
    const QString typed = name->text();
    const qsizetype dot = typed.lastIndexOf(QLatin1Char('.'));
    // Example: "log.html" with text chosen has its dot at 3 and becomes "log.txt". A dot at 0
    // (".profile"), no dot at all, or a dot that belongs to a folder ("a.b/log") leaves the typed
    // name as it is.
    if (dot > 0 && !typed.mid(dot).contains(QLatin1Char('/')))
        name->setText(typed.left(dot + 1) + suffix);
}

QString TFormChatWindow::defaultSaveFileName()
{
    // The caller owns the dialog that MakeSaveLogDialog returns; the unique_ptr frees it on every
    // path.
    std::unique_ptr<QFileDialog> dialog(MakeSaveLogDialog());
    // Cancel, or an accepted dialog with no file selected, yields an empty name, which
    // btnSaveAsClick takes as cancelled.
    return dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty() ? dialog->selectedFiles().first()
                                                                                     : QString();
}

void TFormChatWindow::btnSaveAsClick()
{
    const QString name = askSaveFileName ? askSaveFileName() : QString();
    if (!name.isEmpty())
        SaveLogTo(name);
}

bool TFormChatWindow::SaveLogTo(const QString &fileName)
{
    QByteArray content;
    const QString lower = fileName.toLower();
    // The extension is checked case-insensitively, so "LOG.HTM" saves as HTML. Lines end in CR LF
    // in both forms.
    if (lower.endsWith(QLatin1String(".html")) || lower.endsWith(QLatin1String(".htm")))
        content = "<HTML>\r\n" + m_browser->BodyOuterHtml().toUtf8() + "\r\n</HTML>\r\n";
    else if (lower.endsWith(QLatin1String(".txt")))
        content = m_browser->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")).toUtf8() + "\r\n";
    // QSaveFile replaces the target only when commit succeeds; a failed open, a short write or a
    // failed commit each lead to the notice.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.commit()) {
        // The notice takes the place of the page's lines.
        m_browser->SetBodyHtml(ChatLines::NoticeBlock(
            QStringLiteral("Ошибка сохранения лога.<br>Возможно файл защищен от записи.")));
        return false;
    }
    return true;
}

void TFormChatWindow::btnFindClick()
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, Texts().LNG_CHAT_Find, Texts().LNG_CHAT_Find + QLatin1Char(':'),
                                               QLineEdit::Normal, QString(), &ok);
    // The search runs from the cursor. When it finds nothing, the cursor moves to the start and
    // the search runs once more, so it wraps around. Cancel or an empty text searches nothing.
    if (ok && !text.isEmpty() && !m_browser->find(text)) {
        m_browser->moveCursor(QTextCursor::Start);
        m_browser->find(text);
    }
}

void TFormChatWindow::edtMessageKeyPress() { m_input->SendTyped(); }

void TFormChatWindow::SetImageRoot(const QString &imageRoot)
{
    m_browser->imageRoot = imageRoot;
    m_smileys->SetImageRoot(imageRoot);
}

void TFormChatWindow::SetUsers(const QStringList &names)
{
    m_userList->clear();
    m_userList->addItems(names);
    // Re-applies the texts so that the label's count follows the list; the new caption may also
    // widen the users column.
    applyTexts();
}

// The captions come from the program texts, which the translator does not
// set: they are set here on every show and for every language loaded.
void TFormChatWindow::applyTexts()
{
    const TProgramTexts &t = Texts();
    m_saveAs->setText(t.LNG_CHAT_SaveAs);
    m_clear->setText(t.LNG_CHAT_Clear);
    m_smiley->setText(t.LNG_CHAT_Smiley);
    m_smiley->setToolTip(PlainToolTip(t.LNG_CHAT_HINTS_InsertSmiley));
    m_find->setText(t.LNG_CHAT_Find);
    m_showHistory->setText(t.LNG_CHAT_ShowHistory);
    // Example: three users give the caption followed by ": 3", and layoutControls reserves the
    // width of two more digits for the count.
    m_users->setText(t.LNG_CHAT_UsersOnline + QStringLiteral(": ") + QString::number(m_userList->count()));
    // The captions' widths decide how wide the users column is, so the controls are placed again.
    layoutControls();
}

void TFormChatWindow::changeEvent(QEvent *event)
{
    TFormSkinned::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
}
