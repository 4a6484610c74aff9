/*
 * Three adapters expose one program settings object through the scene and record hook interfaces:
 * scene settings and texts, the open project's state, and record settings. Each stores only a
 * reference to the object passed to its constructor, so that object must outlive the adapter. Only
 * the project-state adapter holds a non-const reference, because its methods set values.
 */
#pragma once
#include "scene/RecordsHooks.h"
#include "scene/SceneHooks.h"

// A forward declaration is enough because the adapters only hold references.
class TProgramSettings;

// The scene's settings and texts from the program's settings object and the
// current language.
class TSceneSettingsBridge : public ISceneSettings {
public:
    // Being explicit, the constructor never turns a settings object into an adapter without being
    // asked.
    explicit TSceneSettingsBridge(const TProgramSettings &settings) : m_s(settings) {}
    int SceneGridX() const override;
    int SceneGridY() const override;
    int SceneMaxX() const override;
    int SceneMaxY() const override;
    bool SoftZoom() const override;
    bool SoftScroll() const override;
    bool ZoomToCursor() const override;
    bool DebugDraw() const override;
    TColor ColorListFolderSystem() const override;
    TColor ColorListDefaultText() const override;
    TColor ColorLists() const override;
    TColor LastNoteColor() const override;
    QString Text(const char *key, const QString &builtIn) const override;

private:
    const TProgramSettings &m_s;
};

// The open project's state, kept by the settings object.
class TProjectStateBridge : public IProjectState {
public:
    explicit TProjectStateBridge(TProgramSettings &settings) : m_s(settings) {}
    void SetModified(bool value) override;
    void SetViewModified() override;
    void SetCurrentProjectFile(const QString &file) override;
    QString FilesFolder() const override;

private:
    TProgramSettings &m_s;
};

// The dated items', persons' and links' settings.
class TRecordSettingsBridge : public IRecordSettings {
public:
    explicit TRecordSettingsBridge(const TProgramSettings &settings) : m_s(settings) {}
    TColor ColorListEventImportant() const override;
    TColor ColorListContactWOLastname() const override;
    bool SortLastNameFirst() const override;
    bool SortSeparateNamesAndLastnames() const override;
    QString DefaultReminderSoundPath() const override;
    int TimelineGridY() const override;
    QString ProgramFolder() const override;
    QString DataFolder() const override;

private:
    const TProgramSettings &m_s;
};
