#pragma once
#include <QString>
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
    // A file that would start a program when opened (executable bit, or a
    // script or launcher type).
    virtual bool isExecutable(const QString &path) const = 0;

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
};

// The desktop implementation over std::filesystem, QFile::moveToTrash and QDesktopServices.
std::unique_ptr<IFileOperations> createDesktopFileOperations();
