"""End-to-end runs of the reminder pop-ups and the today window in the real
program: a reminder that falls due slides in at the bottom right of the work
area and keeps its state colour, "Move to..." moves a plain event's start and
only snoozes a repeated one, due reminders stack upwards, and the tray's
Today item opens the today window.

    python3 test_e2e_reminders.py <build/bin folder> <artefact folder>
"""
import os
import re
import subprocess
import sys
import time
import zipfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

POPUP_W, POPUP_H = 260, 170
TODAY_W, TODAY_H = 320, 260
# Places inside a pop-up: "Move to..." and a bare spot of the background.
LATER_BUTTON = (200, 123)
BARE_SPOT = (20, 100)

SCENE = ('<scene Progname="Quorvane" VerMajor="1" VerMinor="0" VerProject="2" GridX="50" GridY="50" Scale="1" '
         'GridXTimeLine="150" GridYTimeLine="24" CurrentTopObjNum="1" TimeLineDaySize="700" '
         'TimeLineVisStart="30.12.1899" MaxWindowSizeX="100" MaxWindowSizeY="100" TopObjectScrollX="0" '
         'TopObjectScrollY="0" LastObjNum="{last}" version="1.0.0.0" DateSep="." DateFormat="dd.MM.yyyy" '
         'TimeFormat="hh:nn" DigitSeparator="." LDateformat="dd.MM.yyyy" LTimeformat="hh:nn:ss">{objects}</scene>')
PROMPT = ('<TEventPrompt objNum="{num}" parent="1" name="{name}" Flags="0" x1="{num}" y1="1" iconName="ReminderBell" '
          'memos="" StartDate="{start}" EndDate="30.12.1899" FinalDate="30.12.1899" EventImportant="False" '
          'SoundFilePath="" RemindOn="30.12.1899" EventRepeating="0" RemaindedEarlier="False" '
          'RemindedOnStart="False" RemindedOnEnd="False" VisibleOnTimeLine="True" ruleType="{rule}" '
          'rrrTime="{time}" rrRfinalDate="30.12.1899" rrweekPattern="0" rrweekNo="0" rrmonthPattern="0" '
          'rrRCM="0" rrRCD="0" rrInterval="0" rrIM="0"/>')


def stamp(t):
    return time.strftime("%d.%m.%Y %H:%M:%S", time.localtime(t))


def prompt(num, name, start, daily=False, series_start=None):
    first = series_start if series_start is not None else start
    return PROMPT.format(num=num, name=name, start=stamp(first), rule=1 if daily else 0,
                         time="30.12.1899 " + time.strftime("%H:%M:%S", time.localtime(start)) if daily
                         else "30.12.1899")


def seconds(text):
    """The moment a stored date names (the date alone is midnight)."""
    fmt = "%d.%m.%Y %H:%M:%S" if " " in text else "%d.%m.%Y"
    return time.mktime(time.strptime(text, fmt))


def saved_prompt(project, name):
    with zipfile.ZipFile(project) as z:
        root = ET.fromstring(z.read("qProject"))
    return next(e for e in root.iter("TEventPrompt") if e.get("name") == name)


class Reminders(harness.ProgramCase):

    def project_with(self, *objects):
        """A first start lays out the settings; then a project holding the
        given reminders, written as the program reads plain project XML."""
        proc = self.start()
        self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        self.assertEqual(self.quit(proc), 1)
        path = os.path.join(self.desk.documents_folder, "Reminders.qvx")
        with open(path, "w", encoding="utf-8") as f:
            f.write(SCENE.format(last=len(objects) + 1, objects="".join(objects)))
        return path

    def popups(self, name, count=1, timeout=90):
        """The shown pop-ups of that name, with their geometry."""
        def found():
            out = []
            for w in self.desk.xdotool("search", "--onlyvisible", "--pid", str(self.pid), "--name", f"^{name}$"):
                g = self.geometry(w)
                if g[2] == POPUP_W and g[3] == POPUP_H:
                    out.append((w, g))
            return out if len(out) >= count else None
        return self.desk._wait(found, timeout, step=0.3) or []

    def geometry(self, wid):
        """Where the window stands on the screen, as the X server has it now."""
        out = subprocess.run(["xwininfo", "-id", wid], env=self.desk.env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=15).stdout.decode("utf-8", "replace")

        def value(label):
            m = re.search(label + r":\s*(-?\d+)", out)
            return int(m.group(1)) if m else 0
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"))

    def placed(self, wid, timeout=30):
        """The geometry once the window has stood still for two seconds on
        the bottom edge of the work area or on a pop-up there: the slide has
        ended (a window manager may hold the window in the screen until its
        slide begins)."""
        def at_rest():
            first = self.geometry(wid)
            time.sleep(2)
            second = self.geometry(wid)
            _, ay, _, ah = self.work_area()
            bottom = second[1] + second[3]
            return second if first == second and (ay + ah - bottom) % POPUP_H == 0 else None
        return self.desk._wait(at_rest, timeout, step=0.2) or self.geometry(wid)

    def work_area(self):
        out = subprocess.run(["xprop", "-root", "_NET_WORKAREA"], env=self.desk.env, stdout=subprocess.PIPE,
                             timeout=15).stdout.decode()
        x, y, w, h = (int(v) for v in re.findall(r"\d+", out.split("=", 1)[1])[:4])
        return x, y, w, h

    def pixel(self, shot, x, y):
        out = subprocess.run(["convert", shot, "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                             stdout=subprocess.PIPE, timeout=30).stdout.decode()
        m = re.search(r"\((\d+),(\d+),(\d+)", out.splitlines()[-1])
        return tuple(int(v) for v in m.groups())

    def move_to(self, wid, geometry, item_index):
        """Opens "Move to..." of the pop-up and takes the item by the keys."""
        x, y, _, _ = geometry
        self.desk.click_at(x + LATER_BUTTON[0], y + LATER_BUTTON[1])
        self.assertTrue(self.desk._wait(lambda: self.desk.menus(self.pid), 10, step=0.3), "the snooze menu opens")
        self.desk.screenshot(self.id().rsplit(".", 1)[1][:40] + "-menu")
        self.desk.keys(*(["Down"] * item_index), "Return")

    def test_a_reminder_due_in_a_minute_slides_in_at_the_bottom_right(self):
        project = self.project_with(prompt(2, "Dentist", time.time() + 60))
        proc = self.start(project)
        main = self.main_window()
        found = self.popups("Dentist", timeout=120)
        self.assertTrue(found, "the pop-up comes:\n" + self.desk.log_text()[-2000:])
        wid, _ = found[0]
        x, y, w, h = self.placed(wid)
        ax, ay, aw, ah = self.work_area()
        self.assertEqual(x + w, ax + aw, "at the right edge of the work area")
        self.assertEqual(y + h, ay + ah, "on the bottom edge of the work area, above any panel there")
        shot = self.desk.screenshot("reminder-due")
        r, g, b = self.pixel(shot, x + BARE_SPOT[0], y + BARE_SPOT[1])
        self.assertTrue(g > r and g > b, f"a green pop-up for a reminder due now, got {(r, g, b)}")
        self.assertIn(main, self.desk.windows("Quorvane", proc.pid))
        self.quit(proc)

    def test_move_to_15_minutes_moves_a_plain_events_start(self):
        start = time.time() - 30
        project = self.project_with(prompt(2, "Call back", start))
        proc = self.start(project)
        main = self.main_window()
        found = self.popups("Call back")
        self.assertTrue(found, self.desk.log_text()[-2000:])
        wid, _ = found[0]
        self.move_to(wid, self.placed(wid), 2)  # 15 minutes
        self.wait_closed(wid)
        self.save_by_key(main, project)
        moved = seconds(saved_prompt(project, "Call back").get("StartDate"))
        self.assertAlmostEqual(moved, int(start) + 15 * 60, delta=2, msg="the start moved by 15 minutes")
        self.quit(proc)

    def test_a_repeated_event_keeps_its_series_and_comes_back_after_the_snooze(self):
        # Today's occurrence was due four and a half minutes ago: five minutes
        # from it is half a minute from now.
        due = int(time.time()) - 270
        series = due - 3 * 86400
        project = self.project_with(prompt(2, "Stretch", due, daily=True, series_start=series))
        proc = self.start(project)
        main = self.main_window()
        found = self.popups("Stretch")
        self.assertTrue(found, self.desk.log_text()[-2000:])
        wid, _ = found[0]
        self.move_to(wid, self.placed(wid), 1)  # 5 minutes
        self.wait_closed(wid)
        self.save_by_key(main, project)
        saved = saved_prompt(project, "Stretch")
        self.assertAlmostEqual(seconds(saved.get("StartDate")), series, delta=2, msg="the series keeps its start")
        self.assertAlmostEqual(seconds(saved.get("SnoozedUntil") or "01.01.2000"), due + 300, delta=2)
        again = self.popups("Stretch", timeout=90)
        self.assertTrue(again, "the snoozed occurrence comes back:\n" + self.desk.log_text()[-2000:])
        self.desk.screenshot("repeated-snoozed-back")
        self.quit(proc)

    def test_three_due_reminders_stack_upwards(self):
        now = time.time() - 20
        project = self.project_with(*(prompt(2 + i, f"Stack {i}", now) for i in range(3)))
        self.write_setting("OPTIONS", "LogWakeUps", "1")
        proc = self.start(project)
        self.main_window()
        for i in range(3):
            self.assertTrue(self.popups(f"Stack {i}"), self.desk.log_text()[-2000:])

        # The screen shows them one above the other at the right of the work
        # area: the green of a pop-up due now in three places, the work field
        # above them.
        ax, ay, aw, ah = self.work_area()
        left = ax + aw - POPUP_W

        def greenish(rgb):
            return rgb[1] > rgb[0] and rgb[1] > rgb[2]

        def stacked():
            shot = self.desk.screenshot("three-reminders")
            tops = [ay + ah - (i + 1) * POPUP_H for i in range(3)]
            return all(greenish(self.pixel(shot, left + BARE_SPOT[0], top + BARE_SPOT[1])) for top in tops) and \
                not greenish(self.pixel(shot, left + BARE_SPOT[0], tops[2] - POPUP_H + BARE_SPOT[1]))
        self.assertTrue(self.desk._wait(stacked, 30, step=0.5), "three pop-ups stand one above the other")
        # Standing pop-ups run only their 20-second sound repeat.
        share, timers, repaints = self.at_rest(proc)
        self.report(f"three reminder pop-ups standing, over 30 s: {share:.2f} % CPU, "
                    f"{timers} timer events, {repaints} repaints")
        self.assert_at_rest(timers, repaints, share)
        self.quit(proc)

    def test_the_trays_today_item_opens_the_today_window(self):
        now = time.time() + 3 * 3600
        project = self.project_with(prompt(2, "Later today", now))
        proc = self.start(project)
        self.main_window()
        self.assertTrue(self.wait_tray_icon(), "the tray icon shows")
        x, y = self.desk.tray_icon()
        self.desk.click_at(x, y, "3")
        self.assertTrue(self.desk._wait(lambda: self.desk.menus(self.pid), 10, step=0.3), "the tray menu opens")
        self.desk.keys("Down", "Down", "Return")  # Today Tasks, below Create Object
        today = self.desk._wait(
            lambda: [w for w in self.desk.xdotool("search", "--onlyvisible", "--pid", str(self.pid), "--name", "^Today$")
                     if self.geometry(w)[2:] == (TODAY_W, TODAY_H)], 15, step=0.3)
        self.assertTrue(today, "the today window shows:\n" + self.desk.log_text()[-2000:])
        ax, ay, aw, ah = self.work_area()

        def on_the_bottom_edge():
            g = self.geometry(today[0])
            return g if g[1] + g[3] == ay + ah else None
        tx, ty, tw, th = self.desk._wait(on_the_bottom_edge, 20, step=0.3) or self.geometry(today[0])
        self.desk.screenshot("today-window")
        self.assertEqual((tx + tw, ty + th), (ax + aw, ay + ah))
        self.quit(proc)


if __name__ == "__main__":
    harness.main()
