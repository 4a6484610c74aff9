#pragma once
#include <QWidget>
#include <cstdint>
#include <functional>

class QLineEdit;
class QMenu;
class QToolButton;
class TChatBrowser;
class TChatInput;
class TSmileyMenu;

// The chat section of the tools panel: the page of the lines, two inputs (a
// one-line edit and a rich edit over several rows; Enter sends in both),
// "Insert Smiley", "Clear log", "Show big window" and the one-line input's
// pop-up menu with "Refresh Users" and "Clear chat". The buttons' hints follow
// the language.
class TChatPane : public QWidget {
    Q_OBJECT
public:
    // listColour: [COLORS] ColorLists ($AABBGGRR), the page's background.
    TChatPane(uint32_t listColour, QWidget *parent = nullptr);

    std::function<void(const QString &text)> send;
    std::function<void()> refreshUsers;
    std::function<void()> clearChat;
    std::function<void()> showBigWindow;

    TChatBrowser *ChatBrowser() const { return m_browser; }
    QLineEdit *edtChatMessage() const { return m_input; }
    TChatInput *edtMessage() const { return m_richInput; }
    QToolButton *btnSmile() const { return m_smile; }
    QToolButton *btnClearLog() const { return m_clear; }
    QToolButton *btnUnroll() const { return m_unroll; }
    QMenu *PopupMenuChat() const { return m_menu; }
    TSmileyMenu *SmileyMenu() const { return m_smileys; }

    // The smileys' pictures: the page's and the smiley menu's.
    void SetImageRoot(const QString &imageRoot);
    // Enter in the one-line input: sends its text when there is any, then empties it.
    void edtChatMessageKeyPress();
    // The input that had the focus last takes the smiley's code where its cursor is.
    void InsertSmiley(const QString &code);
    // The page of margins 4, empty.
    void btnClearLogClick();
    // The pane's opening body tag with margins of 2 or 4.
    QString BodyTag(int margin) const;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyHints();
    void sendLine(const QString &text);

    uint32_t m_listColour;
    TChatBrowser *m_browser;
    QLineEdit *m_input;
    TChatInput *m_richInput;
    QToolButton *m_menuButton;
    QToolButton *m_smile;
    QToolButton *m_clear;
    QToolButton *m_unroll;
    QMenu *m_menu;
    TSmileyMenu *m_smileys;
    bool m_richInputLast = false;
};
