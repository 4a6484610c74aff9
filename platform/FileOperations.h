#pragma once
#include <QString>
#include <functional>
#include <memory>

// The file operations the program's links carry out on the disk. Every change
// is explicit and never overwrites: a copy, move or rename onto an existing
// name fails and leaves both sides as they were. Deleting goes to the desktop's
// trash, so the user can take a file back.
class IFileOperations {
public:
    enum class OpenResult { Opened, NoApplication, Failed };

    virtual ~IFileOperations() = default;

    virtual bool fileExists(const QString &path) const = 0;
    virtual bool dirExists(const QString &path) const = 0;
    // A file that would start a program when opened: the executable bit, a
    // launcher (.desktop), a script or a binary program, by name or content.
    virtual bool isExecutable(const QString &path) const = 0;
    // A folder new entries can go into: it exists, this user may write in it,
    // and it is not marked read-only for everyone (a folder made read-only
    // stays so for an administrator too).
    virtual bool isWritableFolder(const QString &dir) const { return dirExists(dir); }

    // Creates the folder and every missing folder above it.
    virtual bool makePath(const QString &dir) = 0;
    // Copies a file, or a folder with everything in it.
    virtual bool copy(const QString &from, const QString &to) = 0;
    // Moves a file or folder, also across file systems.
    virtual bool move(const QString &from, const QString &to) = 0;
    virtual bool rename(const QString &from, const QString &to) = 0;
    virtual bool moveToTrash(const QString &path) = 0;

    // Opens a file or folder with the desktop's application for it.
    virtual OpenResult open(const QString &path) = 0;
    // As open; the desktop's opener runs on its own and may find only after it
    // started that no application takes the file (NoApplication) or that the
    // application failed (Failed): failedLater then runs, on this thread, once
    // the opener has ended. By default no such later word comes.
    virtual OpenResult openWatched(const QString &path, std::function<void(OpenResult)> failedLater)
    {
        (void)failedLater;
        return open(path);
    }
    // Shows the file or folder selected in the desktop's file manager, else
    // opens the folder it is in; false when neither could be done.
    virtual bool showInFileManager(const QString &path) { return false; }
};

// Whether opening the file would run a program (see isExecutable).
bool IsProgramFile(const QString &path);

// The desktop implementation over std::filesystem, QFile::moveToTrash,
// QDesktopServices and the file manager's D-Bus interface.
std::unique_ptr<IFileOperations> createDesktopFileOperations();
