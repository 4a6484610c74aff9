#pragma once
#include <QWidget>
#include <cstdint>
#include <functional>

class QLineEdit;
class QMenu;
class QToolButton;
class TChatBrowser;

// The chat section of the tools panel: the page of the lines, the input
// (Enter sends), "Clear log", "Show big window" and the input's pop-up menu
// with "Refresh Users" and "Clear chat" (which does nothing).
class TChatPane : public QWidget {
    Q_OBJECT
public:
    // listColour: [COLORS] ColorLists ($AABBGGRR), the page's background.
    TChatPane(uint32_t listColour, QWidget *parent = nullptr);

    std::function<void(const QString &text)> send;
    std::function<void()> refreshUsers;
    std::function<void()> showBigWindow;

    TChatBrowser *ChatBrowser() const { return m_browser; }
    QLineEdit *edtChatMessage() const { return m_input; }
    QToolButton *btnClearLog() const { return m_clear; }
    QToolButton *btnUnroll() const { return m_unroll; }
    QMenu *PopupMenuChat() const { return m_menu; }

    // Enter in the input: sends its text when there is any, then empties it.
    void edtChatMessageKeyPress();
    // The page of margins 4, empty.
    void btnClearLogClick();
    // The pane's opening body tag with margins of 2 or 4.
    QString BodyTag(int margin) const;

private:
    uint32_t m_listColour;
    TChatBrowser *m_browser;
    QLineEdit *m_input;
    QToolButton *m_menuButton;
    QToolButton *m_clear;
    QToolButton *m_unroll;
    QMenu *m_menu;
};
