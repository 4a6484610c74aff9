/*
 * Thin adapters that expose the shared settings, the project state, the scene, the layout and the
 * timeline through narrow interfaces. Nearly every getter reads the field at the moment of the
 * call, so a changed setting shows on the next call.
 */
#include "view/window/ProgramHooks.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ProgramTexts.h"
#include "scene/Scene.h"
#include "view/canvas/SceneLayout.h"
#include "view/timeline/Timeline.h"

int TSceneSettingsBridge::SceneGridX() const { return m_s.SceneGridX; }
int TSceneSettingsBridge::SceneGridY() const { return m_s.SceneGridY; }
int TSceneSettingsBridge::SceneMaxX() const { return m_s.SceneMaxX; }
int TSceneSettingsBridge::SceneMaxY() const { return m_s.SceneMaxY; }
bool TSceneSettingsBridge::SoftZoom() const { return m_s.SoftZoom; }
bool TSceneSettingsBridge::SoftScroll() const { return m_s.SoftScroll; }
bool TSceneSettingsBridge::ZoomToCursor() const { return m_s.ZoomToCursor; }
bool TSceneSettingsBridge::DebugDraw() const { return m_s.DebugDraw; }
TColor TSceneSettingsBridge::ColorListFolderSystem() const { return m_s.ColorListFolderSystem; }
TColor TSceneSettingsBridge::ColorListDefaultText() const { return m_s.ColorListDefaultText; }
TColor TSceneSettingsBridge::ColorLists() const { return m_s.ColorLists; }
TColor TSceneSettingsBridge::LastNoteColor() const { return m_s.LastNoteColor; }

// The key is compared case-insensitively with each known text key. The first match's text is read
// from the current program texts; if no key matches, builtIn is returned.
QString TSceneSettingsBridge::Text(const char *key, const QString &builtIn) const
{
    const QString name = QString::fromLatin1(key);
    for (const TProgramTextKey &k : ProgramTextKeys())
        if (k.key.compare(name, Qt::CaseInsensitive) == 0)
            return k.text(Texts());
    return builtIn;
}

void TProjectStateBridge::SetModified(bool value) { m_s.SetProjectModified(value); }
// This only sets the flag to true; clearing it is left to other code.
void TProjectStateBridge::SetViewModified() { m_s.ViewModified = true; }
void TProjectStateBridge::SetCurrentProjectFile(const QString &file) { m_s.SetCurrentProjectFile(file); }

QString TProjectStateBridge::FilesFolder() const
{
    const QString f = m_s.ProjectFilesFolder;
    // A trailing slash is added so file names can be appended directly. For example, "data/files"
    // becomes "data/files/", while an empty folder stays empty rather than becoming "/".
    return f.isEmpty() || f.endsWith('/') ? f : f + '/';
}

TColor TRecordSettingsBridge::ColorListEventImportant() const { return m_s.ColorListEventImportant; }
TColor TRecordSettingsBridge::ColorListContactWOLastname() const
{
    return m_s.ColorListContactWOLastname;
}
bool TRecordSettingsBridge::SortLastNameFirst() const { return m_s.SortLastNameFirst; }
bool TRecordSettingsBridge::SortSeparateNamesAndLastnames() const
{
    return m_s.SortSeparateNamesAndLastnames;
}
QString TRecordSettingsBridge::DefaultReminderSoundPath() const { return m_s.DefaultReminderSoundPath; }
// Gives 0 when no timeline is attached.
int TRecordSettingsBridge::TimelineScaleLevel() const { return m_timeline ? m_timeline->ScaleLevel : 0; }
int TRecordSettingsBridge::TimelineGridY() const { return m_s.TimelineGridY; }
// The global scope operator calls the free function, not this member of the same name.
QString TRecordSettingsBridge::ProgramFolder() const { return ::ProgramFolder(); }
QString TRecordSettingsBridge::DataFolder() const { return ::DataFolder(); }

void TReminderPopupsBridge::OpenReminder(int objNum, int kind, double due)
{
    // An object number with no object does nothing.
    if (TSceneObject *obj = m_scene.Object(objNum))
        m_scene.Hooks().editors->PopupReminder(*obj, kind, due);
}

int TTimelineHostBridge::PaneLeft() const { return m_layout.TimelineLeft; }
int TTimelineHostBridge::PaneWidth() const { return m_layout.TimelineWidth(); }
int TTimelineHostBridge::FirstWorkHour() const { return m_s.FirstWorkHour; }
void TTimelineHostBridge::SetViewModified() { m_s.ViewModified = true; }
