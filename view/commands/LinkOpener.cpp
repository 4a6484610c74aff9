/*
 * Opens a link's target and, when an outside link's file is missing and the user agrees, searches
 * for that file by name and points the link at what was found. Open decides through TargetGone.
 * Search builds its folder list from NearestExistingFolder and VolumeRootOf and runs
 * MovedFileSearch. The scene handle taken before the search is resolved again afterwards.
 */
#include "view/commands/LinkOpener.h"

#include "foundation/ProgramLog.h"
#include "foundation/ProgramTexts.h"
#include "scene/LinkPaths.h"
#include "scene/Links.h"
#include "scene/MovedFileSearch.h"
#include "scene/Scene.h"

#include <QDir>
#include <QFileInfo>

bool TLinkOpener::TargetGone(const TLinkObject &link)
{
    // Files kept in the project's files folder have their one place there;
    // only a link to the outside can follow its file elsewhere.
    if (!dynamic_cast<const TShortCut *>(&link))
        return false;
    const QString full = link.GetFullPath();
    return !full.isEmpty() && !TLocalLink::FileExistsAt(full) && !TLocalLink::DirExists(full);
}

// Climbs from the path's folder until one exists: for "/a/b/c.txt" with only "/a" left, "/a/b"
// fails and "/a/" is returned. At the top, absolutePath gives the same folder back, which ends the
// loop with an empty result.
QString TLinkOpener::NearestExistingFolder(const QString &path)
{
    QString folder = QFileInfo(QDir::fromNativeSeparators(path)).absolutePath();
    while (!folder.isEmpty()) {
        if (QFileInfo(folder).isDir())
            return folder.endsWith(u'/') ? folder : folder + u'/';
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder)
            break;
        folder = up;
    }
    return QString();
}

// The longest root that is a prefix wins: with roots "/" and "/mnt/data/", the folder
// "/mnt/data/x/" gets "/mnt/data/". If no root matches, the result is empty.
QString TLinkOpener::VolumeRootOf(const QString &folder, const QStringList &roots)
{
    QString best;
    for (const QString &root : roots)
        if (folder.startsWith(root) && root.size() > best.size())
            best = root;
    return best;
}

QString TLinkOpener::Search(const QString &oldPath, bool *cancelled)
{
    *cancelled = false;
    const QString name = LinkPaths::FileNamePart(QDir::fromNativeSeparators(oldPath));
    const QString start = NearestExistingFolder(oldPath);
    // With no file name or no existing ancestor there is nothing to search from, and *cancelled
    // stays false.
    if (name.isEmpty() || start.isEmpty())
        return QString();
    const QStringList roots = volumeRoots ? volumeRoots() : MovedFileSearch::SearchRoots();
    QStringList folders{start};
    const QString volume = VolumeRootOf(start, roots);
    // The volume is added only when it differs from the start folder, so a file's old folder that
    // is itself a volume root is not listed twice.
    if (!volume.isEmpty() && volume != start)
        folders << volume;
    MovedFileSearch search(roots);
    ProgramLog().Add(QStringLiteral("Searching for a moved file: ") + name);
    const QString found = search.FindFile(folders, name, progress ? progress() : nullptr);
    *cancelled = search.Cancelled();
    return found;
}

void TLinkOpener::Open(TLinkObject &link)
{
    if (!TargetGone(link) || !askYesNo || !askYesNo(Texts().LNG_FileNotFoundSearch)) {
        // A target that is there (or a search not wanted) opens as it always does.
        if (!TargetGone(link))
            link.Open();
        return;
    }
    const ObjectHandle handle = link.Handle();
    bool cancelled = false;
    const QString found = Search(link.GetFullPath(), &cancelled);
    // The program kept running during the search: the link may be gone.
    auto *shortcut = dynamic_cast<TShortCut *>(m_scene.Resolve(handle));
    if (!shortcut)
        return;
    if (found.isEmpty()) {
        if (!cancelled && notice)
            notice(TNoticeKind::Information, Texts().LNG_FileNotFound);
        return;
    }
    ProgramLog().Add(QStringLiteral("Moved file found: ") + found);
    shortcut->SetPath(found);
    shortcut->Import(found, TImportMode::LinkOnly);
    shortcut->Changed(TChangeKind::Modified);
    shortcut->Open();
}
