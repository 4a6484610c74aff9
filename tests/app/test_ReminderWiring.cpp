// The reminder pop-ups and the today window as the program wires them: the
// reminder scan of the main window opens a pop-up for a due event, the
// scene's new-version notice opens one too, and the tray's Today item opens
// the today window.
#include "app/ProgramParts.h"
#include "../foundation/fake_settings.h"
#include "app_fixture.h"
#include "editors/ReminderPopups.h"
#include "editors/TodayWindow.h"
#include "foundation/DayCount.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ProgramLog.h"
#include "foundation/ProgramTexts.h"
#include "platform/SoundPlayer.h"
#include "platform/FakeSoundPlayer.h"
#include "scene/Events.h"
#include "scene/RecordsHooks.h"
#include "scene/Scene.h"
#include "view/timeline/Timeline.h"
#include "view/tree/TreeModel.h"
#include "view/window/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct FixedClock : IClock {
    double now = DayCount::combine(DayCount::encodeDate(2026, 3, 9), DayCount::encodeTime(12, 0));
    double Now() const override { return now; }
};

class ReminderWiring : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeKeyring keyring;
    FakeIdleSource idle;
    FixedClock clock;
    FakeClock timerClock;
    FakeSoundPlayer sound;
    std::unique_ptr<TFormMain> form;
    std::unique_ptr<TProgramParts> parts;

    void SetUp() override
    {
        if (!app_test::UseBuiltProgramFolders(dir))
            GTEST_SKIP() << "QV_BUILD_BIN does not name the built program";
        make();
    }
    // The window and the parts as start-up makes them, with the command line.
    void make(const QStringList &arguments = {})
    {
        // As the program ends: the window (and its scene) first, then the parts.
        form.reset();
        parts.reset();
        TFormMainOptions o;
        o.timerClock = &timerClock;
        o.settings.keyring = &keyring;
        o.settings.idleSource = &idle;
        o.settings.desktopIntegration = false;
        o.trayAvailable = [] { return false; };
        o.clock = &clock;
        form = std::make_unique<TFormMain>(arguments, std::move(o));
        parts = std::make_unique<TProgramParts>(*form);
        RecordHooks().sound = &sound; // silent, in place of the desktop's player
        form->CreateScene();
        form->Scene().CreateDefaultFolders();
    }
    void TearDown() override
    {
        form.reset();
        parts.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RecordHooks() = RecordsHooks();
        SetProgramFolders({});
    }

    TEventObject *eventDueAt(double start)
    {
        TCreateArgs a;
        a.name = QStringLiteral("Dentist");
        a.parent = form->Scene().RootContainer();
        auto *e = form->Scene().Make<TEventObject>(a);
        e->StartDate = start;
        return e;
    }
};

TEST_F(ReminderWiring, TheReminderScanOpensAPopupForADueEvent)
{
    TEventObject *e = eventDueAt(clock.now - 1.0 / 1440);
    form->Timeline().Events().CheckReminders();
    const auto open = parts->Reminders().OpenPopups();
    ASSERT_EQ(open.size(), 1u);
    TFormReminder *w = open[0];
    EXPECT_EQ(w->Event(), e);
    EXPECT_TRUE(w->isVisible());
    EXPECT_DOUBLE_EQ(w->Due(), e->StartDate);
    EXPECT_EQ(w->findChild<QLabel *>("LabelText_notranslate")->text(), "Dentist");
    ASSERT_EQ(sound.played.size(), 1);
    EXPECT_TRUE(sound.played[0].endsWith("Data/Sounds/qBell.wav")) << sound.played[0].toStdString();
    // Shown once: the next scan opens no second window.
    form->Timeline().Events().CheckReminders();
    EXPECT_EQ(parts->Reminders().OpenPopups().size(), 1u);
}

TEST_F(ReminderWiring, APopupOpenWhenTheWindowGoesNamesNothing)
{
    eventDueAt(clock.now);
    form->Timeline().Events().CheckReminders();
    ASSERT_EQ(parts->Reminders().OpenPopups().size(), 1u);
    QPointer<TFormReminder> w = parts->Reminders().OpenPopups()[0];
    form.reset();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Event(), nullptr);
    w->TimerProcessQueueTimer();
    parts.reset();
    EXPECT_FALSE(w);
}

// A start hidden in the tray, with a project whose day holds an event, shows
// the day's list once the project is loaded.
TEST_F(ReminderWiring, AHiddenStartShowsTheTodayWindowAfterTheLoad)
{
    const QString project = dir.path() + "/Day.qvx";
    QFile f(project);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<scene Progname=\"Quorvane\" VerMajor=\"1\" VerMinor=\"0\" VerProject=\"2\" LastObjNum=\"2\" "
            "DateSep=\".\" DateFormat=\"dd.MM.yyyy\" TimeFormat=\"hh:nn\" DigitSeparator=\".\">"
            "<TEventPrompt objNum=\"2\" parent=\"1\" name=\"Dentist\" x1=\"1\" y1=\"1\" "
            "StartDate=\"09.03.2026 15:00:00\" RemindedOnStart=\"False\" ruleType=\"0\"/></scene>");
    f.close();
    make({project});
    form->StartTimers(); // not shown: the start is hidden
    for (int i = 0; i < 10; ++i) {
        timerClock.now += 100;
        form->Timers().Poll();
    }
    ASSERT_NE(form->Scene().Object(2), nullptr) << "the project was loaded";
    EXPECT_TRUE(parts->Today().isVisible());
    EXPECT_EQ(parts->Today().List().NodeCount(), 1);
}

TEST_F(ReminderWiring, TheTraysTodayItemOpensTheTodayWindow)
{
    QAction *item = form->findChild<QAction *>("NTrayTodayTasks");
    ASSERT_TRUE(item);
    EXPECT_EQ(form->UpperLayers().today, &parts->Today());
    item->trigger();
    EXPECT_TRUE(parts->Today().isVisible());
}

} // namespace

namespace {

TEST_F(ReminderWiring, TheNewVersionNoticeOpensAPopupWithItsDetailsLine)
{
    form->Scene().AddUpdateNotice("9.9", "A faster timeline<br>and more");
    const auto open = parts->Reminders().OpenPopups();
    ASSERT_EQ(open.size(), 1u);
    TFormReminder *w = open[0];
    EXPECT_TRUE(w->findChild<QLabel *>("LabelText_notranslate")->text().contains("9.9"));
    EXPECT_EQ(w->findChild<QLabel *>("Notes1")->text(), "A faster timeline...");
    EXPECT_EQ(w->findChild<QLabel *>("Notes2")->text(), "(" + Texts().LNG_REMINDER_PRESS_HERE + ")");
    EXPECT_EQ(w->Color(), TReminderColor::Red); // important, due now
}

} // namespace

namespace {

// The new-version notice's click opens only a web address made from the
// settings' site, the language's page and the update query.
TEST(DownloadPage, IsTheSitesPageOfTheLanguageOrNothing)
{
    EXPECT_EQ(DownloadPageUrl("https://quorvane.example/", "en", "?from=quorvane_v100&lang=", "English"),
              "https://quorvane.example/locales/en/download.shtml?from=quorvane_v100&lang=English");
    EXPECT_EQ(DownloadPageUrl("https://quorvane.example", "r u/../x", "?from=q&lang=", "Рус"),
              "https://quorvane.example/locales/r%20u%2F..%2Fx/download.shtml?from=q&lang=%D0%A0%D1%83%D1%81");
    for (const char *site : {"file:///etc/passwd", "javascript:alert(1)", "", "https://"})
        EXPECT_TRUE(DownloadPageUrl(site, "en", "?q=", "English").isEmpty()) << site;
}

} // namespace

// With no audio device the reminders still pop up, play nothing and show no
// box; the log says once why they are silent.
TEST_F(ReminderWiring, WithoutAnAudioDeviceTheLogSaysSoOnceAndNoBoxShows)
{
    if (AudioOutputAvailable())
        GTEST_SKIP() << "this machine has an audio device";
    const QString folder = dir.path() + QStringLiteral("/Log/");
    QDir().mkpath(folder);
    const QString before = ProgramLog().LogFolder();
    ProgramLog().SetLogFolder(folder);
    RecordHooks().sound = &parts->Sound();
    eventDueAt(clock.now - 1.0 / 1440);
    form->Timeline().Events().CheckReminders();
    eventDueAt(clock.now - 2.0 / 1440)->name = QStringLiteral("Second");
    form->Timeline().Events().CheckReminders();
    ProgramLog().SetLogFolder(before);
    EXPECT_EQ(parts->Reminders().OpenPopups().size(), 2u);
    EXPECT_FALSE(parts->Sound().isPlaying());
    QFile log(folder + ProgramLog().FileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QStringLiteral("No audio device")), 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && qobject_cast<QMessageBox *>(w)) << "no error box";
}
