// The reminder sound chooser: paths below the program folder kept relative,
// a try undone by Esc, a vanished file leaving the default sound.
#include "editors/SoundChooser.h"
#include "foundation/ui/SkinButtons.h"
#include "scene/Events.h"
#include "scene/records_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <functional>

namespace {

// One table row: a path, a folder, and whether the path is expected to count as lying under that
// folder.
struct UnderRow {
    const char *path, *folder;
    bool under;
};

class UnderFolder : public ::testing::TestWithParam<UnderRow> {};

TEST_P(UnderFolder, ByWholePathParts)
{
    const UnderRow &r = GetParam();
    // The streamed path and folder name the failing row in the message.
    EXPECT_EQ(IsUnderFolder(r.path, r.folder), r.under) << r.path << " in " << r.folder;
}

// The rows show that whole path parts are compared. "/opt/q2" is not under "/opt/q", with or
// without the trailing slash. A match must start at the beginning of the path, a path that climbs
// out with ".." is refused, and an empty folder holds nothing.
INSTANTIATE_TEST_SUITE_P(Table, UnderFolder,
                         ::testing::Values(UnderRow{"/opt/q/Data/Sounds/a.wav", "/opt/q/", true},
                                           UnderRow{"/opt/q/a.wav", "/opt/q", true},
                                           UnderRow{"/opt/q2/a.wav", "/opt/q/", false},
                                           UnderRow{"/opt/q2/a.wav", "/opt/q", false},
                                           UnderRow{"/home/u/opt/q/a.wav", "/opt/q/", false},
                                           UnderRow{"/opt/q/../x/a.wav", "/opt/q/", false},
                                           UnderRow{"/opt/q/a.wav", "", false}));

TEST(StoredSoundPath, RelativeBelowTheProgramFolderElseFull)
{
    // Below the program folder the stored path drops the folder prefix and takes backslashes, so
    // "/opt/q/Data/Sounds/a.wav" under "/opt/q/" becomes Data\Sounds\a.wav. Outside it, the path
    // is stored as given.
    EXPECT_EQ(StoredSoundPath("/opt/q/Data/Sounds/a.wav", "/opt/q/"), "Data\\Sounds\\a.wav");
    EXPECT_EQ(StoredSoundPath("/opt/q2/a.wav", "/opt/q/"), "/opt/q2/a.wav");
}

// Each test gets a program folder inside the fixture's temporary folder, holding two sound files,
// and an event whose stored sound is the relative bell path. It also gets a form whose file dialog
// and default-sound hooks are lambdas: one returns `chosen`, the other records into `defaults`.
class SoundChooser : public records_test::RecordsFixture {
protected:
    QString program;
    TEventObject *ev = nullptr;
    std::unique_ptr<TFormSetCustomSound> form;
    // What the replaced file dialog returns on the next browse; set it before calling
    // btnBrowseClick.
    QString chosen;
    // Every path handed to the form's setDefaultSound hook, in the order given.
    QStringList defaults;

    void SetUp() override
    {
        RecordsFixture::SetUp();
        // The trailing slash gives the program folder as a prefix, in the same form as the
        // "/opt/q/" rows of the table.
        program = temp.path() + "/prog/";
        settings.programFolder = program;
        settings.dataFolder = program + "Data/";
        // The files are really written, because the chooser drops a chosen file that no longer
        // exists, as the vanished-file test shows.
        writeFile(program + "Data/Sounds/qBell.wav");
        writeFile(program + "Data/Sounds/qChime.wav");
        ev = make<TEventObject>(root(), "Meeting");
        ev->SoundFilePath = "Data\\Sounds\\qBell.wav";
        form = std::make_unique<TFormSetCustomSound>();
        form->chooseFile = [this](const QString &) { return chosen; };
        form->setDefaultSound = [this](const QString &p) { defaults << p; };
    }
    void TearDown() override
    {
        // The form, whose hooks capture this fixture, is destroyed before the fixture's own
        // teardown runs.
        form.reset();
        RecordsFixture::TearDown();
    }
};

TEST_F(SoundChooser, AFileBelowTheProgramFolderIsStoredRelative)
{
    form->Start(*ev);
    // The dialog is titled with the event's name.
    EXPECT_EQ(form->windowTitle(), "Meeting");
    chosen = program + "Data/Sounds/qChime.wav";
    form->btnBrowseClick();
    // Before OK, ChosenPath already holds the stored form, relative to the program folder.
    EXPECT_EQ(form->ChosenPath(), "Data\\Sounds\\qChime.wav");
    // The set-default box is found by its object name; with it checked, OK hands the chosen path
    // to setDefaultSound.
    form->findChild<QCheckBox *>("CheckBoxSetDefault")->setChecked(true);
    form->Finish(mrOk);
    EXPECT_EQ(ev->SoundFilePath, "Data\\Sounds\\qChime.wav");
    EXPECT_EQ(defaults, QStringList{"Data\\Sounds\\qChime.wav"});
}

TEST_F(SoundChooser, AFileElsewhereIsStoredInFull)
{
    // "prog2" is a sibling of "prog", not below it, so the path is kept in full, like the
    // "/opt/q2/" table rows.
    const QString other = writeFile(temp.path() + "/prog2/ring.wav");
    form->Start(*ev);
    chosen = other;
    form->btnBrowseClick();
    form->Finish(mrOk);
    EXPECT_EQ(ev->SoundFilePath, other);
}

TEST_F(SoundChooser, ATriedSoundIsUndoneByCancel)
{
    form->Start(*ev);
    chosen = program + "Data/Sounds/qChime.wav";
    form->btnBrowseClick();
    // Trying plays the absolute path, rebuilt from the relative choice.
    form->btnTestClick();
    ASSERT_EQ(sound.played.size(), 1);
    EXPECT_EQ(sound.played[0], program + "Data/Sounds/qChime.wav");
    // Cancel puts back the event's earlier relative path and stops the sound that the try started.
    form->Finish(mrCancel);
    EXPECT_EQ(ev->SoundFilePath, "Data\\Sounds\\qBell.wav");
    EXPECT_FALSE(sound.playing);
}

TEST_F(SoundChooser, AVanishedFileLeavesTheDefaultSound)
{
    const QString gone = writeFile(temp.path() + "/elsewhere/gone.wav");
    // The event starts with a full path outside the program folder, and its file is removed only
    // after Start.
    ev->SoundFilePath = gone;
    form->Start(*ev);
    QFile::remove(gone);
    form->btnTestClick();
    EXPECT_TRUE(sound.played.isEmpty()); // a missing file plays nothing
    form->Finish(mrOk);
    // OK then stores an empty path, which stands for the default sound.
    EXPECT_TRUE(ev->SoundFilePath.isEmpty());
}

TEST_F(SoundChooser, ResetPlaysAndKeepsTheDefault)
{
    form->Start(*ev);
    // The reset button empties the chosen path.
    form->btnSetDefaultClick();
    EXPECT_TRUE(form->ChosenPath().isEmpty());
    form->btnTestClick();
    ASSERT_EQ(sound.played.size(), 1);
    // With no chosen path, the try plays the event's stored bell, resolved below the program
    // folder.
    EXPECT_EQ(sound.played[0], program + "Data/Sounds/qBell.wav");
    form->Finish(mrOk);
    EXPECT_TRUE(ev->SoundFilePath.isEmpty());
}

// The modal window shown by ShowForm, as a timer inside its loop finds it;
// the timer closes it with OK, so a wrong showing fails instead of hanging.
QString ModalSeenDuring(TFormSetCustomSound &form, const std::function<void()> &show)
{
    QString seen;
    // The timer is queued before show(), so that a modal show meets it inside its own event loop
    // and the loop is ended.
    QTimer::singleShot(300, [&] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            // A modal window without an object name is reported as "modal", so that it still
            // counts as seen.
            seen = m->objectName().isEmpty() ? QStringLiteral("modal") : m->objectName();
            // The form is closed through its OK button, ending its modal loop; any other modal
            // window is simply closed.
            if (m == &form)
                form.ButtonOkClick();
            else
                m->close();
        }
    });
    // When show() opens a modal loop, this returns only after the timer has closed that window.
    show();
    QApplication::processEvents();
    return seen;
}

TEST_F(SoundChooser, OnlyAnEventOpensTheDialog)
{
    TNote *note = make<TNote>(root(), "note");
    // A note opens no modal loop, so nothing is seen and the form stays hidden.
    EXPECT_EQ(ModalSeenDuring(*form, [&] { form->ShowForm(*note); }), QString()) << "no modal loop for a note";
    EXPECT_FALSE(form->isVisible());
    // For an event, the form itself is the modal window found.
    EXPECT_EQ(ModalSeenDuring(*form, [&] { form->ShowForm(*ev); }), form->objectName()) << "an event's dialog";
}

// Mend: the sound chosen was set on the event without a change, so the
// project was not marked modified and a server project was sent nothing.
TEST_F(SoundChooser, AChosenSoundMarksTheProjectModifiedAndIsSent)
{
    // Each case gives the file chosen, the result the dialog closes with, and whether the project
    // should end up modified with something sent to the server.
    const struct {
        const char *name;
        QString chosen;
        int result;
        bool changes;
    } cases[] = {
        {"another sound, OK", program + "Data/Sounds/qChime.wav", mrOk, true},
        {"another sound, Cancel", program + "Data/Sounds/qChime.wav", mrCancel, false},
        {"the same sound, OK", program + "Data/Sounds/qBell.wav", mrOk, false},
    };
    // A kind of event the server keeps.
    TEventPrompt *prompt = make<TEventPrompt>(root(), "Call");
    // Modified flag, sent list and ids are reset for each case, so that one case's results cannot
    // pass for the next case's.
    for (const auto &c : cases) {
        prompt->SoundFilePath = "Data\\Sounds\\qBell.wav";
        fakes.project.modified = false;
        fakes.server.sent.clear();
        // The scene's server project id matches the fake server's, and the prompt carries a server
        // id, so the prompt is set up as an object of that server project.
        scene->ServerProjectId = 7;
        fakes.server.projectId = 7;
        fakes.server.userId = 5;
        prompt->ServerId = 55;
        form->Start(*prompt);
        chosen = c.chosen;
        form->btnBrowseClick();
        form->btnTestClick(); // a try sets the path on the event for a moment
        // Cancel, and choosing the bell it already had, must leave the project unmodified and send
        // nothing, even though the try briefly set a path on the event.
        form->Finish(c.result);
        EXPECT_EQ(fakes.project.modified, c.changes) << c.name;
        EXPECT_EQ(!fakes.server.sent.empty(), c.changes) << c.name;
    }
}

} // namespace
