/*
 * Gives the scene its display names and notices. Each name is looked up by its language key
 * through the settings' Text, with a built-in default passed alongside. The notices at the end are
 * returned as fixed strings and take no settings.
 */
#include "scene/SceneTexts.h"

namespace SceneTexts {

QString SceneName(const ISceneSettings &s)
{
    return s.Text("LNG_SceneName", QStringLiteral("Проект"));
}

QString NoName(const ISceneSettings &s)
{
    return s.Text("LNG_NoName", QStringLiteral("Безымянный"));
}

QString SupportContactName(const ISceneSettings &s)
{
    return s.Text("LNG_SysSupport", QStringLiteral("Quorvane support"));
}

// Each of the seven real slots has its own language key. Some keys are not spelled like their
// slot, such as Reminders, which reads "LNG_SysSubPrompts".
QString SystemFolderName(const ISceneSettings &s, TScene::SystemSlot slot)
{
    using S = TScene::SystemSlot;
    switch (slot) {
    case S::Contacts: return s.Text("LNG_SysContacts", QStringLiteral("Люди"));
    case S::Tasks: return s.Text("LNG_SysTasks", QStringLiteral("Задачи"));
    case S::Notes: return s.Text("LNG_SysNotes", QStringLiteral("Заметки"));
    case S::Reminders: return s.Text("LNG_SysSubPrompts", QStringLiteral("Напоминания"));
    case S::Events: return s.Text("LNG_SysSubEvents", QStringLiteral("События"));
    case S::Holidays: return s.Text("LNG_SysSubHolidays", QStringLiteral("Праздники"));
    case S::RecycleBin: return s.Text("LNG_SysTrash", QStringLiteral("Корзина"));
    // Count only sizes slot arrays and names no folder, so it falls through to the empty string
    // below.
    case S::Count: break;
    }
    return QString();
}

QString NoRoom() { return QStringLiteral("Cannot create object: insufficient space in this area."); }
QString TableFull()
{
    return QStringLiteral("Cannot create object: the project already holds the most objects it can.");
}
QString InsufficientRights() { return QStringLiteral("Insufficient rights!"); }
QString CannotDragSystemFolder() { return QStringLiteral("Cannot drag system folder."); }

} // namespace SceneTexts
