#pragma once
#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class MovedFileSearch;

// The small window that shows the folder being searched and lets the user
// cancel. Its Cancel button and its close button both call search.Cancel().
// All calls come on the user-interface thread.
class ISearchProgress {
public:
    virtual ~ISearchProgress() = default;
    virtual void Begin(MovedFileSearch &search) = 0; // show the window
    virtual void ShowPath(const QString &folder) = 0;
    virtual void End() = 0; // close the window
};

// Looks for a file of a given name when a link's file has gone: first below the
// folder it was in (the link passes the root of the volume its file was on, so
// that volume is searched whole), then under the same folder path on every
// other mounted volume. The search runs on a worker thread; the calling thread
// keeps handling events and shows progress. Depth first, in listing order, the
// first exact (case-sensitive) match wins. Links are not followed and no search
// crosses into another mounted file system.
class MovedFileSearch {
public:
    MovedFileSearch();
    // Roots of the volumes to search; default: SearchRoots(). Tests inject a tree.
    explicit MovedFileSearch(QStringList volumeRoots);

    // The volumes worth searching: mounted, ready, local file systems (pseudo
    // and network file systems left out); each root ends with "/".
    static QStringList SearchRoots();
    // Whether a file system type is one a moved file cannot be on or should not
    // be searched over (proc, sysfs, nfs, cifs, fuse.sshfs, ...).
    static bool SkippedFileSystem(const QByteArray &fsType);

    // folder ends with "/". The found path, or empty when nothing was found or
    // the search was cancelled. progress may be null.
    QString FindFile(const QString &folder, const QString &fileName, ISearchProgress *progress);
    // The same for several starting folders in turn, under one progress
    // window: a folder searched from an earlier start is not searched again
    // below a later one (the old folder first, then its whole volume).
    QString FindFile(const QStringList &folders, const QString &fileName, ISearchProgress *progress);

    // The search without a window or thread (what the worker runs).
    QString SearchSync(const QString &folder, const QString &fileName);

    void Cancel() { m_cancelled = true; }
    bool Cancelled() const { return m_cancelled; }

    // The folder being searched now (read by the progress display).
    QString CurrentFolder() const;

private:
    QString searchFolder(const QString &folder, const QString &fileName, quint64 device, int depth);
    QString volumeRootOf(const QString &folder) const;
    void setCurrent(const QString &folder);

    QStringList m_roots;
    QStringList m_searched; // start folders already searched whole
    std::atomic<bool> m_cancelled{false};
    mutable QMutex m_lock;
    QString m_current;
};
