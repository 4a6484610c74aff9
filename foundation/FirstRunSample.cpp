/*
 * Finds the sample folder for the first start by looking only at names the Samples folder lists.
 * It tries the trimmed language, then English, then the program's Documents folder.
 */
#include "foundation/FirstRunSample.h"
#include "foundation/ProgramFolders.h"
#include <QDir>

namespace {

// The listed sample folder of that name: an exact match first, then one
// without regard to case; empty when none holds anything.
QString listedSample(const QDir &samples, const QString &name)
{
    if (name.isEmpty())
        return QString();
    const QStringList folders = samples.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QString found;
    // An exact match wins over a case-insensitive one, so if both "English" and "english" are
    // listed, the exact one is taken.
    for (const QString &f : folders)
        if (f == name) {
            found = f;
            break;
        }
    if (found.isEmpty())
        for (const QString &f : folders)
            if (f.compare(name, Qt::CaseInsensitive) == 0) {
                found = f;
                break;
            }
    // A folder that exists but holds nothing is treated as absent, so the search falls through to
    // English or to the Documents folder.
    if (found.isEmpty() || QDir(samples.filePath(found)).isEmpty())
        return QString();
    return samples.filePath(found) + QLatin1Char('/');
}

} // namespace

QString FirstRunSampleFolder(const QString &language)
{
    const QDir samples(DataFolder() + QStringLiteral("Samples"));
    QString folder = listedSample(samples, language.trimmed());
    if (folder.isEmpty())
        folder = listedSample(samples, QStringLiteral("English"));
    return folder.isEmpty() ? ProgramFolder() + QStringLiteral("Documents/") : folder;
}
