#pragma once
#include "scene/SceneTypes.h"
#include <QObject>
#include <QString>
#include <QStringList>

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
    // empty path only brings the window back; a file that is not there shows
    // the not-found notice and leaves the project as it is. True when it was
    // loaded. While another project command runs (its questions and prompts
    // run event loops of their own, where such a request arrives) the request
    // waits and is taken once that command has ended.
    bool OpenRequestedProject(const QString &path);
    // Requests waiting for the running command to end; a program that closes
    // forgets them.
    const QStringList &PendingRequests() const { return m_pending; }
    void ForgetPendingRequests() { m_pending.clear(); }

    // The session ends: saves a modified project without a question. A project
    // with a file is saved to it; one without a file, or whose file cannot be
    // written, under a new name in the documents folder, which becomes its
    // file (and is logged). True when nothing is lost.
    bool SaveForShutdown();
    // The name an untitled project is saved under at shutdown.
    static QString ShutdownFileName(const QString &folder);
    // A server project is saved by sending its settings to the server while
    // the server can be reached. Without the connection nothing would reach
    // it: then it is saved as any project is, to a file, and nothing done
    // offline is lost.
    bool SavesToServer() const;

    // Held while a project command or its question is under way (the close
    // query holds one too); requests from outside wait for the last to go.
    class TRunning {
    public:
        explicit TRunning(TProjectCommands &c) : m_c(c) { ++m_c.m_running; }
        ~TRunning();
        TRunning(const TRunning &) = delete;
        TRunning &operator=(const TRunning &) = delete;

    private:
        TProjectCommands &m_c;
    };
    bool Running() const { return m_running > 0; }
    // A project file dropped on the window: asks to save the current project
    // first. True when it was loaded.
    bool OpenDroppedProject(const QString &path);

    // Loads a file into a cleared scene; a failure leaves a new empty project
    // with the default system folders, never a half-loaded one.
    bool LoadProject(const QString &path);

    static constexpr const char *kVersionText = "1.0.0.0";
    // Whether two names lead to the same file.
    static bool SameFile(const QString &a, const QString &b);

private:
    bool SaveTo(const QString &file, bool backups);
    void ShowSaved();
    void ShowSaveError();
    QString DialogFolder() const;
    bool IsServerProject() const;

    void TakePendingRequest();
    bool LoadableFile(const QString &path) const;

    TScene &m_scene;
    TProgramSettings &m_settings;
    IProjectFileHost &m_fileHost;
    IProjectCommandsHost &m_host;
    int m_running = 0;
    QStringList m_pending;
    QObject m_context; // the posted request goes when the commands go
};
