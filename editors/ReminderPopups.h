#pragma once
#include "editors/ReminderWindow.h"
#include "scene/SceneHooks.h"

#include <QObject>
#include <QPointer>
#include <vector>

// The reminder pop-ups of the program: the scene's reminder calls land here,
// each makes a window of its own, and the open ones stack upwards from the
// bottom of the work area (or sit right above the today window while it
// shows). Windows report their closing through a signal, so a window that
// outlives this list calls nothing back.
class TReminderPopups : public QObject, public IEditorOpener {
    Q_OBJECT
public:
    explicit TReminderPopups(TReminderContext context = {});
    ~TReminderPopups() override;

    TReminderContext &Context() { return m_context; }
    // The window pop-ups sit above while it is visible; null: none.
    void SetTodayWindow(QWidget *today) { m_today = today; }

    // Makes and slides in the window of an event's reminder; null when the
    // number names no event of the scene (or a task done today).
    TFormReminder *ShowReminder(TScene &scene, int objNum, int kind, double due);
    // The windows open now, oldest first.
    std::vector<TFormReminder *> OpenPopups() const;
    // Where the next pop-up of the list would slide to.
    int NextTarget() const;

    // ---- IEditorOpener
    void PopupReminder(TSceneObject &object, int kind, double due) override;
    void ObjectsFreed(TScene &scene) override;

private:
    struct TOpenedForm {
        QPointer<TFormReminder> form;
        int left;
        int target;
        bool stacked; // false: above the today window, out of the stack
    };
    int left() const;
    void forget(TFormReminder *form);

    TReminderContext m_context;
    QPointer<QWidget> m_today;
    std::vector<TOpenedForm> m_open;
};
