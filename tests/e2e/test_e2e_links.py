"""Links in the running program: opening a link to a program asks the
window's question first, and No runs nothing (read from the disk)."""
import os
import shutil
import time
import xml.etree.ElementTree as ET
import zipfile

import harness
from harness import all_objects

# The sample's file link "Read me", at cell (10, 6) of the root.
README_NUM = "21"
README_NAME = "Read me - Прочти меня.txt"


def add_shortcut(project, target, x, y):
    """Adds a shortcut to `target` at a free cell of the root, as a project
    made elsewhere would hold it."""
    with zipfile.ZipFile(project) as z:
        root = ET.fromstring(z.read("qProject"))
    nums = [int(e.get("objNum")) for e in root.iter() if e.get("objNum")]
    name = os.path.basename(target)
    ET.SubElement(root, "TShortCut", {
        "objNum": str(max(nums) + 1), "parent": "1", "name": target, "Flags": "0",
        "x1": str(x), "y1": str(y), "iconName": "IcoNull", "path": target, "alias": name, "ffilename": name,
    })
    with zipfile.ZipFile(project, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("qProject", ET.tostring(root, encoding="utf-8", xml_declaration=True))
    return str(max(nums) + 1)


class LinkCase(harness.ProgramCase):
    # In the maximized main window (the default font): the sample's file link
    # and an empty cell of the root below it.
    README_AT = (805, 362)
    SHORTCUT_CELL = (10, 8)
    SHORTCUT_AT = (805, 460)
    # The link editor's Delete and CopyTo buttons, from its top-left corner.
    DELETE_BUTTON = (335, 131)
    COPY_TO_BUTTON = (212, 163)

    def copy_with_files(self, name, prepare=None):
        """A first start lays out the sample; a copy of it with its files
        folder is opened (after `prepare` changed the copy)."""
        proc = self.start()
        self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        self.assertEqual(self.quit(proc), 1)
        self.use_designed_panels()
        docs = self.desk.documents_folder
        project = os.path.join(docs, name + ".qvx")
        shutil.copyfile(os.path.join(docs, "Sample Project.qvx"), project)
        shutil.copytree(os.path.join(docs, "Sample Project.files"), os.path.join(docs, name + ".files"))
        if prepare:
            prepare(project)
        proc = self.start(project)
        wid = self.main_window()
        self.assertTrue(self.wait_log("Try to load project from command line: Done."), self.desk.log_text())
        self.focus(wid)
        time.sleep(0.5)
        self.desk.screenshot(name.replace(" ", "-") + "-loaded")
        return proc, wid, project

    def geometry(self, wid):
        out = self.desk.xdotool("getwindowgeometry", wid)
        x, y = out[out.index("Position:") + 1].split(",")
        return int(x), int(y)

    def click_in(self, wid, x, y):
        left, top = self.geometry(wid)
        self.desk.click_at(left + x, top + y)

    def open_editor(self, main, at, shot):
        """A click selects the link, Enter opens its editor."""
        self.desk.click_at(*at)
        time.sleep(0.3)
        self.focus(main)
        self.desk.keys("Return")
        editor = self.new_window([main])
        self.focus(editor)
        self.desk.screenshot(shot)
        return editor

    def test_opening_a_program_asks_first_and_no_runs_nothing(self):
        marker = []

        def prepare(project):
            tool = os.path.join(self.desk.home, "tools", "install.sh")
            os.makedirs(os.path.dirname(tool))
            ran = os.path.join(self.desk.home, "ran")
            with open(tool, "w", encoding="utf-8") as f:
                f.write("#!/bin/sh\ntouch '%s'\n" % ran)
            os.chmod(tool, 0o755)
            marker.extend([tool, ran])
            add_shortcut(project, tool, *self.SHORTCUT_CELL)

        proc, wid, project = self.copy_with_files("Run program", prepare)
        tool, ran = marker
        self.desk.xdotool("mousemove", "--sync", *map(str, self.SHORTCUT_AT))
        time.sleep(0.3)
        self.desk.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        question = self.new_window([wid])
        self.focus(question)
        self.desk.screenshot("run-program-question")
        self.desk.keys("Escape")
        self.wait_closed(question)
        time.sleep(1)
        self.assertFalse(os.path.exists(ran), "nothing ran")
        self.quit(proc)

    def trashed(self, name):
        return os.path.join(self.desk.home, ".local", "share", "Trash", "files", name)

    def test_delete_with_yes_moves_the_file_to_the_trash_and_drops_the_link(self):
        proc, wid, project = self.copy_with_files("Delete link")
        target = os.path.join(self.desk.documents_folder, "Delete link.files", README_NAME)
        self.assertTrue(os.path.exists(target))
        editor = self.open_editor(wid, self.README_AT, "delete-link-editor")
        self.click_in(editor, *self.DELETE_BUTTON)
        question = self.new_window([wid, editor])
        self.focus(question)
        self.desk.screenshot("delete-link-question")
        self.desk.keys("space")  # Yes has the focus
        self.wait_closed(editor)
        self.assertFalse(os.path.exists(target), "the file left its folder")
        self.assertTrue(os.path.exists(self.trashed(README_NAME)), "the file is in the trash")
        self.save_by_key(wid, project)
        self.assertFalse([e for e in all_objects(project) if e.get("objNum") == README_NUM], "the link is gone")
        self.quit(proc)

    def test_copy_to_copies_the_target_into_the_chosen_folder(self):
        proc, wid, project = self.copy_with_files("Copy link")
        folder = os.path.join(self.desk.home, "copies")
        os.makedirs(folder)
        editor = self.open_editor(wid, self.README_AT, "copy-link-editor")
        self.click_in(editor, *self.COPY_TO_BUTTON)
        chooser = self.new_window([wid, editor])
        self.focus(chooser)
        # The folder dialog's name box has the focus: the folder typed there is taken.
        self.desk.type_text(folder)
        self.desk.screenshot("copy-link-folder")
        self.desk.keys("Return")
        self.wait_closed(chooser)
        copied = os.path.join(folder, README_NAME)
        self.assertTrue(self.desk._wait(lambda: os.path.exists(copied), 10), "the target is copied")
        self.assertTrue(os.path.exists(os.path.join(self.desk.documents_folder, "Copy link.files", README_NAME)),
                        "and stays where it was")
        self.quit(proc)


if __name__ == "__main__":
    harness.main()
