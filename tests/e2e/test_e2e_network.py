"""End-to-end runs of the network menu: the running program and the real
multi-user server on a loopback port.

    python3 test_e2e_network.py <build/bin folder> <artefact folder>
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402


class Network(harness.ProgramCase):
    # The Project menu's title on the menu bar of the maximized window.
    PROJECT_MENU = (25, 27)

    shots = []

    def start_server(self):
        self.server = harness.Server(self.desk.home)
        self.procs.append(self.server.proc)
        self.port = self.server.port
        self.assertTrue(self.server.listening(), self.server.text())

    def server_text(self):
        return self.server.text()

    def project_menu_height(self):
        self.desk.xdotool("mousemove", "--sync", *map(str, self.PROJECT_MENU))
        self.desk.xdotool("click", "1")
        self.assertTrue(self.desk._wait(lambda: len(self.desk.menus(self.pid)) == 1, 10, step=0.2))
        menu = self.desk.menus(self.pid)[0]
        self.desk.screenshot("project-menu-%d" % len(self.shots))
        self.shots.append(menu)
        shell = dict(v.split("=", 1) for v in self.desk.xdotool("getwindowgeometry", "--shell", menu))
        height = int(shell["HEIGHT"])
        self.desk.keys("Escape")
        self.assertTrue(self.desk._wait(lambda: not self.desk.menus(self.pid), 10, step=0.2))
        return height

    def test_ctrl_shift_n_shows_the_network_menu_whose_reconnect_and_disconnect_reach_the_server(self):
        proc = self.start()
        self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        self.assertEqual(self.quit(proc), 1)
        self.start_server()
        self.write_setting("OPTIONS", "ServerPOrt", str(self.port))

        self.start()
        wid = self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."))
        self.focus(wid)
        hidden = self.project_menu_height()
        self.focus(wid)
        self.desk.keys("ctrl+shift+n")
        self.assertGreater(self.project_menu_height(), hidden, "Ctrl+Shift+N adds the Network Menu")

        # New, Open..., Save, Save As..., Network Menu: its third item (after
        # Login on server and Show Projects).
        self.focus(wid)
        self.menu_item(self.PROJECT_MENU, 5, "network-menu-reconnect", submenu_downs=2)
        # Nobody has logged in and no password is remembered: Reconnect asks
        # for the login, and the server refuses a user it does not know.
        login = self.new_window([wid])
        self.focus(login)
        self.desk.type_text("nobody")
        self.desk.keys("Tab")
        self.desk.type_text("not-a-password")
        self.desk.screenshot("network-login")
        self.desk.keys("Return")
        refused = re.compile(r"login of nobody from \S+ refused")
        self.assertTrue(self.desk._wait(lambda: refused.search(self.server_text()), 15), self.server_text())
        self.assertNotIn("not-a-password", self.server_text(), "the server's log never shows a password")
        # The refused login brings the login dialog back; the user gives up.
        again = self.new_window([wid])
        self.focus(again)
        self.desk.keys("Escape")
        self.wait_closed(again)
        self.desk.screenshot("network-connected")

        self.focus(wid)
        self.menu_item(self.PROJECT_MENU, 5, "network-menu-disconnect", submenu_downs=3)
        self.assertTrue(self.desk._wait(lambda: "closed: disconnected" in self.server_text(), 15),
                        self.server_text())
        self.quit(self.procs[-1])


if __name__ == "__main__":
    harness.main()
