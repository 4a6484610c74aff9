// The event editor: its fields loaded and written, the start carrying the end
// along, the remind-before choices, the duration and time menus, the live bar
// colour put back on Cancel, the validation, the calendar in its date fields,
// and the mended times and durations.
#include "editors_fixture.h"
#include "editors/ColorBox.h"
#include "editors/DateFields.h"
#include "editors/EventEditor.h"
#include "editors/EventFields.h"
#include "editors/HolidayEditor.h"
#include "editors/PromptEditor.h"
#include "editors/TaskEditor.h"
#include "editors/MenuBox.h"
#include "editors/TimeField.h"
#include "foundation/DateFormats.h"
#include "foundation/DayCount.h"
#include "foundation/ProgramTexts.h"
#include "foundation/Utils.h"
#include "foundation/ui/FormCalendar.h"
#include "scene/Events.h"
#include "scene/Tasks.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <typeinfo>

namespace {

using namespace editors_test;
using namespace EventFields;

constexpr double kDay = 46000;       // 9 December 2025
// Dates are day counts with the time of day as a fraction, so 10 * kHour is 10:00 and 11.5 * kHour
// is 11:30.
constexpr double kHour = 1.0 / 24;
constexpr double kMinute = 1.0 / 1440;
constexpr int kRedIndex = 10;

// Expected date texts go through DateToStrSafe, so the checks follow the current date format
// instead of a fixed string.
QString dateText(double day) { return DateToStrSafe(day); }

class EventEditorTest : public EditorsFixture {
protected:
    void SetUp() override
    {
        EditorsFixture::SetUp();
        // The fake clock reads 08:00 on kDay, so "today" for the editor is kDay.
        // ATimeTypedWithoutADateTakesToday relies on this.
        fakes.clock.now = kDay + 8 * kHour;
    }

    // Start and end are set after Make. A start of 0 is how these tests make an event with no
    // start, and an end of 0 one with no end.
    TEventObject *event(double start = kDay + 10 * kHour, double end = 0)
    {
        TCreateArgs a;
        a.name = QStringLiteral("Meeting the bank");
        a.mode = TPlaceMode::ExactCell;
        a.parent = root();
        auto *e = scene->Make<TEventObject>(a);
        e->SetStartRaw(start);
        e->SetEndRaw(end);
        return e;
    }

    TdetailEvent *edit(TEventObject &e) { return open<TdetailEvent>(e); }

    // Leaving a field is simulated by calling edtStartTimeChange with that field. The tests use
    // this one handler for the start and end times and dates.
    static void leave(TdetailEvent *ed, QWidget *field) { ed->edtStartTimeChange(field); }
    static void ok(TdetailEvent *ed)
    {
        ed->ButtonOkClick();
        // flush() runs after OK so the work the click leaves behind is finished before the
        // assertions read the object.
        flush();
    }
};

TEST_F(EventEditorTest, LoadsTheEventAndOkWritesEveryField)
{
    TEventObject *e = event(kDay + 10 * kHour, kDay + 11.5 * kHour);
    e->EventImportant = true;
    auto *ed = edit(*e);
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->objectName(), QStringLiteral("detailEvent"));
    EXPECT_EQ(ed->edtFirstName()->text(), QStringLiteral("Meeting the bank"));
    EXPECT_EQ(ed->edtFirstName()->maxLength(), 100);
    EXPECT_EQ(ed->edtStartDate()->Text(), dateText(kDay));
    EXPECT_EQ(ed->edtStartTime()->ShownText(), QStringLiteral("10:00"));
    EXPECT_EQ(ed->edtEndTime()->ShownText(), QStringLiteral("11:30"));
    // The duration is 11.5 - 10 = 1.5 hours, shown as "1 hour 30 minutes".
    EXPECT_EQ(ed->cmbDuration()->Text(), QStringLiteral("1 hour 30 minutes"));
    EXPECT_TRUE(ed->chkImportant()->isChecked());
    EXPECT_FALSE(ed->chkRemind()->isChecked());
    EXPECT_EQ(ed->RemindChoice(), rcNone);
    // The reminder panel stays hidden while no reminder is set.
    EXPECT_TRUE(ed->pnlMiddle()->isHidden());

    ed->edtFirstName()->setText(QStringLiteral("Bank"));
    ed->chkImportant()->setChecked(false);
    // The end moves to the next day at 09:15, that is kDay + 1 + 9.25 hours, which is checked
    // after OK with a tolerance.
    ed->edtEndDate()->SetDate(kDay + 1);
    ed->edtEndTime()->SetText(QStringLiteral("09:15"));
    fakes.tree.updated.clear();
    ok(ed);
    EXPECT_EQ(e->GetName(), QStringLiteral("Bank"));
    EXPECT_FALSE(e->EventImportant);
    EXPECT_DOUBLE_EQ(e->StartDate, kDay + 10 * kHour);
    EXPECT_NEAR(e->EndDate, kDay + 1 + 9.25 * kHour, 1e-9);
    EXPECT_EQ(e->RemindOn, 0);
    // Only the edited object is reported to the tree, and only once.
    EXPECT_EQ(fakes.tree.updated, std::vector<int>{e->objNum()});
    EXPECT_TRUE(fakes.project.modified);
    // One OK gives exactly one undo entry.
    EXPECT_EQ(scene->UndoList.size(), 1);
}

TEST_F(EventEditorTest, AReminderFifteenMinutesBeforeLoadsAsThatChoiceAndOneAfterAsCustom)
{
    TEventObject *before = event();
    // RemindOn is an absolute time. 10:00 minus 15 minutes is 09:45, which matches the rc15Minutes
    // preset, so the custom panel stays hidden.
    before->RemindOn = before->StartDate - 15 * kMinute;
    auto *ed = edit(*before);
    EXPECT_TRUE(ed->chkRemind()->isChecked());
    EXPECT_EQ(ed->RemindChoice(), rc15Minutes);
    EXPECT_FALSE(ed->pnlMiddle()->isHidden());
    EXPECT_TRUE(ed->pnlCustom()->isHidden());
    EXPECT_EQ(ed->cmbRemindIn()->Text(), QStringLiteral("15 minutes"));
    ok(ed);
    EXPECT_NEAR(before->RemindOn, before->StartDate - 15 * kMinute, 1e-9);

    TEventObject *after = event();
    // 10:15 lies after the start and matches no preset, so it loads as custom with an editable
    // time.
    after->RemindOn = after->StartDate + 15 * kMinute;
    ed = edit(*after);
    EXPECT_EQ(ed->RemindChoice(), rcCustom);
    EXPECT_FALSE(ed->pnlCustom()->isHidden());
    EXPECT_EQ(ed->edtCustomTime()->ShownText(), QStringLiteral("10:15"));
    EXPECT_FALSE(ed->edtCustomTime()->Edit()->isReadOnly());
}

TEST_F(EventEditorTest, RemindItemsSetTheReminderFromTheStartAndItFollowsTheStart)
{
    TEventObject *e = event();
    auto *ed = edit(*e);
    ed->chkRemind()->setChecked(true);
    // Checking the box with no reminder picks one hour before, so 10:00 gives 09:00.
    EXPECT_EQ(ed->RemindChoice(), rc1Hour) << "checking picks an hour before";
    EXPECT_EQ(ed->edtCustomTime()->ShownText(), QStringLiteral("09:00"));
    // Three hours before 10:00 is 07:00. While a preset holds, the custom time is read-only.
    ItemOfTag(ed->PopupRemind(), rc3Hours)->trigger();
    EXPECT_EQ(ed->cmbRemindIn()->Text(), QStringLiteral("3 hours"));
    EXPECT_EQ(ed->edtCustomTime()->ShownText(), QStringLiteral("07:00"));
    EXPECT_TRUE(ed->edtCustomTime()->Edit()->isReadOnly());
    // Moving the start to 12:00 keeps the three-hour offset, so the reminder becomes 09:00 and OK
    // stores kDay + 9 hours.
    ed->edtStartTime()->SetText(QStringLiteral("12:00"));
    leave(ed, ed->edtStartTime());
    EXPECT_EQ(ed->edtCustomTime()->ShownText(), QStringLiteral("09:00"));
    ok(ed);
    EXPECT_NEAR(e->RemindOn, kDay + 9 * kHour, 1e-9);
}

TEST_F(EventEditorTest, ARemindItemWithoutAStartSaysNoStartTime)
{
    // With no start there is nothing to count back from. The remind item shows LNG_NoStartTime and
    // bolds the start date label.
    TEventObject *e = event(0);
    auto *ed = edit(*e);
    ed->itm1hClick(rc30Minutes);
    EXPECT_FALSE(ed->lblMsg()->isHidden());
    EXPECT_EQ(ed->lblMsg()->text(), Texts().LNG_NoStartTime);
    EXPECT_TRUE(ed->lblStartDate()->font().bold());
    double reminderDate = 0;
    // Date(out) tells whether a date was read. A failed read and a zero date both count as empty.
    EXPECT_FALSE(ed->edtCustomDate()->Date(reminderDate) && reminderDate != 0);
    EXPECT_FALSE(ed->edtCustomTime()->Typed()) << "the reminder fields stay as they were";
    // A start typed and left takes the bold mark away.
    ed->edtStartDate()->SetDate(kDay);
    leave(ed, ed->edtStartDate());
    EXPECT_FALSE(ed->lblStartDate()->font().bold());
}

TEST_F(EventEditorTest, UncheckingTheReminderThenCancelLeavesTheReminder)
{
    TEventObject *e = event();
    e->RemindOn = e->StartDate - kHour;
    auto *ed = edit(*e);
    ed->chkRemind()->setChecked(false);
    EXPECT_EQ(ed->RemindChoice(), rcNone);
    EXPECT_TRUE(ed->pnlMiddle()->isHidden());
    // Cancel drops the unchecked state, so the stored reminder is still one hour before the start.
    ed->ButtonCancelClick();
    flush();
    EXPECT_DOUBLE_EQ(e->RemindOn, e->StartDate - kHour);

    ed = edit(*e);
    ed->chkRemind()->setChecked(false);
    ok(ed);
    EXPECT_EQ(e->RemindOn, 0) << "OK writes the unchecked reminder";
}

TEST_F(EventEditorTest, MovingTheStartMovesTheEndByTheSameAmount)
{
    // The start moves from 10:00 to 14:30, which carries the end from 12:00 to 16:30. The date
    // shift of +3 days moves the end date too, and the duration stays 2 hours.
    TEventObject *e = event(kDay + 10 * kHour, kDay + 12 * kHour);
    auto *ed = edit(*e);
    ed->edtStartTime()->SetText(QStringLiteral("14:30"));
    leave(ed, ed->edtStartTime());
    EXPECT_EQ(ed->edtEndTime()->ShownText(), QStringLiteral("16:30"));
    ed->edtStartDate()->SetDate(kDay + 3);
    leave(ed, ed->edtStartDate());
    EXPECT_EQ(ed->edtEndDate()->Text(), dateText(kDay + 3));
    EXPECT_EQ(ed->cmbDuration()->Text(), QStringLiteral("2 hours"));
    ok(ed);
    EXPECT_NEAR(e->StartDate, kDay + 3 + 14.5 * kHour, 1e-9);
    EXPECT_NEAR(e->EndDate, kDay + 3 + 16.5 * kHour, 1e-9);
}

TEST_F(EventEditorTest, AnEventWithoutAnEndKeepsNone)
{
    TEventObject *e = event();
    auto *ed = edit(*e);
    ed->edtStartTime()->SetText(QStringLiteral("15:00"));
    leave(ed, ed->edtStartTime());
    double endDate = 0;
    // This is the same emptiness test as the reminder date: no date read, or a zero date.
    EXPECT_FALSE(ed->edtEndDate()->Date(endDate) && endDate != 0);
    EXPECT_FALSE(ed->edtEndTime()->Typed());
    EXPECT_EQ(ed->cmbDuration()->Text(), QString());
    ok(ed);
    EXPECT_EQ(e->EndDate, 0);
}

TEST_F(EventEditorTest, AnEndBeforeTheStartBecomesTheStart)
{
    // An end of 08:00 lies before the 10:00 start, so it is pulled to the start's date and time.
    // An end equal to the start is then stored as 0.
    TEventObject *e = event(kDay + 10 * kHour, kDay + 11 * kHour);
    auto *ed = edit(*e);
    ed->edtEndTime()->SetText(QStringLiteral("08:00"));
    leave(ed, ed->edtEndTime());
    EXPECT_EQ(ed->edtEndTime()->ShownText(), QStringLiteral("10:00"));
    EXPECT_EQ(ed->edtEndDate()->Text(), ed->edtStartDate()->Text());
    ok(ed);
    EXPECT_EQ(e->EndDate, 0) << "an end equal to the start is stored as none";
}

TEST_F(EventEditorTest, ATimeTypedWithoutADateTakesToday)
{
    TEventObject *e = event(0);
    auto *ed = edit(*e);
    // "  :  " is the input mask of an empty time field.
    EXPECT_EQ(ed->edtStartTime()->ShownText(), QStringLiteral("  :  "));
    ed->edtStartTime()->SetText(QStringLiteral("17:45"));
    leave(ed, ed->edtStartTime());
    // With no start date, the typed time takes the fake clock's day. 17:45 is 17.75 hours.
    EXPECT_EQ(ed->edtStartDate()->Text(), dateText(kDay));
    ok(ed);
    EXPECT_NEAR(e->StartDate, kDay + 17.75 * kHour, 1e-9);
}

TEST_F(EventEditorTest, AllDayHidesTheEndAndDurationAndStillSavesThem)
{
    // The end lies two days after the start. Whole day only hides the end fields, and OK still
    // writes EndDate and sets EventRoughtTime.
    TEventObject *e = event(kDay + 10 * kHour, kDay + 2 + 10 * kHour);
    auto *ed = edit(*e);
    ed->chkWholeDay()->setChecked(true);
    EXPECT_TRUE(ed->edtEndDate()->isHidden());
    EXPECT_TRUE(ed->edtEndTime()->isHidden());
    EXPECT_TRUE(ed->cmbDuration()->isHidden());
    EXPECT_TRUE(ed->findChild<QLabel *>(QStringLiteral("lblEndDate"))->isHidden());
    ok(ed);
    EXPECT_TRUE(e->EventRoughtTime);
    EXPECT_NEAR(e->EndDate, kDay + 2 + 10 * kHour, 1e-9);
}

TEST_F(EventEditorTest, DurationItemsSetTheEndFromTheStart)
{
    TEventObject *e = event();
    auto *ed = edit(*e);
    // Duration items are found by object name, and each sets the end to the start plus its length.
    // 45M gives 10:45; 2D gives kDay + 2 at 10:00; 10H gives 20:00; D0 clears the end and the
    // duration.
    auto item = [ed](const char *name) { return ed->PopupMenuDuration()->findChild<QAction *>(QString::fromLatin1(name)); };
    item("itmD45M")->trigger();
    EXPECT_EQ(ed->edtEndTime()->ShownText(), QStringLiteral("10:45"));
    EXPECT_EQ(ed->cmbDuration()->Text(), QStringLiteral("45 minutes"));
    item("itmD2D")->trigger();
    EXPECT_EQ(ed->edtEndDate()->Text(), dateText(kDay + 2));
    EXPECT_EQ(ed->edtEndTime()->ShownText(), QStringLiteral("10:00"));
    EXPECT_EQ(ed->cmbDuration()->Text(), QStringLiteral("2 days"));
    item("itmD10H")->trigger();
    EXPECT_EQ(ed->edtEndTime()->ShownText(), QStringLiteral("20:00"));
    item("itmD0")->trigger();
    EXPECT_FALSE(ed->edtEndTime()->Typed());
    EXPECT_EQ(ed->cmbDuration()->Text(), QString());
}

TEST_F(EventEditorTest, TimeItemsGoIntoTheFieldTheMenuOpenedFor)
{
    TEventObject *e = event(kDay + 10 * kHour, kDay + 11 * kHour);
    auto *ed = edit(*e);
    ed->OpenTimeMenu(ed->edtStartTime());
    // The target field stays recorded after the popup is closed, so an item triggered afterwards
    // still goes into that field.
    EXPECT_EQ(ed->TimeMenuTarget(), ed->edtStartTime());
    ed->PopupMenuChooseTime()->close();
    ed->PopupMenuChooseTime()->findChild<QAction *>(QStringLiteral("itmT1315"))->trigger();
    EXPECT_EQ(ed->edtStartTime()->ShownText(), QStringLiteral("13:15"));
    EXPECT_EQ(ed->edtEndTime()->ShownText(), QStringLiteral("14:15")) << "the hour's duration goes along";
    ed->OpenTimeMenu(ed->edtEndTime());
    ed->PopupMenuChooseTime()->close();
    // NClearClick puts 00:00 into the end field. That lies before the 13:15 start, so the end is
    // pulled up to the start.
    ed->NClearClick();
    EXPECT_EQ(ed->edtEndTime()->ShownText(), QStringLiteral("13:15")) << "00:00 lies before the start";
}

TEST_F(EventEditorTest, AColourChangeShowsAtOnceAndCancelPutsItBack)
{
    TEventObject *e = event();
    const TColor stored = e->barColor;
    auto *ed = edit(*e);
    const int repaints = fakes.view.repaints;
    ed->cmbColors()->PickIndex(kRedIndex);
    // The bar colour is written to the event while the editor is open, and the repaint counter
    // shows it was drawn at once.
    EXPECT_EQ(e->barColor, 0xAA0000FFu);
    EXPECT_GT(fakes.view.repaints, repaints);
    ed->ButtonCancelClick();
    flush();
    EXPECT_EQ(e->barColor, stored);
}

TEST_F(EventEditorTest, AColourKeptByOkIsUndoneToTheStoredOne)
{
    TEventObject *e = event();
    const TColor stored = e->barColor;
    auto *ed = edit(*e);
    ed->cmbColors()->PickIndex(kRedIndex);
    ok(ed);
    EXPECT_EQ(e->barColor, 0xAA0000FFu);
    // The undone object is fetched again by its number from the scene instead of through e.
    scene->PerformUndo();
    const auto *back = dynamic_cast<TEventObject *>(scene->Object(e->objNum()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->barColor, stored);
}

TEST_F(EventEditorTest, AnEmptyNameKeepsTheEditorOpenWithItsMessage)
{
    TEventObject *e = event();
    auto *ed = edit(*e);
    ed->edtFirstName()->clear();
    ed->ButtonOkClick();
    flush();
    // The editor stays open and registered for the event. Neither the name nor the undo list
    // changes.
    EXPECT_EQ(opener.FindOpenEditor(*e), ed);
    EXPECT_EQ(ed->lblMsg()->text(), Texts().LNG_NameNeeded);
    EXPECT_FALSE(ed->lblMsg()->isHidden());
    EXPECT_TRUE(ed->edtFirstName()->font().bold());
    EXPECT_EQ(e->GetName(), QStringLiteral("Meeting the bank"));
    EXPECT_EQ(scene->UndoList.size(), 0);
}

// Mend: the fields once showed and read the desktop's long time format; a
// 12-hour one ("h:nn:ss AMPM") then wrote times the fields could not read
// back, and the event lost its date. Every time field now shows and reads
// the program's own 24-hour "hh:nn".
TEST_F(EventEditorTest, TimesShowAndReadOnTheTwentyFourHourClockWhateverTheDesktopFormat)
{
    // The desktop format is switched to 12-hour for this test and restored after OK, before the
    // checks.
    const TFormatSettings saved = FormatSettings();
    TFormatSettings twelve = saved;
    twelve.LongTimeFormat = QStringLiteral("h:nn:ss ampm");
    twelve.ShortTimeFormat = QStringLiteral("h:nn ampm");
    SetFormatSettings(twelve);
    // 14.5 hours must show as "14:30" in the program's 24-hour form, not in the desktop's 12-hour
    // one.
    TEventObject *e = event(kDay + 14.5 * kHour, kDay + 15 * kHour);
    auto *ed = edit(*e);
    EXPECT_EQ(ed->edtStartTime()->ShownText(), QStringLiteral("14:30"));
    EXPECT_EQ(ed->edtEndTime()->ShownText(), QStringLiteral("15:00"));
    ok(ed);
    SetFormatSettings(saved);
    EXPECT_NEAR(e->StartDate, kDay + 14.5 * kHour, 1e-9);
    EXPECT_NEAR(e->EndDate, kDay + 15 * kHour, 1e-9);
}

TEST_F(EventEditorTest, AnUnreadableTimeReadsAsMidnight)
{
    TEventObject *e = event();
    auto *ed = edit(*e);
    // "27:90" cannot be read, so the time part is 0 and StartDate is exactly kDay.
    ed->edtStartTime()->SetText(QStringLiteral("27:90"));
    ok(ed);
    EXPECT_DOUBLE_EQ(e->StartDate, kDay);
}

// Mend: the duration was remembered while the start was still empty, so an
// event with an end but no start moved its end some hundred years away once a
// start was typed. Only a start and an end give a duration to keep.
TEST_F(EventEditorTest, AnEndWithoutAStartGivesNoDurationToCarry)
{
    // The event has an end at 12:00 but no start, so the editor remembers no duration. A typed
    // start of 11:00 leaves the end at 12:00 on kDay, and the duration is worked out as 1 hour.
    TEventObject *e = event(0);
    e->EndDate = kDay + 12 * kHour;
    auto *ed = edit(*e);
    EXPECT_EQ(ed->RememberedDuration, 0);
    ed->edtStartDate()->SetDate(kDay);
    ed->edtStartTime()->SetText(QStringLiteral("11:00"));
    leave(ed, ed->edtStartTime());
    EXPECT_EQ(ed->edtEndDate()->Text(), dateText(kDay));
    EXPECT_EQ(ed->edtEndTime()->ShownText(), QStringLiteral("12:00"));
    EXPECT_EQ(ed->cmbDuration()->Text(), QStringLiteral("1 hour"));
    // A time picked from the menu with no start yet remembers nothing either.
    TEventObject *f = event(0);
    f->EndDate = kDay + 12 * kHour;
    auto *fd = edit(*f);
    fd->OpenTimeMenu(fd->edtStartTime());
    fd->PopupMenuChooseTime()->close();
    // The second event gets its start from the time menu, and nothing is remembered on that path
    // either.
    fd->PopupMenuChooseTime()->findChild<QAction *>(QStringLiteral("itmT1100"))->trigger();
    EXPECT_EQ(fd->RememberedDuration, 0);
    EXPECT_EQ(fd->edtEndDate()->Text(), dateText(kDay));
}

TEST_F(EventEditorTest, TheEndTheUserSetIsTheOneTheStartCarries)
{
    TEventObject *e = event(kDay + 10 * kHour, kDay + 11 * kHour);
    auto *ed = edit(*e);
    // Changing the end to 13:00 makes the duration 3 hours, so moving the start to 11:00 puts the
    // end at 14:00.
    ed->edtEndTime()->SetText(QStringLiteral("13:00"));
    leave(ed, ed->edtEndTime());
    ed->edtStartTime()->SetText(QStringLiteral("11:00"));
    leave(ed, ed->edtStartTime());
    EXPECT_EQ(ed->edtEndTime()->ShownText(), QStringLiteral("14:00"));
}

TEST_F(EventEditorTest, TheStartDatesCalendarButtonWritesThePickedDate)
{
    TEventObject *e = event(kDay + 10 * kHour, kDay + 11 * kHour);
    auto *ed = edit(*e);
    ed->edtStartDate()->Button()->click();
    // The calendar form is looked up after the click, and it must be aimed at the start date's
    // line edit.
    TFormCalendar *calendar = ExistingFormCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->calendarTarget(), ed->edtStartDate()->Edit());
    calendar->ButtonTodayClick();
    EXPECT_FALSE(calendar->isVisible());
    // The expected date comes from DayCount::today, not from the fake clock. The 10:00 start time
    // is kept.
    const double today = DayCount::datePart(DayCount::today());
    EXPECT_EQ(ed->edtStartDate()->Text(), dateText(today));
    EXPECT_EQ(ed->edtEndDate()->Text(), dateText(today)) << "the end moved with the start";
    ok(ed);
    EXPECT_NEAR(e->StartDate, today + 10 * kHour, 1e-9);
}

// Mend: a start date that forms no date ("15.13.2024") was saved as 15
// December. The start is read strictly: every part typed, a real day.
TEST_F(EventEditorTest, AStartDateThatFormsNoDateIsNoStart)
{
    const struct {
        const char *typed; // the digits, as the mask takes them
        double start;
    } cases[] = {
        {"15132024", 0},                                  // no 13th month
        {"31042025", 0},                                  // no 31 April
        {"1503", 0},                                      // no year
        {"15032025", DayCount::encodeDate(2025, 3, 15)}, // a real day
    };
    for (const auto &c : cases) {
        // Each case gets a new event and editor, so the cases do not share field state.
        TEventObject *e = event(kDay + 10 * kHour);
        auto *ed = edit(*e);
        ASSERT_NE(ed, nullptr);
        QLineEdit *field = ed->edtStartDate()->Edit();
        field->setFocus();
        field->selectAll();
        // The field is cleared and the cursor put at 0, so the digits fill the mask from its first
        // position.
        QTest::keyClick(field, Qt::Key_Delete);
        field->setCursorPosition(0);
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        // The field text is captured before OK so a failure message shows what the mask made of
        // the digits.
        const std::string shown = field->text().toStdString();
        ok(ed);
        // Only the date part is compared. A rejected date gives a start of 0, and the valid case
        // gives 15 March 2025.
        EXPECT_DOUBLE_EQ(DayCount::datePart(e->StartDate), c.start) << c.typed << " shown as " << shown;
    }
}

TEST_F(EventEditorTest, EveryEventClassOpensItsOwnEventEditor)
{
    TCreateArgs a;
    a.mode = TPlaceMode::ExactCell;
    a.parent = root();
    a.name = QStringLiteral("x");
    // The editor's very class: each of these derives from the event editor,
    // so a cast alone would let a wrong one pass.
    const struct {
        TSceneObject *object;
        const std::type_info &editor;
    } cases[] = {
        {scene->Make<TEventObject>(a), typeid(TdetailEvent)},
        {scene->Make<TRepeatedEvent>(a), typeid(TdetailEvent)},
        {scene->Make<TEventTask>(a), typeid(TdetailEventTask)},
        {scene->Make<TEventPrompt>(a), typeid(TdetailPrompt)},
        {scene->Make<TEventHoliday>(a), typeid(TdetailHoliday)},
        {scene->Make<TEventFlag>(a), typeid(TdetailHoliday)},
    };
    for (const auto &c : cases) {
        ASSERT_NE(c.object, nullptr);
        TfrmDetail *ed = open(*c.object);
        ASSERT_NE(ed, nullptr) << c.object->ClassName();
        // The editor's type must match exactly, since typeid tells the classes apart where a cast
        // would not.
        EXPECT_TRUE(typeid(*ed) == c.editor) << c.object->ClassName() << " opens " << typeid(*ed).name();
        // Each editor is cancelled and flushed before the next object is opened.
        ed->CancelAndClose();
        flush();
    }
}

} // namespace
