"""End-to-end runs of the real program under a real X server: start-up,
second starts, the tray, and editing on the field, the tree and the menus.

    python3 test_e2e.py <build/bin folder> <artefact folder> [qv_bigproject]

With the project tool given, the start-up figures are measured with a full
project too; they are printed and written to figures.txt in the artefacts.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
import harness  # noqa: E402
from harness import all_objects, top_objects  # noqa: E402


class Program(harness.ProgramCase):
    def test_first_start_shows_the_window_and_logs_its_steps_in_order(self):
        proc = self.start()
        self.main_window()
        self.assertTrue(self.wait_log("Create new project: Done.")
                        or self.wait_log("Try to load last opened project: Done."), self.desk.log_text())
        self.desk.screenshot("first-start")
        self.assertTrue(desktop.in_order(self.desk.log_lines(), [
            "Initializing.", "Initializing: Done.", "Check for another copy.",
            "Check for first run.", "Creating forms.", "Program start.",
            "Init: Program settings.", "Creating forms: Done.", "Loading Language.",
            "Language: Added to menu.", "Creating scene.", "Creating scene: Done.",
            "AfterStartupTimer.",
        ]), self.desk.log_text())
        sample = os.path.join(self.desk.documents_folder, "Sample Project.qvx")
        self.assertTrue(os.path.isfile(sample), "the first run copies the sample project")
        self.assertEqual(self.quit(proc), 1)
        self.assertTrue(desktop.in_order(self.desk.log_lines(), [
            "Finality.", "Finality: Registry.", "Finality: DragAccept.", "Finality: Scene close.",
            "Finality: Settings.", "Finality: Done.",
        ]), self.desk.log_text())

    def test_a_second_start_hands_its_project_to_the_first(self):
        proc = self.start()
        self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        sample = os.path.join(self.desk.documents_folder, "Sample Project.qvx")
        code, output = self.desk.run(self.program, *sample.split(" "), timeout=60)
        self.assertEqual(code, 0, output)
        self.assertTrue(self.wait_log("Found another copy. Exiting."))
        # The first copy opened it: the title names the project.
        self.assertTrue(self.desk.wait_window("Sample Project", 20, pid=proc.pid), self.desk.log_text())
        self.desk.screenshot("second-start-opened-sample")
        self.quit(proc)

    def test_save_close_and_restart_reopen_the_last_project(self):
        proc = self.start(os.path.join(self.desk.documents_folder, "Sample Project.qvx"))
        self.main_window()
        self.assertTrue(self.wait_log("Try to load project from command line: Done."), self.desk.log_text())
        self.assertEqual(self.quit(proc), 1)
        proc = self.start()
        self.main_window()
        self.assertTrue(self.wait_log("Try to load last opened project: Done."), self.desk.log_text())
        self.quit(proc)

    def test_close_to_tray_hides_the_window_and_a_second_start_brings_it_back(self):
        # A first start lays out the settings; then switch CloseToTray on.
        proc = self.start()
        self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        self.assertEqual(self.quit(proc), 1)
        self.write_setting("OPTIONS TRAY", "CloseToTray", "1")
        proc = self.start()
        wid = self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        # Closing hides into the tray only once the tray has taken the icon.
        self.assertTrue(self.wait_tray_icon(), "the program has an icon in the tray")
        self.desk.close_window(wid)
        self.wait_closed(wid)
        self.assertFalse(self.desk.visible_windows("^Quorvane", proc.pid), "closing hides into the tray")
        self.assertIsNone(proc.poll(), "the program goes on running")
        self.desk.screenshot("closed-to-tray")
        # Starting the program again brings the hidden window back.
        code, output = self.desk.run(self.program, timeout=60)
        self.assertEqual(code, 0, output)
        self.assertTrue(self.desk.wait_window("^Quorvane", 15, pid=proc.pid), "a second start brings it back")
        self.desk.screenshot("restored-from-tray")
        proc.kill()

        # Written by rename: the file is whole once it has a new time.

    def test_select_all_delete_and_save_put_the_displayed_objects_in_the_recycle_bin(self):
        before = top_objects(os.path.join(harness.BIN, "Documents", "Sample Project.qvx"))
        self.assertGreater(len(before), 2)
        proc, wid, project = self.open_sample_copy("Work.qvx")
        self.desk.keys("ctrl+a", "Delete")
        self.answer_yes(wid)
        self.save_by_key(wid, project)
        self.desk.screenshot("after-delete")
        after = top_objects(project)
        bins = [e for e in after if int(e.get("Flags", "0")) >> 3 & 0x1F == 1]
        self.assertEqual(len(after), 1, [e.get("name") for e in after] + [self.desk.log_text()[-3000:]])
        self.assertEqual(len(bins), 1)
        # Everything that stood beside the bin is inside it now.
        inside = {e.get("objNum") for e in bins[0]}
        self.assertTrue({e.get("objNum") for e in before} - {bins[0].get("objNum")} <= inside)
        self.quit(proc)

    def test_create_task_from_the_main_menu_lands_in_the_tasks_folder(self):
        tasks_before = {e.get("objNum") for e in all_objects(os.path.join(harness.BIN, "Documents", "Sample Project.qvx"))
                        if e.tag == "TEventTask"}
        proc, wid, project = self.open_sample_copy("Tasks.qvx")
        self.create_task_from_the_main_menu(wid)
        self.desk.screenshot("created-task")
        self.save_by_key(wid, project)
        objects = {e.get("objNum"): e for e in all_objects(project)}
        new = [e for n, e in objects.items() if e.tag == "TEventTask" and n not in tasks_before]
        self.assertEqual(len(new), 1, self.desk.log_text())
        self.assertEqual(int(objects[new[0].get("parent")].get("Flags", "0")) >> 3 & 0x1F, 19)
        self.quit(proc)

    # Places on the screen with a copy of the sample open in the maximized
    # main window (the default font): the welcome note on the field, an
    # empty cell to the right of the notes folder, and the note's row in the
    # object tree.
    WELCOME_NOTE = (455, 360)
    EMPTY_CELL = (755, 110)
    WELCOME_ROW = (140, 320)  # rows are 20 pixels high with their icons

    def test_find_by_text_enters_the_folder_of_the_found_object(self):
        proc, wid, project = self.open_sample_copy("Find.qvx")
        before = {e.get("objNum"): e.get("parent") for e in all_objects(project)}
        self.desk.keys("ctrl+f")
        find = self.new_window([wid])
        self.focus(find)
        self.desk.type_text("Plan /")
        self.desk.screenshot("find-dialog")
        self.desk.keys("Return")
        self.wait_closed(find)
        self.focus(wid)
        # The field shows the folder the note lies in: selecting everything
        # and deleting takes only that folder's objects to the bin.
        self.desk.keys("ctrl+a", "Delete")
        self.answer_yes(wid)
        self.save_by_key(wid, project)
        self.desk.screenshot("found-and-deleted")
        after = {e.get("objNum"): e for e in all_objects(project)}
        bin_num = next(n for n, e in after.items() if int(e.get("Flags", "0")) >> 3 & 0x1F == 1)
        moved = {n for n, e in after.items() if e.get("parent") == bin_num}
        self.assertEqual(moved, {n for n, parent in before.items() if parent == "10"}, self.desk.log_text()[-2000:])
        self.assertEqual(after["10"].get("parent"), "1", "the folder itself stays where it was")
        self.quit(proc)

    def test_rename_in_the_object_tree_is_saved(self):
        proc, wid, project = self.open_sample_copy("Rename.qvx")
        self.desk.click_at(*self.WELCOME_ROW)
        self.desk.keys("F2")
        self.desk.keys("ctrl+a")
        self.desk.type_text("Welcome renamed")
        self.desk.screenshot("rename-in-tree")
        self.desk.keys("Return")
        self.save_by_key(wid, project)
        self.assertEqual(self.object_by_num(project, "9").get("name"), "Welcome renamed", self.desk.log_text()[-2000:])
        self.quit(proc)

    def test_a_drag_on_the_field_moves_an_object_to_another_cell(self):
        proc, wid, project = self.open_sample_copy("Drag.qvx")
        note = self.object_by_num(project, "9")
        x1, y1 = int(note.get("x1")), int(note.get("y1"))
        self.drag_on_field(self.WELCOME_NOTE, self.EMPTY_CELL, "drag-on-field")
        self.save_by_key(wid, project)
        self.desk.screenshot("after-drag")
        moved = self.object_by_num(project, "9")
        self.assertEqual(moved.get("parent"), "1")
        nx, ny = int(moved.get("x1")), int(moved.get("y1"))
        self.assertGreater(nx, x1, (x1, y1, nx, ny))
        self.assertLess(ny, y1, (x1, y1, nx, ny))
        others = [e for e in top_objects(project) if e.get("objNum") != "9"]
        self.assertFalse([e.get("name") for e in others if (e.get("x1"), e.get("y1")) == (str(nx), str(ny))],
                         "the cell it was dropped on was free")
        self.quit(proc)

    def test_rename_through_the_name_field_of_the_object_pop_up_menu(self):
        proc, wid, project = self.open_sample_copy("Popup.qvx")
        x, y = self.WELCOME_NOTE
        self.pop_up_menu_at(x, y, "popup-menu")
        # The name field heads the menu, which opens at the pointer.
        self.desk.xdotool("mousemove", "--sync", str(x + 60), str(y + 12))
        self.desk.xdotool("click", "1")
        self.desk.keys("ctrl+a")
        self.desk.type_text("Welcome by menu")
        self.desk.screenshot("popup-rename")
        self.desk.keys("Escape")
        self.assertTrue(self.desk._wait(lambda: not self.desk.menus(self.pid), 10, step=0.2), "Escape closes the menu")
        self.save_by_key(wid, project)
        self.desk.screenshot("after-popup-rename")
        self.assertEqual(self.object_by_num(project, "9").get("name"), "Welcome by menu",
                         self.desk.log_text()[-2000:])
        self.quit(proc)

    RECYCLE_BIN = (955, 110)

    def test_empty_recycle_bin_from_the_pop_up_menu_of_the_bin(self):
        proc, wid, project = self.open_sample_copy("Empty.qvx")
        self.desk.keys("ctrl+a", "Delete")
        self.answer_yes(wid)
        x, y = self.RECYCLE_BIN
        self.pop_up_menu_at(x, y, "bin-menu")
        # Its sixth line, below the name field (the bin cannot be deleted).
        self.desk.xdotool("mousemove", "--sync", str(x + 83), str(y + 122))
        self.desk.xdotool("click", "1")
        self.answer_yes(wid)
        self.save_by_key(wid, project)
        self.desk.screenshot("after-emptying-the-bin")
        after = top_objects(project)
        self.assertEqual([int(e.get("Flags", "0")) >> 3 & 0x1F for e in after], [1], "only the bin is left")
        self.assertEqual(list(after[0]), [], "and nothing is in it:\n" + self.desk.log_text()[-2000:])
        self.quit(proc)

    def test_attach_files_copies_several_files_into_neighbouring_cells(self):
        proc, wid, project = self.open_sample_copy("Attach.qvx")
        before = {e.get("objNum") for e in all_objects(project)}
        source = os.path.join(self.desk.home, "to attach")
        os.makedirs(source)
        names = ["one.txt", "two.txt", "three.txt"]
        for n in names:
            with open(os.path.join(source, n), "w", encoding="utf-8") as f:
                f.write("the file " + n + "\n")
        x, y = self.EMPTY_CELL
        self.pop_up_menu_at(x, y, "attach-scene-menu")
        # Its third line, Attach Object, opens the sub-menu; File... heads it.
        self.desk.keys("Down", "Down", "Down", "Right")
        self.assertTrue(self.desk._wait(lambda: len(self.desk.menus(self.pid)) == 2, 10, step=0.2),
                        "the attach sub-menu opens")
        self.desk.screenshot("attach-sub-menu")
        self.desk.keys("Return")
        dialog = self.new_window([wid])
        self.focus(dialog)
        self.desk.screenshot("attach-file-dialog")
        # The folder first (Enter in the name box goes there), then the names
        # in it, quoted, as the dialog takes several.
        self.desk.type_text(source)
        self.desk.keys("Return")
        self.desk.type_text(" ".join('"%s"' % n for n in names))
        self.desk.screenshot("attach-file-names")
        self.desk.keys("Return")
        self.wait_closed(dialog)
        question = self.new_window([wid])
        self.focus(question)
        # Its second choice, copy into the project, then Enter for OK.
        self.desk.xdotool("mousemove", "--window", question, "--sync", "40", "75")
        self.desk.xdotool("click", "1")
        self.desk.screenshot("attach-question")
        self.desk.keys("Return")
        self.wait_closed(question)
        self.save_by_key(wid, project)
        self.desk.screenshot("after-attach")
        new = [e for e in all_objects(project) if e.get("objNum") not in before]
        self.assertEqual(sorted((e.tag, e.get("path")) for e in new), sorted(("TFile", n) for n in names),
                         self.desk.log_text()[-2000:])
        # All from the clicked cell (9, 1): it and its nearest free cells in
        # its row (the frame below covers the next rows; a cell to the left
        # costs twice as much as one to the right).
        self.assertEqual({(e.get("parent"), e.get("x1"), e.get("y1")) for e in new},
                         {("1", "8", "1"), ("1", "9", "1"), ("1", "10", "1")})
        # Three text files: one icon, the one of their kind (no position in
        # another icon list taken for it).
        self.assertEqual(len({e.get("iconName") for e in new}), 1, [e.get("iconName") for e in new])
        files = os.path.join(self.desk.documents_folder, "Attach.files")
        for n in names:
            with open(os.path.join(files, n), encoding="utf-8") as f:
                self.assertEqual(f.read(), "the file " + n + "\n")
            self.assertTrue(os.path.isfile(os.path.join(source, n)), "a copy leaves the original")
        self.quit(proc)

    PLAN_NOTE = (705, 210)  # inside the expanded Work folder
    BIN_ROW_ARROW = (33, 360)

    def test_restore_from_the_recycle_bin_puts_a_deleted_note_back_into_its_folder(self):
        proc, wid, project = self.open_sample_copy("Restore.qvx")
        plan = self.object_by_num(project, "13")
        self.assertEqual(plan.get("parent"), "10")
        self.desk.click_at(*self.PLAN_NOTE)
        self.desk.keys("Delete")
        self.answer_yes(wid)
        self.save_by_key(wid, project)
        self.desk.screenshot("restore-deleted")
        self.assertEqual(self.object_by_num(project, "13").get("parent"), "8", "the note is in the recycle bin")
        # In the object tree the bin, last of the root's rows, opens with a
        # click on its arrow; the note is its only row. Restore is the last
        # line but one of the note's menu.
        self.desk.click_at(*self.BIN_ROW_ARROW)
        x, y = self.BIN_ROW_ARROW
        self.pop_up_menu_at(140, y + 20, "restore-menu")
        self.desk.keys("Up", "Up", "Return")
        self.answer_yes(wid)
        self.save_by_key(wid, project)
        self.desk.screenshot("after-restore")
        restored = self.object_by_num(project, "13")
        self.assertEqual((restored.get("parent"), restored.get("x1"), restored.get("y1")),
                         ("10", plan.get("x1"), plan.get("y1")), self.desk.log_text()[-2000:])
        self.assertEqual(restored.get("memos"), plan.get("memos"))
        self.assertEqual(list(self.object_by_num(project, "8")), [], "the bin is empty again")
        self.quit(proc)

    EDIT_MENU = (77, 27)

    def test_edit_undo_puts_a_moved_and_a_deleted_object_back(self):
        proc, wid, project = self.open_sample_copy("Undo.qvx")
        note = self.object_by_num(project, "9")
        home = ("1", note.get("x1"), note.get("y1"))

        def place():
            e = self.object_by_num(project, "9")
            return e.get("parent"), e.get("x1"), e.get("y1")

        self.drag_on_field(self.WELCOME_NOTE, self.EMPTY_CELL, "undo-drag")
        self.save_by_key(wid, project)
        self.assertNotEqual(place(), home, "the drag moved the note")
        self.edit_undo("undo-after-move")
        self.save_by_key(wid, project)
        self.assertEqual(place(), home, "undoing the move:\n" + self.desk.log_text()[-2000:])

        self.desk.click_at(*self.WELCOME_NOTE)
        self.desk.keys("Delete")
        self.answer_yes(wid)
        self.save_by_key(wid, project)
        self.assertEqual(place()[0], "8", "the note is in the recycle bin")
        self.edit_undo("undo-after-delete")
        self.save_by_key(wid, project)
        self.desk.screenshot("after-undo")
        self.assertEqual(place(), home, "undoing the delete:\n" + self.desk.log_text()[-2000:])
        self.assertEqual(list(self.object_by_num(project, "8")), [], "the bin is empty again")
        self.quit(proc)

    def test_minimized_into_the_tray_a_click_on_the_tray_icon_brings_it_back(self):
        # MinimizeToTray is on in the shipped settings.
        proc = self.start()
        wid = self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        self.desk.xdotool("windowminimize", wid)
        self.assertTrue(self.wait_visible("^Quorvane", False), "minimizing hides into the tray")
        icon = self.desk.tray_icon()
        self.assertIsNotNone(icon, "the program has an icon in the tray")
        self.desk.screenshot("minimized-to-tray")
        # A click on the icon shows the window, the next one hides it again.
        self.desk.click_at(*icon)
        self.assertTrue(self.wait_visible("^Quorvane", True), "a click on the tray icon restores")
        self.desk.screenshot("restored-by-tray-click")
        self.desk.click_at(*icon)
        self.assertTrue(self.wait_visible("^Quorvane", False), "a click on a shown window's icon hides it")
        self.desk.click_at(*icon)
        self.assertTrue(self.wait_visible("^Quorvane", True), "and the next click shows it again")
        self.assertIsNone(proc.poll())
        self.assertEqual(self.quit(proc), 1, self.desk.log_text())

    def test_start_up_figures_with_an_empty_project(self):
        # The second start of a new user: the first run's copying of the
        # sample is not part of it, and a new empty project is made.
        proc = self.start()
        self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        self.desktop_quit_with_sigterm(proc)
        self.write_setting("OPTIONS", "LoadLastProjectOnStartup", "0")
        os.remove(os.path.join(self.desk.settings_folder, "Quorvane.log"))
        proc, figures = self.start_up_figures()
        time.sleep(5)
        self.report("empty project: first frame %d ms after start (%d ms processor), "
                    "first frame of the project %d ms (%d ms processor); idle memory %.0f MB"
                    % (figures["First frame drawn"] + figures["First frame of the project drawn"]
                       + (self.resident_mb(proc),)))
        self.desktop_quit_with_sigterm(proc)

    def test_start_up_figures_with_a_full_project(self):
        if not harness.BIGPROJECT:
            self.skipTest("no project tool given")
        big = os.path.join(self.desk.home, "Full.qvx")
        subprocess.run([harness.BIGPROJECT, big], env=self.desk.env, check=True, timeout=300,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        proc, figures = self.start_up_figures(big, timeout=120)
        time.sleep(10)
        self.assertIsNone(proc.poll(), self.desk.log_text())
        self.report("65,500 objects: first frame %d ms after start (%d ms processor), "
                    "first frame of the project %d ms (%d ms processor); idle memory %.0f MB"
                    % (figures["First frame drawn"] + figures["First frame of the project drawn"]
                       + (self.resident_mb(proc),)))
        self.desktop_quit_with_sigterm(proc)

    def test_an_idle_window_uses_no_cpu(self):
        self.first_start()
        self.write_setting("OPTIONS", "LogWakeUps", "1")
        proc = self.start()
        self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        share, timers, repaints = self.at_rest(proc)
        self.report(f"idle window over 30 s: {share:.2f} % CPU, {timers} timer events, {repaints} repaints")
        self.assert_at_rest(timers, repaints, share)
        self.quit(proc)

if __name__ == "__main__":
    harness.main()
