/*
 * Carries out the project commands (new, open, save, save as, shutdown save) and takes project
 * paths that arrive from outside, such as a second start or a drop. Each command holds a TRunning
 * guard that counts in m_running. While any guard is held, OpenRequestedProject queues its path in
 * m_pending. When the last guard goes, the first waiting path is posted back through the event
 * loop. Writing goes through SaveTo and a ProjectFile writer. Loading clears the scene first and
 * falls back to the default folders on failure.
 */
#include "view/commands/ProjectCommands.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramLog.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ProgramTexts.h"
#include "platform/HeapReserve.h"
#include "scene/ProjectFile.h"
#include "scene/Scene.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

// Hosts that do not override this use the program-wide folder copy.
bool IProjectCommandsHost::CopyFolder(const QString &from, const QString &to)
{
    return ::CopyFolder(from, to, true);
}

TProjectCommands::TProjectCommands(TScene &scene, TProgramSettings &settings,
                                   IProjectFileHost &fileHost, IProjectCommandsHost &host)
    : m_scene(scene), m_settings(settings), m_fileHost(fileHost), m_host(host)
{
}

// Canonical paths resolve links, "." and "..", but they exist only for files that are there. If
// either file is missing, the cleaned absolute paths are compared instead, so "dir/./a.qvx" still
// matches "dir/a.qvx".
bool TProjectCommands::SameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// A nonzero server project id is what marks a server project.
bool TProjectCommands::IsServerProject() const { return m_scene.ServerProjectId != 0; }

bool TProjectCommands::SavesToServer() const { return IsServerProject() && m_scene.Hooks().server->Online(); }

// Leaves the project untitled, unmodified and without a password. It makes no system folders;
// callers that need them call CreateDefaultFolders afterwards.
void TProjectCommands::ClearProject()
{
    m_scene.NewProject();
    m_host.ResetPointer();
    m_settings.SetCurrentProjectFile(QString());
    m_settings.SetProjectModified(false);
    m_settings.SetProjectPassword(QString());
}

TProjectCommands::TRunning::~TRunning()
{
    // The waiting request is posted with a zero delay rather than run here. It then starts after
    // the current command has fully unwound. Using m_context as the receiver drops the call if the
    // commands object is destroyed first.
    if (--m_c.m_running == 0 && !m_c.m_pending.isEmpty())
        QTimer::singleShot(0, &m_c.m_context, [c = &m_c] { c->TakePendingRequest(); });
}

void TProjectCommands::TakePendingRequest()
{
    // Checked again because another command may have started between posting and running. Only one
    // request is taken; its own guard posts the next one when it ends.
    if (m_running > 0 || m_pending.isEmpty())
        return;
    OpenRequestedProject(m_pending.takeFirst());
}

bool TProjectCommands::AskToSaveCurrentProject()
{
    if (!m_settings.Modified)
        return true;
    // The guard is held during the question box, whose event loop is where outside requests can
    // arrive.
    TRunning running(*this);
    switch (m_host.AskYesNoCancel(Texts().LNG_SaveProjectQuery, Texts().LNG_SaveProjectCaption)) {
    case IProjectCommandsHost::Yes:
        return SaveCurrentProject(true, true);
    case IProjectCommandsHost::No:
        return true;
    // Cancel, or any other answer, stops the caller.
    default:
        return false;
    }
}

bool TProjectCommands::SaveTo(const QString &file, bool backups)
{
    ProjectFile writer(m_scene, m_fileHost);
    return writer.SaveToFile(file, QString::fromLatin1(kVersionText), backups);
}

void TProjectCommands::ShowSaved()
{
    m_host.ShowNotice(TNoticeKind::Confirmation, Texts().LNG_Saved, 1, false, true);
}

void TProjectCommands::ShowSaveError()
{
    m_host.ShowNotice(TNoticeKind::Error, Texts().LNG_WasSaveError, 0, true, false);
}

QString TProjectCommands::DialogFolder() const
{
    // Empty when no project was opened yet, which leaves the dialog's start folder to the dialog.
    const QString last = m_settings.LastOpenedProject;
    return last.isEmpty() ? QString() : QFileInfo(last).absolutePath();
}

bool TProjectCommands::SaveCurrentProject(bool backups, bool showNotice)
{
    TRunning running(*this);
    if (!m_settings.ProjectFile.isEmpty()) {
        if (!SaveTo(m_settings.ProjectFile, backups)) {
            ShowSaveError();
            return false;
        }
        if (showNotice)
            ShowSaved();
        return true;
    }
    // An untitled project asks for a name. Here the Saved notice shows even when showNotice is
    // false, and the chosen file becomes the current project file.
    const QString file =
        m_host.AskSaveFileName(Texts().LNG_ProjectSaveDialogTitle, DialogFolder(), QString());
    if (file.isEmpty())
        return false;
    if (!SaveTo(file, backups)) {
        ShowSaveError();
        return false;
    }
    m_settings.SetCurrentProjectFile(file);
    ShowSaved();
    return true;
}

void TProjectCommands::NewProject()
{
    TRunning running(*this);
    m_scene.Hooks().editors->CloseAllEditors();
    // A server project skips the save question; the host takes over its "new". AllowRendering runs
    // on every path.
    if (IsServerProject()) {
        m_host.NewServerProject();
    } else if (AskToSaveCurrentProject()) {
        ClearProject();
        m_scene.CreateDefaultFolders();
    }
    m_host.AllowRendering();
}

bool TProjectCommands::LoadProject(const QString &path)
{
    TRunning running(*this);
    ClearProject();
    // A project's scene takes about twenty times its packed file.
    platform::TScopedHeapReserve reserve(size_t(std::max<qint64>(QFileInfo(path).size(), 0)) * 20);
    ProjectFile reader(m_scene, m_fileHost);
    if (reader.LoadFromFile(path, false)) {
        m_settings.SetCurrentProjectFile(path);
        return true;
    }
    // Cleared again so nothing half-loaded survives.
    ClearProject();
    m_scene.CreateDefaultFolders();
    return false;
}

void TProjectCommands::OpenProject()
{
    TRunning running(*this);
    m_scene.Hooks().editors->CloseAllEditors();
    if (AskToSaveCurrentProject()) {
        const QString file =
            m_host.AskOpenFileName(Texts().LNG_ProjectOpenDialogTitle, DialogFolder());
        if (!file.isEmpty())
            LoadProject(file);
    }
    m_host.AllowRendering();
}

void TProjectCommands::SaveProject()
{
    TRunning running(*this);
    // Only an online server project posts its settings; offline, it falls through to the file
    // save.
    if (SavesToServer())
        m_scene.PostSettings();
    else
        SaveCurrentProject(true, true);
    m_host.AllowRendering();
}

bool TProjectCommands::SaveProjectAs()
{
    TRunning running(*this);
    // Both paths are read before SetCurrentProjectFile, because ProjectFilesFolder is read again
    // after it to get the new files folder.
    const QString oldFile = m_settings.ProjectFile;
    const QString oldFiles = m_settings.ProjectFilesFolder;
    const QString startName = oldFile.isEmpty() ? QString() : QFileInfo(oldFile).fileName();
    const QString file =
        m_host.AskSaveFileName(Texts().LNG_ProjectSaveDialogTitle, DialogFolder(), startName);
    if (file.isEmpty())
        return false;
    // Saving over the open file, however its name is written (a link to it,
    // "." or ".." on the way), is a plain save: there is no folder to copy.
    if (!oldFile.isEmpty() && SameFile(file, oldFile))
        return SaveCurrentProject(true, true);

    // The new file is written without backups.
    if (!SaveTo(file, false)) {
        // The project stays what it was: same file, same files folder.
        ShowSaveError();
        return false;
    }
    ShowSaved();
    m_settings.SetCurrentProjectFile(file);
    const QString newFiles = m_settings.ProjectFilesFolder;
    // The files folder is copied only when the old one exists as a folder. The question is asked
    // only when the new one is already there. A failed copy is only logged, and Save As still
    // returns true.
    if (!oldFiles.isEmpty() && QFileInfo(oldFiles).isDir() && !newFiles.isEmpty()) {
        const bool replace = !QFileInfo::exists(newFiles) ||
                             m_host.AskYesNo(FillMarker(Texts().LNG_ReplaceFilesFolderQuery, QStringLiteral("/F"), newFiles));
        if (replace && !m_host.CopyFolder(oldFiles, newFiles))
            ProgramLog().Add(QStringLiteral("Error: Can't copy the files folder to ") + newFiles);
    }
    return true;
}

bool TProjectCommands::LoadableFile(const QString &path) const
{
    // The loader also restores a project from what an interrupted save left.
    return QFileInfo(path).isFile() || QFileInfo(ProjectFile::BackupName(path)).isFile() ||
           QFileInfo(ProjectFile::TempName(path)).isFile();
}

bool TProjectCommands::OpenRequestedProject(const QString &path)
{
    // This is checked before this call's own guard, which would otherwise make Running() true
    // every time.
    if (Running()) {
        ProgramLog().Add(QStringLiteral("A project request waits for the running command: ") + path);
        m_pending << path;
        return false;
    }
    TRunning running(*this);
    // The window is restored even when the path turns out to be empty or the program is locked.
    m_host.RestoreWindow();
    if (path.trimmed().isEmpty())
        return false;
    // Restoring asks for the password; a program still locked opens nothing.
    if (m_settings.Locked)
        return false;
    // Nothing is asked or cleared for a file that is not there.
    if (!LoadableFile(path)) {
        ProgramLog().Add(QStringLiteral("Loading error. Can't found project file: ") + path);
        m_host.ShowNotice(TNoticeKind::Warning,
                          FillMarker(Texts().LNG_ProjectNotFound, QStringLiteral("/F"), QFileInfo(path).fileName()),
                          0, true, true);
        return false;
    }
    m_scene.Hooks().editors->CloseAllEditors();
    if (!AskToSaveCurrentProject())
        return false;
    return LoadProject(path);
}

QString TProjectCommands::ShutdownFileName(const QString &folder)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    QString name = QDir(folder).filePath(QStringLiteral("Quorvane %1.qvx").arg(stamp));
    // If the stamped name is taken, " (2)", " (3)" and so on are tried until a free name is found.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QDir(folder).filePath(QStringLiteral("Quorvane %1 (%2).qvx").arg(stamp).arg(n));
    return name;
}

bool TProjectCommands::SaveForShutdown()
{
    TRunning running(*this);
    if (SavesToServer()) {
        m_scene.PostSettings();
        return true;
    }
    // A failed write to the project's own file falls through to the documents-folder save.
    if (!m_settings.ProjectFile.isEmpty() && SaveTo(m_settings.ProjectFile, true))
        return true;
    // Untitled, or its file cannot be written: a new file in the documents
    // folder, which the next start opens as the last project.
    QDir().mkpath(DocumentsFolder());
    const QString file = ShutdownFileName(DocumentsFolder());
    // The shutdown file is written without backups.
    if (!SaveTo(file, false)) {
        ProgramLog().Add(QStringLiteral("Error: the project could not be saved at shutdown."));
        return false;
    }
    ProgramLog().Add(QStringLiteral("The project was saved at shutdown to ") + file);
    m_settings.SetCurrentProjectFile(file);
    return true;
}

bool TProjectCommands::OpenDroppedProject(const QString &path)
{
    TRunning running(*this);
    bool loaded = false;
    // A locked program loads nothing but still allows rendering.
    if (!m_settings.Locked) {
        // Editors still open are cancelled before the save question, so a
        // half-made new object is not saved with the project.
        m_scene.Hooks().editors->CloseAllEditors();
        loaded = AskToSaveCurrentProject() && LoadProject(path);
    }
    m_host.AllowRendering();
    return loaded;
}
