/*
 * Checks the splash and about windows and the click label they share: the version texts, the
 * splash's size, progress bar and picture, when a splash is wanted at all, the about box's labels
 * and its single OK button, and the revealing of the log file. The about tests run on
 * DialogSettingsTest's settings. They swap TFormAbout::RevealFile for a recorder, which their
 * TearDown clears again.
 */
#include "options_fixture.h"

#include "foundation/ProgramLog.h"
#include "view/dialogs/DialogControls.h"
#include "view/dialogs/InfoWindows.h"

#include <QLabel>

namespace {

// One table row: the three version numbers and the exact splash and about texts expected for them.
struct VersionCase {
    int major, minor, release;
    const char *splash;
    const char *about;
};

class VersionTextTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTextTest, ReleaseShownOnlyWhenNotZero)
{
    const VersionCase &c = GetParam();
    EXPECT_EQ(SplashVersionText(c.major, c.minor, c.release), c.splash);
    EXPECT_EQ(AboutVersionText(c.major, c.minor, c.release), c.about);
}

// A zero release drops the third part from both texts, while release 2 keeps it in both.
INSTANTIATE_TEST_SUITE_P(Table, VersionTextTest,
                         ::testing::Values(VersionCase{3, 1, 0, "ver. 3.1", "3.1"},
                                           VersionCase{3, 1, 2, "ver. 3.1.2", "3.1.2"}));

TEST(SplashTest, ProgressGrowsFourPixelsPerPercent)
{
    TFormSplash splash(3, 1, 0);
    EXPECT_EQ(FormSplash(), &splash);
    EXPECT_EQ(splash.size(), QSize(513, 208));
    EXPECT_EQ(splash.ImageProgress()->width(), 0);
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    // At four pixels per percent, 11 percent gives a bar 44 pixels wide, starting at x 383 on a
    // 4-pixel strip at y 52.
    splash.SetProgress(11);
    EXPECT_EQ(splash.Progress(), 11);
    EXPECT_EQ(splash.ImageProgress()->geometry(), QRect(383, 52, 44, 4));
    EXPECT_EQ(splash.LabelVersionNum()->text(), "ver. 3.1");
    // The version label ends 20 pixels short of the 513-pixel splash width, so its right edge plus
    // one is 493.
    EXPECT_EQ(splash.LabelVersionNum()->geometry().right() + 1, 493);
    EXPECT_EQ(splash.ImageProgress()->palette().color(QPalette::Window), QColor(0xFF, 0x8C, 0x00));
}

TEST(SplashTest, ItsPictureIsDrawn)
{
    const QImage picture = DrawSplashPicture();
    EXPECT_EQ(picture.size(), QSize(513, 208));
    EXPECT_NE(picture.pixel(5, 5), picture.pixel(5, 200)); // a gradient, not a blank
}

class AboutTest : public DialogSettingsTest
{
protected:
    void TearDown() override
    {
        // The recorder set in the log test captures a local list by reference, so the static hook
        // is cleared before the next test to keep it from writing into a dead object.
        TFormAbout::RevealFile = nullptr;
        DialogSettingsTest::TearDown();
    }
};

TEST_F(AboutTest, ShowsTheVersionBuildAndLogAndOnlyOk)
{
    settings->SetVersion(3, 1, 0, 77);
    TFormAbout about(*settings);
    ShowAndWait(about, [&] { about.ShowAbout(); });
    EXPECT_EQ(Find<QLabel>(about, "LabelVersionNum_notranslate")->text(), "3.1");
    EXPECT_EQ(Find<QLabel>(about, "LabelBuildNum_notranslate")->text(), "Build 77");
    auto *log = Find<TClickLabel>(about, "SCLabelLogPath");
    EXPECT_EQ(log->Text(), "Log file: " + ProgramLog().LogFolder() + ProgramLog().FileName());
    EXPECT_EQ(log->toolTip(), ProgramLog().LogPath());
    EXPECT_TRUE(about.ButtonOk()->isVisible());
    for (TButtonPNG *b : {about.ButtonYes(), about.ButtonNo(), about.ButtonCancelWide(), about.ButtonCancel()})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    Click(about, "ButtonOk");
    EXPECT_FALSE(about.isVisible());
}

TEST_F(AboutTest, ClickingTheLogPathRevealsAnExistingLog)
{
    QStringList revealed;
    TFormAbout::RevealFile = [&](const QString &file) { revealed << file; };
    TFormAbout about(*settings);
    ShowAndWait(about, [&] { about.ShowAbout(); });
    // With the log file gone the click reveals nothing; only after a line is added and the file
    // exists does the click pass the full path.
    QFile::remove(ProgramLog().LogPath());
    Click(about, "SCLabelLogPath");
    EXPECT_TRUE(revealed.isEmpty());
    ProgramLog().Add("a line");
    ASSERT_TRUE(QFile::exists(ProgramLog().LogPath()));
    Click(about, "SCLabelLogPath");
    EXPECT_EQ(revealed, QStringList{ProgramLog().LogPath()});
}

} // namespace

TEST(ClickLabelTest, ALongTextShowsItsStartAndEndAndKeepsTheWholeText)
{
    QWidget host;
    // The path is far wider than 200 pixels, so the shown text is cut in the middle with an
    // ellipsis, while Text still returns the whole string.
    TClickLabel label(&host, "SCLabelLogPath", QRect(0, 0, 200, 18));
    const QString path = QStringLiteral("Log file: /home/someone/") + QString(60, u'x') + QStringLiteral("/Quorvane.log");
    label.SetText(path);
    EXPECT_EQ(label.Text(), path);
    const QString shown = label.Label()->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Log file:"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Quorvane.log"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_LE(label.Label()->fontMetrics().horizontalAdvance(shown), 200);
    label.SetText(QStringLiteral("short"));
    EXPECT_EQ(label.Label()->text(), QStringLiteral("short"));
}

TEST(SplashTest, ShownUnlessStartingHiddenWithoutAProjectOrTurnedOff)
{
    // Traced through the rows: the splash shows unless it is turned off, or the program starts
    // hidden with no arguments; starting hidden with arguments still shows it, and turning it off
    // wins over both.
    struct Case {
        bool startHidden, hasArguments, suppressed, shown;
    } const cases[] = {
        {false, false, false, true}, {true, false, false, false}, {true, true, false, true},
        {false, true, false, true},  {false, false, true, false}, {true, true, true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplashWanted(c.startHidden, c.hasArguments, c.suppressed), c.shown)
            << c.startHidden << c.hasArguments << c.suppressed;
}
