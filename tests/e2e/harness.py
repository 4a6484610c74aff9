"""The harness of the end-to-end runs: one desktop per test (Xvfb, a window
manager, a tray host, a temporary HOME) and the real program on it.

A test file holds TestCase classes derived from ProgramCase and ends with
`harness.main()`; it is run as

    python3 test_e2e_<area>.py <build/bin folder> <artefact folder> [qv_bigproject]
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import time
import unittest
import xml.etree.ElementTree as ET
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402

# Set by main() from the command line.
BIN = ARTIFACTS = BIGPROJECT = None


def top_objects(project):
    """The object elements directly below the project's root."""
    with zipfile.ZipFile(project) as z:
        root = ET.fromstring(z.read("qProject"))
    return list(root)


def all_objects(project):
    """Every object element of the project."""
    with zipfile.ZipFile(project) as z:
        root = ET.fromstring(z.read("qProject"))
    return list(root.iter())[1:]


# What woke the program, counted by itself with [OPTIONS] LogWakeUps=1.
WAKE_UPS = re.compile(r"Wake-ups: (\d+) timer events, (\d+) repaints in (\d+) ms\.")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """The multi-user server on a free loopback port, with its database and
    its output in `folder`."""

    def __init__(self, folder):
        self.port = free_port()
        self.db = os.path.join(folder, "server.sqlite")
        self.log = os.path.join(folder, "server.log")
        with open(self.log, "wb") as out:
            self.proc = subprocess.Popen(
                [os.path.join(BIN, "quorvane-server"), "--listen", f"127.0.0.1:{self.port}", "--db", self.db],
                stdout=out, stderr=subprocess.STDOUT, start_new_session=True)

    def text(self):
        with open(self.log, encoding="utf-8", errors="replace") as f:
            return f.read()

    def listening(self, timeout=15):
        return desktop.Desktop._wait(lambda: "listening on" in self.text(), timeout)


class ProgramCase(unittest.TestCase):
    """One desktop per test, a fresh HOME each time."""

    # The screen's width x height x depth; a case class may ask for another.
    SCREEN = "1280x800x24"

    def setUp(self):
        missing = desktop.missing_tools()
        if missing:
            self.skipTest("not installed: " + ", ".join(missing))
        # The display of the test; `desk` is the HOME acted in (a case with
        # two users switches it to the other user's, at the same display).
        # Each case file's screenshots and desktop log go to a folder of its
        # own: the files run side by side.
        cases = os.path.splitext(os.path.basename(sys.argv[0]))[0]
        self.screen = self.desk = desktop.Desktop(os.path.join(ARTIFACTS, cases), size=self.SCREEN)
        self.program = os.path.join(BIN, "quorvane")
        self.procs = []
        self.acting = None

    def tearDown(self):
        for p in self.procs:
            if p.poll() is None:
                p.kill()
                p.wait(timeout=10)
        self.screen.close()

    def start(self, *args):
        p = self.desk.start(self.program, *args)
        self.procs.append(p)
        return p

    @property
    def pid(self):
        """The program acted on: the one started last, unless the case named
        another in `acting`; the windows acted on are its own."""
        return self.acting.pid if self.acting else self.procs[-1].pid

    def main_window(self, timeout=30):
        # A window counts once it is still there a moment later: the splash
        # bears the program's name too while the program starts.
        end = time.time() + timeout
        while time.time() < end:
            ids = self.desk.wait_window("Quorvane", max(1, end - time.time()), pid=self.pid)
            if not ids:
                break
            time.sleep(0.5)
            if ids[0] in self.desk.windows("Quorvane", self.pid):
                return ids[0]
        self.fail("the main window shows:\n" + self.desk.log_text())

    def focus(self, wid):
        """Gives the window the keyboard focus and checks it has it before any
        key is sent: a key sent while no window of the program holds the
        focus is lost without a trace."""
        self.assertTrue(self.desk.focus(wid), "window %s takes the focus (the focus is on %s)"
                        % (wid, self.desk.focused_window()))

    def new_window(self, known, timeout=15):
        """A window of the program that is not among `known` (a dialog)."""
        ids = self.desk._wait(lambda: [w for w in self.desk.windows(".", self.pid) if w not in known],
                              timeout, step=0.2)
        self.assertTrue(ids, "a dialog opens:\n" + self.desk.log_text()[-2000:])
        return ids[0]

    def wait_closed(self, wid, timeout=15):
        self.assertTrue(self.desk._wait(lambda: self.desk.map_state(wid) != "IsViewable", timeout),
                        "window %s closes" % wid)

    def wait_log(self, line, timeout=20):
        end = time.time() + timeout
        while time.time() < end:
            if line in self.desk.log_lines():
                return True
            time.sleep(0.2)
        return False

    def quit(self, proc):
        """Ends the program through its window manager's close, as a user
        would; closes again, as a user does, while the window still stands
        (a close that comes while the program is still starting is lost)."""
        for _ in range(3):
            shown = self.desk.visible_windows("Quorvane", proc.pid)
            if not shown or proc.poll() is not None:
                break
            for wid in shown:
                self.desk.close_window(wid)
            self.desk._wait(lambda: proc.poll() is not None or not self.desk.visible_windows("Quorvane", proc.pid),
                            10, step=0.2)
        try:
            return proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            return None

    def write_setting(self, section, key, value):
        ini = os.path.join(self.desk.settings_folder, "Settings.ini")
        with open(ini, encoding="utf-8") as f:
            lines = f.read().splitlines()
        out, in_section, done = [], False, False
        for line in lines:
            stripped = line.strip()
            if stripped.startswith("["):
                if in_section and not done:
                    out.append(f"{key}={value}")
                    done = True
                in_section = stripped.lower() == f"[{section.lower()}]"
            elif in_section and stripped.lower().startswith(key.lower() + "="):
                line, done = f"{key}={value}", True
            out.append(line)
        if not done:
            out += [f"[{section}]", f"{key}={value}"] if not in_section else [f"{key}={value}"]
        with open(ini, "w", encoding="utf-8") as f:
            f.write("\r\n".join(out) + "\r\n")

    def use_designed_panels(self):
        """The places the cases click were measured with the tools panel at
        its designed width and the object list at its designed height; the
        shipped settings give the panel 220 pixels and both lists 200."""
        self.write_setting("POSITION", "ToolsPanelWidth", "260")
        for panel in ("PanelObjectsTree", "PanelTodayEvents"):
            self.write_setting("TOOLSPANEL", panel + "_Height", "300")
            self.write_setting("TOOLSPANEL", panel + "_ExpHeight", "300")

    def first_start(self):
        """A first start lays out the settings and the sample project."""
        proc = self.start()
        self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        self.assertEqual(self.quit(proc), 1)

    def open_sample_copy(self, name, settings=()):
        """A first start copies the sample project; a copy of it is opened,
        with the settings (section, key, value) written before.
        Returns the process, the main window and the copy's path."""
        proc = self.start()
        self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        self.assertEqual(self.quit(proc), 1)
        self.use_designed_panels()
        for section, key, value in settings:
            self.write_setting(section, key, value)
        project = os.path.join(self.desk.documents_folder, name)
        shutil.copyfile(os.path.join(self.desk.documents_folder, "Sample Project.qvx"), project)
        proc = self.start(project)
        wid = self.main_window()
        self.assertTrue(self.wait_log("Try to load project from command line: Done."), self.desk.log_text())
        self.focus(wid)
        # A click on an empty place of the work field, as a user starts: the
        # keys that follow go to the field.
        self.desk.xdotool("mousemove", "--window", wid, "--sync", "1150", "430")
        self.desk.xdotool("click", "1")
        self.focus(wid)
        return proc, wid, project

    def wait_tray_icon(self, timeout=15):
        end = time.time() + timeout
        while time.time() < end:
            if self.desk.tray_icon() is not None:
                return True
            time.sleep(0.3)
        return False

    def save_by_key(self, wid, project):
        """Ctrl+S on the main window, then waits until the project file was
        written anew. On a busy machine the keys can be lost on their way to
        the window: when no save has begun a few seconds after them and the
        main window still holds the focus (no question took it), Ctrl+S goes
        again, at most twice more, and says so."""
        saved_at = os.stat(project).st_mtime_ns
        written = lambda: os.stat(project).st_mtime_ns != saved_at
        saves = lambda: sum(line.startswith("Saving. File name") for line in self.desk.log_lines())
        for attempt in range(3):
            before = saves()
            self.focus(wid)
            self.desk.keys("ctrl+s")
            if self.desk._wait(lambda: written() or saves() > before, 5, step=0.2):
                break
            if self.desk.focused_window() != wid:
                break
            print("Ctrl+S began no save (press %d); pressing it again" % (attempt + 1), file=sys.stderr)
        self.assertTrue(self.desk._wait(written, 20, step=0.2),
                        "Ctrl+S saves the project:\n" + self.desk.log_text()[-2000:])

    def answer_yes(self, main):
        """The question's Yes button has the focus: Space presses it."""
        question = self.new_window([main])
        self.focus(question)
        self.desk.screenshot(self.id().rsplit(".", 1)[1][:40] + "-question")
        self.desk.keys("space")
        self.wait_closed(question)

    def frame(self, wid):
        """A window's position and size on the screen."""
        out = self.desk.xdotool("getwindowgeometry", wid)
        x, y = out[out.index("Position:") + 1].split(",")
        w, h = out[out.index("Geometry:") + 1].split("x")
        return int(x), int(y), int(w), int(h)

    def click_in(self, wid, place, button="1"):
        """A click at a place given from the window's top-left corner."""
        left, top, _, _ = self.frame(wid)
        self.desk.click_at(left + place[0], top + place[1], button)
        time.sleep(0.2)

    def click_ok(self, editor):
        """The OK button of a property editor, at its bottom right."""
        _, _, width, height = self.frame(editor)
        self.click_in(editor, (width - 105, height - 28))

    def object_by_num(self, project, num):
        return next(e for e in all_objects(project) if e.get("objNum") == num)

    def drag_on_field(self, start, end, shot):
        (fx, fy), (tx, ty) = start, end
        self.desk.xdotool("mousemove", "--sync", str(fx), str(fy))
        self.desk.xdotool("mousedown", "1")
        # Moved in steps, as a hand does: past the drag threshold first.
        for i in range(1, 11):
            self.desk.xdotool("mousemove", "--sync", str(fx + (tx - fx) * i // 10), str(fy + (ty - fy) * i // 10))
        self.desk.screenshot(shot)
        self.desk.xdotool("mouseup", "1")

    def pop_up_menu_at(self, x, y, shot):
        """A right click there; waits for the one menu it opens."""
        self.desk.xdotool("mousemove", "--sync", str(x), str(y))
        self.desk.xdotool("click", "3")
        opened = self.desk._wait(lambda: len(self.desk.menus(self.pid)) == 1, 10, step=0.2)
        self.desk.screenshot(shot)
        self.assertTrue(opened, "a right click at %d,%d opens a pop-up menu" % (x, y))

    def menu_item(self, title, downs, shot, submenu_downs=None):
        """Opens the menu whose title on the menu bar is at `title`, goes
        `downs` items down and presses Return on it, or opens its sub-menu
        and presses Return `submenu_downs` items into that."""
        self.desk.xdotool("mousemove", "--sync", *map(str, title))
        self.desk.xdotool("click", "1")
        self.assertTrue(self.desk._wait(lambda: len(self.desk.menus(self.pid)) == 1, 10, step=0.2),
                        "the menu at %d,%d opens" % title)
        self.desk.keys(*["Down"] * downs)
        if submenu_downs is not None:
            self.desk.keys("Right")
            self.assertTrue(self.desk._wait(lambda: len(self.desk.menus(self.pid)) == 2, 10, step=0.2),
                            "its sub-menu opens beside it")
            self.desk.keys(*["Down"] * submenu_downs)
        self.desk.screenshot(shot)
        self.desk.keys("Return")
        self.assertTrue(self.desk._wait(lambda: not self.desk.menus(self.pid), 10, step=0.2), "the menus close")

    def edit_undo(self, shot):
        """Edit > Undo: the menu's first line."""
        self.desk.xdotool("mousemove", "--sync", *map(str, self.EDIT_MENU))
        self.desk.xdotool("click", "1")
        self.assertTrue(self.desk._wait(lambda: len(self.desk.menus(self.pid)) == 1, 10, step=0.2),
                        "the Edit menu opens")
        self.desk.keys("Down")
        self.desk.screenshot(shot)
        self.desk.keys("Return")
        self.assertTrue(self.desk._wait(lambda: not self.desk.menus(self.pid), 10, step=0.2),
                        "Undo closes the menu")

    def create_task_from_the_main_menu(self, wid):
        """Create > Create Event > Task, with the main window moved to the
        screen's corner: where the menus open with the default font. Each
        step waits for the menus it opens (or, the last, closes)."""
        self.desk.xdotool("windowmove", "--sync", wid, "0", "0")
        steps = (((123, 27), True, 1), ((167, 70), False, 2), ((300, 70), False, 2), ((300, 92), True, 0))
        for (x, y), click, menus in steps:
            self.desk.xdotool("mousemove", "--sync", str(x), str(y))
            if click:
                self.desk.xdotool("click", "1")
            self.assertTrue(self.desk._wait(lambda: len(self.desk.menus(self.pid)) == menus, 10, step=0.2),
                            "%d menus open after the pointer went to %d,%d" % (menus, x, y))

    def wait_visible(self, name, visible, timeout=10):
        end = time.time() + timeout
        while time.time() < end and bool(self.desk.visible_windows(name, self.pid)) != visible:
            time.sleep(0.2)
        return bool(self.desk.visible_windows(name, self.pid)) == visible

    def start_up_figures(self, *args, timeout=60):
        """Starts the program; returns the milliseconds (after start, of
        processor time) to its first frame and to the first frame of its
        project, once that is drawn."""
        proc = self.start(*args)
        # Only the log is read until the figures are in: asking the X server
        # for windows meanwhile takes processor time from the start-up.
        self.assertTrue(self.wait_log_prefix("First frame of the project drawn:", timeout), self.desk.log_text())
        self.main_window()
        figures = {}
        for line in self.desk.log_lines():
            m = re.match(r"(First frame drawn|First frame of the project drawn): (-?\d+) ms after start, "
                         r"(\d+) ms of processor time\.", line)
            if m:
                figures[m.group(1)] = (int(m.group(2)), int(m.group(3)))
        return proc, figures

    def wait_log_prefix(self, prefix, timeout):
        end = time.time() + timeout
        while time.time() < end:
            if any(line.startswith(prefix) for line in self.desk.log_lines()):
                return True
            time.sleep(0.2)
        return False

    def resident_mb(self, proc):
        with open(f"/proc/{proc.pid}/status", encoding="ascii", errors="replace") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
        return 0.0

    def process_seconds(self, proc):
        with open(f"/proc/{proc.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def at_rest(self, proc, seconds=30):
        """Leaves the program alone for `seconds`. Returns its share of the
        processor in per cent (a figure: a loaded machine raises it) and the
        timer events and repaints that woke it meanwhile, as it counted them
        itself (it runs with [OPTIONS] LogWakeUps=1)."""
        def counts():
            return [tuple(map(int, m.groups())) for m in map(WAKE_UPS.fullmatch, self.desk.log_lines()) if m]
        # The program closes its count every two seconds: what came before
        # the measure is counted in a count closed before it begins.
        time.sleep(3)
        known = len(counts())
        before, t0 = self.process_seconds(proc), time.time()
        time.sleep(seconds)
        used, elapsed = self.process_seconds(proc) - before, time.time() - t0
        # 14 or 15 counts close meanwhile: the sums are taken per 30 seconds
        # of the time they cover (a count is logged only when not empty).
        woke = counts()[known:]
        span = sum(c[2] for c in woke) or 1
        return (100.0 * used / elapsed, round(sum(c[0] for c in woke) * 30000 / span),
                round(sum(c[1] for c in woke) * 30000 / span))

    def assert_at_rest(self, timers, repaints, share):
        """A window at rest wakes for its own clock: the timeline follows
        the time twice a second, the reminders are checked every three
        seconds and the frame is drawn anew every five (about 76 timer events
        and 6 repaints in 30 seconds); a reminder pop-up adds its sound
        repeat, one every 20 seconds. A timer left running, even one of a
        second, comes on top of that. The processor share is asserted only
        with a wide margin: a loaded machine raises it."""
        self.assertLessEqual(timers, 88, f"{timers} timer events over 30 s at rest")
        self.assertLessEqual(repaints, 10, f"{repaints} repaints over 30 s at rest")
        self.assertLess(share, 5.0)

    def report(self, text):
        print(text, file=sys.stderr)
        with open(os.path.join(ARTIFACTS, "figures.txt"), "a", encoding="utf-8") as f:
            f.write(text + "\n")

    def desktop_quit_with_sigterm(self, proc):
        """Ends the program as a logout does; a modified project is saved."""
        proc.terminate()
        self.assertEqual(proc.wait(timeout=120), 1)
        self.assertTrue(desktop.in_order(self.desk.log_lines(), [
            "Finality.", "Finality: Registry.", "Finality: DragAccept.", "Finality: Scene close.",
            "Finality: Settings.", "Finality: Done.",
        ]), self.desk.log_text())


def main():
    global BIN, ARTIFACTS, BIGPROJECT
    BIN, ARTIFACTS = sys.argv[1], sys.argv[2]
    BIGPROJECT = sys.argv[3] if len(sys.argv) > 3 else None
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
