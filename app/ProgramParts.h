#pragma once
#include "scene/SceneHooks.h"

#include <QString>
#include <QStringList>
#include <memory>

class TDetailOpener;
class TFormMain;

// The project a start names, as it is handed to a copy already running: the
// arguments joined with blanks, made absolute against the folder this start
// was made in (the running copy has a folder of its own). Empty without
// arguments.
QString HandedOverProject(const QStringList &arguments, const QString &workingFolder);

// The scene's editor hook as the program answers it: an object's properties
// go to the property editors, a reminder to the reminder pop-ups. Either may
// be missing; then that call does nothing.
class TProgramEditors : public IEditorOpener {
public:
    IEditorOpener *details = nullptr;
    IEditorOpener *reminders = nullptr;

    void ShowDetails(TSceneObject &obj, bool isNew) override;
    void PopupReminder(TSceneObject &obj, int kind) override;
    void ObjectsFreed(TScene &scene) override;
    void CloseAllEditors() override;
};

// The layers above the view, made for the one main window and plugged into
// it before its scene is created: the property editors, the reminder and
// today windows, the collaboration client. It outlives the window (the scene
// calls its editors until the window has freed it) and never touches the
// window once that is gone.
class TProgramParts {
public:
    explicit TProgramParts(TFormMain &main);
    ~TProgramParts();
    TProgramParts(const TProgramParts &) = delete;
    TProgramParts &operator=(const TProgramParts &) = delete;

    TDetailOpener &Details() const { return *m_details; }

private:
    TFormMain &m_main;
    std::unique_ptr<TDetailOpener> m_details;
    TProgramEditors m_editors;
};
