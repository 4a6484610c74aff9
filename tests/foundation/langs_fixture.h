#pragma once
// Language folders laid out in a throw-away data folder, for the language and
// translator tests.
#include "foundation/Langs.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramTexts.h"
#include "support/TestEnv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

namespace LangsFixture {

inline const QStringList &languageFiles()
{
    static const QStringList files{"Service.ini", "Forms.ini", "Menus.ini", "Internal.ini"};
    return files;
}

// Ini text as the files are written: lines joined with CR LF.
inline QByteArray iniBytes(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

class TempData
{
public:
    TempData()
    {
        QDir().mkpath(langs());
        ProgramFolderValues v;
        v.programFolder = m_dir.path() + QStringLiteral("/");
        v.dataFolder = data();
        SetProgramFolders(v);
    }

    QString data() const { return m_dir.path() + QStringLiteral("/Data/"); }
    QString langs() const { return data() + QStringLiteral("Langs/"); }
    QString folder(const QString &language) const { return langs() + language + QStringLiteral("/"); }

    void write(const QString &language, const QString &file, const QByteArray &bytes) const
    {
        writeAt(folder(language) + file, bytes);
    }
    static void writeAt(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }

    // A language with all four files; `contents` replaces the empty default of
    // any of them, `skip` leaves one out.
    void addLanguage(const QString &language, const QMap<QString, QByteArray> &contents = {},
                     const QString &skip = {}) const
    {
        QDir().mkpath(folder(language));
        for (const QString &f : languageFiles()) {
            if (f == skip)
                continue;
            QByteArray bytes = contents.value(f);
            if (bytes.isEmpty() && f == u"Service.ini")
                bytes = iniBytes({"[SERVICE INFORMATION]", "Language=" + language});
            write(language, f, bytes);
        }
    }

private:
    QTemporaryDir m_dir;
};

// The language object and the texts as at start of the program.
inline void resetLanguageState()
{
    Langs().SetInterface(nullptr);
    Langs().SetCalendarNamesHook({});
    Langs().Reset();
}

// The language packs the program ships, as the source tree holds them, on a
// fresh language state.
inline void useShippedLanguages()
{
    resetLanguageState();
    ProgramFolderValues v;
    v.dataFolder = TestEnv::sourceDir() + QStringLiteral("/data/");
    SetProgramFolders(v);
}

} // namespace LangsFixture
