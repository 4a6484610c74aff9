"""The property editors in the running program: the folder editor opened by
a double-click and by Create > Folder, OK, Cancel, Edit > Undo, the window
list, and a memo written bold. Every result is read from the saved project."""
import os
import shutil
import time

import harness
from harness import all_objects


class EditorCase(harness.ProgramCase):
    # The sample copy in the maximized main window (the default font): an
    # empty place inside the expanded "Work" folder's frame.
    WORK_FOLDER = "10"
    INSIDE_WORK = (820, 310)
    EDIT_MENU = (77, 27)

    def open_copy(self, name, settings=()):
        """As open_sample_copy, with settings written between the first start
        and the start with the copy."""
        proc = self.start()
        self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        self.assertEqual(self.quit(proc), 1)
        for section, key, value in settings:
            self.write_setting(section, key, value)
        project = os.path.join(self.desk.documents_folder, name)
        shutil.copyfile(os.path.join(self.desk.documents_folder, "Sample Project.qvx"), project)
        return self.start_with(project)

    def start_with(self, project):
        proc = self.start(project)
        wid = self.main_window()
        self.assertTrue(self.wait_log("Try to load project from command line: Done."), self.desk.log_text())
        self.focus(wid)
        return proc, wid, project

    def folder(self, project, num=WORK_FOLDER):
        return self.object_by_num(project, num)

    def editor_windows(self, main):
        return [w for w in self.desk.windows(".", self.pid) if w != main]

    def open_editor(self, main, shot):
        """A double-click inside the folder's frame opens its editor."""
        self.desk.xdotool("mousemove", "--sync", *map(str, self.INSIDE_WORK))
        time.sleep(0.3)
        self.desk.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        editor = self.new_window([main])
        self.focus(editor)
        self.desk.screenshot(shot)
        return editor

    def geometry(self, wid):
        out = self.desk.xdotool("getwindowgeometry", wid)
        x, y = out[out.index("Position:") + 1].split(",")
        return int(x), int(y)

    def click_in(self, wid, x, y):
        left, top = self.geometry(wid)
        self.desk.click_at(left + x, top + y)

    # Places in the folder editor (405 x 330): the header's Memos button, the
    # memo toolbar's Bold button, the OK button.
    MEMOS_BUTTON = (306, 48)
    BOLD_BUTTON = (38, 88)
    OK_BUTTON = (301, 303)

    def test_double_click_a_folder_rename_it_change_its_colour_and_ok(self):
        proc, wid, project = self.open_copy("Rename folder.qvx")
        before = self.folder(project)
        editor = self.open_editor(wid, "folder-editor")
        # The keyboard starts on the header: Tab leads into the name, selected
        # for typing over; Tab goes on to the colour box, where Up picks the
        # colours above the folder's own.
        self.desk.keys("Tab")
        self.desk.type_text("Renamed folder")
        self.desk.keys("Tab", "Up", "Up")
        self.desk.screenshot("folder-editor-renamed")
        self.desk.keys("Return")
        self.wait_closed(editor)
        self.save_by_key(wid, project)
        after = self.folder(project)
        self.assertEqual(after.get("name"), "Renamed folder", self.desk.log_text()[-2000:])
        self.assertNotEqual(after.get("color"), before.get("color"))
        self.assertEqual(int(after.get("color")) >> 24, 0x5A, "folders keep their alpha")
        self.quit(proc)

    def test_create_folder_with_show_properties_then_cancel_leaves_no_folder(self):
        proc, wid, project = self.open_copy(
            "Cancel new.qvx", [("OPTIONS", "ShowJustCreatedObjectProperties", "1")])
        folders = len([e for e in all_objects(project) if e.tag == "TArea"])
        # Create > Create Object > Folder.
        self.desk.xdotool("mousemove", "--sync", "123", "27")
        self.desk.xdotool("click", "1")
        self.assertTrue(self.desk._wait(lambda: len(self.desk.menus(self.pid)) == 1, 10, step=0.2))
        self.desk.keys("Down", "Right", "Return")
        editor = self.new_window([wid])
        self.focus(editor)
        self.desk.screenshot("new-folder-editor")
        self.desk.keys("Escape")
        self.wait_closed(editor)
        self.save_by_key(wid, project)
        self.assertEqual(len([e for e in all_objects(project) if e.tag == "TArea"]), folders,
                         self.desk.log_text()[-2000:])
        self.quit(proc)

    def test_edit_undo_after_ok_restores_the_old_name(self):
        proc, wid, project = self.open_copy("Undo rename.qvx")
        old = self.folder(project).get("name")
        editor = self.open_editor(wid, "undo-editor")
        self.desk.keys("Tab")
        self.desk.type_text("For a moment")
        self.desk.keys("Return")
        self.wait_closed(editor)
        self.save_by_key(wid, project)
        self.assertEqual(self.folder(project).get("name"), "For a moment")
        self.focus(wid)
        self.edit_undo("undo-rename")
        self.save_by_key(wid, project)
        self.assertEqual(self.folder(project).get("name"), old, self.desk.log_text()[-2000:])
        self.quit(proc)

    def test_a_second_double_click_brings_the_same_window_forward(self):
        proc, wid, project = self.open_copy("Window list.qvx")
        editor = self.open_editor(wid, "first-open")
        self.desk.keys("Tab")
        self.desk.type_text("Typed once")
        # Back to the main window, and a second double-click on the folder.
        self.focus(wid)
        self.desk.xdotool("mousemove", "--sync", *map(str, self.INSIDE_WORK))
        time.sleep(0.3)
        self.desk.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        time.sleep(1)
        self.desk.screenshot("second-open")
        self.assertEqual(self.editor_windows(wid), [editor], "one editor, the same window")
        self.focus(editor)
        self.desk.keys("Return")
        self.wait_closed(editor)
        self.save_by_key(wid, project)
        self.assertEqual(self.folder(project).get("name"), "Typed once", "the typed name was kept")
        self.quit(proc)

    def test_a_memo_typed_bold_is_saved_as_rich_text_and_reopens_bold(self):
        proc, wid, project = self.open_copy("Bold memo.qvx")
        editor = self.open_editor(wid, "memo-editor")
        self.click_in(editor, *self.MEMOS_BUTTON)
        self.click_in(editor, *self.BOLD_BUTTON)
        self.desk.type_text("Strong words")
        self.desk.screenshot("memo-bold")
        self.click_in(editor, *self.OK_BUTTON)
        self.wait_closed(editor)
        self.save_by_key(wid, project)
        memo = self.folder(project).get("memos") or ""
        self.assertIn("{\\rtf", memo, self.desk.log_text()[-2000:])
        self.assertIn("\\b Strong words", memo)
        self.quit(proc)

        # Opened again and confirmed unchanged, the memo is still bold.
        proc, wid, project = self.start_with(project)
        editor = self.open_editor(wid, "memo-reopened")
        self.click_in(editor, *self.MEMOS_BUTTON)
        self.desk.screenshot("memo-reopened-bold")
        self.click_in(editor, *self.OK_BUTTON)
        self.wait_closed(editor)
        self.save_by_key(wid, project)
        self.assertIn("\\b Strong words", self.folder(project).get("memos") or "")
        self.quit(proc)


if __name__ == "__main__":
    harness.main()
