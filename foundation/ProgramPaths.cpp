// Start-up of the program folders: where the executable, its data, the user's
// settings and documents live, the seeding of Settings.ini and the first-run
// copy of the sample project.
#include "ProgramFolders.h"
#include "FirstRunSample.h"
#include "ProgramLog.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

QString &pathsError()
{
    static QString text;
    return text;
}

QString withSlash(QString folder)
{
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// A folder value the desktop gave us that we are willing to build on: an
// absolute path that is not the file-system root. An unset HOME makes Qt
// report "/" as the home folder; building on that would scatter our folders
// across the root of the disk.
bool usableBase(const QString &path)
{
    if (path.isEmpty() || QDir::isRelativePath(path))
        return false;
    return QDir::cleanPath(path) != QLatin1String("/");
}

QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    return usableBase(home) ? withSlash(QDir::cleanPath(home)) : QString();
}

// $XDG_CONFIG_HOME, else ~/.config; empty when neither gives a usable folder.
QString configBase()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (usableBase(xdg))
        return withSlash(QDir::cleanPath(xdg));
    const QString home = homeFolder();
    return home.isEmpty() ? QString() : home + QStringLiteral(".config/");
}

QString documentsBase()
{
    // Without a usable home the desktop's answer is built on "/" as well.
    if (homeFolder().isEmpty())
        return {};
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (usableBase(docs))
        return withSlash(QDir::cleanPath(docs));
    return homeFolder() + QStringLiteral("Documents/");
}

// Copies the file whole or not at all: a half-written Settings.ini would be
// read as a damaged one. Returns the system error number, 0 on success.
int copyWhole(const QString &source, const QString &target)
{
    namespace fs = std::filesystem;
    const fs::path src(source.toStdString());
    const fs::path dst(target.toStdString());
    fs::path tmp = dst;
    tmp += ".part";
    std::error_code ec;
    fs::remove(tmp, ec);
    ec.clear();
    if (!fs::copy_file(src, tmp, fs::copy_options::overwrite_existing, ec) || ec) {
        const int code = ec ? ec.value() : EIO;
        fs::remove(tmp, ec);
        return code;
    }
    fs::rename(tmp, dst, ec);
    if (ec) {
        const int code = ec.value();
        fs::remove(tmp, ec);
        return code;
    }
    return 0;
}

void seedSettingsFile(const QString &programFolder, const QString &settingsFile)
{
    if (QFileInfo::exists(settingsFile))
        return;
    const int code = copyWhole(programFolder + QStringLiteral("Settings/Settings.ini"), settingsFile);
    if (code != 0)
        pathsError() = QStringLiteral("INI-file copying error: ") + QString::number(code);
}

bool readPortable(const QString &programFolder)
{
    const QString file = programFolder + QStringLiteral("Portable.ini");
    if (!QFileInfo::exists(file))
        return false;
    return IniFile(file).readBool(QStringLiteral("PORTABLE"), QStringLiteral("Portable"), false);
}

void keepResponsive()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// The real path of a folder, or its cleaned absolute path while it does not exist yet.
QString realFolder(const QString &path)
{
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    return withSlash(real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real);
}

bool isSameOrInside(const QString &inner, const QString &outer)
{
    return realFolder(inner).startsWith(realFolder(outer));
}

// One level of CopyFolder: paths of files and sub-folders are taken relative to
// the top source folder and appended to the top target folder.
void copyLevel(const QDir &top, const QString &topTarget, const QString &folder, bool overwrite)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &e : entries) {
        keepResponsive();
        const QString target = topTarget + top.relativeFilePath(e.absoluteFilePath());
        if (e.isDir()) {
            // A linked folder may point back up the tree; copying it would not end.
            if (e.isSymLink())
                continue;
            QDir().mkpath(target);
            copyLevel(top, topTarget, e.absoluteFilePath(), overwrite);
        } else if (overwrite || !QFileInfo::exists(target)) {
            if (overwrite)
                QFile::remove(target);
            QFile::copy(e.absoluteFilePath(), target);
        }
        keepResponsive();
    }
}

} // namespace

QString ExecutableFolder()
{
    if (QCoreApplication::instance())
        return withSlash(QCoreApplication::applicationDirPath());
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return exe.isEmpty() ? withSlash(QDir::currentPath()) : withSlash(QFileInfo(exe).absolutePath());
}

QString GetSpecialFolderPath(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    return usableBase(path) ? withSlash(path) : ExecutableFolder();
}

QString ProgramPathsError()
{
    return pathsError();
}

QString SampleCopiedMarkerName()
{
    return QStringLiteral("SampleProjectCopied.txt");
}

void InitProgramPaths()
{
    InitProgramPaths(ExecutableFolder());
}

void InitProgramPaths(const QString &programFolder)
{
    pathsError().clear();
    ProgramFolderValues v;
    // Everything below is built on the program folder, so it comes first.
    v.programFolder = withSlash(QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath()));
    v.dataFolder = v.programFolder + QStringLiteral("Data/");
    v.skinFolder = v.dataFolder + QStringLiteral("Skins/Quorvane/");
    v.portableMode = readPortable(v.programFolder);

    const QString besideSettings = v.programFolder + QStringLiteral("Settings/");
    const QString besideDocuments = v.programFolder + QStringLiteral("Documents/");
    if (v.portableMode) {
        v.settingsFolder = besideSettings;
        v.documentsFolder = besideDocuments;
        SetProgramFolders(v);
        return;
    }

    // Without a usable home the folders beside the program are the only sensible place.
    const QString config = configBase();
    v.settingsFolder = config.isEmpty() ? besideSettings : config + QStringLiteral("Quorvane/Settings/");
    QDir().mkpath(v.settingsFolder);
    seedSettingsFile(v.programFolder, v.settingsFolder + QStringLiteral("Settings.ini"));

    const QString docs = documentsBase();
    v.documentsFolder = docs.isEmpty() ? besideDocuments : docs + QStringLiteral("Quorvane Documents/");
    QDir().mkpath(v.documentsFolder);
    SetProgramFolders(v);
}

bool ReadSaveLogToFile()
{
    return IniFile(SettingsFileName()).readBool(QStringLiteral("OPTIONS"), QStringLiteral("SaveLogToFile"), true);
}

void CheckFirstRun()
{
    const QString section = QStringLiteral("AFTER INSTALL");
    const QString key = QStringLiteral("FirstRun");
    const QString marker = SettingsFolder() + SampleCopiedMarkerName();
    ProgramFolderValues v = ProgramFolders();

    IniFile ini(SettingsFileName());
    v.firstRun = ini.readBool(section, key, false);
    if (!v.firstRun) {
        // The mark is clear: a marker left from a start that could not clear it is spent.
        QFile::remove(marker);
        SetProgramFolders(v);
        return;
    }
    // A marker means an earlier start copied the sample but could not clear the
    // mark: this is no first run, whether or not the mark can be cleared now.
    const bool alreadyCopied = QFileInfo::exists(marker);
    ini.writeBool(section, key, false);
    const bool cleared = ini.save();
    if (!cleared)
        ProgramLog().AddRaw(QStringLiteral("Error: Can not write to ini-file."));
    if (alreadyCopied) {
        if (cleared)
            QFile::remove(marker);
        v.firstRun = false;
        SetProgramFolders(v);
        return;
    }
    SetProgramFolders(v);
    if (v.portableMode)
        return;

    const QString shipped = ProgramFolder() + QStringLiteral("Documents");
    const QString source =
        FirstRunSampleFolder(ini.readString(QStringLiteral("OPTIONS"), QStringLiteral("CurrentLanguage")));
    bool copied = false;
    try {
        // Without a usable home the documents folder is the shipped sample folder itself.
        copied = realFolder(v.documentsFolder) == realFolder(shipped)
            || CopyFolder(source, v.documentsFolder, false);
    } catch (...) {
        copied = false;
    }
    if (!copied)
        ProgramLog().AddRaw(QStringLiteral("Error: Can not copy demo project to documents folder."));
    if (!cleared) {
        QFile m(marker);
        if (m.open(QIODevice::WriteOnly | QIODevice::Truncate))
            m.write("The sample project was copied; Settings.ini could not record it.\r\n");
    }
}

bool CopyFolder(const QString &source, const QString &target, bool overwrite)
{
    const QFileInfo src(source);
    if (!src.isDir() || !src.isReadable())
        return false;
    // Copying a folder into itself would feed its own output back in.
    if (isSameOrInside(target, source))
        return false;
    if (!QDir().mkpath(target))
        return false;
    copyLevel(QDir(src.absoluteFilePath()), withSlash(QFileInfo(target).absoluteFilePath()),
              src.absoluteFilePath(), overwrite);
    return true;
}

QString FindIgnoringCase(const QString &folder, const QString &relativePath)
{
    // Stored relative paths were always written with a backslash.
    QString path = relativePath;
    path.replace(u'\\', u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString found = folder;
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        // Names that climb out of the folder are never found in it.
        if (part == QLatin1String(".."))
            return {};
        if (part == QLatin1String("."))
            continue;
        QString next = found + part;
        if (!QFileInfo::exists(next)) {
            const QStringList names = QDir(found).entryList(
                QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
            auto match = std::find_if(names.begin(), names.end(), [&](const QString &n) {
                return n.compare(part, Qt::CaseInsensitive) == 0;
            });
            if (match == names.end())
                return {};
            next = found + *match;
        }
        found = next;
        if (i + 1 < parts.size())
            found += u'/';
    }
    return found;
}

QString FindDataFile(const QString &relativePath)
{
    QString path = relativePath;
    path.replace(u'\\', u'/');
    if (path.split(u'/').contains(QLatin1String("..")))
        return {};
    const QString found = FindIgnoringCase(DataFolder(), path);
    // Nothing matched: the path as given below the data folder, so callers
    // can report it or create it.
    return found.isEmpty() ? DataFolder() + path.split(u'/', Qt::SkipEmptyParts).join(u'/') : found;
}
