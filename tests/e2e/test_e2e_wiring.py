"""End-to-end runs of what only the real desktop shows: files dragged from
another program onto the window (the X drag-and-drop protocol), and the
pointer resting on the tray icon.

    python3 test_e2e_wiring.py <build/bin folder> <artefact folder> [qv_bigproject]
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import all_objects  # noqa: E402


class Wiring(harness.ProgramCase):
    EMPTY_CELL = (755, 110)  # an empty cell of the sample project's field

    def drag_source(self, *paths):
        """Starts the small dragging program with the paths; returns the
        process and the centre of its window."""
        tool = os.path.join(harness.BIN, "..", "tests", "bin", "qv_dragsource")
        if not os.path.isfile(tool):
            self.skipTest("qv_dragsource is not built")
        errors = open(os.path.join(harness.ARTIFACTS, "dragsource.log"), "ab")
        self.addCleanup(errors.close)
        proc = subprocess.Popen([tool, *paths], env=dict(self.desk.env, QT_LOGGING_RULES="qt.qpa.xdnd=true"),
                                stdout=subprocess.PIPE, stderr=errors, start_new_session=True)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        ids = self.desk.wait_window("qv-drag-source", 15, pid=proc.pid)
        self.assertTrue(ids, "the drag source shows its window")
        geometry = self.desk.xdotool("getwindowgeometry", "--shell", ids[0])
        values = dict(v.split("=") for v in geometry if "=" in v)
        x, y = int(values["X"]), int(values["Y"])
        w, h = int(values["WIDTH"]), int(values["HEIGHT"])
        return proc, (x + w // 2, y + h // 2)

    def drag(self, start, end, shot):
        """A press on the source, the pointer carried over in steps (each one
        a position message of the protocol), the release over the target."""
        (fx, fy), (tx, ty) = start, end
        # The source's window takes the press only once it is up and sees
        # the pointer on it.
        time.sleep(1)
        self.desk.xdotool("mousemove", "--sync", str(fx), str(fy))
        time.sleep(0.5)
        self.desk.xdotool("mousedown", "1")
        time.sleep(0.5)
        for i in range(1, 21):
            self.desk.xdotool("mousemove", "--sync", str(fx + (tx - fx) * i // 20), str(fy + (ty - fy) * i // 20))
            time.sleep(0.05)
        time.sleep(0.5)
        self.desk.screenshot(shot)
        self.desk.xdotool("mouseup", "1")

    def test_files_dragged_from_another_program_become_links_in_the_saved_project(self):
        proc, wid, project = self.open_sample_copy("Dropped.qvx")
        source = os.path.join(self.desk.home, "dragged")
        os.makedirs(source)
        names = ["report.txt"]
        paths = [os.path.join(source, n) for n in names]
        for p in paths:
            with open(p, "w", encoding="utf-8") as f:
                f.write("dragged " + p + "\n")
        before = {e.get("objNum") for e in all_objects(project)}
        dragger, at = self.drag_source(*paths)
        self.drag(at, self.EMPTY_CELL, "drop-over-field")
        time.sleep(1)
        self.desk.screenshot("drop-released")
        # The question comes once the drop is over: link is the first choice.
        question = self.new_window([wid])
        self.focus(question)
        self.desk.screenshot("drop-question")
        self.desk.keys("Return")
        self.wait_closed(question)
        out, _ = dragger.communicate(timeout=20)
        # The drag is over for the dragging program too, and never as a move
        # (it would delete what it dragged).
        self.assertIn(out.decode().strip(), ("copy", "link"))
        self.save_by_key(wid, project)
        self.desk.screenshot("after-drop")
        new = [e for e in all_objects(project) if e.get("objNum") not in before]
        self.assertEqual(sorted((e.tag, e.get("path")) for e in new), sorted(("TShortCut", p) for p in paths),
                         self.desk.log_text()[-2000:])
        # Dropped on the root field, at the cell under the pointer and beside it.
        self.assertEqual({e.get("parent") for e in new}, {"1"})
        for p in paths:
            self.assertTrue(os.path.isfile(p), "a link leaves the file where it is")
        self.quit(proc)

    def test_a_project_file_dragged_onto_the_window_opens(self):
        proc, wid, project = self.open_sample_copy("First.qvx")
        other = os.path.join(self.desk.documents_folder, "Second Project.qvx")
        with open(project, "rb") as f, open(other, "wb") as g:
            g.write(f.read())
        dragger, at = self.drag_source(other)
        self.drag(at, self.EMPTY_CELL, "drop-project-over-field")
        # Nothing was changed: no save question, the project opens at once.
        self.assertTrue(self.desk.wait_window("Second Project", 20, pid=proc.pid), self.desk.log_text()[-2000:])
        self.desk.screenshot("dropped-project-open")
        dragger.communicate(timeout=20)
        self.quit(proc)

    def test_the_pointer_resting_on_the_tray_icon_brings_the_calendar(self):
        proc = self.start()
        wid = self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        self.assertTrue(self.wait_tray_icon(), "the tray icon shows")
        shown = set(self.desk.xdotool("search", "--onlyvisible", "--pid", str(proc.pid)))
        x, y = self.desk.tray_icon()
        self.desk.xdotool("mousemove", "--sync", str(x), str(y))
        # After 700 ms of rest the calendar slides in beside the pointer. A
        # window is taken with its place read at once: on a busy desktop one
        # may already be gone again when it is asked for later.
        def calendar():
            for w in self.desk.xdotool("search", "--onlyvisible", "--pid", str(proc.pid)):
                if w in shown or w == wid:
                    continue
                geometry = self.desk.xdotool("getwindowgeometry", "--shell", w)
                values = dict(v.split("=") for v in geometry if "=" in v)
                if "X" in values and "WIDTH" in values:
                    return values
            return None
        values = self.desk._wait(calendar, 10, step=0.3)
        self.desk.screenshot("tray-hover-calendar")
        self.assertTrue(values, "a window of the program comes up while the pointer rests on the icon")
        self.assertLess(abs(int(values["X"]) + int(values["WIDTH"]) // 2 - x), 400, "near the pointer")
        self.desk.xdotool("mousemove", "--sync", "640", "400")
        self.quit(proc)


if __name__ == "__main__":
    harness.main()
