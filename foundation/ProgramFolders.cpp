/*
 * Holds the one shared set of program folder values behind plain accessor functions.
 * SetProgramFolders replaces the whole set at once, and every accessor reads the same
 * function-local static, which is created on first use.
 */
#include "ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>

namespace {
ProgramFolderValues &values()
{
    static ProgramFolderValues v;
    return v;
}
} // namespace

const QString &ProgramFolder() { return values().programFolder; }
const QString &DataFolder() { return values().dataFolder; }
const QString &SkinFolder() { return values().skinFolder; }
const QString &SettingsFolder() { return values().settingsFolder; }
const QString &DocumentsFolder() { return values().documentsFolder; }
bool PortableMode() { return values().portableMode; }
bool FirstRun() { return values().firstRun; }
// Built on each call, so it follows the latest SetProgramFolders.
QString SettingsFileName() { return values().settingsFolder + QStringLiteral("Settings.ini"); }

void SetProgramFolders(const ProgramFolderValues &v) { values() = v; }
const ProgramFolderValues &ProgramFolders() { return values(); }

// The start-up algorithms (InitProgramPaths, CheckFirstRun, ReadSaveLogToFile,
// FindDataFile) live in ProgramPaths.cpp.
