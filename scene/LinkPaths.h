#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Path rules of link objects. Stored paths may carry "\" (as older projects
// wrote them) or "/"; both separate parts. A physical link's own path is one
// name inside the project's files folder, and every path built from it must
// stay inside that folder.
namespace LinkPaths {

// The parts of a path split at "/" and "\", empty parts left out.
QStringList SplitPath(const QString &path);
// The text after the last separator (the whole text without one).
QString FileNamePart(const QString &path);
// The last non-empty part, so "C:\Work\Docs\" gives "Docs".
QString LastPart(const QString &path);
// The extension of the file-name part with its dot, in lower case; "" without one.
QString ExtensionOf(const QString &path);

// One plain name: not empty, no separator, not "." or "..", no NUL or other
// control character.
bool IsSafeName(const QString &name);

// A stored folder path ("\A\B" or "/A/B") as a relative path "A/B"; false when
// a part is "." or "..".
bool RelativeFolder(const QString &folderPath, QString &out);

// Joins the files folder, a relative folder and a name, and checks that the
// result lies inside the files folder; false (and nothing in out) otherwise.
bool JoinInside(const QString &filesFolder, const QString &relativeFolder, const QString &name,
                QString &out);
// Whether path lies strictly inside folder (lexically, after cleaning both).
bool LiesInside(const QString &path, const QString &folder);

// A name that does not exist in the folder yet: the name itself, else
// "stem (2).ext", "stem (3).ext", ...
QString UniqueName(const QString &folder, const QString &name,
                   const std::function<bool(const QString &)> &exists);

} // namespace LinkPaths
