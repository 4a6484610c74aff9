// An object that goes away while a window of it (an editor, a desktop note)
// shows one of its real modal dialogs: the object is deleted from within the
// dialog's own loop (a timer stands for the server's message). The window
// closes the dialog, lets its loop return, comes back to the handler without
// touching the object, and frees itself only afterwards.
#include "notes_fixture.h"
#include "editors/ColorBox.h"
#include "editors/DesktopNote.h"
#include "editors/FolderEditor.h"
#include "editors/LinkEditor.h"
#include "editors/MemoPage.h"
#include "scene/CommaText.h"
#include "scene/Links.h"
#include "scene/ServerRecords.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace {

using namespace editors_test;

// What takes the object away while the dialog is open.
enum class TWay { PeerRecord, NewProject, Undo };

struct DialogRow {
    const char *name;
    // Makes the object, opens its window and returns the dialog's handler.
    std::function<std::function<void()>(class DialogWhileObjectGoes &, TSceneObject *&, QPointer<QWidget> &)> open;
};

class DialogWhileObjectGoes : public DesktopNotesFixture,
                              public ::testing::WithParamInterface<std::tuple<DialogRow, TWay>> {
public:
    QTemporaryDir temp;

    QString file(const QString &name)
    {
        const QString p = temp.path() + "/" + name;
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return p;
    }
    TLocalLink *link(const char *cls, const QString &path)
    {
        return TLocalLink::CreateFromPath(cls, *scene, path, TImportMode::LinkOnly, root(), TPlaceMode::ExactCell,
                                          -1, -1);
    }
    TArea *aFolder() { return folder(); }
    TNote *aNote() { return note(); }
    TDetailOpener &Opener() { return opener; }
    template <class T> T *Open(TSceneObject &o) { return open<T>(o); }
};

const DialogRow kDialogs[] = {
    {"FolderMoreColours",
     [](DialogWhileObjectGoes &t, TSceneObject *&o, QPointer<QWidget> &w) -> std::function<void()> {
         o = t.aFolder();
         auto *e = t.Open<TdetailFolder>(*o);
         w = e;
         return [e] { e->cmbColors()->MoreButtonClick(); };
     }},
    {"MemoFont",
     [](DialogWhileObjectGoes &t, TSceneObject *&o, QPointer<QWidget> &w) -> std::function<void()> {
         o = t.aFolder();
         auto *e = t.Open<TdetailFolder>(*o);
         w = e;
         return [e] { e->panelNotes()->ButtonClick(9); };
     }},
    {"LinkFolderChooser",
     [](DialogWhileObjectGoes &t, TSceneObject *&o, QPointer<QWidget> &w) -> std::function<void()> {
         QDir().mkpath(t.temp.path() + "/target");
         o = t.link("TDirectory", t.temp.path() + "/target");
         auto *e = t.Open<TdetailLocalLink>(*o);
         w = e;
         return [e] { e->edtAbsPathButtonClick(); };
     }},
    {"LinkDeleteQuestion",
     [](DialogWhileObjectGoes &t, TSceneObject *&o, QPointer<QWidget> &w) -> std::function<void()> {
         o = t.link("TShortCut", t.file("target.txt"));
         auto *e = t.Open<TdetailLocalLink>(*o);
         w = e;
         return [e] { e->btnDeleteClick(); };
     }},
    {"DesktopNoteColour",
     [](DialogWhileObjectGoes &t, TSceneObject *&o, QPointer<QWidget> &w) -> std::function<void()> {
         TNote *n = t.aNote();
         o = n;
         n->ShowOnDesktop(true);
         auto *note = dynamic_cast<TfrmDesktopNote *>(n->DesktopWindow.get());
         w = note;
         return [note] { note->itmSelectColorClick(); };
     }},
};

TEST_P(DialogWhileObjectGoes, TheDialogClosesAndTheWindowGoesAfterItsLoop)
{
    const auto &[row, way] = GetParam();
    ASSERT_TRUE(temp.isValid());
    TSceneObject *o = nullptr;
    QPointer<QWidget> window;
    const std::function<void()> dialog = row.open(*this, o, window);
    ASSERT_NE(o, nullptr);
    ASSERT_FALSE(window.isNull());
    const ObjectHandle handle = o->Handle();
    const int num = o->objNum();
    const QString before = o->SaveToStrings();
    if (way == TWay::Undo)
        scene->PushUndo(1, before);

    bool dialogSeen = false, stuck = false;
    // The deletion, from within the dialog's loop.
    QTimer::singleShot(200, [&] {
        dialogSeen = QApplication::activeModalWidget() != nullptr;
        switch (way) {
        case TWay::PeerRecord: {
            NameValueRecord r;
            r.set(QStringLiteral("oid"), QString::number(num));
            ASSERT_TRUE(ServerRecords::DeleteFromRecord(*scene, {"4", "2", r.toCommaText()}).ok);
            break;
        }
        case TWay::NewProject: scene->NewProject(); break;
        case TWay::Undo: scene->PerformUndo(); break;
        }
    });
    // A dialog still open long after: this case fails instead of hanging.
    QTimer guard;
    guard.setInterval(1200);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            stuck = true;
            m->close();
        }
    });
    guard.start();
    dialog();
    guard.stop();
    EXPECT_TRUE(dialogSeen) << row.name << ": the real dialog was open";

    if (way == TWay::Undo) {
        // An undo changes the object underneath; it stays, and so does its
        // window, with the dialog the user still has to answer.
        EXPECT_TRUE(stuck);
        EXPECT_NE(scene->Resolve(handle), nullptr);
        flush();
        EXPECT_FALSE(window.isNull());
        if (auto *e = dynamic_cast<TfrmDetail *>(window.data()))
            e->CancelAndClose();
        flush();
        return;
    }
    EXPECT_FALSE(stuck) << row.name << ": the window closed its dialog";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(scene->Resolve(handle), nullptr);
    EXPECT_TRUE(Opener().OpenEditors().empty());
    EXPECT_FALSE(window.isNull()) << "nothing freed before the handler has returned";
    if (window) {
        EXPECT_FALSE(window->isVisible());
    }
    flush();
    EXPECT_TRUE(window.isNull()) << row.name << ": the window freed itself";
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<DialogRow, TWay>> &info)
{
    const char *ways[] = {"PeerRecord", "NewProject", "Undo"};
    return std::string(std::get<0>(info.param).name) + "_" + ways[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogWhileObjectGoes,
                         ::testing::Combine(::testing::ValuesIn(kDialogs),
                                            ::testing::Values(TWay::PeerRecord, TWay::NewProject, TWay::Undo)),
                         rowName);

} // namespace
