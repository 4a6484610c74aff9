/*
 * Searches the disk for a file by name below one or more start folders on a worker thread, while
 * the calling thread runs an event loop that shows which folder is being searched. Each start
 * folder is walked depth first, staying on its own device and skipping symbolic links; when that
 * finds nothing, the same relative folder is tried under every other volume root. The worker and
 * the progress timer share m_current under m_lock, m_cancelled is checked at each step to stop the
 * walk, and m_searched holds finished start folders so later starts skip them.
 */
#include "scene/MovedFileSearch.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <sys/stat.h>

namespace {

// Folders deeper than this below a start folder are not entered.
constexpr int kMaxDepth = 512;
constexpr int kProgressMs = 100;

QString withSlash(QString p)
{
    if (!p.endsWith('/'))
        p += '/';
    return p;
}

// The device of a folder (without following a link); 0 when it cannot be read.
quint64 deviceOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return quint64(st.st_dev);
}

} // namespace

// The default roots are the mounted volumes SearchRoots finds.
MovedFileSearch::MovedFileSearch() : m_roots(SearchRoots()) {}

// Given roots get a trailing slash so that volumeRootOf can compare them as prefixes.
MovedFileSearch::MovedFileSearch(QStringList volumeRoots)
{
    for (const QString &r : volumeRoots)
        m_roots << withSlash(r);
}

bool MovedFileSearch::SkippedFileSystem(const QByteArray &fsType)
{
    static const QList<QByteArray> kSkipped = {
        // pseudo file systems
        "proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "ramfs", "cgroup", "cgroup2", "securityfs",
        "debugfs", "tracefs", "pstore", "bpf", "mqueue", "hugetlbfs", "configfs", "fusectl",
        "autofs", "binfmt_misc", "efivarfs", "nsfs", "rpc_pipefs", "squashfs", "overlay",
        "selinuxfs", "fuse.portal", "fuse.gvfsd-fuse",
        // network file systems
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ceph", "glusterfs", "lustre",
        "fuse.sshfs", "fuse.davfs", "davfs", "fuse.rclone", "fuse.s3fs"};
    // Compared in lower case, so "NFS" is skipped like "nfs".
    return kSkipped.contains(fsType.toLower());
}

QStringList MovedFileSearch::SearchRoots()
{
    QStringList roots;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        // Volumes that are not valid or ready, or whose file system is in the skipped list, are
        // left out; removeDuplicates keeps each root once.
        if (!v.isValid() || !v.isReady() || SkippedFileSystem(v.fileSystemType()))
            continue;
        roots << withSlash(v.rootPath());
    }
    roots.removeDuplicates();
    return roots;
}

QString MovedFileSearch::CurrentFolder() const
{
    QMutexLocker l(&m_lock);
    return m_current;
}

void MovedFileSearch::setCurrent(const QString &folder)
{
    QMutexLocker l(&m_lock);
    m_current = folder;
}

// The longest matching root wins: with "/" and "/media/usb/", the folder "/media/usb/a/" belongs
// to "/media/usb/"; "" when none matches.
QString MovedFileSearch::volumeRootOf(const QString &folder) const
{
    QString best;
    for (const QString &r : m_roots)
        if (folder.startsWith(r) && r.size() > best.size())
            best = r;
    return best;
}

QString MovedFileSearch::searchFolder(const QString &folder, const QString &fileName,
                                      quint64 device, int depth)
{
    // Cancellation or the depth limit ends this branch with an empty result.
    if (m_cancelled || depth > kMaxDepth)
        return {};
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                       QDir::NoDotAndDotDot,
                                   QDir::Unsorted);
    for (const QFileInfo &fi : entries) {
        if (m_cancelled)
            return {};
        // Symbolic links, to files or folders, are neither followed nor matched.
        if (fi.isSymLink())
            continue;
        if (fi.isDir()) {
            const QString sub = folder + fi.fileName() + '/';
            // A device of 0 (unreadable) turns this check off.
            if (device && deviceOf(sub) != device)
                continue; // another file system is mounted here
            if (m_searched.contains(sub))
                continue; // searched from an earlier start
            // Set before descending, so the progress shows the folder now being read.
            setCurrent(sub);
            // The first match ends the whole walk; entries come in the folder's unsorted order.
            const QString found = searchFolder(sub, fileName, device, depth + 1);
            if (!found.isEmpty())
                return found;
        } else if (fi.fileName() == fileName) {
            return folder + fi.fileName();
        }
    }
    return {};
}

QString MovedFileSearch::SearchSync(const QString &folderIn, const QString &fileName)
{
    const QString folder = withSlash(folderIn);
    const QString ownRoot = volumeRootOf(folder);
    QString found;
    // A start folder that is not a directory goes straight to the other volumes.
    if (QFileInfo(folder).isDir())
        found = searchFolder(folder, fileName, deviceOf(folder), 0);
    if (!found.isEmpty() || m_cancelled)
        return m_cancelled ? QString() : found;
    // The same folder path on the other volumes.
    const QString rel = ownRoot.isEmpty() ? folder.mid(folder.startsWith('/') ? 1 : 0)
                                          : folder.mid(ownRoot.size());
    for (const QString &root : m_roots) {
        if (m_cancelled)
            break;
        if (root == ownRoot)
            continue;
        const QString other = root + rel;
        if (other == folder || !QFileInfo(other).isDir())
            continue;
        found = searchFolder(other, fileName, deviceOf(other), 0);
        if (!found.isEmpty())
            break;
    }
    return m_cancelled ? QString() : found;
}

QString MovedFileSearch::FindFile(const QString &folder, const QString &fileName,
                                  ISearchProgress *progress)
{
    return FindFile(QStringList{folder}, fileName, progress);
}

QString MovedFileSearch::FindFile(const QStringList &folders, const QString &fileName,
                                  ISearchProgress *progress)
{
    // Each call starts uncancelled, with no folders marked searched.
    m_cancelled = false;
    m_searched.clear();
    if (folders.isEmpty())
        return {};
    setCurrent(withSlash(folders.front()));
    if (progress)
        progress->Begin(*this);

    QString found;
    QEventLoop loop;
    // The lambda captures by reference; found and m_searched are written on the worker and read
    // here only after wait.
    QThread *worker = QThread::create([&] {
        for (const QString &folder : folders) {
            if (m_cancelled)
                break;
            // A start folder already finished, or listed twice, is searched once.
            if (m_searched.contains(withSlash(folder)))
                continue;
            found = SearchSync(folder, fileName);
            if (!found.isEmpty())
                break;
            // Recorded only when nothing was found, so a later start whose walk reaches this
            // folder skips it.
            m_searched << withSlash(folder);
        }
    });
    // The connection is made before start, and isFinished is checked before exec, so a worker that
    // ends at once does not leave the loop waiting.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    QString shown;
    // The timer runs on the calling thread and passes the current folder to progress only when it
    // changed.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const QString now = CurrentFolder();
        if (progress && now != shown)
            progress->ShowPath(shown = now);
    });
    tick.start(kProgressMs);
    worker->start();
    if (!worker->isFinished())
        loop.exec();
    // The thread must have ended before it is deleted.
    worker->wait();
    delete worker;
    tick.stop();

    if (progress)
        progress->End();
    return m_cancelled ? QString() : found;
}
