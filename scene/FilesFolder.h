#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TScene;

// The folder beside a project file that holds the files and folders taken into
// the project: the project file's name with its extension replaced by ".files".
// A project without a file has none.
namespace FilesFolder {

// "/a/b/Project.qvx" -> "/a/b/Project.files/"; empty for an empty project file.
QString ForProjectFile(const QString &projectFile);

// Creates the folder (one level: the project file's folder exists). False when
// there is no project file or the folder cannot be made.
bool Force(const QString &projectFile);

struct CleanHooks {
    // Whether a folder link of the project points at the folder (exact,
    // case-sensitive comparison of the full path without a trailing "/").
    std::function<bool(const QString &folder)> isLinked;
    // Sends a folder to the desktop's trash; false when it could not. Default:
    // QFile::moveToTrash.
    std::function<bool(const QString &folder)> trash;
};

// Removes the empty folders below the files folder of the project file, the
// files folder itself too when nothing in it must stay. A folder stays when a
// folder link points at it, when it holds a file (or anything else that is not a
// plain folder: a link, a hidden or read-only folder) or a folder that stays.
// Only the topmost folder of an empty tree goes to the trash, whole. Nothing is
// done without a project file. Returns the folders sent to the trash.
QStringList Clean(const QString &projectFile, const CleanHooks &hooks);

// The same for a folder given directly (the files folder).
QStringList CleanFolder(const QString &filesFolder, const CleanHooks &hooks);

// The full paths (without a trailing "/") of every folder link of the scene.
QStringList LinkedFolders(const TScene &scene);
// The clean-up at shutdown: the scene's folder links keep their folders.
QStringList CleanForScene(const TScene &scene, const QString &projectFile);

} // namespace FilesFolder
