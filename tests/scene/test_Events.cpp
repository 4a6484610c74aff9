/*
 * Exercises the event records on a fixture with a fake clock, fake settings, a fake sound player
 * and a temporary folder. It covers their defaults, and how the start and end setters snap, keep
 * the duration and limit repeated ends. It also covers how reminder marks and the past test follow
 * the fake now, how sound files are found and played, how captions and their colours are chosen,
 * and how repetition rules are rewritten by occurrences. Most tests build an event through the
 * prompt helper, call the method under test and compare the result with dt() values.
 */
#include "records_fixture.h"
#include "foundation/Utils.h"
#include "scene/Events.h"

#include <QDir>

using namespace records_test;

namespace {

// Adds one helper to RecordsFixture, which supplies the clock, settings, sound player and
// temporary folder used below.
class Events : public RecordsFixture {
protected:
    // Makes a reminder under the root and assigns StartDate and EndDate straight to the fields, so
    // the snapping, duration keeping and end limiting that the setters apply do not happen here.
    // An end of 0 is what the tests treat as no end.
    TEventPrompt *prompt(double start, double end = 0)
    {
        TEventPrompt *e = make<TEventPrompt>(root(), "call mum");
        e->StartDate = start;
        e->EndDate = end;
        return e;
    }
};

TEST_F(Events, CreationDefaults)
{
    TEventPrompt *e = make<TEventPrompt>(root(), "r");
    ASSERT_NE(e, nullptr);
    // A new reminder starts one hour after the fake now: dates count in days, so 1.0 / 24 is one
    // hour.
    EXPECT_DOUBLE_EQ(e->StartDate, fakes.clock.now + 1.0 / 24);
    EXPECT_EQ(e->barColor, 0xAA005500u);
    EXPECT_TRUE(e->VisibleOnTimeLine);
    EXPECT_EQ(e->iconName, "ReminderBell");
    EXPECT_EQ(e->DefaultIconName, "!ReminderDefault");
    // Flags and holidays share the icon name EventFlag; flags have their own default icon.
    EXPECT_EQ(make<TEventFlag>(root(), "f")->iconName, "EventFlag");
    EXPECT_EQ(make<TEventFlag>(root(), "g")->DefaultIconName, "!EventDefault");
    EXPECT_EQ(make<TEventHoliday>(root(), "h")->iconName, "EventFlag");
}

TEST_F(Events, StartSnapsToHalfHoursAtScaleLevelOne)
{
    // At scale level 1 the start snaps to the nearest half hour. 10:15 goes to 10:00, and 10:45,
    // exactly between 10:30 and 11:00, goes up to 11:00. One second earlier, 10:44:59, goes down
    // to 10:30.
    settings.scaleLevel = 1;
    TEventPrompt *e = prompt(dt(2026, 3, 10, 9));
    e->SetStart(0, dt(2026, 3, 10, 10, 15));
    EXPECT_DOUBLE_EQ(e->StartDate, dt(2026, 3, 10, 10));
    e->SetStart(0, dt(2026, 3, 10, 10, 45));
    EXPECT_DOUBLE_EQ(e->StartDate, dt(2026, 3, 10, 11));
    e->SetStart(0, dt(2026, 3, 10, 10, 44, 59));
    EXPECT_DOUBLE_EQ(e->StartDate, dt(2026, 3, 10, 10, 30));
}

TEST_F(Events, MovingTheStartKeepsTheDuration)
{
    TEventPrompt *e = prompt(dt(2026, 3, 10, 10), dt(2026, 3, 10, 12));
    // The event runs for two hours, 10:00 to 12:00, so moving the start to 14:00 carries the end
    // to 16:00.
    e->SetStart(2, dt(2026, 3, 10, 14));
    EXPECT_DOUBLE_EQ(e->StartDate, dt(2026, 3, 10, 14));
    EXPECT_DOUBLE_EQ(e->EndDate, dt(2026, 3, 10, 16));
}

TEST_F(Events, MovingARepeatedStartLimitsTheEndAgainstTheNewStart)
{
    // Weekly events last at most a day. The end moves with the start and is
    // limited against where the start now is, not where it was.
    TEventPrompt *e = prompt(dt(2026, 3, 9, 10), dt(2026, 3, 9, 20));
    e->rule.ruleType = Repetition::rtWeekly;
    e->rule.rrweekPattern = 2;
    // The 10-hour span fits within one day, so three days later the end is 20:00 on the new day.
    // Limiting against the old start would have cut it back.
    e->SetStart(2, dt(2026, 3, 12, 10));
    EXPECT_DOUBLE_EQ(e->EndDate, dt(2026, 3, 12, 20));
}

TEST_F(Events, EndEqualToStartOrBeforeItIsCleared)
{
    TEventPrompt *e = prompt(dt(2026, 3, 10, 10), dt(2026, 3, 10, 12));
    // An end equal to the start counts as no end and is stored as 0.
    e->SetEndRaw(e->StartDate);
    EXPECT_EQ(e->EndDate, 0);
    e->SetEnd(2, dt(2026, 3, 10, 12));
    EXPECT_DOUBLE_EQ(e->EndDate, dt(2026, 3, 10, 12));
    // An end before the start is cleared too, not swapped or kept.
    e->SetEnd(2, dt(2026, 3, 10, 8));
    EXPECT_EQ(e->EndDate, 0);
}

TEST_F(Events, RepeatedEndsAreLimitedByRule)
{
    TEventPrompt *weekly = prompt(dt(2026, 3, 10, 10));
    weekly->rule.ruleType = Repetition::rtWeekly;
    // A weekly end is limited to one day after the start, here 10:00 the next day, however far the
    // asked end lies.
    weekly->SetEndRaw(dt(2026, 3, 20));
    EXPECT_DOUBLE_EQ(weekly->EndDate, dt(2026, 3, 11, 10));

    TEventPrompt *monthly = prompt(dt(2026, 3, 10, 10));
    monthly->rule.ruleType = Repetition::rtMonthly;
    // A monthly end is limited to 28 days after the start: 10:00 on the tenth plus 28 days is
    // 10:00 on the seventh of the next month.
    monthly->SetEndRaw(dt(2026, 5, 20));
    EXPECT_DOUBLE_EQ(monthly->EndDate, dt(2026, 4, 7, 10));
}

TEST_F(Events, ReminderMarksFollowTheStart)
{
    TEventPrompt *e = prompt(dt(2026, 3, 10, 12)); // tomorrow
    // Moving the start into the past marks the early reminder as done, but not the one on the
    // start.
    e->SetStart(2, dt(2026, 3, 8, 12));            // yesterday
    EXPECT_TRUE(e->RemindedEarlier);
    EXPECT_FALSE(e->RemindedOnStart);
    e->RemindedOnStart = true;
    // Moving the start back into the future clears both marks, even one set by hand just before.
    e->SetStart(2, dt(2026, 3, 10, 12));
    EXPECT_FALSE(e->RemindedEarlier);
    EXPECT_FALSE(e->RemindedOnStart);
}

TEST_F(Events, EndMarkClearsWhenTheEndCrossesNow)
{
    TEventPrompt *e = prompt(dt(2026, 3, 8, 10), dt(2026, 3, 8, 11));
    e->RemindedOnEnd = true;
    // An end that moves but stays before now keeps the end mark; only moving it past now clears
    // it.
    e->SetEnd(2, dt(2026, 3, 8, 11, 30)); // still in the past
    EXPECT_TRUE(e->RemindedOnEnd);
    e->SetEnd(2, dt(2026, 3, 10, 11));
    EXPECT_FALSE(e->RemindedOnEnd);
}

TEST_F(Events, SoundPaths)
{
    // The data folder is nested in the program folder, and both lie inside the temporary folder.
    // writeFile creates each sound file and returns its full path.
    const QString program = temp.path() + "/prog/";
    const QString data = program + "Data/";
    settings.programFolder = program;
    settings.dataFolder = data;
    const QString bell = writeFile(data + "Sounds/qBell.wav");
    const QString own = writeFile(program + "Sounds/x.wav");
    const QString absolute = writeFile(temp.path() + "/elsewhere/y.wav");

    TEventPrompt *e = prompt(dt(2026, 3, 10));
    // A relative path written with backslashes is resolved against the program folder.
    e->SoundFilePath = "Sounds\\x.wav";
    EXPECT_EQ(e->SoundFileToPlay(), own);
    e->SoundFilePath = absolute;
    EXPECT_EQ(e->SoundFileToPlay(), absolute);
    // A path to a file that does not exist falls back to qBell.wav in the data folder's Sounds
    // folder.
    e->SoundFilePath = "Sounds\\missing.wav";
    EXPECT_EQ(e->SoundFileToPlay(), bell);

    e->PlaySound();
    EXPECT_EQ(sound.played, QStringList{bell});
    // The fake player still reports the first sound as playing, so nothing is added to the played
    // list.
    e->PlaySound(); // still playing: nothing new
    EXPECT_EQ(sound.played.size(), 1);
}

TEST_F(Events, CaptionsShowTheYearOnlyWhenNeeded)
{
    TEventPrompt *e = prompt(dt(2026, 3, 20, 14, 30));
    EXPECT_EQ(e->GetCaptionLine(0, 0), "call mum");
    EXPECT_EQ(e->GetCaptionLine(1, 0), "20.03");
    EXPECT_EQ(e->GetCaptionLine(1, 6), "20.03.2026");
    EXPECT_EQ(e->GetCaptionLine(1, 9), "14:30");
    e->StartDate = dt(2027, 1, 2);
    // A start in another year shows its year without being asked.
    EXPECT_EQ(e->GetCaptionLine(1, 0), "02.01.2027");
    EXPECT_EQ(e->GetCaptionLine(2, 0), "");

    e->rule.ruleType = Repetition::rtDaily;
    e->rule.rrrTime = DayCount::encodeTime(8, 0);
    e->StartDate = dt(2026, 1, 1, 8);
    EXPECT_EQ(e->GetCaptionLine(1, 0), QString("09.03") + QChar(0x2026)) << "today's occurrence";
}

TEST_F(Events, CaptionColours)
{
    const TColor text = fakes.settings.ColorListDefaultText();
    // The greyed colour is the default list text blended halfway with ColorLists().
    const TColor greyed = BlendColors(text, fakes.settings.ColorLists(), 0.5);
    TEventPrompt *e = prompt(dt(2026, 3, 20));
    EXPECT_EQ(e->GetCaptionColor(0, 0), text);
    e->EventImportant = true;
    EXPECT_EQ(e->GetCaptionColor(0, 0), settings.ColorListEventImportant());
    e->EventImportant = false;
    e->StartDate = dt(2026, 3, 1);
    // A start earlier than the fake now makes the event past, so its date line is greyed.
    EXPECT_EQ(e->GetCaptionColor(1, 0), greyed);

    TEventFlag *flag = make<TEventFlag>(root(), "flag");
    flag->StartDate = dt(2026, 3, 1);
    // A past flag keeps the plain colour on its name line while its date line is greyed.
    EXPECT_EQ(flag->GetCaptionColor(0, 0), text) << "flags are never greyed";
    EXPECT_EQ(flag->GetCaptionColor(1, 0), greyed);
}

TEST_F(Events, LeapDayRuleIsStoredAfterTheFirstSearch)
{
    TEventPrompt *e = prompt(dt(2020, 2, 29, 9));
    e->rule.ruleType = Repetition::rtYearlyByDate;
    // The rule repeats yearly on day 29 of month 2 and was first met in a leap year.
    e->rule.rrRCM = 2;
    e->rule.rrRCD = 29;
    e->rule.rrrTime = DayCount::encodeTime(9, 0);
    // 2027 has no 29th in month 2, so the search finds the 28th at 9:00. It also writes 28 into
    // rrRCD, changing the rule for every later search.
    EXPECT_DOUBLE_EQ(e->NextOccurrence(dt(2027, 1, 1)), dt(2027, 2, 28, 9));
    EXPECT_EQ(e->rule.rrRCD, 28);
}

TEST_F(Events, DraggingAWeeklyOccurrenceMovesTheRule)
{
    TEventPrompt *e = prompt(dt(2026, 3, 2, 10));
    e->rule.ruleType = Repetition::rtWeekly;
    e->rule.rrweekPattern = 2; // Monday
    e->rule.rrrTime = DayCount::encodeTime(10, 0);
    // The call names the Thursday as the target and a Monday occurrence last. Afterwards the
    // pattern holds only Thursday (16, bit 4) in place of Monday (2, bit 1).
    e->MoveToDate(2, dt(2026, 3, 12, 10), dt(2026, 3, 9, 10));
    EXPECT_EQ(e->rule.rrweekPattern, 16); // Thursday only
    // Searching from the Tuesday after, the next date is that Thursday at the rule's 10:00.
    EXPECT_DOUBLE_EQ(e->NextDate(dt(2026, 3, 10)), dt(2026, 3, 12, 10));
}

TEST_F(Events, YearlyByWeekRuleFollowsTheStart)
{
    TEventPrompt *e = prompt(dt(2026, 3, 10, 10));
    e->rule.ruleType = Repetition::rtYearlyByWeek;
    // Setting the start of a yearly-by-week rule rewrites the rule from the new date. The 30th is
    // the fifth Thursday of April, giving week 5, Thursday's bit 16, and month bit 3 when January
    // is bit 0.
    e->SetStart(2, dt(2026, 4, 30, 9)); // last Thursday of April
    EXPECT_EQ(e->rule.rrweekNo, 5);
    EXPECT_EQ(e->rule.rrweekPattern, 16);
    EXPECT_EQ(e->rule.rrmonthPattern, 1 << 3);
}

TEST_F(Events, PastTestOfPlainAndRepeatingEvents)
{
    TEventPrompt *e = prompt(dt(2026, 3, 9, 11));
    // With no end, a start earlier on the fake today is past.
    EXPECT_TRUE(e->IsPast(0));
    e->EndDate = dt(2026, 3, 9, 13);
    // An end still ahead of now makes the same event not past.
    EXPECT_FALSE(e->IsPast(0));
    e->EndDate = 0;
    e->StartDate = dt(2026, 3, 3, 11);
    e->rule.ruleType = Repetition::rtWeekly;
    // In these patterns Sunday is bit 0, so Monday is bit 1 and Tuesday bit 2.
    e->rule.rrweekPattern = 1 << 2; // Tuesdays
    e->rule.rrrTime = DayCount::encodeTime(11, 0);
    EXPECT_FALSE(e->IsPast(0)) << "a rule without final date still has occurrences";
}

} // namespace
