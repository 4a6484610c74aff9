/*
 * Works out the "<name>.files/" folder beside a project file, creates it, and clears empty folders
 * out of it. Cleaner walks the tree depth first. A folder stays when it is linked, too deep,
 * unreadable, or holds anything other than a plain folder, directly or further down. Empty
 * sub-folders of a staying folder are trashed whole; when the root itself turns out empty, it goes
 * too. CleanForScene treats the paths of the scene's TDirectory objects as linked. Every cleaning
 * call returns the folders actually moved to the trash.
 */
#include "scene/FilesFolder.h"

#include "scene/Links.h"
#include "scene/Scene.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace FilesFolder {

namespace {

// Deeper trees are left alone rather than walked without end.
constexpr int kMaxDepth = 256;

QString withoutTrailingSlash(QString path)
{
    // Keeps a lone "/"; "a/b//" becomes "a/b".
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// A folder that is only a folder: not a link, not hidden, writable. Anything
// else counts as content, as a folder with further attributes always did.
bool isPlainFolder(const QFileInfo &fi)
{
    return fi.isDir() && !fi.isSymLink() && !fi.isHidden() && fi.isWritable();
}

class Cleaner {
public:
    explicit Cleaner(const CleanHooks &hooks) : m_hooks(hooks) {}

    // Whether the folder must stay; the empty sub-folders of a staying folder
    // go to the trash (each whole, once).
    bool mustStay(const QString &folder, int depth)
    {
        // A linked folder stays without being walked, so nothing under it is ever trashed.
        if (m_hooks.isLinked && m_hooks.isLinked(withoutTrailingSlash(folder)))
            return true;
        if (depth > kMaxDepth)
            return true;
        QDir dir(folder);
        const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                              QDir::Name);
        // Hidden and system entries are listed, so they count as content. A missing folder lists
        // nothing and stays here.
        if (!dir.exists() || !dir.isReadable())
            return true; // cannot tell what it holds
        bool stays = false;
        QStringList emptyChildren;
        for (const QFileInfo &fi : entries) {
            if (!isPlainFolder(fi)) {
                stays = true;
                continue;
            }
            if (mustStay(fi.absoluteFilePath(), depth + 1))
                stays = true;
            else
                emptyChildren << fi.absoluteFilePath();
        }
        // A folder a/ holding only an empty b/ is not staying, so b is not trashed on its own. If
        // the root also holds a file, the root stays and trashes a whole, b included. If not, the
        // root is trashed whole by CleanFolder.
        if (stays)
            for (const QString &child : emptyChildren)
                sendToTrash(child);
        return stays;
    }

    void sendToTrash(const QString &folder)
    {
        // Only successful moves are recorded in the returned list.
        const bool ok = m_hooks.trash ? m_hooks.trash(folder) : QFile::moveToTrash(folder);
        if (ok)
            m_trashed << folder;
    }

    QStringList trashed() const { return m_trashed; }

private:
    const CleanHooks &m_hooks;
    QStringList m_trashed;
};

} // namespace

QString ForProjectFile(const QString &projectFile)
{
    if (projectFile.isEmpty())
        return {};
    const QFileInfo fi(projectFile);
    // Only the last suffix is stripped: "/p/My.proj.xml" gives "/p/My.proj.files/", and "/p/Notes"
    // gives "/p/Notes.files/".
    const QString base = fi.suffix().isEmpty()
                             ? fi.fileName()
                             : fi.fileName().left(fi.fileName().size() - fi.suffix().size() - 1);
    return fi.absolutePath() + '/' + base + QStringLiteral(".files/");
}

bool Force(const QString &projectFile)
{
    const QString folder = ForProjectFile(projectFile);
    if (folder.isEmpty())
        return false;
    QDir dir(folder);
    // mkdir creates a single level, so the project's folder must already exist.
    return dir.exists() || QDir().mkdir(folder);
}

QStringList CleanFolder(const QString &filesFolder, const CleanHooks &hooks)
{
    if (filesFolder.isEmpty() || !QFileInfo(filesFolder).isDir())
        return {};
    Cleaner cleaner(hooks);
    // Normalized the same way as the linked paths, so the isLinked comparison matches.
    const QString folder = withoutTrailingSlash(QFileInfo(filesFolder).absoluteFilePath());
    if (!cleaner.mustStay(folder, 0))
        cleaner.sendToTrash(folder);
    return cleaner.trashed();
}

QStringList Clean(const QString &projectFile, const CleanHooks &hooks)
{
    return CleanFolder(ForProjectFile(projectFile), hooks);
}

QStringList LinkedFolders(const TScene &scene)
{
    QStringList out;
    // Object numbers 1 to MaxObjNum are scanned. Paths get slashes and lose any trailing slash to
    // match mustStay's exact, case-sensitive comparison.
    for (int n = 1; n <= scene.MaxObjNum(); ++n)
        if (auto *d = dynamic_cast<const TDirectory *>(scene.Object(n)))
            out << withoutTrailingSlash(QString(d->GetFullPath()).replace('\\', '/'));
    return out;
}

QStringList CleanForScene(const TScene &scene, const QString &projectFile)
{
    const QStringList linked = LinkedFolders(scene);
    CleanHooks hooks;
    // The lambda captures linked by reference; this is valid because Clean finishes before linked
    // goes out of scope.
    hooks.isLinked = [&linked](const QString &f) { return linked.contains(f); };
    return Clean(projectFile, hooks);
}

} // namespace FilesFolder
