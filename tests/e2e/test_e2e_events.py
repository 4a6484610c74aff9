"""The event editors in the running program: Create > Event with a reminder
15 minutes before and a weekly rule, and the calendar button of a date
field. Every result is read from the saved project."""
import datetime
import os
import re
import shutil
import time

import harness
from harness import all_objects

# Places in the event editors, from the window's top-left corner (the
# properties and recurrence pages start at 26,76).
RECURRENCE_BUTTON = (343, 46)
START_DATE_BUTTON = (229, 122)
REMIND_CHECK = (131, 242)
REMIND_BUTTON = (312, 270)
WEEKLY_RULE = (36, 143)
YEARLY_RULE = (36, 195)
# The buttons of the yearly rule's week, weekday and month boxes.
WEEK_BOX = (366, 90)
WEEKDAY_BOX = (366, 120)
MONTH_BOX = (366, 150)
DAILY_RULE = (36, 117)
COLOUR_BOX = (170, 336)
PROPERTIES_BUTTON = (156, 46)
# The sample's New Year holiday on the field of the maximized window.
NEW_YEAR_FLAG = (965, 207)
# A task's Completed box, below its kind.
COMPLETED_BOX = (142, 407)


def weekday_box(index):
    """The weekday check box of the recurrence page, Monday 0 ... Sunday 6."""
    return (26 + 160 + (index // 4) * 96 + 8, 76 + 34 + (index % 4) * 24 + 11)


def calendar_cell(day):
    """The centre of a day's cell in the pop-up calendar under the start date
    (weeks from Monday, the row of the month's first day the first)."""
    offset = day.replace(day=1).weekday() + day.day - 1
    return (122 + 13 + 27 * (offset % 7), 135 + 53 + 21 * (offset // 7))


def day_count(text):
    """A date and time as the project file writes it, as a day count."""
    numbers = [int(n) for n in re.findall(r"\d+", text)]
    day, month, year = numbers[:3]
    hour, minute = (numbers[3:5] + [0, 0])[:2]
    moment = datetime.datetime(year, month, day, hour, minute)
    return (moment - datetime.datetime(1899, 12, 30)).total_seconds() / 86400


class EventEditorCase(harness.ProgramCase):
    def open_copy(self, name):
        proc = self.start()
        self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        self.assertEqual(self.quit(proc), 1)
        self.write_setting("OPTIONS", "ShowJustCreatedObjectProperties", "1")
        project = os.path.join(self.desk.documents_folder, name)
        shutil.copyfile(os.path.join(self.desk.documents_folder, "Sample Project.qvx"), project)
        proc = self.start(project)
        wid = self.main_window()
        self.assertTrue(self.wait_log("Try to load project from command line: Done."), self.desk.log_text())
        self.focus(wid)
        return proc, wid, project

    def create_event(self, wid, item):
        """Create > Create Event > the item-th entry (Reminder 0, Task 1 ...
        Event 4), with the main window at the screen's corner; returns the
        editor it opens."""
        self.desk.xdotool("windowmove", "--sync", wid, "0", "0")
        steps = (((123, 27), True, 1), ((167, 70), False, 2), ((300, 70 + 22 * item), True, 0))
        for (x, y), click, menus in steps:
            self.desk.xdotool("mousemove", "--sync", str(x), str(y))
            if click:
                self.desk.xdotool("click", "1")
            self.assertTrue(self.desk._wait(lambda: len(self.desk.menus(self.pid)) == menus, 10, step=0.2),
                            "%d menus open after the pointer went to %d,%d" % (menus, x, y))
        editor = self.new_window([wid])
        self.focus(editor)
        return editor

    def frame(self, wid):
        out = self.desk.xdotool("getwindowgeometry", wid)
        x, y = out[out.index("Position:") + 1].split(",")
        w, h = out[out.index("Geometry:") + 1].split("x")
        return int(x), int(y), int(w), int(h)

    def click_in(self, wid, place):
        left, top, _, _ = self.frame(wid)
        self.desk.click_at(left + place[0], top + place[1])
        time.sleep(0.2)

    def ok(self, editor):
        _, _, width, height = self.frame(editor)
        self.click_in(editor, (width - 105, height - 28))
        self.wait_closed(editor)

    def newest(self, project, tag):
        objects = [e for e in all_objects(project) if e.tag == tag]
        return max(objects, key=lambda e: int(e.get("objNum")))

    def test_create_event_with_a_reminder_and_a_weekly_rule_on_monday_and_sunday(self):
        proc, wid, project = self.open_copy("Weekly event.qvx")
        editor = self.create_event(wid, 4)
        self.click_in(editor, REMIND_CHECK)
        self.click_in(editor, REMIND_BUTTON)
        self.assertTrue(self.desk._wait(lambda: len(self.desk.menus(self.pid)) == 1, 10, step=0.2))
        self.desk.keys("Down", "Return")
        self.desk.screenshot("event-reminder")
        self.click_in(editor, RECURRENCE_BUTTON)
        self.click_in(editor, WEEKLY_RULE)
        today = datetime.date.today().weekday()  # the box checked for a new rule
        for d in range(7):
            if (d in (0, 6)) != (d == today):
                self.click_in(editor, weekday_box(d))
        self.desk.screenshot("event-weekly")
        self.ok(editor)
        self.save_by_key(wid, project)
        event = self.newest(project, "TEventFlag")
        self.assertEqual(event.get("ruleType"), "2", self.desk.log_text()[-2000:])
        self.assertEqual(event.get("rrweekPattern"), "3")
        lead = day_count(event.get("StartDate")) - day_count(event.get("RemindOn"))
        self.assertAlmostEqual(lead * 1440, 15, delta=0.5)
        self.quit(proc)

    def pick_from_box(self, editor, box, index):
        """Opens a menu box of the editor and takes its index-th item."""
        self.click_in(editor, box)
        self.assertTrue(self.desk._wait(lambda: len(self.desk.menus(self.pid)) == 1, 10, step=0.2),
                        "the box at %d,%d opens its menu" % box)
        self.desk.keys(*["Down"] * (index + 1))
        self.desk.keys("Return")
        self.assertTrue(self.desk._wait(lambda: not self.desk.menus(self.pid), 10, step=0.2))

    def cancel(self, editor):
        _, _, width, height = self.frame(editor)
        self.click_in(editor, (width - 45, height - 28))
        self.wait_closed(editor)

    def test_a_yearly_rule_on_the_last_friday_of_november(self):
        proc, wid, project = self.open_copy("Last Friday.qvx")
        editor = self.create_event(wid, 4)
        self.click_in(editor, RECURRENCE_BUTTON)
        self.click_in(editor, YEARLY_RULE)
        self.desk.screenshot("event-yearly-rule")
        self.pick_from_box(editor, WEEK_BOX, 4)      # Last
        self.pick_from_box(editor, WEEKDAY_BOX, 4)   # Friday
        self.pick_from_box(editor, MONTH_BOX, 10)    # November
        self.desk.screenshot("event-last-friday")
        self.ok(editor)
        self.save_by_key(wid, project)
        event = self.newest(project, "TEventFlag")
        rule = {k: event.get(k) for k in ("ruleType", "rrweekNo", "rrweekPattern", "rrmonthPattern")}
        self.assertEqual(rule, {"ruleType": "4", "rrweekNo": "5", "rrweekPattern": "32", "rrmonthPattern": "1024"},
                         self.desk.log_text()[-2000:])
        self.quit(proc)

    def test_a_repeated_task_ticked_completes_only_todays_occurrence(self):
        proc, wid, project = self.open_copy("Daily task.qvx")
        editor = self.create_event(wid, 1)
        self.click_in(editor, RECURRENCE_BUTTON)
        self.click_in(editor, DAILY_RULE)
        self.click_in(editor, PROPERTIES_BUTTON)
        self.click_in(editor, COMPLETED_BOX)
        self.desk.screenshot("task-ticked")
        self.ok(editor)
        self.save_by_key(wid, project)
        task = self.newest(project, "TEventTask")
        self.assertEqual(task.get("ruleType"), "1", self.desk.log_text()[-2000:])
        self.assertEqual(task.get("eventCompleted"), "False", "the series stays open")
        done = task.get("CompletedList") or ""
        self.assertEqual(len(done.split(",")), 1, done)
        self.assertIn(datetime.date.today().strftime("%d.%m.%Y"), done, "today's occurrence is completed")
        self.quit(proc)

    def test_a_colour_changed_then_cancelled_leaves_the_stored_colour(self):
        proc, wid, project = self.open_copy("Colour cancel.qvx")
        flag = next(e for e in all_objects(project)
                    if e.tag == "TEventHoliday" and e.get("name", "").startswith("New Year"))
        stored = flag.get("barColor")
        # The sample's New Year holiday, in the expanded Home folder.
        self.desk.xdotool("mousemove", "--sync", *map(str, NEW_YEAR_FLAG))
        self.desk.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        editor = self.new_window([wid])
        self.focus(editor)
        # The colour list opens on the holiday's own colour, its last entry:
        # three entries up is a basic colour.
        self.click_in(editor, COLOUR_BOX)
        time.sleep(0.5)
        self.desk.screenshot("flag-colour-list")
        self.desk.keys("Up", "Up", "Up", "Return")
        time.sleep(0.5)
        self.desk.screenshot("flag-colour-live")
        self.cancel(editor)
        self.save_by_key(wid, project)
        self.assertEqual(self.object_by_num(project, flag.get("objNum")).get("barColor"), stored)
        self.quit(proc)

    def test_the_calendar_button_picks_a_date(self):
        proc, wid, project = self.open_copy("Calendar pick.qvx")
        editor = self.create_event(wid, 0)  # a reminder
        # The calendar opens on the field's day (the new reminder's, an hour
        # from now); a double click on the day beside it writes that day back.
        shown = (datetime.datetime.now() + datetime.timedelta(hours=1)).date()
        picked = shown + datetime.timedelta(days=1 if shown.weekday() < 6 else -1)
        self.click_in(editor, START_DATE_BUTTON)
        self.desk.screenshot("calendar-open")
        left, top, _, _ = self.frame(editor)
        x, y = calendar_cell(picked)
        self.desk.xdotool("mousemove", "--sync", str(left + x), str(top + y))
        self.desk.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        time.sleep(0.5)
        self.desk.screenshot("calendar-picked")
        self.ok(editor)
        self.save_by_key(wid, project)
        prompt = self.newest(project, "TEventPrompt")
        start = datetime.datetime(1899, 12, 30) + datetime.timedelta(days=day_count(prompt.get("StartDate")))
        self.assertEqual(start.date(), picked, self.desk.log_text()[-2000:])
        self.quit(proc)


if __name__ == "__main__":
    harness.main()
