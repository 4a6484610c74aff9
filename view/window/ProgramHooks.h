#pragma once
#include "scene/RecordsHooks.h"
#include "scene/SceneHooks.h"
#include "view/timeline/TimelineHost.h"

#include <functional>

class TProgramSettings;
class TScene;
class TSceneLayout;
class TTimeline;

// The scene's settings and texts from the program's settings object and the
// current language.
class TSceneSettingsBridge : public ISceneSettings {
public:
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

// The dated items', persons' and links' settings, and the scale level of the
// window's timeline, to which dates set on the timeline snap.
class TRecordSettingsBridge : public IRecordSettings {
public:
    explicit TRecordSettingsBridge(const TProgramSettings &settings) : m_s(settings) {}
    // Until the timeline is given (and after it is taken away) dates do not snap.
    void SetTimeline(const TTimeline *timeline) { m_timeline = timeline; }
    TColor ColorListEventImportant() const override;
    TColor ColorListContactWOLastname() const override;
    bool SortLastNameFirst() const override;
    bool SortSeparateNamesAndLastnames() const override;
    QString DefaultReminderSoundPath() const override;
    int TimelineScaleLevel() const override;
    int TimelineGridY() const override;
    QString ProgramFolder() const override;
    QString DataFolder() const override;

private:
    const TProgramSettings &m_s;
    const TTimeline *m_timeline = nullptr;
};

// The records' yes/no questions (a link about to start a program) asked by the
// window: through its question function, which has no answer (No) until set.
class TRecordQuestionBridge : public IQuestionBox {
public:
    std::function<bool(const QString &text)> ask;
    bool AskYesNo(const QString &text) override { return ask && ask(text); }
};

// The reminder scan's pop-ups go to the scene's editor opener, which shows the
// reminder window; a number that names no object (any more) opens nothing.
class TReminderPopupsBridge : public IReminderPopups {
public:
    explicit TReminderPopupsBridge(TScene &scene) : m_scene(scene) {}
    void OpenReminder(int objNum, int kind, double due) override;

private:
    TScene &m_scene;
};

// The timeline's window: its pane in the layout, the work hours of the
// settings, and the view-modified mark and repaint requests of the program.
class TTimelineHostBridge : public ITimelineHost {
public:
    TTimelineHostBridge(TProgramSettings &settings, const TSceneLayout &layout)
        : m_s(settings), m_layout(layout)
    {
    }
    int PaneLeft() const override;
    int PaneWidth() const override;
    int PointerX() const override { return pointerX ? pointerX() : 0; }
    int FirstWorkHour() const override;
    void SetViewModified() override;
    void SetScaleCaption(const QString &text) override
    {
        if (scaleCaption)
            scaleCaption(text);
    }
    void RequestRepaint() override
    {
        if (repaint)
            repaint();
    }

    std::function<int()> pointerX;
    std::function<void(const QString &)> scaleCaption;
    std::function<void()> repaint;

private:
    TProgramSettings &m_s;
    const TSceneLayout &m_layout;
};
