/*
 * Keeps the list of open reminder windows and decides where each new one slides to. ShowReminder
 * builds and fills a window, then records its column, its target top and whether it counts in the
 * stack. When the window emits Closed, the entry is forgotten. NextTarget looks at the stacked
 * living entries to find a free place, and the scene's opener hooks forward here.
 */
#include "editors/ReminderPopups.h"

#include "platform/WorkArea.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"

TReminderPopups::TReminderPopups(TReminderContext context) : m_context(std::move(context)) {}

TReminderPopups::~TReminderPopups()
{
    // The windows read this list's context: they go with it.
    for (TOpenedForm &o : m_open)
        if (o.form) {
            // Disconnected first, so nothing the window emits while it is deleted reaches this
            // list.
            o.form->disconnect(this);
            delete o.form.data();
        }
}

// Windows sit flush with the work area's right edge; right() is the last pixel column, hence the +
// 1.
int TReminderPopups::left() const { return m_context.WorkArea().right() + 1 - TFormReminder::kWidth; }

int TReminderPopups::NextTarget() const
{
    // While the today window shows, a new pop-up goes right above it, overlapping it by one row,
    // and the stack is ignored.
    if (m_today && m_today->isVisible())
        return m_today->y() - TFormReminder::kHeight + 1;
    std::vector<QPoint> taken;
    // Only living windows that belong to the stack count as taken places.
    for (const TOpenedForm &o : m_open)
        if (o.form && o.stacked)
            taken.emplace_back(o.left, o.target);
    const int base = platform::BottomBaseLine(m_context.Screen(), m_context.WorkArea());
    return StackedTarget(left(), base, TFormReminder::kHeight, taken);
}

TFormReminder *TReminderPopups::ShowReminder(TScene &scene, int objNum, int kind, double due)
{
    auto *form = new TFormReminder(m_context);
    // If the fill fails (no event under the number, or a completed task), the window is deleted
    // and the caller gets null.
    if (!form->Fill(scene, objNum, kind, due)) {
        delete form;
        return nullptr;
    }
    const bool aboveToday = m_today && m_today->isVisible();
    const int target = NextTarget();
    // Above the today window a pop-up takes no place in the stack.
    m_open.push_back({form, left(), target, !aboveToday});
    connect(form, &TFormReminder::Closed, this, &TReminderPopups::forget);
    form->Popup(target);
    return form;
}

std::vector<TFormReminder *> TReminderPopups::OpenPopups() const
{
    std::vector<TFormReminder *> out;
    for (const TOpenedForm &o : m_open)
        if (o.form)
            out.push_back(o.form);
    return out;
}

void TReminderPopups::forget(TFormReminder *form)
{
    // Drops the closing window and any entry whose window is already gone.
    std::erase_if(m_open, [form](const TOpenedForm &o) { return !o.form || o.form == form; });
}

void TReminderPopups::PopupReminder(TSceneObject &object, int kind, double due)
{
    ShowReminder(object.OwnerScene(), object.objNum(), kind, due);
}

void TReminderPopups::ObjectsFreed(TScene &scene)
{
    for (TOpenedForm &o : m_open)
        if (o.form)
            o.form->ObjectsFreed(scene);
}
