"""Desktop notes in the running program: a note stored as shown on the
desktop opens with its project as a borderless window at its place; a
double-click, typing and a click elsewhere store the text, which the saved
project holds; a note dragged elsewhere comes back there after a restart.
Every result is read from the saved project and the window system."""
import os
import shutil
import subprocess
import time
import xml.etree.ElementTree as ET
import zipfile

import harness

NOTE_NAME = "Desk note"
PLACE = (420, 300)
SIZE = (260, 180)
# The note's colour as stored ($00BBGGRR): a light green.
COLOUR = 0x00C0F0C0


def add_desktop_note(project, text):
    """Adds a note shown on the desktop to the root, as a project saved with
    one holds it."""
    with zipfile.ZipFile(project) as z:
        root = ET.fromstring(z.read("qProject"))
    nums = [int(e.get("objNum")) for e in root.iter() if e.get("objNum")]
    num = str(max(nums) + 1)
    ET.SubElement(root, "TNote", {
        "objNum": num, "parent": "1", "name": NOTE_NAME, "Flags": "0", "x1": "10", "y1": "8",
        "iconName": "NoteDefault", "memos": text, "autoShowMemos": "False", "showOnDesktop": "True",
        "desktopPosX": str(PLACE[0]), "desktopPosY": str(PLACE[1]),
        "desktopSizeX": str(SIZE[0]), "desktopSizeY": str(SIZE[1]),
        "desktopWindowColor": str(COLOUR), "AlwaysOnTop": "False",
    })
    with zipfile.ZipFile(project, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("qProject", ET.tostring(root, encoding="utf-8", xml_declaration=True))
    return num


class NoteCase(harness.ProgramCase):
    # An empty place of the work field in the maximized main window.
    ELSEWHERE = (1150, 430)

    def open_with_note(self, name, text):
        proc = self.start()
        self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        self.assertEqual(self.quit(proc), 1)
        project = os.path.join(self.desk.documents_folder, name + ".qvx")
        shutil.copyfile(os.path.join(self.desk.documents_folder, "Sample Project.qvx"), project)
        num = add_desktop_note(project, text)
        proc, wid = self.start_with(project)
        return proc, wid, project, num

    def start_with(self, project):
        proc = self.start(project)
        wid = self.main_window()
        self.assertTrue(self.wait_log("Try to load project from command line: Done."), self.desk.log_text())
        return proc, wid

    def note_window(self, timeout=15):
        """The shown window of the note (a tool window: not among the
        program's normal windows)."""
        def shown():
            # The search lists every window of the process: the name is checked here.
            ids = self.desk.xdotool("search", "--onlyvisible", "--all", "--pid", str(self.pid), "--name", ".")
            return [w for w in ids if " ".join(self.desk.xdotool("getwindowname", w)) == NOTE_NAME]
        found = self.desk._wait(shown, timeout, step=0.2)
        self.assertTrue(found, "the desktop note shows:\n" + self.desk.log_text()[-2000:])
        return found[0]

    def geometry(self, wid):
        out = self.desk._wait(lambda: (o := self.desk.xdotool("getwindowgeometry", wid)) and "Position:" in o and o,
                              10, step=0.2)
        self.assertTrue(out, "window %s has a geometry" % wid)
        x, y = out[out.index("Position:") + 1].split(",")
        w, h = out[out.index("Geometry:") + 1].split("x")
        return (int(x), int(y)), (int(w), int(h))

    def prop(self, wid, name):
        return subprocess.run(["xprop", "-id", wid, name], env=self.desk.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=15).stdout.decode("utf-8", "replace")

    def type_at_the_end(self, note, text):
        """A double-click makes the note an editor; the typing goes to its
        end. Returns the note's place and size."""
        (x, y), (w, h) = self.geometry(note)
        self.desk.xdotool("mousemove", "--sync", str(x + w // 2), str(y + h // 2))
        time.sleep(0.3)
        self.desk.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        time.sleep(0.5)
        self.desk.keys("ctrl+End")
        self.desk.type_text(text)
        return (x, y), (w, h)

    def note_element(self, project, num):
        return self.object_by_num(project, num)

    def test_a_stored_desktop_note_opens_borderless_at_its_place(self):
        proc, wid, project, _ = self.open_with_note("Desktop note", "Buy milk")
        note = self.note_window()
        time.sleep(0.5)
        self.desk.screenshot("desktop-note-shown")
        self.assertEqual(self.geometry(note), (PLACE, SIZE), "at its stored place and size")
        managed = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST"], env=self.desk.env,
                                 stdout=subprocess.PIPE, timeout=15).stdout.decode()
        self.assertIn(hex(int(note)), managed, "in the window manager's list")
        # A tool window first (the older kinds after it are fallbacks for
        # window managers that do not know it): no task bar entry of its own.
        typed = self.desk._wait(lambda: "=" in (t := self.desk.window_type(note)) and t, 10, step=0.2)
        self.assertTrue(typed, "the note's window names its kind")
        kinds = typed.split("=", 1)[1].split(",")
        self.assertEqual(kinds[0].strip(), "_NET_WM_WINDOW_TYPE_UTILITY", kinds)
        extents = self.prop(note, "_NET_FRAME_EXTENTS")
        self.assertTrue("= 0, 0, 0, 0" in extents or "not found" in extents, "no frame: " + extents)
        self.quit(proc)

    def test_an_edit_typed_into_the_note_is_saved_and_a_moved_note_comes_back_there(self):
        proc, wid, project, num = self.open_with_note("Edited note", "First line")
        note = self.note_window()
        (x, y), (w, h) = self.type_at_the_end(note, " typed here")
        self.desk.screenshot("desktop-note-editing")
        # A click elsewhere: the note sticks again and stores its text.
        self.desk.click_at(*self.ELSEWHERE)
        time.sleep(0.5)
        self.save_by_key(wid, project)
        memo = self.note_element(project, num).get("memos") or ""
        self.assertIn("First line typed here", memo, "the typed text is in the saved file")
        self.assertTrue(memo.lstrip().startswith("{\\rtf"), "stored as rich text")

        # Dragged elsewhere, the note is where it was left after a restart.
        # Saving brought the main window up: the note comes to the front first.
        self.desk.xdotool("windowactivate", "--sync", note)
        time.sleep(0.3)
        self.desk.screenshot("desktop-note-before-drag")
        self.desk.xdotool("mousemove", "--sync", str(x + 40), str(y + 40))
        self.desk.xdotool("mousedown", "1")
        for i in range(1, 11):
            self.desk.xdotool("mousemove", "--sync", str(x + 40 + 8 * i), str(y + 40 + 5 * i))
        self.desk.xdotool("mouseup", "1")
        time.sleep(0.5)
        moved, _ = self.geometry(note)
        self.assertEqual(moved, (x + 80, y + 50), "the drag moves the stuck note")
        # Closing saves a modified project by itself (the shipped settings).
        self.assertEqual(self.quit(proc), 1)
        element = self.note_element(project, num)
        self.assertEqual((int(element.get("desktopPosX")), int(element.get("desktopPosY"))), moved)

        proc, wid = self.start_with(project)
        again = self.note_window()
        time.sleep(0.5)
        self.desk.screenshot("desktop-note-restarted")
        self.assertEqual(self.geometry(again), (moved, SIZE), "a restart reopens the note at its place")
        self.quit(proc)


    def test_text_typed_into_a_note_survives_the_end_of_the_session(self):
        proc, wid, project, num = self.open_with_note("Ended note", "Before")
        self.type_at_the_end(self.note_window(), " and after")
        time.sleep(0.3)
        # The session ends while the note is still being typed into.
        self.desktop_quit_with_sigterm(proc)
        memo = self.note_element(project, num).get("memos") or ""
        self.assertIn("Before and after", memo, "the typed text is in the saved file")

        proc, wid = self.start_with(project)
        self.note_window()
        self.quit(proc)
        memo = self.note_element(project, num).get("memos") or ""
        self.assertIn("Before and after", memo, "and still there after a restart")


if __name__ == "__main__":
    harness.main()
