#pragma once
#include "foundation/ui/FormSkinned.h"

#include <functional>

class QCheckBox;
class QFileDialog;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class TChatBrowser;
class TChatHistory;
class TChatInput;
class TSmileyMenu;

// The big chat window: the chat lines, either a copy of the pane's or the
// whole history file, an input (Enter sends, Shift+Enter breaks the line),
// find, save as HTML or text, clear, the smileys, and the users of the project
// online. One instance, kept when closed; its page is built again on every
// show. Its texts follow the language.
class TFormChatWindow : public TFormSkinned {
    Q_OBJECT
public:
    TFormChatWindow(const TChatHistory &history, QWidget *parent = nullptr);

    std::function<void(const QString &text)> send;
    // The chat pane's body, copied when the history is not shown.
    std::function<QString()> paneBody;
    // [USERS] ShowHistoryInChat, read and stored.
    std::function<bool()> showHistory;
    std::function<void(bool)> storeShowHistory;
    // The file the log is saved to; empty: cancelled. The dialog by default.
    std::function<QString()> askSaveFileName;

    TChatBrowser *ChatBrowser() const { return m_browser; }
    TChatInput *edtMessage() const { return m_input; }
    QCheckBox *chkShowHistory() const { return m_showHistory; }
    QPushButton *btnSaveAs() const { return m_saveAs; }
    QPushButton *btnClear() const { return m_clear; }
    QPushButton *btnFind() const { return m_find; }
    QPushButton *btnSmiley() const { return m_smiley; }
    TSmileyMenu *SmileyMenu() const { return m_smileys; }
    QListWidget *lstUsers() const { return m_userList; }
    QLabel *lbl_users() const { return m_users; }
    QTimer *TimerAfterShow() const { return m_afterShow; }

    void ClearChat();
    void FillChatFromHistory();
    void FillChatFromSmallChat();
    void chkShowHistoryClick();
    void btnSaveAsClick();
    // Writes the page to the file: ".html" or ".htm" as HTML, ".txt" as its
    // plain text, any other name an empty file. False (and the notice on the
    // page) when the file cannot be written.
    bool SaveLogTo(const QString &fileName);
    void btnFindClick();
    // The save dialog with its two types, HTML first.
    QFileDialog *MakeSaveLogDialog();
    // Another type chosen in the save dialog: its default extension, and the
    // typed name's extension when it has one, follow the type.
    static void SaveLogDialogTypeChange(QFileDialog &dialog, int typeIndex);
    void TimerAfterShowTimer();
    // Enter in the input: sends a text that is not empty and empties the input.
    void edtMessageKeyPress();
    // The smileys' pictures: the page's and the smiley menu's.
    void SetImageRoot(const QString &imageRoot);
    // The users of the project online, as the list and its label show them.
    void SetUsers(const QStringList &names);

    static constexpr int kAfterShowMs = 500;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString defaultSaveFileName();
    void layoutControls();
    void applyTexts();

    const TChatHistory &m_history;
    TChatBrowser *m_browser = nullptr;
    TChatInput *m_input = nullptr;
    QCheckBox *m_showHistory = nullptr;
    QPushButton *m_find = nullptr, *m_saveAs = nullptr, *m_clear = nullptr, *m_smiley = nullptr;
    QListWidget *m_userList = nullptr;
    QLabel *m_users = nullptr;
    TSmileyMenu *m_smileys = nullptr;
    QTimer *m_afterShow = nullptr;
};
