// The real program, started with a home of its own: where its files land.
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(it.filePath());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!QFile::copy(it.filePath(), target))
            return false;
    }
    return true;
}

// Relative paths of the files below a folder.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

class StartupTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString home;
    QString bin;

    void SetUp() override
    {
        bin = TestEnv::buildBin();
        if (bin.isEmpty() || !QFileInfo::exists(bin + "/quorvane"))
            GTEST_SKIP() << "QV_BUILD_BIN does not name the built program";
        home = dir.path() + "/home/";
        QDir().mkpath(home);
    }

    QString userSettings() const { return home + ".config/Quorvane/Settings/"; }
    QString userDocuments() const { return home + "Documents/Quorvane Documents/"; }

    // Runs the program; unset names an environment variable to remove.
    int run(const QString &program, const QStringList &unset = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + ".config");
        env.insert("XDG_DATA_HOME", home + ".local/share");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        for (const QString &name : unset)
            env.remove(name);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        const int startupsBefore = startupsLogged();
        p.start(program, {});
        if (!p.waitForStarted(10000)) {
            p.kill();
            p.waitForFinished();
            return -1000;
        }
        // The program runs until its session ends: once its first project is
        // open (or after a while, when it keeps no log), end it as a logout does.
        QElapsedTimer waited;
        waited.start();
        while (startupsLogged() <= startupsBefore && waited.elapsed() < 20000 &&
               p.state() == QProcess::Running)
            p.waitForFinished(200);
        p.terminate();
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return -1000;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1001;
    }

    // How many starts the logs below the test folder tell of that got as far
    // as their first project.
    int startupsLogged() const
    {
        int n = 0;
        QDirIterator it(dir.path(), {"Quorvane.log"}, QDir::Files | QDir::Hidden | QDir::AllDirs,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                n += int(f.readAll().count("Create new project: Done."));
        }
        return n;
    }

    // A copy of the program with its shipped data, in a folder of its own.
    QString copyProgram()
    {
        const QString prog = dir.path() + "/prog/";
        QDir().mkpath(prog);
        EXPECT_TRUE(QFile::copy(bin + "/quorvane", prog + "quorvane"));
        QFile::setPermissions(prog + "quorvane", QFile::permissions(bin + "/quorvane"));
        for (const char *sub : {"Settings", "Documents", "Data"}) {
            if (QFileInfo::exists(bin + "/" + sub)) {
                EXPECT_TRUE(copyTree(bin + "/" + sub, prog + sub));
            }
        }
        return prog;
    }
};

// The log of one start: the header, the facts of the environment and the steps.
void expectStartupLog(const QByteArray &log, const QString &logPath, const QString &programPath,
                      const QString &documents, bool portable)
{
    const QString text = QString::fromUtf8(log);
    const QString pattern = QStringLiteral(
                                "^Starting \\(\\d{4}-\\d\\d-\\d\\d\\):\r\n"
                                "Log Path: %1\r\n"
                                "Program Path: %2\r\n"
                                "Documents Folder: %3\r\n"
                                "Portable: %4\r\n"
                                "OS version: [^\r\n]*\r\n"
                                "UserIsAdmin: (True|False)\r\n"
                                "AdminRights: (True|False)\r\n"
                                "\\d\\d:\\d\\d:\\d\\d -> Initializing\\.\r\n"
                                "\\d\\d:\\d\\d:\\d\\d -> Initializing: Done\\.\r\n"
                                "\\d\\d:\\d\\d:\\d\\d -> Check for another copy\\.\r\n"
                                "\\d\\d:\\d\\d:\\d\\d -> Check DirectX version\\.\r\n"
                                "\\d\\d:\\d\\d:\\d\\d -> Check for first run\\.\r\n"
                                // The main window's own steps follow.
                                "\\d\\d:\\d\\d:\\d\\d -> Creating forms\\.\r\n")
                                .arg(QRegularExpression::escape(logPath), QRegularExpression::escape(programPath),
                                     QRegularExpression::escape(documents), portable ? "True" : "False");
    EXPECT_TRUE(QRegularExpression(pattern).match(text).hasMatch()) << text.toStdString();
}

TEST_F(StartupTest, PerUserStartSeedsSettingsLogsAndCopiesTheSample)
{
    const QByteArray shipped = readFile(bin + "/Settings/Settings.ini");
    ASSERT_FALSE(shipped.isEmpty());
    const QStringList sample = filesBelow(bin + "/Documents");
    ASSERT_FALSE(sample.isEmpty());

    EXPECT_EQ(run(bin + "/quorvane"), 1);

    // Settings.ini is the shipped one, with the first-run mark now cleared.
    const QByteArray settings = readFile(userSettings() + "Settings.ini");
    ASSERT_FALSE(settings.isEmpty());
    EXPECT_NE(settings.indexOf("FirstRun=0"), -1);
    for (const QByteArray &line : shipped.split('\n')) {
        const QByteArray l = line.trimmed();
        // The tools panel's sections are the window's own state, written back
        // at exit as the window had them.
        if (!l.isEmpty() && !l.startsWith("FirstRun") && !l.startsWith("Panel")) {
            EXPECT_NE(settings.indexOf(l), -1) << l.toStdString();
        }
    }
    expectStartupLog(readFile(userSettings() + "Quorvane.log"), userSettings() + "Quorvane.log", bin + "/quorvane",
                     userDocuments(), false);
    EXPECT_EQ(filesBelow(userDocuments()), sample);
    // Nothing is written beside the program.
    EXPECT_FALSE(QFileInfo::exists(bin + "/Settings/Quorvane.log"));
    EXPECT_EQ(readFile(bin + "/Settings/Settings.ini"), shipped);
}

TEST_F(StartupTest, SecondStartAppendsToTheLogAndCopiesNothing)
{
    ASSERT_EQ(run(bin + "/quorvane"), 1);
    const QStringList sample = filesBelow(userDocuments());
    ASSERT_FALSE(sample.isEmpty());
    QFile::remove(userDocuments() + sample.first());

    EXPECT_EQ(run(bin + "/quorvane"), 1);
    EXPECT_FALSE(QFileInfo::exists(userDocuments() + sample.first()));
    const QByteArray log = readFile(userSettings() + "Quorvane.log");
    EXPECT_EQ(log.count("Starting ("), 2);
    // The second session follows the first one's end after an empty line.
    EXPECT_NE(log.indexOf("Finality: Done.\r\n\r\nStarting ("), -1);
}

TEST_F(StartupTest, LogSwitchedOffWritesNoLog)
{
    writeFile(userSettings() + "Settings.ini", "[OPTIONS]\r\nSaveLogToFile=0\r\n");
    EXPECT_EQ(run(bin + "/quorvane"), 1);
    EXPECT_FALSE(QFileInfo::exists(userSettings() + "Quorvane.log"));
    // The settings are written back at the end, the switch with them.
    EXPECT_NE(readFile(userSettings() + "Settings.ini").indexOf("SaveLogToFile=0"), -1);
}

TEST_F(StartupTest, PortableStartStaysBesideTheProgram)
{
    const QString prog = copyProgram();
    writeFile(prog + "Portable.ini", "[PORTABLE]\r\nPortable=1\r\n");

    EXPECT_EQ(run(prog + "quorvane"), 1);
    expectStartupLog(readFile(prog + "Settings/Quorvane.log"), prog + "Settings/Quorvane.log", prog + "quorvane",
                     prog + "Documents/", true);
    EXPECT_NE(readFile(prog + "Settings/Settings.ini").indexOf("FirstRun=0"), -1);
    EXPECT_FALSE(QFileInfo::exists(home + ".config/Quorvane"));
    EXPECT_FALSE(QFileInfo::exists(home + "Documents"));
}

TEST_F(StartupTest, WithoutAHomeTheFoldersBesideTheProgramAreUsed)
{
    const QString prog = copyProgram();
    EXPECT_EQ(run(prog + "quorvane", {"HOME", "XDG_CONFIG_HOME"}), 1);
    expectStartupLog(readFile(prog + "Settings/Quorvane.log"), prog + "Settings/Quorvane.log", prog + "quorvane",
                     prog + "Documents/", false);
    EXPECT_FALSE(QFileInfo::exists("/Quorvane"));
    EXPECT_FALSE(QFileInfo::exists("/.config/Quorvane"));
    EXPECT_FALSE(QFileInfo::exists("/Documents/Quorvane Documents"));
}

} // namespace
