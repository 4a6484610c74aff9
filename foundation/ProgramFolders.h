#pragma once
#include <QStandardPaths>
#include <QString>

// The folders every part of the program works in, fixed once at start-up by
// InitProgramPaths() and read-only afterwards. Every folder value ends with "/".
//
//   ProgramFolder   folder of the running executable
//   DataFolder      ProgramFolder + "Data/" (languages, skins, images, icons, sounds)
//   SkinFolder      DataFolder + "Skins/Quorvane/"
//   SettingsFolder  per-user $XDG_CONFIG_HOME/Quorvane/Settings/; portable ProgramFolder + "Settings/"
//   DocumentsFolder per-user ~/Documents/Quorvane Documents/; portable ProgramFolder + "Documents/"
struct ProgramFolderValues {
    QString programFolder;
    QString dataFolder;
    QString skinFolder;
    QString settingsFolder;
    QString documentsFolder;
    bool portableMode = false;
    bool firstRun = false;
};

const QString &ProgramFolder();
const QString &DataFolder();
const QString &SkinFolder();
const QString &SettingsFolder();
const QString &DocumentsFolder();
bool PortableMode();
bool FirstRun();
// SettingsFolder + "Settings.ini".
QString SettingsFileName();

// Fills the folder values, creates missing per-user folders and seeds a missing
// Settings.ini from the default shipped in ProgramFolder + "Settings/".
void InitProgramPaths();
// Reads and clears [AFTER INSTALL] FirstRun; on a first run outside portable
// mode copies the sample project into the documents folder. Never raises.
void CheckFirstRun();
// [OPTIONS] SaveLogToFile of the settings file, default true.
bool ReadSaveLogToFile();

// Sets every value at once (tests, and tools that lay out their own folders).
void SetProgramFolders(const ProgramFolderValues &values);
const ProgramFolderValues &ProgramFolders();

// relativePath below folder (which ends with "/"), each component matched
// exactly or else without regard to case; "\\" and "/" both separate components
// and "." components are skipped. Empty when a component is missing or the path
// would climb out of the folder ("..").
QString FindIgnoringCase(const QString &folder, const QString &relativePath);

// A file below the data folder, found without regard to the case of any of its
// path components; the path as given when nothing matches.
QString FindDataFile(const QString &relativePath);

// As InitProgramPaths, for an executable that lives in programFolder (tests and
// tools that lay out their own program folder).
void InitProgramPaths(const QString &programFolder);
// The message for the user when InitProgramPaths could not seed Settings.ini
// ("INI-file copying error: " + the system error number); empty when it could.
// This library shows no windows: start-up shows the message.
QString ProgramPathsError();
// Folder of the running executable, ending with "/": the application's folder,
// or /proc/self/exe while no application object exists.
QString ExecutableFolder();
// A standard folder of the desktop, ending with "/"; the executable's folder when
// the desktop names none (or only the file-system root).
QString GetSpecialFolderPath(QStandardPaths::StandardLocation location);
// Copies a folder tree; existing target files are kept unless overwrite is set.
// A file that cannot be copied is skipped. False when the source folder cannot
// be read or the target folder cannot be made, or the target lies inside the source.
bool CopyFolder(const QString &source, const QString &target, bool overwrite);
// Name of the file, in the settings folder, that records that the sample project
// was copied while the first-run mark in Settings.ini could not be cleared.
QString SampleCopiedMarkerName();
