"""The person editors in the running program: Create > Contact with two
phones and a web address, a birthday without a year, the face picker, and
OK refused without a name. Every result is read from the saved project."""
import time

import harness
from harness import all_objects

# Places in the contact editor, from the window's top-left corner (the
# properties page starts at 26,76).
PAGE = (26, 76)
FIRST_NAME = (PAGE[0] + 90 + 95, PAGE[1] + 16)
BIRTH_DATE = (PAGE[0] + 90 + 40, PAGE[1] + 132)
FACE_RECT = (PAGE[0] + 304, PAGE[1] + 8, 48, 48)
# The picker: a caption column 48 wide (English), then radio buttons under
# 60-pixel faces 66 apart, rows 86 apart.
PICKER_SIZE = (390, 390)
PICKER_OK = (390 - 90 + 42, 356 + 5 + 11)


def entry_cell(row):
    """The value cell of an entry row of the list."""
    return (PAGE[0] + 20 + 80, PAGE[1] + 292 + 1 + 10 + 20 * row)


def kind_cell(row):
    """The kind's picture of an entry row of the list."""
    return (PAGE[0] + 10, PAGE[1] + 292 + 1 + 10 + 20 * row)


def picker_radio(group, index):
    """The radio button of a part (group 0 hat ... 3 body, index from 0)."""
    return (60 + 66 * index + 21 + 9, 6 + 86 * group + 4 + 60 + 9)


class PersonEditorCase(harness.ProgramCase):
    def open_copy(self, name):
        return self.open_sample_copy(name, [("OPTIONS", "ShowJustCreatedObjectProperties", "1")])

    def create_contact(self, wid):
        """Create > Create Object > Contact; returns the editor it opens."""
        self.desk.xdotool("mousemove", "--sync", "123", "27")
        self.desk.xdotool("click", "1")
        self.assertTrue(self.desk._wait(lambda: len(self.desk.menus(self.pid)) == 1, 10, step=0.2))
        self.desk.keys("Down", "Right", "Down", "Return")
        editor = self.new_window([wid])
        self.focus(editor)
        return editor

    def contacts(self, project):
        return [e for e in all_objects(project) if e.tag == "TContact"]

    def type_name(self, editor, name):
        self.click_in(editor, FIRST_NAME)
        self.desk.keys("ctrl+a", "BackSpace")
        if name:
            self.desk.type_text(name)

    def type_entry(self, editor, row, text):
        self.click_in(editor, entry_cell(row))
        self.desk.type_text(text)
        self.desk.keys("Tab")  # ends the typing into the cell
        time.sleep(0.2)

    def set_kind(self, editor, row, downs):
        """The entry menu of a row, its downs-th item: the kinds Note 1, Mobile 2
        ... Web 7, one further down for an e-mail, web or ICQ entry, whose menu
        starts with the item that opens its address."""
        self.click_in(editor, entry_cell(row), "3")
        self.assertTrue(self.desk._wait(lambda: len(self.desk.menus(self.pid)) == 1, 10, step=0.2))
        self.desk.keys(*(["Down"] * downs), "Return")
        time.sleep(0.2)

    def test_a_contact_with_a_first_name_two_phones_and_a_web_address(self):
        proc, wid, project = self.open_copy("Contact entries.qvx")
        known = {c.get("objNum") for c in self.contacts(project)}
        editor = self.create_contact(wid)
        self.type_name(editor, "Nora")
        # A new contact lists a mobile, a home phone and an e-mail address.
        self.type_entry(editor, 0, "555 0100")
        self.type_entry(editor, 1, "555 0101")
        self.set_kind(editor, 2, 8)  # the e-mail entry becomes a web entry
        self.type_entry(editor, 2, "https://example.org")
        self.desk.screenshot("contact-entries")
        self.click_ok(editor)
        self.wait_closed(editor)
        self.save_by_key(wid, project)
        made = [c for c in self.contacts(project) if c.get("objNum") not in known]
        self.assertEqual(len(made), 1, self.desk.log_text()[-2000:])
        contact = made[0]
        self.assertEqual(contact.get("firstname"), "Nora")
        self.assertEqual(contact.get("lastname") or "", "")
        self.assertEqual(contact.get("contacts"), '"b555 0100","a555 0101",mhttps://example.org')
        self.quit(proc)

    def test_return_after_an_entry_keeps_it_however_the_row_was_clicked(self):
        proc, wid, project = self.open_copy("Contact return.qvx")
        known = {c.get("objNum") for c in self.contacts(project)}
        editor = self.create_contact(wid)
        self.type_name(editor, "Rita")
        # A phone in row 1, an e-mail in row 3, then row 2 started from its
        # kind's picture; Return after each.
        for cell, text in ((entry_cell(0), "555 0100"), (entry_cell(2), "rita@example.org"),
                           (kind_cell(1), "555 0101")):
            self.click_in(editor, cell)
            self.desk.type_text(text)
            self.desk.keys("Return")
            time.sleep(0.5)
            self.assertEqual(self.desk.map_state(editor), "IsViewable",
                             "Return after %s ends the typing, not the editor" % text)
        self.desk.screenshot("contact-return")
        self.click_ok(editor)
        self.wait_closed(editor)
        self.save_by_key(wid, project)
        contact = next(c for c in self.contacts(project) if c.get("objNum") not in known)
        self.assertEqual(contact.get("contacts"), '"b555 0100","a555 0101",irita@example.org',
                         self.desk.log_text()[-2000:])
        self.quit(proc)

    def test_a_birthday_without_a_year_is_kept_in_1900_and_shown_this_year(self):
        proc, wid, project = self.open_copy("Contact birthday.qvx")
        known = {c.get("objNum") for c in self.contacts(project)}
        editor = self.create_contact(wid)
        self.type_name(editor, "Otto")
        # Day and month alike, so the order of the date format does not matter.
        self.click_in(editor, BIRTH_DATE)
        self.desk.keys("Home")
        self.desk.type_text("0505")
        self.desk.screenshot("contact-birthday")
        self.click_ok(editor)
        self.wait_closed(editor)
        self.save_by_key(wid, project)
        self.desk.screenshot("contact-birthday-timeline")
        contact = next(c for c in self.contacts(project) if c.get("objNum") not in known)
        self.assertIn("05.05.1900", contact.get("birthdate"), self.desk.log_text()[-2000:])
        self.assertEqual(contact.get("showontimeline"), "True")
        self.quit(proc)

    def test_the_face_picker_changes_the_face(self):
        proc, wid, project = self.open_copy("Contact face.qvx")
        known = {c.get("objNum") for c in self.contacts(project)}
        editor = self.create_contact(wid)
        self.type_name(editor, "Pia")
        # The editor settles where the window manager puts it first.
        time.sleep(1)
        left, top, _, _ = self.frame(editor)
        self.desk.click_at(left + FACE_RECT[0] + 24, top + FACE_RECT[1] + 24)
        # The picker opens under the face, or above it near the screen's bottom.
        screen_height = int(self.desk.xdotool("getdisplaygeometry")[1])
        x = left + FACE_RECT[0] - 1
        y = top + FACE_RECT[1] + FACE_RECT[3] - 2
        if y + PICKER_SIZE[1] > screen_height:
            y = top + FACE_RECT[1] - PICKER_SIZE[1]
        time.sleep(0.5)
        for group, index in ((0, 1), (1, 2)):  # a hat, head 3
            rx, ry = picker_radio(group, index)
            self.desk.click_at(x + rx, y + ry)
            time.sleep(0.3)
        self.desk.screenshot("face-picker")
        self.desk.click_at(x + PICKER_OK[0], y + PICKER_OK[1])
        time.sleep(0.3)
        self.focus(editor)
        self.click_ok(editor)
        self.wait_closed(editor)
        self.save_by_key(wid, project)
        contact = next(c for c in self.contacts(project) if c.get("objNum") not in known)
        self.assertEqual(contact.get("iconHat"), "1", self.desk.log_text()[-2000:])
        self.assertEqual(contact.get("iconHead"), "3")
        self.quit(proc)

    def test_ok_without_a_name_is_refused_and_the_editor_stays_open(self):
        proc, wid, project = self.open_copy("Contact no name.qvx")
        before = len(self.contacts(project))
        editor = self.create_contact(wid)
        self.type_name(editor, "")
        self.click_ok(editor)
        time.sleep(1)
        self.desk.screenshot("contact-no-name")
        self.assertEqual(self.desk.map_state(editor), "IsViewable", "the editor stays open")
        self.desk.keys("Escape")
        self.wait_closed(editor)
        self.save_by_key(wid, project)
        self.assertEqual(len(self.contacts(project)), before, "the new contact is gone with Cancel")
        self.quit(proc)


if __name__ == "__main__":
    harness.main()
