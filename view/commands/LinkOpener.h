#pragma once
#include "scene/ObjectHandle.h"
#include "scene/SceneTypes.h"

#include <QString>
#include <QStringList>
#include <functional>

class ISearchProgress;
class TLinkObject;
class TScene;

// Opens a link's target as a double click does. A link to a file outside the
// project whose file has gone asks whether to look for it; on Yes the file's
// name is searched (its old folder's nearest remaining folder first, then that
// whole volume, then the other volumes) on a worker thread under a progress
// window that can cancel, and a file found becomes the link's target and
// opens. Nothing found: "File not found.".
class TLinkOpener {
public:
    explicit TLinkOpener(TScene &scene) : m_scene(scene) {}

    std::function<bool(const QString &question)> askYesNo; // empty: No
    std::function<void(TNoticeKind, const QString &)> notice;
    // The progress window, made when a search first needs it; may give null.
    std::function<ISearchProgress *()> progress;
    // The volumes to search; empty function: the mounted local ones.
    std::function<QStringList()> volumeRoots;

    void Open(TLinkObject &link);

    // Whether the link's target is a file outside the project that has gone.
    static bool TargetGone(const TLinkObject &link);
    // The folder of a path, or the nearest of its ancestors that still exists;
    // ends with "/" (empty when none does).
    static QString NearestExistingFolder(const QString &path);
    // The root of the volume a folder lies on, among the roots.
    static QString VolumeRootOf(const QString &folder, const QStringList &roots);

private:
    // Searches for the link's file; the path found (empty: none or cancelled).
    QString Search(const QString &oldPath, bool *cancelled);

    TScene &m_scene;
};
