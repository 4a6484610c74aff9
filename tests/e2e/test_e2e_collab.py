"""Two users of one server project, each with the program in a HOME of their
own at one display, and the real multi-user server on a loopback port with a
database of its own. anna registers through the program's registration dialog
(bob's account is made by a plain client of the server, as the window tests
cover that dialog's messages), logs in, makes a project and grants bob Full;
both open it. A note made by anna reaches bob, bob's new name for it reaches
anna, a chat line goes each way into both histories; anna makes bob Read-Only
and his next edit is refused with a notice; bob's program is killed and anna
goes on; the server's process ends and anna keeps her project: Save, which
cannot reach the server, keeps it in a file, and the end of the session
saves her offline edit there too.

Results are read from what the programs and the server write: the saved
projects, Chat.log, the programs' logs and the server's database.
"""
import os
import signal
import socket
import sqlite3
import time
import zipfile

import harness

NOTE = "Shared note"
RENAMED = "Renamed by bob"
REFUSED = "Refused rename"
LATER = "After bob left"
OFFLINE = "Made offline"


class User:
    """One person at the display: a HOME, a program, its main window."""

    def __init__(self, name, desk):
        self.name, self.password, self.desk = name, "pw-" + name, desk
        self.proc = self.wid = None

    @property
    def pid(self):
        return self.proc.pid

    def chat_history(self):
        try:
            with open(os.path.join(self.desk.settings_folder, "Chat.log"), "rb") as f:
                return f.read().decode("utf-8", "replace")
        except FileNotFoundError:
            return ""


def register_directly(port, name, password):
    """Registers an account as any client of the server may: message 8."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(f"8,{name},{password},English,,,".encode() + b"\0")
        answer = b""
        while not answer.endswith(b"\0"):
            chunk = s.recv(256)
            if not chunk:
                break
            answer += chunk
    return answer == b"8,1\0"


def names_in(project):
    return [e.get("name") for e in harness.all_objects(project)]


class CollabCase(harness.ProgramCase):
    PROJECT_MENU = (25, 27)
    CREATE_MENU = (123, 27)
    VIEW_MENU = (171, 27)
    # The object list's search box: the system folders come from the server
    # in the order it sends them, so a row is found by its name, not its place.
    TREE_SEARCH = (110, 97)
    CHAT_INPUT = (68, 780)

    # ---- the server's database
    def query(self, sql, *args):
        with sqlite3.connect(f"file:{self.server.db}?mode=ro", uri=True, timeout=5) as db:
            return db.execute(sql, args).fetchall()

    def wait_query(self, sql, *args, timeout=15):
        return self.desk._wait(lambda: self.query(sql, *args), timeout, step=0.3)

    def stored_records(self):
        return [r for (r,) in self.query("SELECT record FROM objects")]

    def wait_stored(self, text, timeout=15):
        return self.desk._wait(lambda: any(text in r for r in self.stored_records()), timeout, step=0.3)

    # ---- acting as one of the two
    def act(self, user):
        """What follows is done by `user`: at their program, in their HOME."""
        self.desk = user.desk
        self.acting = user.proc
        if user.wid:
            self.focus(user.wid)

    def launch(self, user, *args):
        self.desk = user.desk
        user.proc = self.start(*args)
        self.acting = user.proc
        user.wid = self.main_window()
        self.assertTrue(self.wait_log("AfterStartupTimer."), self.desk.log_text()[-2000:])

    def first_start(self, user):
        """The first start lays out the user's settings; the server's port
        is written after it."""
        self.launch(user)
        self.assertEqual(self.quit(user.proc), 1)
        user.wid = None
        self.write_setting("OPTIONS", "ServerPOrt", str(self.server.port))

    def window(self, title, timeout=15):
        # The search by name lets every window of the process through.
        found = self.desk._wait(lambda: [w for w in self.desk.windows(".", self.pid) if title in self.title(w)],
                                timeout, step=0.2)
        self.assertTrue(found, "the window %r shows:\n%s\n%s"
                        % (title, self.desk.log_text()[-2000:], self.server.text()))
        self.focus(found[-1])
        return found[-1]

    def title(self, wid):
        return " ".join(self.desk.xdotool("getwindowname", wid))

    def shot(self, name):
        return self.desk.screenshot("collab-" + name)

    def click_dialog_ok(self, dialog):
        self.click_ok(dialog)
        self.wait_closed(dialog)

    def save_as(self, user, name):
        """Project > Save As... with a file of the documents folder."""
        self.act(user)
        self.menu_item(self.PROJECT_MENU, 4, "collab-%s-save-as" % user.name)
        return self.name_the_file(user, name)

    def name_the_file(self, user, name):
        """Answers the file dialog with a file of the documents folder;
        returns it once it is written."""
        path = os.path.join(user.desk.documents_folder, name)
        dialog = self.new_window([user.wid])
        self.focus(dialog)
        self.desk.keys("ctrl+a")
        self.desk.type_text(path)
        self.desk.keys("Return")
        self.assertTrue(self.desk._wait(lambda: os.path.isfile(path) and zipfile.is_zipfile(path), 20, step=0.3),
                        "Save As writes %s:\n%s" % (path, self.desk.log_text()[-2000:]))
        return path

    # ---- the steps
    def login_dialog(self, user):
        """Network Menu (shown by Ctrl+Shift+N) > Login on server."""
        self.launch(user)
        self.focus(user.wid)
        self.desk.keys("ctrl+shift+n")
        # New, Open..., Save, Save As..., Network Menu > Login on server.
        self.menu_item(self.PROJECT_MENU, 5, "collab-%s-login-item" % user.name, submenu_downs=0)
        return self.window("Login on server")

    def log_in(self, user, login):
        self.focus(login)
        self.click_in(login, (150, 80))  # the name
        self.desk.keys("ctrl+a")
        self.desk.type_text(user.name)
        self.desk.keys("Tab")
        self.desk.type_text(user.password)
        self.shot(user.name + "-login")
        self.desk.keys("Return")
        self.wait_closed(login)

    def register(self, user, login):
        """The login dialog's "Register New User..." (after the name, the
        password and the two boxes)."""
        self.desk.keys("Tab", "Tab", "Tab", "Tab", "space")
        form = self.window("Register New User")
        self.desk.type_text(user.name)
        self.desk.keys("Tab", "Tab")
        self.desk.type_text(user.password)
        self.desk.keys("Tab")
        self.desk.type_text(user.password)
        # First name, last name, e-mail, then the languages the server sent.
        self.desk.keys("Tab", "Tab", "Tab", "Tab")
        time.sleep(0.5)
        self.desk.keys("Down")
        self.shot(user.name + "-registration")
        self.click_dialog_ok(form)
        self.assertTrue(self.wait_query("SELECT id FROM users WHERE name = ?", user.name),
                        "the registration made the account:\n" + self.server.text())

    def create_project_granting_bob_full(self):
        projects = self.window("Server Projects")
        self.click_in(projects, (162, 390))  # Create
        details = self.window("Project Properties")
        self.click_in(details, (230, 52))  # the name
        self.desk.type_text("Team")
        self.click_in(details, (240, 240))  # the objects' default level: Full
        self.click_in(details, (70, 430))  # Add User
        grant = self.window("Grant Access Rights")
        self.desk.type_text(self.bob.name)
        self.desk.keys("Return")  # finds the user, then the level box
        time.sleep(1)
        self.desk.keys("Down", "Down")  # None, Read Only, Full
        self.shot("anna-grants-bob")
        self.click_dialog_ok(grant)
        self.focus(details)
        self.shot("anna-project-properties")
        self.click_dialog_ok(details)
        rows = self.wait_query("SELECT m.level FROM members m JOIN users u ON u.id = m.user_id "
                               "JOIN projects p ON p.id = m.project_id WHERE p.name = 'Team' AND u.name = ?",
                               self.bob.name)
        self.assertEqual(rows, [(2,)], self.server.text())

    def choose_first_project(self, projects, shot, timeout=30):
        """The first row of the list, then Open (or Upload). The rows come
        from the server after the list shows: until they are there a click
        selects nothing and Open does nothing, so the two go again."""
        end = time.time() + timeout
        while True:
            self.focus(projects)
            self.click_in(projects, (100, 95))  # the first row
            self.shot(shot)
            self.click_in(projects, (62, 390))  # Open
            if self.desk._wait(lambda: self.desk.map_state(projects) != "IsViewable", 2, step=0.2):
                return
            self.assertLess(time.time(), end, "the project list shows no row to open:\n" + self.server.text())

    def open_team(self, user):
        projects = self.window("Server Projects")
        self.choose_first_project(projects, user.name + "-project-list")
        self.assertTrue(self.desk._wait(lambda: "Server scene Team" in self.title(user.wid), 20),
                        self.title(user.wid))

    def create_note(self, user, name):
        """Create > Create Object > Note, named in its editor."""
        self.act(user)
        self.menu_item(self.CREATE_MENU, 1, "collab-%s-create-note" % user.name, submenu_downs=3)
        editor = self.new_window([user.wid])
        self.focus(editor)
        # The editor opens with the focus on its header: Tab leads into the name.
        self.desk.keys("Tab")
        self.desk.type_text(name)
        self.shot(user.name + "-note-editor")
        self.click_dialog_ok(editor)

    def rename_in_tree(self, user, old, name):
        """The search box finds the row by its name, Tab leads into the list,
        and F2 there starts the edit with the old name selected."""
        self.act(user)
        self.desk.click_at(*self.TREE_SEARCH)
        self.desk.keys("ctrl+a")
        self.desk.type_text(old)
        self.desk.keys("Tab")
        time.sleep(0.5)
        self.desk.keys("F2")
        self.desk.type_text(name)
        self.shot(user.name + "-renames")
        self.desk.keys("Return")

    def say(self, user, line):
        """View > Chat shows the chat pane; the line is typed into it."""
        self.act(user)
        self.menu_item(self.VIEW_MENU, 8, "collab-%s-chat-item" % user.name)
        time.sleep(0.5)
        self.shot(user.name + "-chat-pane")
        self.desk.click_at(*self.CHAT_INPUT)
        self.desk.type_text(line)
        self.desk.keys("Return")
        self.shot(user.name + "-chat-said")

    def make_bob_read_only(self):
        """Show Projects > Edit: the level menu of bob's row in the users."""
        self.act(self.anna)
        self.menu_item(self.PROJECT_MENU, 5, "collab-anna-show-projects", submenu_downs=1)
        projects = self.window("Server Projects")
        time.sleep(1)
        self.click_in(projects, (100, 95))
        self.click_in(projects, (262, 390))  # Edit
        details = self.window("Project Properties")
        time.sleep(1)  # the users arrive
        self.click_in(details, (120, 300), button="3")  # bob's row, the second
        self.desk.keys("Down", "Down")  # None, Read Only
        self.shot("anna-read-only-item")
        self.desk.keys("Return")
        rows = self.wait_query("SELECT m.level FROM members m JOIN users u ON u.id = m.user_id "
                               "WHERE u.name = ? AND m.level = 1", self.bob.name)
        self.assertTrue(rows, self.server.text())
        self.shot("anna-bob-read-only")
        self.focus(details)
        self.desk.keys("Escape")
        self.wait_closed(details)
        self.focus(projects)
        self.desk.keys("Escape")
        self.wait_closed(projects)

    def test_two_users_share_a_project_chat_and_keep_their_work(self):
        self.server = harness.Server(self.screen.home)
        self.procs.append(self.server.proc)
        self.assertTrue(self.server.listening(), self.server.text())
        self.anna = User("anna", self.screen)
        self.bob = User("bob", self.screen.another_home())
        self.assertTrue(register_directly(self.server.port, self.bob.name, self.bob.password))

        for user in (self.anna, self.bob):
            self.first_start(user)

        login = self.login_dialog(self.anna)
        self.register(self.anna, login)
        self.log_in(self.anna, login)
        self.create_project_granting_bob_full()
        self.open_team(self.anna)
        self.shot("anna-opened")

        self.log_in(self.bob, self.login_dialog(self.bob))
        self.open_team(self.bob)
        self.shot("bob-opened")

        # anna makes a note: it is stored, and bob has it.
        self.create_note(self.anna, NOTE)
        self.assertTrue(self.wait_stored(NOTE), self.server.text())
        self.act(self.bob)
        self.shot("bob-sees-note")
        bob_copy = self.save_as(self.bob, "bob-sees.qvx")
        self.assertIn(NOTE, names_in(bob_copy))

        # bob renames it in his object list: the server and anna have the name.
        self.rename_in_tree(self.bob, NOTE, RENAMED)
        self.assertTrue(self.wait_stored(RENAMED), self.server.text())
        self.act(self.anna)
        time.sleep(0.5)
        self.shot("anna-sees-rename")

        # A chat line each way, typed in the chat pane.
        self.say(self.anna, "hello bob")
        self.say(self.bob, "hi anna: all fine")
        for user in (self.anna, self.bob):
            self.assertTrue(self.desk._wait(lambda: "hi anna: all fine" in user.chat_history(), 10),
                            user.chat_history())
            history = user.chat_history()
            for nick, text in (("anna", "hello bob"), ("bob", "hi anna: all fine")):
                # Own lines blue, the other's red; the first colon ends the nick.
                colour = "0000FF" if nick == user.name else "FF0000"
                line = (r'<b><font face="Tahoma" color=%s style="font-size:8pt;">\[[^]\r\n]+\] %s: </font></b><br>'
                        r'<font face="Tahoma" style="font-size:8pt">%s</font><br>\r\n' % (colour, nick, text))
                self.assertRegex(history, line)

        # anna makes bob Read-Only: his next edit is refused with the notice.
        self.make_bob_read_only()
        self.rename_in_tree(self.bob, RENAMED, REFUSED)
        self.assertTrue(self.desk._wait(lambda: "Insufficient rights!" in self.bob.desk.log_text(), 15),
                        self.bob.desk.log_text()[-2000:])
        self.shot("bob-refused")
        self.assertFalse(any(REFUSED in r for r in self.stored_records()))
        self.assertTrue(any(RENAMED in r for r in self.stored_records()))
        # bob's copy is the stored one again.
        names = names_in(self.save_as(self.bob, "bob-refused.qvx"))
        self.assertIn(RENAMED, names)
        self.assertNotIn(REFUSED, names)

        # bob's program dies: anna goes on, and the server keeps her work.
        os.kill(self.bob.pid, signal.SIGKILL)
        self.bob.proc.wait(timeout=10)
        self.assertTrue(self.desk._wait(lambda: "User bob disconnected!" in self.anna.chat_history(), 15),
                        self.anna.chat_history())
        self.create_note(self.anna, LATER)
        self.assertTrue(self.wait_stored(LATER), self.server.text())

        # The server's process ends (as a crash or a cut cable ends it; a
        # stop that says goodbye closes the scene, as the protocol wants):
        # anna keeps her project open and saves it locally.
        self.server.proc.kill()
        self.server.proc.wait(timeout=10)
        time.sleep(1)
        self.act(self.anna)
        self.assertIn("Server scene Team", self.title(self.anna.wid))
        # Save cannot reach the server: it asks for a file, which then keeps
        # the project.
        self.desk.keys("ctrl+s")
        saved = self.name_the_file(self.anna, "anna-offline.qvx")
        names = names_in(saved)
        self.assertIn(RENAMED, names)
        self.assertIn(LATER, names)
        self.assertNotIn(REFUSED, names)
        # An edit made offline is in the file after the end of the session.
        self.rename_in_tree(self.anna, LATER, OFFLINE)
        self.shot("anna-offline-edit")
        self.assertEqual(self.quit(self.anna.proc), 1)
        names = names_in(saved)
        self.assertIn(OFFLINE, names)
        self.assertNotIn(LATER, names)
        self.assertIn(RENAMED, names)

        # No password was written anywhere: settings, logs, histories, output.
        for user in (self.anna, self.bob):
            for folder, _, files in os.walk(user.desk.home):
                for name in files:
                    with open(os.path.join(folder, name), "rb") as f:
                        data = f.read()
                    for someone in (self.anna, self.bob):
                        self.assertNotIn(someone.password.encode(), data, os.path.join(folder, name))
        self.assertNotIn(self.anna.password, self.server.text())


if __name__ == "__main__":
    harness.main()
