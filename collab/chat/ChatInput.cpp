/*
 * A multi-row input that passes its plain text to the send callback on Enter, then empties itself.
 */
#include "collab/chat/ChatInput.h"

#include <QKeyEvent>

TChatInput::TChatInput(const QString &name, QWidget *parent) : QTextEdit(parent)
{
    setObjectName(name);
    setAcceptRichText(false);
    setTabChangesFocus(true);
}

void TChatInput::SendTyped()
{
    const QString text = toPlainText();
    if (text.isEmpty())
        return;
    if (send)
        send(text);
    clear();
}

void TChatInput::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Main or keypad Enter sends; with Shift, QTextEdit breaks the line instead.
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        SendTyped();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}
