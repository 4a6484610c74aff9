/*
 * Path text helpers for links. They treat both '/' and '\' as separators, pick out the last name
 * and its extension, and build a path below the files folder only from names that pass IsSafeName,
 * confirming with LiesInside that the result stays below that folder. UniqueName finds a free name
 * through an existence test the caller supplies.
 */
#include "LinkPaths.h"

#include <QDir>

namespace LinkPaths {

namespace {
bool isSeparator(QChar c) { return c == u'/' || c == u'\\'; }
}

// Empty parts are dropped, so "a//b\c/" gives {"a", "b", "c"}, and a path made only of separators
// gives an empty list.
QStringList SplitPath(const QString &path)
{
    QStringList parts;
    QString part;
    for (QChar c : path) {
        if (isSeparator(c)) {
            if (!part.isEmpty())
                parts.append(part);
            part.clear();
        } else {
            part.append(c);
        }
    }
    if (!part.isEmpty())
        parts.append(part);
    return parts;
}

// Unlike LastPart, a trailing separator gives an empty name: "a/b/" gives "".
QString FileNamePart(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path[i]))
            return path.mid(i + 1);
    }
    return path;
}

QString LastPart(const QString &path)
{
    const QStringList parts = SplitPath(path);
    return parts.isEmpty() ? QString() : parts.last();
}

// The extension keeps its dot and is lowered: "x\Report.DOC" gives ".doc", and ".profile" gives
// ".profile".
QString ExtensionOf(const QString &path)
{
    const QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return QString();
    return name.mid(dot).toLower();
}

bool IsSafeName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        // Separators, control characters below 0x20 and DEL are all refused, so one name can never
        // hold more than one path part.
        if (isSeparator(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

// An empty or separator-only folder is accepted and gives an empty out; out is left untouched when
// any part fails.
bool RelativeFolder(const QString &folderPath, QString &out)
{
    const QStringList parts = SplitPath(folderPath);
    for (const QString &p : parts) {
        if (!IsSafeName(p))
            return false;
    }
    out = parts.join(u'/');
    return true;
}

bool LiesInside(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    // Both paths are cleaned first, which resolves ".." parts before the prefix test.
    const QString p = QDir::cleanPath(QDir::fromNativeSeparators(path));
    QString f = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (!f.endsWith(u'/'))
        f.append(u'/');
    // The folder is compared with a trailing "/", so "/a/bc" does not count as inside "/a/b", and
    // the folder itself is not inside itself.
    return p.startsWith(f) && p.size() > f.size();
}

bool JoinInside(const QString &filesFolder, const QString &relativeFolder, const QString &name,
                QString &out)
{
    out.clear();
    if (filesFolder.isEmpty() || !IsSafeName(name))
        return false;
    QString rel;
    if (!RelativeFolder(relativeFolder, rel))
        return false;
    QString joined = filesFolder;
    if (!joined.endsWith(u'/'))
        joined.append(u'/');
    if (!rel.isEmpty())
        joined += rel + u'/';
    joined += name;
    // The joined result is checked once more against the cleaned files folder.
    if (!LiesInside(joined, filesFolder))
        return false;
    out = joined;
    return true;
}

QString UniqueName(const QString &folder, const QString &name,
                   const std::function<bool(const QString &)> &exists)
{
    QString base = folder;
    if (!base.isEmpty() && !base.endsWith(u'/'))
        base.append(u'/');
    if (!exists(base + name))
        return name;
    // "report.doc" becomes "report (2).doc"; a name starting with its dot keeps it whole.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext);
        if (!exists(base + candidate))
            return candidate;
    }
}

} // namespace LinkPaths
