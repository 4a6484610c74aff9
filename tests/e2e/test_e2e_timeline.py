"""End-to-end runs of the timeline pane in the real program: a task dragged
from the work field onto the timeline takes a start on the scale's grid, and
a smooth timeline zoom comes to rest, leaving the program idle.

    python3 test_e2e_timeline.py <build/bin folder> <artefact folder>
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import all_objects  # noqa: E402


class Timeline(harness.ProgramCase):
    # Places on the screen with a copy of the sample open in the maximized
    # main window, the work field above the timeline: the report task in the
    # expanded Work folder, the timeline's week button (a week across the
    # pane: the day scale), and a free place in the timeline's rows.
    REPORT_TASK = (755, 210)
    WEEK_BUTTON = (322, 509)
    TIMELINE_ROWS = (640, 680)

    def report_task(self, project):
        return next(e for e in all_objects(project)
                    if e.tag == "TEventTask" and e.get("name", "").startswith("Write the report"))

    def test_a_task_dropped_on_the_day_scale_starts_at_a_midnight(self):
        proc, wid, project = self.open_sample_copy("Snap.qvx")
        before = self.report_task(project)
        self.assertRegex(before.get("StartDate"), r"^\d\d\.\d\d\.\d{4} 09:00:00$", "the sample's task starts at 09:00")
        self.desk.click_at(*self.WEEK_BUTTON)
        time.sleep(4)  # the timeline moves there smoothly
        self.desk.screenshot("week-on-the-timeline")
        self.drag_on_field(self.REPORT_TASK, self.TIMELINE_ROWS, "drag-onto-the-timeline")
        self.save_by_key(wid, project)
        self.desk.screenshot("dropped-on-the-timeline")
        after = self.report_task(project)
        start = after.get("StartDate")
        self.assertNotEqual(start, before.get("StartDate"), self.desk.log_text()[-2000:])
        # Midnight is written as the date alone.
        self.assertRegex(start, r"^\d\d\.\d\d\.\d{4}$", "the start lies on the day scale's grid")
        self.quit(proc)

    def test_after_a_wheel_notch_over_the_timeline_the_program_is_idle(self):
        proc, wid, project = self.open_sample_copy("Idle.qvx", settings=[("OPTIONS", "LogWakeUps", "1")])
        self.desk.xdotool("mousemove", "--sync", *map(str, self.TIMELINE_ROWS))
        self.desk.xdotool("click", "4")
        time.sleep(8)  # the smooth zoom settles within a second or two
        self.desk.screenshot("after-a-wheel-notch")
        share, timers, repaints = self.at_rest(proc)
        self.report(f"idle after a wheel notch over the timeline, over 30 s: {share:.2f} % CPU, "
                    f"{timers} timer events, {repaints} repaints")
        self.assert_at_rest(timers, repaints, share)
        self.quit(proc)

if __name__ == "__main__":
    harness.main()
