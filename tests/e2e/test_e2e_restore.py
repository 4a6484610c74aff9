"""End-to-end cases of the window's way back: a maximized window stays
maximized after the tray and after the lock, and a wrong project password is
said to be wrong and asked again.

    python3 test_e2e_restore.py <build/bin folder> <artefact folder> [qv_bigproject]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from test_e2e_faults import protected_sample_copy  # noqa: E402

PASSWORD = "secret word"


class Restore(harness.ProgramCase):
    def maximized(self, wid):
        _, _, width, height = self.frame(wid)
        return width >= 1200 and height >= 700

    def wait_maximized(self, wid, timeout=10):
        return self.desk._wait(lambda: self.maximized(wid), timeout, step=0.2)

    def test_a_maximized_window_comes_back_maximized_from_the_tray(self):
        self.first_start()
        self.write_setting("POSITION", "MainMaximized", "1")
        self.write_setting("OPTIONS TRAY", "MinimizeToTray", "1")
        proc = self.start()
        wid = self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        self.assertTrue(self.wait_maximized(wid), "the window starts maximized: %s" % (self.frame(wid),))
        for round_ in (1, 2):
            self.desk.xdotool("windowminimize", wid)
            self.assertTrue(self.wait_visible("^Quorvane", False), "minimizing hides into the tray")
            icon = self.desk.tray_icon()
            self.assertIsNotNone(icon)
            self.desk.click_at(*icon)
            self.assertTrue(self.wait_visible("^Quorvane", True), "a click on the tray icon restores")
            wid = self.main_window()
            self.desk.screenshot("restored-maximized-%d" % round_)
            self.assertTrue(self.wait_maximized(wid), "back maximized, not at %s" % (self.frame(wid),))
        self.assertEqual(self.quit(proc), 1, self.desk.log_text())

    def test_a_wrong_password_is_said_and_a_locked_maximized_window_comes_back_maximized(self):
        self.first_start()
        project = protected_sample_copy(self.desk, "Locked.qvx", PASSWORD.encode())
        self.write_setting("POSITION", "MainMaximized", "1")
        for key, value in (("MinimizeToTray", "1"), ("IdleLock", "1"), ("IdleTimeThreshold", "0")):
            self.write_setting("OPTIONS TRAY", key, value)
        proc = self.start(project)
        wid = self.main_window()
        # A wrong password: the prompt comes again and says so.
        prompt = self.new_window([wid], timeout=30)
        self.focus(prompt)
        self.desk.type_text("not it")
        self.desk.keys("Return")
        self.assertTrue(self.wait_log("Wrong password for Locked.qvx."), self.desk.log_text()[-2000:])
        prompt = self.new_window([wid], timeout=15)
        self.desk.screenshot("wrong-password-asked-again")
        self.focus(prompt)
        self.desk.type_text(PASSWORD)
        self.desk.keys("Return")
        self.assertTrue(self.wait_log("Try to load project from command line: Done."), self.desk.log_text()[-2000:])
        self.assertTrue(self.wait_maximized(wid), "maximized: %s" % (self.frame(wid),))
        # Minimized, it locks itself; the tray icon asks the password and
        # the window comes back as it went.
        self.desk.xdotool("windowminimize", wid)
        self.assertTrue(self.wait_visible("^Quorvane", False), "minimizing hides into the tray")
        icon = self.desk.tray_icon()
        self.assertIsNotNone(icon)
        known = self.desk.windows(".", self.pid)
        self.desk.click_at(*icon)
        prompt = self.new_window(known)
        self.focus(prompt)
        self.desk.type_text(PASSWORD)
        self.desk.keys("Return")
        self.assertTrue(self.wait_visible("^Quorvane", True), "unlocked, the window shows")
        wid = self.main_window()
        self.desk.screenshot("unlocked-maximized")
        self.assertTrue(self.wait_maximized(wid), "back maximized after the lock, not at %s" % (self.frame(wid),))
        proc.kill()


if __name__ == "__main__":
    harness.main()
