"""A local project shared through the real server, and nothing of it lost.

anna makes two notes in her local project, logs in, makes a project and
uploads her scene into it; bob opens it and has her notes. Both make a note
one right after the other; each has the other's. The server's process is
killed: anna goes on offline and makes a note, the server is started again on
its port and database, and both reconnect ("Reconnect to current project",
then the login and Open when no password is remembered). Then both hold every
note, the server stores every note, and anna's saved copy holds them too.

Results are read from the programs' saved projects and the server's database.
"""
import os
import subprocess
import time

import harness
import test_e2e_collab as collab

LOCAL = ("Local one", "Local two")
AT_ONCE = ("Anna at once", "Bob at once")
OFFLINE = "Anna offline"


class SharedCase(collab.CollabCase):
    # The two-user case of the module this one borrows its steps from runs
    # there, not here.
    test_two_users_share_a_project_chat_and_keep_their_work = None

    def start_server_again(self):
        """The server's process again, on its port and its database."""
        with open(self.server.log, "ab") as out:
            self.server.proc = subprocess.Popen(
                [os.path.join(harness.BIN, "quorvane-server"), "--listen", f"127.0.0.1:{self.server.port}",
                 "--db", self.server.db],
                stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        self.procs.append(self.server.proc)
        self.assertTrue(self.desk._wait(lambda: self.server.text().count("listening on") >= 2, 15),
                        self.server.text())

    def network_item(self, user, downs, shot):
        """Project > Network Menu > the item `downs` below Login on server."""
        self.act(user)
        self.menu_item(self.PROJECT_MENU, 5, "shared-%s-%s" % (user.name, shot), submenu_downs=downs)

    def upload_into_team(self):
        self.network_item(self.anna, 4, "upload-item")
        projects = self.window("Server Projects")
        self.choose_first_project(projects, "anna-upload-list")  # Upload
        self.assertTrue(self.desk._wait(lambda: "Server scene Team" in self.title(self.anna.wid), 20),
                        self.title(self.anna.wid))

    def reconnect(self, user):
        """Reconnect to current project; without a remembered password the
        login dialog asks, and the project list then opens the project."""
        self.network_item(user, 2, "reconnect")
        self.desk = user.desk
        login = self.desk._wait(lambda: [w for w in self.desk.windows(".", user.pid)
                                         if "Login on server" in self.title(w)], 10, step=0.3)
        if login:
            self.focus(login[-1])
            self.log_in(user, login[-1])
            self.open_team(user)
        self.assertTrue(self.desk._wait(lambda: "Server scene Team" in self.title(user.wid)
                                        and "[" not in self.title(user.wid), 20), self.title(user.wid))

    def names_held(self, user, name, wanted, tries=3):
        """What `user`'s program holds, read from a Save As; a peer's edit
        may still be on its way, so a copy that lacks one is saved again."""
        for attempt in range(tries):
            names = collab.names_in(self.save_as(user, "%s-%s-%d.qvx" % (user.name, name, attempt)))
            if all(n in names for n in wanted):
                break
            time.sleep(2)
        return names

    def test_an_uploaded_project_keeps_every_note_through_an_offline_spell(self):
        self.server = harness.Server(self.screen.home)
        self.procs.append(self.server.proc)
        self.assertTrue(self.server.listening(), self.server.text())
        self.anna = collab.User("anna", self.screen)
        self.bob = collab.User("bob", self.screen.another_home())
        for user in (self.anna, self.bob):
            self.assertTrue(collab.register_directly(self.server.port, user.name, user.password))
            self.first_start(user)

        # anna's local project with two notes goes up into a new project.
        self.launch(self.anna)
        for name in LOCAL:
            self.create_note(self.anna, name)
        # The network menu (Ctrl+Shift+N shows it) > Login on server.
        self.focus(self.anna.wid)
        self.desk.keys("ctrl+shift+n")
        self.network_item(self.anna, 0, "login-item")
        self.log_in(self.anna, self.window("Login on server"))
        self.create_project_granting_bob_full()
        projects = self.window("Server Projects")
        self.desk.keys("Escape")
        self.wait_closed(projects)
        self.upload_into_team()
        for name in LOCAL:
            self.assertTrue(self.wait_stored(name), self.server.text())
        self.shot("anna-uploaded")

        # bob opens it: anna's notes are there.
        self.log_in(self.bob, self.login_dialog(self.bob))
        self.open_team(self.bob)
        names = collab.names_in(self.save_as(self.bob, "bob-opened.qvx"))
        for name in LOCAL:
            self.assertIn(name, names)

        # Both make a note, one right after the other: both are stored, and
        # each program has the other's.
        self.create_note(self.anna, AT_ONCE[0])
        self.create_note(self.bob, AT_ONCE[1])
        for name in AT_ONCE:
            self.assertTrue(self.wait_stored(name), self.server.text())
        for user, other in ((self.anna, AT_ONCE[1]), (self.bob, AT_ONCE[0])):
            self.assertIn(other, self.names_held(user, "at-once", [other]))

        # The server goes away; anna makes a note offline.
        self.server.proc.kill()
        self.server.proc.wait(timeout=10)
        time.sleep(1)
        self.create_note(self.anna, OFFLINE)
        self.shot("anna-offline-note")
        self.start_server_again()

        self.reconnect(self.anna)
        self.assertTrue(self.wait_stored(OFFLINE), self.server.text())
        self.reconnect(self.bob)
        every = LOCAL + AT_ONCE + (OFFLINE,)
        for user in (self.anna, self.bob):
            names = self.names_held(user, "after", every)
            for name in every:
                self.assertIn(name, names, user.name)
        stored = self.stored_records()
        for name in every:
            self.assertTrue(any(name in r for r in stored), name)
        self.shot("both-hold-every-note")


if __name__ == "__main__":
    harness.main()
