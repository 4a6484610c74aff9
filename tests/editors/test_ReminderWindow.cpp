// The reminder pop-ups as the scene opens them: what a window shows, how it
// slides in and stacks, its sound, its snoozes, and windows whose event is gone.
#include "editors/ReminderPopups.h"
#include "editors/SlideIn.h"
#include "foundation/DateFormats.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/SkinButtons.h"
#include "scene/Events.h"
#include "scene/Tasks.h"
#include "scene/records_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>

using records_test::dt;

namespace {

// Pop-ups start below this rectangle's bottom edge, at y 1080, before they slide up.
const QRect kScreen(0, 0, 1920, 1080);
// Slide targets are measured from this bottom rather than the screen's, so the first target is
// 1050 - kHeight, which is 880.
const QRect kWorkArea(0, 0, 1920, 1050); // a 30-pixel panel along the bottom

// Builds a TReminderPopups from a context of fixed screen rectangles and a counting render pause,
// then a scene whose editors hook is that object, so reminders the scene raises open through it.
class ReminderWindows : public records_test::RecordsFixture {
protected:
    std::unique_ptr<TReminderPopups> popups;
    // Count calls to pauseRendering(true) and pauseRendering(false); tests compare them to check
    // that every pause is matched by a resume.
    int paused = 0, resumed = 0;

    void SetUp() override
    {
        RecordsFixture::SetUp();
        TReminderContext c;
        c.screen = [] { return kScreen; };
        c.workArea = [] { return kWorkArea; };
        c.pauseRendering = [this](bool pause) { ++(pause ? paused : resumed); };
        // The popups object must exist before the scene, because the scene's hooks take its
        // pointer.
        popups = std::make_unique<TReminderPopups>(c);
        SceneHooks h = fakes.hooks();
        h.editors = popups.get();
        scene = std::make_unique<TScene>(h);
        settings.dataFolder = temp.path() + "/Data/";
        // A sound file under the data folder's Sounds directory, so a reminder has a file to play.
        writeFile(settings.dataFolder + "Sounds/qBell.wav");
    }
    void TearDown() override
    {
        // The scene goes first, then the pop-ups, then windows queued for deferred deletion are
        // deleted before the base fixture tears down.
        scene.reset();
        popups.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RecordsFixture::TearDown();
    }

    // Creates an event of type E under the root with the given start; E defaults to a plain event.
    template <class E = TEventObject> E *dueEvent(double start, const QString &name = "Dentist")
    {
        E *e = make<E>(root(), name);
        e->StartDate = start;
        return e;
    }
    TFormReminder *show(TEventObject *e, double due = 0)
    {
        // Passes the object's number and the due time; most tests leave due at 0, and the
        // repeated-event test passes the occurrence time.
        return popups->ShowReminder(*scene, e->objNum(), 1, due);
    }
    // Drives the slide timer by hand; the cap of 400 ticks keeps a slide that never ends from
    // hanging the test.
    static void slideToEnd(TFormReminder *w)
    {
        for (int i = 0; i < 400 && w->Sliding(); ++i)
            w->TimerSmoothPopupTimer();
    }
    static QLabel *labelOf(QWidget *w, const char *name) { return w->findChild<QLabel *>(name); }
    static QTimer *timerOf(QWidget *w, const char *name) { return w->findChild<QTimer *>(name); }
    // Runs pending events and then deferred deletes, so a window closed with deferred deletion is
    // really gone and a QPointer to it reads null.
    static void flush()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(ReminderWindows, ShowsNameMemoLinesDateAndTime)
{
    // Noon now and a start at 12:05 is the "5 min ahead" case of the rules table: a green window
    // with the "now" header.
    fakes.clock.now = dt(2026, 3, 9, 12);
    TEventObject *e = dueEvent(dt(2026, 3, 9, 12, 5));
    e->more = "at the clinic";
    e->SetMemoText("first line\nsecond line\nthird line");
    TFormReminder *w = show(e);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), "FormReminder");
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(labelOf(w, "LabelHeader_notranslate")->text(), Texts().LNG_Remind_Now + ":");
    // The label shows the name and the extra text joined by one space.
    EXPECT_EQ(labelOf(w, "LabelText_notranslate")->text(), "Dentist at the clinic");
    // Only two memo lines are shown; the second gets "..." because a third line follows.
    EXPECT_EQ(labelOf(w, "Notes1")->text(), "first line");
    EXPECT_EQ(labelOf(w, "Notes2")->text(), "second line...");
    // The date reads as the program writes dates, with its year.
    QLabel *date = labelOf(w, "LabelDate");
    EXPECT_EQ(date->text(), DateToStr(dt(2026, 3, 9)));
    EXPECT_TRUE(date->text().contains("2026")) << date->text().toStdString();
    EXPECT_EQ(labelOf(w, "LabelTime")->text(), FormatDateTime(FormatSettings().LongTimeFormat, e->StartDate));
    // Without the check box the time stands lowest, the date above it.
    EXPECT_FALSE(w->findChild<QCheckBox *>("CheckboxCompleted")->isVisibleTo(w));
    // These positions hold only while the check box is hidden; a task's window moves the date, as
    // the next test shows.
    EXPECT_EQ(labelOf(w, "LabelTime")->y(), 141);
    EXPECT_EQ(date->y(), 125);
    EXPECT_EQ(labelOf(w, "ImageBack")->property("picture").toString(), "Green");
    // Every label must be plain text, so a name or memo containing markup is shown as typed.
    for (QLabel *l : w->findChildren<QLabel *>())
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
}

TEST_F(ReminderWindows, ATaskShowsCompletedAndAWholeDayNoTime)
{
    // 20:00 on the day of a whole-day task is the rules table's same-evening case: green, with the
    // day text as header.
    fakes.clock.now = dt(2026, 3, 9, 20);
    TEventTask *t = dueEvent<TEventTask>(dt(2026, 3, 9), "Report");
    TFormReminder *w = show(t);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Color(), TReminderColor::Green);
    EXPECT_EQ(labelOf(w, "LabelHeader_notranslate")->text(), Texts().LNG_Days[1] + ":");
    auto *box = w->findChild<QCheckBox *>("CheckboxCompleted");
    EXPECT_TRUE(box->isVisibleTo(w));
    EXPECT_EQ(box->text(), Texts().LNG_Properties_Completed);
    EXPECT_FALSE(labelOf(w, "LabelTime")->isVisibleTo(w));
    // With the time hidden and the check box shown, the date stands at 122 rather than 125.
    EXPECT_EQ(labelOf(w, "LabelDate")->y(), 122);

    // Continue with the box ticked completes today's occurrence.
    box->setChecked(true);
    // The guard becomes null once the window has been deleted, which is how the test sees that
    // Continue closed it.
    QPointer<TFormReminder> guard(w);
    w->ButtonContinueClick();
    flush();
    EXPECT_TRUE(t->IsCompletedAt(0));
    EXPECT_FALSE(guard);
}

// Neither a note, an unused number nor a negative one gives a window, and no window is kept in
// OpenPopups either.
TEST_F(ReminderWindows, NothingShowsForANonEventOrATaskDoneToday)
{
    TNote *n = make<TNote>(root(), "note");
    EXPECT_EQ(popups->ShowReminder(*scene, n->objNum(), 1, 0), nullptr);
    EXPECT_EQ(popups->ShowReminder(*scene, 60000, 1, 0), nullptr);
    EXPECT_EQ(popups->ShowReminder(*scene, -1, 1, 0), nullptr);
    TEventTask *t = dueEvent<TEventTask>(dt(2026, 3, 9, 12), "done");
    t->IsCompleted(true, 0);
    EXPECT_EQ(show(t), nullptr);
    EXPECT_TRUE(popups->OpenPopups().empty());
}

TEST_F(ReminderWindows, SlidesUpFromBelowTheScreenThenRunsOnlyTheSoundRepeat)
{
    TEventObject *e = dueEvent(dt(2026, 3, 9, 12));
    TFormReminder *w = show(e);
    ASSERT_TRUE(w);
    // The window starts at the screen's bottom edge, against its right edge, and only its target
    // uses the work area.
    EXPECT_EQ(w->y(), 1080);
    EXPECT_EQ(w->x(), 1920 - TFormReminder::kWidth);
    EXPECT_EQ(w->SlideTarget(), 1050 - TFormReminder::kHeight);
    QTimer *slide = timerOf(w, "TimerSmoothPopup");
    QTimer *repeat = timerOf(w, "TimerProcessQueue");
    // The slide runs on a 20 ms timer, and the sound-repeat timer waits until the slide is over.
    EXPECT_TRUE(slide->isActive());
    EXPECT_EQ(slide->interval(), 20);
    EXPECT_FALSE(repeat->isActive());
    // Rendering is paused once, while the window slides in.
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(sound.played.size(), 1); // the sound comes with the window

    // One tick moves the window partway: above its start, still below its target.
    w->TimerSmoothPopupTimer();
    EXPECT_LT(w->y(), 1080);
    EXPECT_GT(w->y(), w->SlideTarget());
    slideToEnd(w);
    EXPECT_EQ(w->y(), w->SlideTarget());
    EXPECT_FALSE(slide->isActive());
    // When the slide ends the slide timer stops, rendering resumes once, and the sound repeat
    // starts every 20 seconds.
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(repeat->isActive());
    EXPECT_EQ(repeat->interval(), 20000);

    // The repeat never restarts a sound still playing.
    w->TimerProcessQueueTimer();
    EXPECT_EQ(sound.played.size(), 1);
    sound.playing = false;
    // Once the sound has stopped, the next repeat plays it again, so the count goes from one to
    // two.
    w->TimerProcessQueueTimer();
    EXPECT_EQ(sound.played.size(), 2);
}

// The fade sets the window's alpha only when it differs by more than 3:
// whole values are compared, so a difference of exactly 3 leaves it.
TEST(SlideInFade, TheAlphaChangesOnlyByMoreThanThree)
{
    // Traced: 97 to 100 differs by 3 and stays 97; 96 to 100 differs by 4 and becomes 100; the
    // same holds going downwards (104 to 100), and from 0 a target of 4 is taken but 3 is not.
    struct Case {
        int shown, next, expected;
    } cases[] = {
        {97, 100, 97}, {96, 100, 100}, {100, 97, 100}, {104, 100, 100},
        {0, 3, 0},     {0, 4, 4},      {250, 250, 250}, {0, 250, 250},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TSlideIn::FadedAlpha(c.shown, c.next), c.expected) << c.shown << " -> " << c.next;
}

TEST_F(ReminderWindows, TheWindowFadesInWhileItRises)
{
    TFormReminder *w = show(dueEvent(dt(2026, 3, 9, 12)));
    ASSERT_TRUE(w);
    // The window starts fully transparent and its opacity may only grow while it rises.
    EXPECT_EQ(w->windowOpacity(), 0);
    int last = 0;
    while (w->Sliding()) {
        w->TimerSmoothPopupTimer();
        // Opacity runs from 0 to 1; scaling by 255 and rounding gives back the whole alpha the
        // fade set.
        const int alpha = int(std::lround(w->windowOpacity() * 255));
        EXPECT_GE(alpha, last);
        last = alpha;
    }
    EXPECT_GE(last, 253) << "it stands all but opaque";
}

TEST_F(ReminderWindows, AWholeDayReminderRepeatsNoSoundAndRunsNoTimer)
{
    // A whole-day reminder on the evening of its day, as in the rules table.
    fakes.clock.now = dt(2026, 3, 9, 20);
    TFormReminder *w = show(dueEvent(dt(2026, 3, 9)));
    ASSERT_TRUE(w);
    slideToEnd(w);
    // After the slide, no timer of the window is active, the sound repeat included.
    for (QTimer *t : w->findChildren<QTimer *>())
        EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
    sound.playing = false;
    // Calling the repeat by hand plays nothing either; the one sound is the one that came with the
    // window.
    w->TimerProcessQueueTimer();
    EXPECT_EQ(sound.played.size(), 1);
}

TEST_F(ReminderWindows, PopupsStackUpwardsAndAClosedPlaceIsTakenAgain)
{
    // Three windows opened in a row take the first three places of the stack: 1050 - 170 = 880,
    // then 710 and 540.
    std::vector<TFormReminder *> w;
    for (int i = 0; i < 3; ++i)
        w.push_back(show(dueEvent(dt(2026, 3, 9, 12), QString("e%1").arg(i))));
    EXPECT_EQ(w[0]->SlideTarget(), 880);
    EXPECT_EQ(w[1]->SlideTarget(), 710);
    EXPECT_EQ(w[2]->SlideTarget(), 540);
    // Closing the middle window and flushing removes it from OpenPopups, so its place at 710
    // becomes free for the next window.
    w[1]->close();
    flush();
    EXPECT_EQ(popups->OpenPopups().size(), 2u);
    TFormReminder *next = show(dueEvent(dt(2026, 3, 9, 12), "e3"));
    EXPECT_EQ(next->SlideTarget(), 710);
}

TEST_F(ReminderWindows, WithTheTodayWindowShownAPopupSitsRightAboveIt)
{
    QWidget today;
    // The today window's top is at y 800, 250 pixels above the work area's bottom.
    today.setGeometry(1600, 800, 320, 250);
    today.show();
    popups->SetTodayWindow(&today);
    TFormReminder *w = show(dueEvent(dt(2026, 3, 9, 12)));
    // The pop-up's bottom overlaps the today window's top by one pixel.
    EXPECT_EQ(w->SlideTarget(), today.y() - TFormReminder::kHeight + 1);
    today.hide();
    // It took no place in the stack.
    EXPECT_EQ(popups->NextTarget(), 880);
}

TEST_F(ReminderWindows, MoveToOnAPlainEventMovesItsStart)
{
    TEventObject *e = dueEvent(dt(2026, 3, 9, 12));
    TFormReminder *w = show(e);
    QPointer<TFormReminder> guard(w);
    // The later menu's actions are named after the snooze items, so the action can be found by
    // item name.
    QAction *item = w->LaterMenu()->findChild<QAction *>("N15Minutes");
    ASSERT_TRUE(item);
    item->trigger();
    flush();
    // A plain event at 12:00 moved by 15 minutes starts at 12:15, as in the first row of the
    // snooze table.
    EXPECT_NEAR(e->StartDate, dt(2026, 3, 9, 12, 15), 1e-7);
    EXPECT_FALSE(e->RemindedOnStart); // it reminds again at the new start
    EXPECT_FALSE(guard);
}

TEST_F(ReminderWindows, MoveToOnARepeatedEventSnoozesOnlyThisOccurrence)
{
    // Now is 9:01 and the occurrence due is 9:00, the repeated row of the snooze table.
    fakes.clock.now = dt(2026, 3, 9, 9, 1);
    auto *e = dueEvent<TEventPrompt>(dt(2026, 3, 1, 9));
    e->rule.ruleType = Repetition::rtDaily;
    TFormReminder *w = show(e, dt(2026, 3, 9, 9));
    ASSERT_TRUE(w);
    w->Snooze(TSnoozeItem::N15Minutes);
    flush();
    // The series start stays on 1 March; only SnoozedUntil carries the new time, 15 minutes after
    // the occurrence.
    EXPECT_DOUBLE_EQ(e->StartDate, dt(2026, 3, 1, 9));
    EXPECT_NEAR(e->SnoozedUntil, dt(2026, 3, 9, 9, 15), 1e-7);
}

TEST_F(ReminderWindows, AWindowWhoseEventIsGoneOnlyCloses)
{
    TEventObject *e = dueEvent(dt(2026, 3, 9, 12));
    // The number is kept so the test can check that a new event reuses it.
    const int number = e->objNum();
    TFormReminder *w = show(e);
    slideToEnd(w);
    e->Delete(true);
    // Another event may take the number: the window still names nothing.
    TEventObject *other = dueEvent(dt(2026, 3, 10, 12), "other");
    ASSERT_EQ(other->objNum(), number);
    // Even with its number taken again, the window resolves to no event rather than to the new
    // one.
    EXPECT_EQ(w->Event(), nullptr);
    sound.playing = false;
    // The repeat plays no sound for a window without an event.
    w->TimerProcessQueueTimer();
    EXPECT_EQ(sound.played.size(), 1);
    // Snoozing and clicking the name change nothing: the other event keeps its start and no editor
    // opens.
    w->Snooze(TSnoozeItem::N1Hour);
    w->LabelTextClick();
    EXPECT_DOUBLE_EQ(other->StartDate, dt(2026, 3, 10, 12));
    EXPECT_TRUE(fakes.editors.opened.empty());
    QPointer<TFormReminder> guard(w);
    // Continue still closes the window.
    w->ButtonContinueClick();
    flush();
    EXPECT_FALSE(guard);
}

TEST_F(ReminderWindows, ARightClickClosesTheWindow)
{
    // The window is still sliding here, since slideToEnd is not called.
    TFormReminder *w = show(dueEvent(dt(2026, 3, 9, 12)));
    QPointer<TFormReminder> guard(w);
    QTest::mouseClick(labelOf(w, "Notes1"), Qt::RightButton);
    flush();
    EXPECT_FALSE(guard);
    EXPECT_TRUE(popups->OpenPopups().empty());
    // Closing mid-slide still resumes rendering, so every pause has its matching resume.
    EXPECT_EQ(resumed, paused); // closed mid-slide: the renderer draws again
}

TEST_F(ReminderWindows, WindowsGoWithTheListThatMadeThem)
{
    // A QPointer, so the window's deletion can be observed.
    QPointer<TFormReminder> w = show(dueEvent(dt(2026, 3, 9, 12)));
    ASSERT_TRUE(w);
    scene.reset();
    // Resetting the scene leaves the window open but with no event.
    EXPECT_EQ(w->Event(), nullptr);
    popups.reset();
    // Resetting the popups object deletes its windows at once, before any flush.
    EXPECT_FALSE(w);
    flush();
}

} // namespace

namespace {

// The two buttons are skinned: drawn from the state's pictures (green for a
// reminder due now, yellow for one still ahead), and a click still reaches them.
TEST_F(ReminderWindows, TheButtonsAreDrawnFromTheStatesPicturesAndTakeClicks)
{
    // Noon now: 12:05 is due now and green; 13:00 is an hour ahead and yellow.
    fakes.clock.now = dt(2026, 3, 9, 12);
    struct Case {
        double due;
        const char *later, *continuing;
        bool greenish;
    } cases[] = {
        {dt(2026, 3, 9, 12, 5), "Green1", "Green2", true},
        {dt(2026, 3, 9, 13), "Yellow1", "Yellow2", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.later);
        TFormReminder *w = show(dueEvent(c.due));
        ASSERT_TRUE(w);
        slideToEnd(w);
        auto *later = w->findChild<TSkinButton *>("ButtonLater");
        auto *continuing = w->findChild<TSkinButton *>("ButtonContinue");
        ASSERT_TRUE(later && continuing) << "skinned buttons";
        EXPECT_EQ(later->property("picture").toString(), c.later);
        EXPECT_EQ(continuing->property("picture").toString(), c.continuing);
        // SkinNormal yields the picture the button is drawn from, and it must not be empty.
        EXPECT_FALSE(continuing->SkinNormal().isNull());
        // A pixel inside the grabbed button face shows which picture was drawn: green above red
        // for the green picture, not for the yellow one.
        const QColor face = continuing->grab().toImage().pixelColor(6, 4);
        EXPECT_EQ(face.green() > face.red(), c.greenish) << face.name().toStdString();
        QPointer<TFormReminder> guard(w);
        QTest::mouseClick(continuing, Qt::LeftButton);
        flush();
        // Continue either deletes the window or leaves it hidden.
        EXPECT_TRUE(!guard || !guard->isVisible()) << "Continue closed the window";
    }
}

} // namespace
