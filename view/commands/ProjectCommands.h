#pragma once
#include "scene/SceneTypes.h"
#include <QString>

class IProjectFileHost;
class TProgramSettings;
class TScene;

// What the project commands need from the main window: the question box, the
// file dialogs, the notice box and the window itself. The main window
// implements it; tests script it.
class IProjectCommandsHost {
public:
    enum TAnswer { Yes = 1, No = 2, Cancel = 3 };

    virtual ~IProjectCommandsHost() = default;
    virtual TAnswer AskYesNoCancel(const QString &text, const QString &caption) = 0;
    virtual bool AskYesNo(const QString &text) = 0;
    // Empty: the dialog was cancelled.
    virtual QString AskSaveFileName(const QString &title, const QString &folder,
                                    const QString &fileName) = 0;
    virtual QString AskOpenFileName(const QString &title, const QString &folder) = 0;
    virtual void ShowNotice(TNoticeKind kind, const QString &text, double seconds, bool frame,
                            bool slide) = 0;
    // Brings the window back from the tray or the task bar; asks for the
    // project password first when the program is locked.
    virtual void RestoreWindow() {}
    virtual void ResetPointer() {}
    virtual void AllowRendering() {}
    // A server project's "new" opens the server project editor instead.
    virtual void NewServerProject() {}
    // Copies a folder with everything in it; false when it could not.
    virtual bool CopyFolder(const QString &from, const QString &to);
};

// New, Open, Save and Save As, the save question, and the project paths that
// reach a running program from outside (a second start, a dropped project).
class TProjectCommands {
public:
    TProjectCommands(TScene &scene, TProgramSettings &settings, IProjectFileHost &fileHost,
                     IProjectCommandsHost &host);

    void ClearProject();
    // True when the caller may go on (saved, not wanted, or nothing to save).
    bool AskToSaveCurrentProject();
    bool SaveCurrentProject(bool backups, bool showNotice);

    void NewProject();
    void OpenProject();
    void SaveProject();
    // True when the project was saved under the new name.
    bool SaveProjectAs();
    // A project named by a second start or dropped on the window: asks to save
    // the current one first and refuses while the program stays locked. An
    // empty path only brings the window back. True when it was loaded.
    bool OpenRequestedProject(const QString &path);

    // Loads a file into a cleared scene; a failure leaves a new empty project
    // with the default system folders, never a half-loaded one.
    bool LoadProject(const QString &path);

    static constexpr const char *kVersionText = "1.0.0.0";

private:
    bool SaveTo(const QString &file, bool backups);
    void ShowSaved();
    void ShowSaveError();
    QString DialogFolder() const;
    bool IsServerProject() const;

    TScene &m_scene;
    TProgramSettings &m_settings;
    IProjectFileHost &m_fileHost;
    IProjectCommandsHost &m_host;
};
