#pragma once
#include <QTextEdit>
#include <functional>

// A chat line typed over several rows: Enter sends what is typed (and is
// consumed), Shift+Enter breaks the line. Pasted text comes in plain, so a
// line holds nothing but its characters.
class TChatInput : public QTextEdit {
    Q_OBJECT
public:
    TChatInput(const QString &name, QWidget *parent = nullptr);

    std::function<void(const QString &text)> send;

    // Sends a text that is not empty and empties the input.
    void SendTyped();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
