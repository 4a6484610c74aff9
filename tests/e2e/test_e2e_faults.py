"""End-to-end cases of the program's safety: the lock with the tray, a second
start with a relative path, and the end of a session by SIGTERM.

    python3 test_e2e_faults.py <build/bin folder> <artefact folder> [qv_bigproject]
"""
import os
import shutil
import struct
import sys
import time
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import all_objects  # noqa: E402

PASSWORD = b"secret word"


def _crc_table():
    table = []
    for n in range(256):
        c = n
        for _ in range(8):
            c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
        table.append(c)
    return table


_TABLE = _crc_table()


class _ZipCrypto:
    """The traditional zip encryption, the only one the project file knows."""

    def __init__(self, password):
        self.keys = [0x12345678, 0x23456789, 0x34567890]
        for b in password:
            self._update(b)

    @staticmethod
    def _crc(crc, b):
        return _TABLE[(crc ^ b) & 0xFF] ^ (crc >> 8)

    def _update(self, b):
        k0, k1, k2 = self.keys
        k0 = self._crc(k0, b)
        k1 = ((k1 + (k0 & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        k2 = self._crc(k2, k1 >> 24)
        self.keys = [k0, k1, k2]

    def encrypt(self, data):
        out = bytearray()
        for b in data:
            t = (self.keys[2] | 2) & 0xFFFF
            out.append(b ^ (((t * (t ^ 1)) >> 8) & 0xFF))
            self._update(b)
        return bytes(out)


def write_protected_project(path, document, password):
    """A project archive whose one entry is encrypted with the password."""
    crc = zlib.crc32(document) & 0xFFFFFFFF
    header = os.urandom(11) + bytes([crc >> 24])
    body = _ZipCrypto(password).encrypt(header + document)
    name = b"qProject"
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 1, 0, 0, 0x21, crc, len(body), len(document),
                        len(name), 0) + name
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 1, 0, 0, 0x21, crc, len(body),
                          len(document), len(name), 0, 0, 0, 0, 0, 0) + name
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), len(local) + len(body), 0)
    with open(path, "wb") as f:
        f.write(local + body + central + end)


def protected_sample_copy(desk, name, password):
    """A copy of the sample project protected by the password, in the
    documents folder; its path."""
    with zipfile.ZipFile(os.path.join(desk.documents_folder, "Sample Project.qvx")) as z:
        document = z.read("qProject")
    project = os.path.join(desk.documents_folder, name)
    write_protected_project(project, document, password)
    return project


class Faults(harness.ProgramCase):
    def test_locked_in_the_tray_the_icon_stays_and_its_items_ask_the_password(self):
        self.first_start()
        project = protected_sample_copy(self.desk, "Locked.qvx", PASSWORD)
        for key, value in (("MinimizeToTray", "1"), ("IdleLock", "1"), ("IdleTimeThreshold", "0")):
            self.write_setting("OPTIONS TRAY", key, value)
        proc = self.start(project)
        wid = self.main_window()
        # The load asks for the project's password.
        prompt = self.new_window([wid], timeout=30)
        self.focus(prompt)
        self.desk.type_text(PASSWORD.decode())
        self.desk.keys("Return")
        self.assertTrue(self.wait_log("Try to load project from command line: Done."), self.desk.log_text())
        self.desk.xdotool("windowminimize", wid)
        self.wait_closed(wid)
        time.sleep(1)
        icon = self.desk.tray_icon()
        self.desk.screenshot("locked-in-the-tray")
        self.assertIsNotNone(icon, "the locked program keeps its icon in the tray")
        # The tray menu's item to create a note asks for the password first.
        known = self.desk.windows(".", self.pid)
        self.desk.click_at(*icon, button="3")
        self.assertTrue(self.desk._wait(lambda: len(self.desk.menus(self.pid)) == 1, 10, step=0.2),
                        "the tray menu opens")
        self.desk.screenshot("locked-tray-menu")
        self.desk.keys("Down", "Right", "Down", "Return")  # Create Object > Note
        prompt = self.new_window(known)
        self.desk.screenshot("locked-tray-item-asks")
        self.focus(prompt)
        self.desk.keys("Escape")
        self.wait_closed(prompt)
        self.assertIsNotNone(self.desk.tray_icon(), "a cancelled password keeps the icon")
        self.assertIsNone(proc.poll())
        proc.kill()

    def test_a_second_start_with_a_relative_path_from_another_folder(self):
        proc = self.start()
        self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        other = os.path.join(self.desk.home, "elsewhere")
        os.makedirs(other)
        shutil.copyfile(os.path.join(self.desk.documents_folder, "Sample Project.qvx"),
                        os.path.join(other, "Rel.qvx"))
        code, output = self.desk.run(self.program, "Rel.qvx", timeout=60, cwd=other)
        self.assertEqual(code, 0, output)
        self.assertTrue(self.desk.wait_window("Rel", 20, pid=proc.pid), self.desk.log_text())
        self.assertIn("Loading. File name: " + os.path.join(other, "Rel.qvx"), self.desk.log_lines())
        # A name that is nowhere changes nothing of the open project.
        code, output = self.desk.run(self.program, "Missing.qvx", timeout=60, cwd=other)
        self.assertEqual(code, 0, output)
        self.assertTrue(self.desk._wait(lambda: any("Missing.qvx" in line for line in self.desk.log_lines()), 20))
        self.assertTrue(self.desk.wait_window("Rel", 5, pid=proc.pid), "the project stays open")
        self.desk.screenshot("relative-second-start")
        self.quit(proc)

    def test_sigterm_with_a_modified_untitled_project_loses_nothing(self):
        # A logout asks nothing: an untitled project is saved under a new name
        # in the documents folder, and the next start opens it.
        self.first_start()
        self.write_setting("OPTIONS", "LoadLastProjectOnStartup", "0")
        proc = self.start()
        wid = self.main_window()
        self.assertTrue(self.wait_log("Create new project: Done."), self.desk.log_text())
        self.create_task_from_the_main_menu(wid)
        self.desk.screenshot("untitled-before-sigterm")
        self.desktop_quit_with_sigterm(proc)
        prefix = "The project was saved at shutdown to "
        saved = [line[len(prefix):] for line in self.desk.log_lines() if line.startswith(prefix)]
        self.assertEqual(len(saved), 1, self.desk.log_text()[-3000:])
        self.assertTrue(saved[0].startswith(self.desk.documents_folder), saved[0])
        self.assertEqual(len([e for e in all_objects(saved[0]) if e.tag == "TEventTask"]), 1)


if __name__ == "__main__":
    harness.main()
