#include "editors/DialogHost.h"

#include <QApplication>
#include <QDialog>

TDialogHost *TDialogHost::Of(QWidget *from)
{
    for (QWidget *w = from; w; w = w->parentWidget())
        if (auto *host = dynamic_cast<TDialogHost *>(w))
            return host;
    return nullptr;
}

void TDialogHost::Enter()
{
    if (m_depth++ == 0)
        m_modalBefore = QApplication::activeModalWidget();
}

bool TDialogHost::Leave()
{
    if (--m_depth > 0)
        return !m_orphaned;
    if (!m_orphaned)
        return true;
    // The last dialog's loop has returned: nothing of this window is on a
    // loop's stack any more but the handler that now returns.
    FreeWhenIdle();
    return false;
}

void TDialogHost::CloseDialogs()
{
    // Closing a modal window leaves the modal stack at once; a window that
    // refuses to close ends the walk rather than looping on it.
    for (int i = 0; i < 16; ++i) {
        QWidget *top = QApplication::activeModalWidget();
        if (!top || top == m_modalBefore)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(top))
            dialog->reject();
        else
            top->close();
        if (QApplication::activeModalWidget() == top)
            return;
    }
}

bool TDialogHost::DeferFreeing(QWidget &window)
{
    if (m_depth == 0)
        return false;
    m_orphaned = true;
    window.hide();
    CloseDialogs();
    return true;
}
