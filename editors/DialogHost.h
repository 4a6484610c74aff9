#pragma once
#include <QPointer>
#include <QWidget>
#include <utility>

// A window whose object can go away while one of its modal dialogs (a colour,
// font, folder or question dialog) is open: a server record, a project that
// is cleared or another window deletes the object from within that dialog's
// own event loop. Freeing the window there would free the dialog still on the
// stack beneath it, and the handler that opened the dialog would go on in
// freed memory. So the window counts the dialogs it has open; when its object
// goes meanwhile it closes them, and it frees itself only once the last of
// their loops has returned.
class TDialogHost
{
public:
    virtual ~TDialogHost() = default;

    // Runs `ask` (a modal dialog of the window `from` belongs to) and returns
    // whether the window is still there for its object afterwards. A handler
    // touches the window or its object only when it is.
    template <class Ask> static bool Run(QWidget *from, Ask &&ask)
    {
        TDialogHost *host = Of(from);
        if (!host) {
            QPointer<QWidget> alive(from);
            std::forward<Ask>(ask)();
            return !alive.isNull();
        }
        host->Enter();
        std::forward<Ask>(ask)();
        return host->Leave();
    }

    // Dialogs of this window open now.
    int OpenDialogs() const { return m_depth; }
    // The object went while a dialog was open: the window waits to be freed.
    bool Orphaned() const { return m_orphaned; }

protected:
    // The object has gone. Without open dialogs this returns false and the
    // caller frees the window now; else the dialogs are closed, the window
    // is hidden, FreeWhenIdle runs once the last of them has returned, and
    // this returns true.
    bool DeferFreeing(QWidget &window);
    // The window frees itself (deleteLater, from the handler's level).
    virtual void FreeWhenIdle() = 0;

private:
    static TDialogHost *Of(QWidget *from);
    void Enter();
    bool Leave();
    // Every modal window opened above the one active when the dialogs began.
    void CloseDialogs();

    int m_depth = 0;
    bool m_orphaned = false;
    QPointer<QWidget> m_modalBefore;
};
