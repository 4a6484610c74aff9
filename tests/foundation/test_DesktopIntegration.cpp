/*
 * Tests the desktop helpers. They build quoted Exec lines, write the MIME package, desktop entry
 * and autostart entry under the XDG folders, find the taskbar edge from screen geometry, choose
 * icon sets by colour depth, and answer a few system queries. The DesktopFiles fixture points
 * XDG_DATA_HOME and XDG_CONFIG_HOME into a temporary folder before each test and restores the old
 * values afterwards. This keeps the file tests inside that folder. One test runs the system
 * xdg-mime and is skipped when it or the helper it asks is missing.
 */
#include "foundation/DesktopIntegration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace Desktop;

namespace {

QString readText(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file yields an empty string, so the contains() checks on it fail.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Points XDG_DATA_HOME and XDG_CONFIG_HOME at fresh folders for one test.
class DesktopFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        oldData = qgetenv("XDG_DATA_HOME");
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", (dir.path() + "/share").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());
    }
    void TearDown() override
    {
        // Restoring here also undoes changes a test body makes to XDG_DATA_HOME, as
        // AFailedWriteIsReported does.
        qputenv("XDG_DATA_HOME", oldData);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    QTemporaryDir dir;
    QByteArray oldData, oldConfig;
    // The space in this path means every Exec line built from it depends on quoting.
    const QString program = QStringLiteral("/opt/My Apps/quorvane");
};

} // namespace

struct ExecCase {
    const char *program;
    const char *exec;
};

class ExecLines : public ::testing::TestWithParam<ExecCase>
{
};

TEST_P(ExecLines, QuoteAndEscapeThePath)
{
    EXPECT_EQ(ExecLine(QString::fromUtf8(GetParam().program)), QString::fromUtf8(GetParam().exec));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExecLines,
    ::testing::Values(ExecCase{"/usr/bin/quorvane", "\"/usr/bin/quorvane\""},
                      ExecCase{"/opt/My Apps/quorvane", "\"/opt/My Apps/quorvane\""},
                      ExecCase{"/opt/a\"b/q", "\"/opt/a\\\\\"b/q\""},
                      ExecCase{"/opt/$HOME/q", "\"/opt/\\\\$HOME/q\""},
                      ExecCase{"/opt/`id`/q", "\"/opt/\\\\`id\\\\`/q\""},
                      ExecCase{"/opt/a\\b/q", "\"/opt/a\\\\\\\\b/q\""},
                      ExecCase{"/opt/100%/q", "\"/opt/100%%/q\""},
                      ExecCase{"/opt/Программы/q", "\"/opt/Программы/q\""},
                      ExecCase{"/opt/a\nb/q", ""},
                      ExecCase{"", ""}));

TEST(ExecLine, FieldCodesFollowTheQuotedPath)
{
    // A field code follows the quoted path, outside the quotes.
    EXPECT_EQ(ExecLine("/opt/q", "%f"), "\"/opt/q\" %f");
}

TEST_F(DesktopFiles, RegistrationWritesThePackageAndTheEntryOnce)
{
    ASSERT_TRUE(RegisterProgramExtension(program, {}));
    const QString package = DataHome() + "mime/packages/" + kMimePackageName;
    const QString entry = DataHome() + "applications/" + kDesktopFileName;
    EXPECT_TRUE(readText(package).contains("<glob pattern=\"*.qvx\"/>"));
    EXPECT_TRUE(readText(package).contains(kProjectMimeType));
    const QString desktop = readText(entry);
    EXPECT_TRUE(desktop.contains("Exec=\"/opt/My Apps/quorvane\" %f\n"));
    EXPECT_TRUE(desktop.contains(QStringLiteral("MimeType=%1;").arg(kProjectMimeType)));
    EXPECT_TRUE(QFile::exists(DataHome() + "mime/mime.cache"));

    // Unchanged content is not written again.
    const QDateTime before = QFileInfo(entry).lastModified();
    const QDateTime cacheBefore = QFileInfo(DataHome() + "mime/mime.cache").lastModified();
    // The pause lets a rewrite show as a new modification time, so equal times show that neither
    // the entry nor mime.cache was written again.
    QThread::msleep(20);
    ASSERT_TRUE(RegisterProgramExtension(program, {}));
    EXPECT_EQ(QFileInfo(entry).lastModified(), before);
    EXPECT_EQ(QFileInfo(DataHome() + "mime/mime.cache").lastModified(), cacheBefore);

    // A moved program rewrites the entry.
    ASSERT_TRUE(RegisterProgramExtension("/usr/local/bin/quorvane", {}));
    EXPECT_TRUE(readText(entry).contains("Exec=\"/usr/local/bin/quorvane\" %f\n"));
}

TEST_F(DesktopFiles, TheDesktopKnowsTheProjectType)
{
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty())
        GTEST_SKIP() << "xdg-mime is not installed (package xdg-utils)";
    // xdg-mime asks gio on a GNOME-like desktop and the mimetype tool elsewhere;
    // the plain fallback (file) knows nothing of user packages.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Naming GNOME as the current desktop makes xdg-mime ask gio; without gio the mimetype tool is
    // required.
    if (!QStandardPaths::findExecutable("gio").isEmpty())
        env.insert("XDG_CURRENT_DESKTOP", "GNOME");
    else if (QStandardPaths::findExecutable("mimetype").isEmpty())
        GTEST_SKIP() << "neither gio nor mimetype is installed for xdg-mime to ask";

    ASSERT_TRUE(RegisterProgramExtension(program, {}));
    const QString project = dir.path() + "/plan.qvx";
    QFile f(project);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file has content as well as the .qvx name; the query must report kProjectMimeType for
    // it.
    f.write(QByteArray("PK\x03\x04", 4) + QByteArray(60, '\0'));
    f.close();

    QProcess p;
    p.setProcessEnvironment(env);
    p.start("xdg-mime", {"query", "filetype", project});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QLatin1String(kProjectMimeType));
}

TEST_F(DesktopFiles, AFailedWriteIsReported)
{
    // A file where the data folder should be: nothing can be made below it.
    QFile blocker(dir.path() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // With a plain file standing where the data folder should be, no subfolder can be created, so
    // registration must return false.
    qputenv("XDG_DATA_HOME", blocker.fileName().toLocal8Bit());
    EXPECT_FALSE(RegisterProgramExtension(program, {}));
    EXPECT_FALSE(RegisterProgramExtension("/opt/a\nb", {}));
}

TEST_F(DesktopFiles, AutorunEntryFollowsTheSetting)
{
    ASSERT_TRUE(ApplyAutoRun(true, program));
    EXPECT_EQ(AutostartFilePath(), dir.path() + "/config/autostart/" + kDesktopFileName);
    // The autostart Exec line carries no field code after the path.
    EXPECT_TRUE(readText(AutostartFilePath()).contains("Exec=\"/opt/My Apps/quorvane\"\n"));
    ASSERT_TRUE(ApplyAutoRun(false, program));
    EXPECT_FALSE(QFile::exists(AutostartFilePath()));
    // Removing an entry that does not exist still returns true.
    EXPECT_TRUE(ApplyAutoRun(false, program)); // nothing to remove is fine
}

TEST_F(DesktopFiles, RelativeXdgFoldersAreIgnored)
{
    qputenv("XDG_DATA_HOME", "relative/share");
    // A relative value falls back to .local/share under the home folder, ending in a slash that
    // the other tests rely on when appending names.
    EXPECT_EQ(DataHome(), QDir::homePath() + "/.local/share/");
}

struct EdgeCase {
    const char *name;
    QRect available;
    TaskbarEdge::Edge edge;
    // x or y is the coordinate where the available area meets the taskbar, and -1 marks the axis
    // that does not apply.
    int x, y;
};

class TaskbarEdges : public ::testing::TestWithParam<EdgeCase>
{
};

TEST_P(TaskbarEdges, FromAvailableGeometry)
{
    const QRect screen(0, 0, 1920, 1080);
    const EdgeCase &c = GetParam();
    const TaskbarEdge t = TaskbarEdgeOf(screen, c.available);
    EXPECT_EQ(t.edge, c.edge) << c.name;
    EXPECT_EQ(t.x, c.x) << c.name;
    EXPECT_EQ(t.y, c.y) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TaskbarEdges,
    ::testing::Values(EdgeCase{"bottom", QRect(0, 0, 1920, 1040), TaskbarEdge::Bottom, -1, 1040},
                      EdgeCase{"top", QRect(0, 32, 1920, 1048), TaskbarEdge::Top, -1, 32},
                      EdgeCase{"left", QRect(64, 0, 1856, 1080), TaskbarEdge::Left, 64, -1},
                      EdgeCase{"right", QRect(0, 0, 1856, 1080), TaskbarEdge::Right, 1856, -1},
                      EdgeCase{"none", QRect(0, 0, 1920, 1080), TaskbarEdge::None, -1, 1080}));

struct DepthCase {
    int depth;
    const char *header;
    const char *tray;
};

class IconSets : public ::testing::TestWithParam<DepthCase>
{
};

TEST_P(IconSets, SuitTheColourDepth)
{
    const IconSetChoice c = ChooseIconSets(GetParam().depth);
    // Four header icons and six tray images are expected; only the first and last of each are
    // compared.
    ASSERT_EQ(c.headerIconFiles.size(), 4);
    EXPECT_EQ(c.headerIconFiles[0], QStringLiteral("Images/HeaderIcons/%1Gear.ico").arg(GetParam().header));
    EXPECT_EQ(c.headerIconFiles[3], QStringLiteral("Images/HeaderIcons/%1Key2.ico").arg(GetParam().header));
    EXPECT_EQ(c.traySet, GetParam().tray);
    ASSERT_EQ(c.trayImageFiles.size(), 6);
    EXPECT_EQ(c.trayImageFiles[0], "Images/TrayIcons/Icon" + QString(GetParam().tray) + "01.png");
    EXPECT_EQ(c.trayImageFiles[5], "Images/TrayIcons/Icon" + QString(GetParam().tray) + "13.png");
}

INSTANTIATE_TEST_SUITE_P(Table, IconSets,
                         ::testing::Values(DepthCase{8, "IcoL", "Lo"}, DepthCase{16, "IcoL", "Hi"},
                                           DepthCase{24, "IcoH", "Hi"}, DepthCase{32, "IcoH", "Hi"}));

TEST(SystemQueries, OsVersionNamesTheKernel)
{
    const QString text = OsVersionText();
    EXPECT_TRUE(text.contains(QSysInfo::kernelType())) << text.toStdString();
    EXPECT_TRUE(text.contains(QSysInfo::kernelVersion())) << text.toStdString();
}

TEST(SystemQueries, RightsNowImplyAnAdministrator)
{
    // Only one direction is checked, and nothing at all when the process lacks rights.
    if (HasAdminRights())
        EXPECT_TRUE(IsUserAdmin());
}

TEST(SystemQueries, ForegroundWithoutAWindowFails)
{
    // A null window must be reported as a failure.
    EXPECT_FALSE(ForceForegroundWindow(nullptr));
}
