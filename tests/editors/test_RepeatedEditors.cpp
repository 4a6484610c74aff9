// The editors of repeated events: the recurrence page turning rules into its
// controls and back, the task editor's kind, completion and expiration, the
// holiday editor's icon sheet, the reminder editor's layout, and the mended
// 29 February and rules that never occur.
#include "editors_fixture.h"
#include "editors/DateFields.h"
#include "editors/HolidayEditor.h"
#include "editors/IconSheetBox.h"
#include "editors/MenuBox.h"
#include "editors/PromptEditor.h"
#include "editors/RecurrencePage.h"
#include "editors/TaskEditor.h"
#include "editors/TimeField.h"
#include "foundation/DayCount.h"
#include "foundation/ProgramTexts.h"
#include "scene/Tasks.h"
#include "view/drawing/IconSets.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace editors_test;
using namespace Repetition;

// A whole day number; adding multiples of kHour gives times on that day, so kDay + 10 * kHour is
// 10:00.
constexpr double kDay = 46000; // Tuesday, 9 December 2025
// One hour as a fraction of a day.
constexpr double kHour = 1.0 / 24;

// Sets the clock to 08:00 on kDay and supplies an icon set of five named icons, so the editors
// draw their icon sheets from it.
class RepeatedEditorsTest : public EditorsFixture {
protected:
    TIconSets icons;

    void SetUp() override
    {
        EditorsFixture::SetUp();
        fakes.clock.now = kDay + 8 * kHour;
        icons.EventIconNames = {QStringLiteral("EventFlag"), QStringLiteral("EventBirthday"),
                                QStringLiteral("EventStar"), QStringLiteral("EventSun"), QStringLiteral("EventMoon")};
        // Five icons in four columns: row two holds one icon and three blank cells, which the icon
        // test clicks.
        PrepareIconSheet(icons.EventIconSheet, 5, 4, 0x00BE8D71);
        opener.Environment().icons = &icons;
    }

    // Creates an event named "Standup" placed exactly under the root, starting at 10:00 on kDay,
    // with the given rule.
    template <class T> T *make(const TRecurrenceRule &rule = {})
    {
        TCreateArgs a;
        a.name = QStringLiteral("Standup");
        a.mode = TPlaceMode::ExactCell;
        a.parent = root();
        auto *e = scene->Make<T>(a);
        e->SetStartRaw(kDay + 10 * kHour);
        e->rule = rule;
        return e;
    }

    // A rule of the given type firing at 10:00, the same time of day as the start set by make.
    static TRecurrenceRule rule(uint8_t type)
    {
        TRecurrenceRule r;
        r.ruleType = type;
        r.rrrTime = 10 * kHour;
        return r;
    }

    // Presses OK and flushes, so the editor has closed and been deleted before the test checks
    // what was stored.
    static void ok(TdetailRepeated *ed)
    {
        ed->ButtonOkClick();
        flush();
    }
    // Triggers the menu item that carries the given tag, as a user choosing it would.
    static void pick(QMenu *menu, int tag) { ItemOfTag(menu, tag)->trigger(); }
};

// ---- the recurrence page

TEST_F(RepeatedEditorsTest, EachObjectClassOpensItsOwnEditor)
{
    // Plain and repeated events share the "detailEvent" editor; a flag opens the holiday editor.
    TCreateArgs a;
    a.mode = TPlaceMode::ExactCell;
    a.parent = root();
    a.name = QStringLiteral("x");
    EXPECT_EQ(open(*scene->Make<TEventObject>(a))->objectName(), QStringLiteral("detailEvent"));
    EXPECT_EQ(open(*scene->Make<TRepeatedEvent>(a))->objectName(), QStringLiteral("detailEvent"));
    EXPECT_NE(open<TdetailEventTask>(*scene->Make<TEventTask>(a)), nullptr);
    EXPECT_NE(open<TdetailPrompt>(*scene->Make<TEventPrompt>(a)), nullptr);
    EXPECT_NE(open<TdetailHoliday>(*scene->Make<TEventHoliday>(a)), nullptr);
    EXPECT_NE(open<TdetailHoliday>(*scene->Make<TEventFlag>(a)), nullptr);
}

TEST_F(RepeatedEditorsTest, TheRecurrenceButtonShowsTheThirdPage)
{
    // Page 2 is the third page, counting from 0; the recurrence and properties buttons swap which
    // panel is visible.
    auto *ed = open<TdetailPrompt>(*make<TEventPrompt>());
    ed->btnRepeats()->click();
    EXPECT_EQ(ed->Page, 2);
    EXPECT_FALSE(ed->pnlRepeats()->isHidden());
    EXPECT_TRUE(ed->panelMain()->isHidden());
    ed->btnProperties()->click();
    EXPECT_TRUE(ed->pnlRepeats()->isHidden());
    EXPECT_FALSE(ed->panelMain()->isHidden());
}

TEST_F(RepeatedEditorsTest, EachRuleButtonShowsItsPanels)
{
    // The table lists the panels each rule button shows: only daily and weekly show the time,
    // weekly adds the weekdays, and every other type has one panel of its own; RuleChoice and
    // RuleType() both follow the button clicked.
    auto *ed = open<TdetailPrompt>(*make<TEventPrompt>());
    TRecurrencePage *p = ed->pnlRepeats();
    const struct {
        int type;
        bool time, weekDays, months, yearly, direct, interval;
    } cases[] = {
        {rtNone, false, false, false, false, false, false},  {rtDaily, true, false, false, false, false, false},
        {rtWeekly, true, true, false, false, false, false},  {rtMonthly, false, false, true, false, false, false},
        {rtYearlyByWeek, false, false, false, true, false, false},
        {rtYearlyByDate, false, false, false, false, true, false},
        {rtEveryN, false, false, false, false, false, true},
    };
    for (const auto &c : cases) {
        p->RuleButton(c.type)->click();
        EXPECT_EQ(p->RuleChoice, c.type);
        EXPECT_EQ(p->RuleType(), c.type);
        EXPECT_EQ(!p->pnlTime()->isHidden(), c.time) << c.type;
        EXPECT_EQ(!p->pnlWeekDays()->isHidden(), c.weekDays) << c.type;
        EXPECT_EQ(!p->pnlMonths()->isHidden(), c.months) << c.type;
        EXPECT_EQ(!p->pnlYearly()->isHidden(), c.yearly) << c.type;
        EXPECT_EQ(!p->pnlDirect()->isHidden(), c.direct) << c.type;
        EXPECT_EQ(!p->pnlInterval()->isHidden(), c.interval) << c.type;
    }
}

TEST_F(RepeatedEditorsTest, AWeeklyRuleOnMondayAndSundayStoresThreeAndLoadsBack)
{
    auto *e = make<TEventPrompt>();
    auto *ed = open<TdetailPrompt>(*e);
    TRecurrencePage *p = ed->pnlRepeats();
    p->RuleButton(rtWeekly)->click();
    for (int d = 0; d < 7; ++d)
        p->WeekdayBox(d)->setChecked(d == 0 || d == 6);
    p->edtfTime()->SetText(QStringLiteral("07:30"));
    ok(ed);
    EXPECT_EQ(e->rule.ruleType, rtWeekly);
    EXPECT_EQ(e->rule.rrweekPattern, 3);
    // The rule time keeps only its time of day, 7.5 hours, which the field shows as 07:30.
    EXPECT_NEAR(DayCount::timePart(e->rule.rrrTime), 7.5 * kHour, 1e-9);

    // Reopening loads the stored rule back into the button, boxes and time field.
    ed = open<TdetailPrompt>(*e);
    p = ed->pnlRepeats();
    EXPECT_TRUE(p->RuleButton(rtWeekly)->isChecked());
    EXPECT_FALSE(p->pnlWeekDays()->isHidden());
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(p->WeekdayBox(d)->isChecked(), d == 0 || d == 6) << d;
    EXPECT_EQ(p->edtfTime()->ShownText(), QStringLiteral("07:30"));
}

TEST_F(RepeatedEditorsTest, ALastFridayOfNovemberRuleStoresWeekFiveFridayAndNovember)
{
    auto *e = make<TEventHoliday>();
    auto *ed = open<TdetailHoliday>(*e);
    TRecurrencePage *p = ed->pnlRepeats();
    p->RuleButton(rtYearlyByWeek)->click();
    // Week tag 5 reads "Last"; weekday tag 32 is Friday (Sunday 1, Monday 2, up to Friday 32);
    // month tag 1024 is November, each month taking the next bit up from January's 1.
    pick(p->PopupMenuWeeks(), 5);
    pick(p->PopupMenuWeekDays(), 32);
    pick(p->PopupMenuMonths(), 1024);
    EXPECT_EQ(p->edtWeekNr()->Text(), QStringLiteral("Last"));
    ok(ed);
    EXPECT_EQ(e->rule.ruleType, rtYearlyByWeek);
    EXPECT_EQ(e->rule.rrweekNo, 5);
    EXPECT_EQ(e->rule.rrweekPattern, 32);
    EXPECT_EQ(e->rule.rrmonthPattern, 1024);
    // The rule time was never edited, so it comes from the start's 10:00.
    EXPECT_NEAR(e->rule.rrrTime, 10 * kHour, 1e-9) << "the start's time of day";

    p = open<TdetailHoliday>(*e)->pnlRepeats();
    EXPECT_EQ(p->edtWeekNr()->Text(), QStringLiteral("Last"));
    EXPECT_EQ(p->cmbWeekDays()->Text(), QStringLiteral("Friday"));
    EXPECT_EQ(p->cmbmonths()->Text(), QStringLiteral("November"));
}

TEST_F(RepeatedEditorsTest, AnIntervalOfThreeWeeksOpensWithWeeksAndThree)
{
    // Every 3 weeks: on opening, the unit combo shows weeks and the count field shows 3.
    TRecurrenceRule r = rule(rtEveryN);
    r.rrIM = imWeeks;
    r.rrInterval = 3;
    auto *e = make<TEventPrompt>(r);
    TRecurrencePage *p = open<TdetailPrompt>(*e)->pnlRepeats();
    EXPECT_EQ(p->cmbInterval()->Text(), QStringLiteral("Week(s)"));
    EXPECT_EQ(p->cmbInterval()->Value(), imWeeks);
    EXPECT_EQ(p->edtDays()->text(), QStringLiteral("3"));
}

TEST_F(RepeatedEditorsTest, ARuleLessEventPresetsTheYearlyBoxesToToday)
{
    // With no rule, the yearly and interval boxes are preset from today, kDay, and the time from
    // the clock at 08:00.
    TRecurrencePage *p = open<TdetailPrompt>(*make<TEventPrompt>())->pnlRepeats();
    EXPECT_TRUE(p->RuleButton(rtNone)->isChecked());
    EXPECT_EQ(p->cmbWeekDays()->Value(), 4) << "Tuesday";
    EXPECT_EQ(p->edtWeekNr()->Value(), 2) << "the 9th is in the second week";
    EXPECT_EQ(p->cmbmonths()->Value(), 2048) << "December";
    EXPECT_EQ(p->cmbInterval()->Value(), imDays);
    EXPECT_EQ(p->cmbInterval()->Text(), QStringLiteral("Day(s)"));
    EXPECT_EQ(p->edtfTime()->ShownText(), QStringLiteral("08:00")) << "the time now";
    // Box 1 is Tuesday, since the boxes start at Monday.
    EXPECT_TRUE(p->WeekdayBox(1)->isChecked()) << "today's weekday";
}

TEST_F(RepeatedEditorsTest, SwitchingFromDailyToNoStoresTypeZeroAndKeepsTheRest)
{
    TRecurrenceRule r = rule(rtDaily);
    // A final date is set so the test can see that a rule field outside the type survives the
    // switch.
    r.rrRfinalDate = kDay + 30;
    auto *e = make<TEventPrompt>(r);
    e->SetEndRaw(kDay + 11 * kHour);
    e->EventImportant = true;
    // Reminds 15 minutes before the 10:00 start, at 9.75 hours.
    e->RemindOn = e->StartDate - 0.25 * kHour;
    auto *ed = open<TdetailPrompt>(*e);
    ed->pnlRepeats()->RuleButton(rtNone)->click();
    ok(ed);
    // Only the type is reset; the final date, name, times, importance and reminder all stay.
    EXPECT_EQ(e->rule.ruleType, rtNone);
    EXPECT_EQ(e->rule.rrRfinalDate, kDay + 30);
    EXPECT_EQ(e->GetName(), QStringLiteral("Standup"));
    EXPECT_NEAR(e->StartDate, kDay + 10 * kHour, 1e-9);
    EXPECT_NEAR(e->EndDate, kDay + 11 * kHour, 1e-9);
    EXPECT_TRUE(e->EventImportant);
    EXPECT_NEAR(e->RemindOn, kDay + 9.75 * kHour, 1e-9);
}

TEST_F(RepeatedEditorsTest, LeavingTheStartGivesTheDateFieldItsDateAndTheRuleTimeAChangedStartTime)
{
    auto *ed = open<TdetailPrompt>(*make<TEventPrompt>(rule(rtDaily)));
    ed->pnlRepeats()->edtfTime()->SetText(QStringLiteral("18:00"));
    // Leaving the start time copies the start date into the direct-date field, but the rule time
    // follows only a start time that changed, so the 18:00 typed into the rule stays here.
    ed->edtStartTimeChange(ed->edtStartTime());
    EXPECT_EQ(ed->pnlRepeats()->edtDDate()->Text(), ed->edtStartDate()->Text());
    EXPECT_EQ(ed->pnlRepeats()->edtfTime()->ShownText(), QStringLiteral("18:00")) << "a start left unchanged";
    ed->edtStartTime()->SetText(QStringLiteral("11:45"));
    // A start changed to 11:45 or to 06:00 is copied into the rule time, whether later or earlier
    // than before.
    ed->edtStartTimeChange(ed->edtStartTime());
    EXPECT_EQ(ed->pnlRepeats()->edtfTime()->ShownText(), QStringLiteral("11:45"));
    ed->edtStartTime()->SetText(QStringLiteral("06:00"));
    ed->edtStartTimeChange(ed->edtStartTime());
    EXPECT_EQ(ed->pnlRepeats()->edtfTime()->ShownText(), QStringLiteral("06:00")) << "an earlier start too";
}

// Mend: a task made at 15:16 whose start the user moved to 12:00 before
// choosing a weekly rule kept the rule at 15:16, so the start day showed the
// task at 12:00 and again at 15:16. The rule time now follows the start.
TEST_F(RepeatedEditorsTest, AWeeklyRuleChosenAfterAnEarlierStartFiresAtTheStart)
{
    // Now is 15:16 on kDay, and the start is set to that moment.
    fakes.clock.now = kDay + 15 * kHour + 16 * kHour / 60;
    auto *e = make<TEventTask>();
    e->SetStartRaw(fakes.clock.now);
    auto *ed = open<TdetailEventTask>(*e, true);
    ASSERT_NE(ed, nullptr);
    ed->activateWindow();
    QApplication::setActiveWindow(ed);
    // The start time is changed by real clicks and keystrokes: Home then "1200" types over the
    // time to give 12:00.
    QLineEdit *time = ed->edtStartTime()->Edit();
    QTest::mouseClick(time, Qt::LeftButton, {}, QPoint(4, time->height() / 2));
    QTest::keyClick(time, Qt::Key_Home);
    QTest::keyClicks(time, QStringLiteral("1200"));
    QTest::mouseClick(ed->btnRepeats(), Qt::LeftButton);
    TRecurrencePage *p = ed->pnlRepeats();
    QTest::mouseClick(p->RuleButton(rtWeekly), Qt::LeftButton, {}, QPoint(6, p->RuleButton(rtWeekly)->height() / 2));
    // Today's weekday, Tuesday, is ticked when the weekly rule is chosen; ticking box 3, Thursday,
    // gives 4 + 16.
    ASSERT_TRUE(p->WeekdayBox(1)->isChecked()) << "today, a Tuesday";
    QTest::mouseClick(p->WeekdayBox(3), Qt::LeftButton, {}, QPoint(6, p->WeekdayBox(3)->height() / 2));
    QTest::mouseClick(ed->ButtonOk(), Qt::LeftButton);
    flush();
    ASSERT_TRUE(ed->Finished());
    // The stored start and the rule's time of day are both 12:00.
    EXPECT_NEAR(e->StartDate, kDay + 12 * kHour, 1e-6);
    EXPECT_EQ(e->rule.ruleType, rtWeekly);
    EXPECT_EQ(e->rule.rrweekPattern, 4 + 16);
    EXPECT_NEAR(DayCount::timePart(e->rule.rrrTime), 12 * kHour, 1e-6) << "one occurrence on the start day";
}

// Mend: tabbing through the start date wrote its text over a yearly rule's
// own date. Only leaving the start time carries the start date there.
TEST_F(RepeatedEditorsTest, TabbingThroughTheStartDateKeepsAYearlyRulesOwnDate)
{
    // A yearly rule on 3 May: rrRCM holds the month and rrRCD the day.
    TRecurrenceRule r = rule(rtYearlyByDate);
    r.rrRCM = 5;
    r.rrRCD = 3;
    auto *e = make<TEventHoliday>(r);
    auto *ed = open<TdetailHoliday>(*e);
    ASSERT_NE(ed, nullptr);
    // Focus and Backtab need an active window, so the test waits for the editor to become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(ed));
    const QString direct = ed->pnlRepeats()->edtDDate()->Text();
    QLineEdit *startDate = ed->edtStartDate()->Edit();
    startDate->setFocus();
    ASSERT_TRUE(startDate->hasFocus());
    // Back out of it: going on into the start time would carry the date, as
    // leaving the start time does.
    QTest::keyClick(startDate, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(startDate->hasFocus());
    EXPECT_EQ(ed->pnlRepeats()->edtDDate()->Text(), direct);
    ok(ed);
    // The stored month and day are unchanged by passing through the start date.
    EXPECT_EQ(e->rule.rrRCM, 5);
    EXPECT_EQ(e->rule.rrRCD, 3);
}

// Mend: a yearly rule on 29 February shows as the 28th in a year without one,
// and OK once stored that 28th although the user changed nothing. The stored
// day and month now stay unless the date field is edited.
TEST_F(RepeatedEditorsTest, ATwentyNinthOfFebruaryRuleKeepsItsDayWhenTheDateIsNotEdited)
{
    // A yearly rule on 29 February, opened while kDay lies in 2025.
    TRecurrenceRule r = rule(rtYearlyByDate);
    r.rrRCM = 2;
    r.rrRCD = 29;
    auto *e = make<TEventHoliday>(r);
    auto *ed = open<TdetailHoliday>(*e);
    double shown = 0;
    ASSERT_TRUE(ed->pnlRepeats()->edtDDate()->Date(shown));
    // The field can only show a real date, so it shows the 28th.
    EXPECT_EQ(DayCount::decodeDate(shown).day, 28) << "2025 has no 29 February";
    ok(ed);
    // OK with the field untouched keeps the stored 29 February.
    EXPECT_EQ(e->rule.rrRCM, 2);
    EXPECT_EQ(e->rule.rrRCD, 29);

    // An edited date is what is stored.
    ed = open<TdetailHoliday>(*e);
    // 1 March set in the field is stored as month 3, day 1.
    ed->pnlRepeats()->edtDDate()->SetDate(DayCount::encodeDate(2025, 3, 1));
    ok(ed);
    EXPECT_EQ(e->rule.rrRCM, 3);
    EXPECT_EQ(e->rule.rrRCD, 1);
}

// Mend: an interval of 0 (or an emptied count) and a weekly rule on no weekday
// were stored as rules that never occur. OK now refuses them with a message,
// as it does an empty name, and keeps the editor open on the rule page.
TEST_F(RepeatedEditorsTest, OkRefusesARuleThatNeverOccurs)
{
    auto *e = make<TEventPrompt>();
    // Each case picks a rule type, sets the page into a state that never occurs, and names the
    // message OK must show; lambdas without captures convert to the plain function pointer.
    const struct {
        int type;
        void (*set)(TRecurrencePage *);
        QString TProgramTexts::*message;
    } cases[] = {
        {rtEveryN, [](TRecurrencePage *p) { p->edtDays()->setText(QStringLiteral("0")); },
         &TProgramTexts::LNG_RuleIntervalNeeded},
        {rtEveryN, [](TRecurrencePage *p) { p->edtDays()->clear(); }, &TProgramTexts::LNG_RuleIntervalNeeded},
        {rtWeekly,
         [](TRecurrencePage *p) {
             for (int d = 0; d < 7; ++d)
                 p->WeekdayBox(d)->setChecked(false);
         },
         &TProgramTexts::LNG_RuleWeekdayNeeded},
    };
    for (const auto &c : cases) {
        auto *ed = open<TdetailPrompt>(*e);
        ed->pnlRepeats()->RuleButton(c.type)->click();
        c.set(ed->pnlRepeats());
        ed->ButtonOkClick();
        flush();
        // The editor is still open, shows the message on the rule page, and has stored nothing: no
        // rule and no undo step.
        ASSERT_EQ(opener.FindOpenEditor(*e), ed) << c.type;
        EXPECT_FALSE(ed->lblMsg()->isHidden());
        EXPECT_EQ(ed->lblMsg()->text(), Texts().*c.message);
        EXPECT_EQ(ed->Page, 2);
        EXPECT_EQ(e->rule.ruleType, rtNone) << "nothing was stored";
        EXPECT_EQ(scene->UndoList.size(), 0);
        // Cancel closes the editor before the next case opens a new one on the same event.
        ed->ButtonCancelClick();
        flush();
    }
    // A count from 1 is stored.
    auto *ed = open<TdetailPrompt>(*e);
    ed->pnlRepeats()->RuleButton(rtEveryN)->click();
    ed->pnlRepeats()->edtDays()->setText(QStringLiteral("2"));
    ok(ed);
    EXPECT_EQ(opener.FindOpenEditor(*e), nullptr);
    EXPECT_EQ(e->rule.rrInterval, 2);
    EXPECT_EQ(e->rule.rrIM, imDays);
}

// ---- the task editor

TEST_F(RepeatedEditorsTest, ARepeatedTaskTickedMarksOnlyTodaysOccurrence)
{
    auto *t = make<TEventTask>(rule(rtDaily));
    // A daily task started five days before kDay, so kDay is one of its occurrences.
    t->SetStartRaw(kDay - 5 + 10 * kHour);
    auto *ed = open<TdetailEventTask>(*t);
    EXPECT_FALSE(ed->chkCompleted()->isChecked());
    ed->chkCompleted()->setChecked(true);
    ok(ed);
    // Only kDay's occurrence, the clock's date, is completed; the days before and after, and the
    // task-wide flag, stay unset.
    EXPECT_TRUE(t->IsCompletedAt(kDay));
    EXPECT_FALSE(t->IsCompletedAt(kDay - 1));
    EXPECT_FALSE(t->IsCompletedAt(kDay + 1));
    EXPECT_FALSE(t->eventCompleted);
    // Reopening ticks the box from today's occurrence being completed.
    EXPECT_TRUE(open<TdetailEventTask>(*t)->chkCompleted()->isChecked());
}

TEST_F(RepeatedEditorsTest, ATaskWithoutRuleHasOneCompletion)
{
    auto *t = make<TEventTask>();
    auto *ed = open<TdetailEventTask>(*t);
    ed->chkCompleted()->setChecked(true);
    ok(ed);
    // Without a rule the single task-wide flag carries completion.
    EXPECT_TRUE(t->eventCompleted);
}

TEST_F(RepeatedEditorsTest, ARepeatingTaskAlwaysLeavesItsDateOnExpiration)
{
    auto *t = make<TEventTask>(rule(rtDaily));
    // A repeating task with an action other than Leave, to see it replaced.
    t->ActionOnExpiration = TEventTask::MoveToNow;
    auto *ed = open<TdetailEventTask>(*t);
    // With a rule the expiration choice is disabled and shows Leave, and OK stores Leave over the
    // earlier action.
    EXPECT_FALSE(ed->cmbExpiration()->isEnabled());
    EXPECT_EQ(ed->cmbExpiration()->Text(), Texts().LNG_EXPIRATION_ACTION_Leave);
    ok(ed);
    EXPECT_EQ(t->ActionOnExpiration, TEventTask::Leave);

    // Back to no rule, another action can be chosen and is stored.
    ed = open<TdetailEventTask>(*t);
    // Choosing no rule enables the choice again; the rescheduling item is picked through its tag.
    ed->pnlRepeats()->RuleButton(rtNone)->click();
    EXPECT_TRUE(ed->cmbExpiration()->isEnabled());
    pick(ed->PopupMenuExpiration(), TEventTask::MoveToNextDate);
    EXPECT_EQ(ed->cmbExpiration()->Text(), Texts().LNG_EXPIRATION_ACTION_Reschedule);
    ok(ed);
    EXPECT_EQ(t->rule.ruleType, rtNone);
    EXPECT_EQ(t->ActionOnExpiration, TEventTask::MoveToNextDate);
    ed = open<TdetailEventTask>(*t);
    // Reopening loads the stored action into ExpirationChoice and the combo text.
    EXPECT_EQ(ed->ExpirationChoice, TEventTask::MoveToNextDate);
    EXPECT_EQ(ed->cmbExpiration()->Text(), Texts().LNG_EXPIRATION_ACTION_Reschedule);
    EXPECT_EQ(ed->height(), 550);
}

TEST_F(RepeatedEditorsTest, AKindPickedShowsAtOnceAndCancelPutsKindAndIconBack)
{
    // The task's icon is kept so the test can check that Cancel restores it.
    auto *t = make<TEventTask>();
    const QString icon = t->iconName;
    auto *ed = open<TdetailEventTask>(*t);
    EXPECT_EQ(ed->edtEventType()->Text(), QStringLiteral("Task"));
    // Picking a kind changes the task's kind and icon at once, before OK.
    pick(ed->PopupMenuType(), TEventTask::Meeting);
    EXPECT_EQ(ed->edtEventType()->Text(), QStringLiteral("Meeting"));
    EXPECT_EQ(t->taskType, TEventTask::Meeting);
    EXPECT_EQ(t->iconName, QStringLiteral("TaskMeeting"));
    ed->ButtonCancelClick();
    flush();
    // Cancel restores both: the Board kind and the icon saved above.
    EXPECT_EQ(t->taskType, TEventTask::Board);
    EXPECT_EQ(t->iconName, icon);

    // OK keeps it, and undo brings the task back.
    ed = open<TdetailEventTask>(*t);
    pick(ed->PopupMenuType(), TEventTask::Call);
    ok(ed);
    EXPECT_EQ(t->taskType, TEventTask::Call);
    EXPECT_EQ(t->iconName, QStringLiteral("TaskCall"));
    scene->PerformUndo();
    // After undo the task is looked up again by its number rather than through t, and must still
    // be a task with its earlier kind.
    const auto *back = dynamic_cast<TEventTask *>(scene->Object(t->objNum()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->taskType, TEventTask::Board);
}

// ---- the holiday and reminder editors

TEST_F(RepeatedEditorsTest, AnIconPickedIsSetAtOnceAndABlankCellChangesNothing)
{
    auto *h = make<TEventHoliday>();
    auto *ed = open<TdetailHoliday>(*h);
    // Cells are 48 pixels: (53, 53) is row 1, column 1, index 1 * 4 + 1 = 5, past the five icons,
    // so clicking it leaves the icon unchanged.
    EXPECT_EQ(ed->height(), 520);
    EXPECT_EQ(ed->cmbIcons()->IconName(), QStringLiteral("EventFlag"));
    EXPECT_EQ(ed->cmbIcons()->Columns(), 4);
    EXPECT_EQ(ed->cmbIcons()->CellAt(QPoint(48 + 5, 48 + 5)), 5);
    ed->cmbIcons()->ImageIconsClick(QPoint(48 + 5, 48 + 5)); // beside the last icon
    EXPECT_EQ(h->iconName, QStringLiteral("EventFlag"));
    // In a server project: the icon kept after Cancel must be saved and sent.
    scene->ServerProjectId = 7;
    fakes.server.userId = 5;
    h->ServerId = 55;
    fakes.server.sent.clear();
    fakes.project.modified = false;
    // (5, 53) is row 1, column 0, index 4, the fifth name.
    ed->cmbIcons()->ImageIconsClick(QPoint(5, 48 + 5)); // the fifth icon, first of row two
    EXPECT_EQ(h->iconName, QStringLiteral("EventMoon"));
    EXPECT_EQ(ed->cmbIcons()->IconName(), QStringLiteral("EventMoon"));
    // Unlike the kind in the task editor, the icon is not put back by Cancel.
    ed->ButtonCancelClick();
    flush();
    EXPECT_EQ(h->iconName, QStringLiteral("EventMoon")) << "the pick stays after Cancel";
    EXPECT_TRUE(fakes.project.modified) << "the project keeps the icon";
    ASSERT_FALSE(fakes.server.sent.empty()) << "the server hears of it";
    // The last message sent to the server carries the new icon name.
    EXPECT_TRUE(fakes.server.sent.back().second.contains(QStringLiteral("EventMoon")));
}

// A sheet long enough to scroll shows every column beside its scroll bar.
TEST_F(RepeatedEditorsTest, TheIconSheetShowsItsLastColumnBesideTheScrollBar)
{
    // Forty icons in four columns give ten rows; names are added so each icon has one.
    PrepareIconSheet(icons.EventIconSheet, 40, 4, 0x00BE8D71);
    for (int i = int(icons.EventIconNames.size()); i < 40; ++i)
        icons.EventIconNames.append(QStringLiteral("Event%1").arg(i));
    auto *ed = open<TdetailHoliday>(*make<TEventHoliday>());
    ASSERT_NE(ed, nullptr);
    TIconSheetBox *box = ed->cmbIcons();
    // The sheet is exactly four 48-pixel columns wide.
    ASSERT_EQ(box->ImageIcons()->width(), 4 * 48);
    box->showPopup();
    flush();
    const auto *scroll = box->PanelIcons()->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible()) << "ten rows scroll";
    // The viewport beside the scroll bar is at least the sheet's width and at most 4 pixels wider.
    EXPECT_GE(scroll->viewport()->width(), 4 * 48) << "the fourth column whole";
    EXPECT_LE(scroll->viewport()->width(), 4 * 48 + 4) << "no empty room beside it";
    box->hidePopup();
}

TEST_F(RepeatedEditorsTest, TheReminderEditorHasThePagesOfTheRepeatedEvent)
{
    // A daily reminder: its editor opens with the daily button checked.
    auto *p = make<TEventPrompt>(rule(rtDaily));
    auto *ed = open<TdetailPrompt>(*p);
    EXPECT_EQ(ed->objectName(), QStringLiteral("detailPrompt"));
    EXPECT_TRUE(ed->pnlRepeats()->RuleButton(rtDaily)->isChecked());
    ed->pnlRepeats()->edtfTime()->SetText(QStringLiteral("18:00"));
    ok(ed);
    // The rule time typed as 18:00 is stored as 18 hours, a fraction of a day.
    EXPECT_NEAR(p->rule.rrrTime, 18 * kHour, 1e-9);
}

} // namespace
