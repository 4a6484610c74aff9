// The opener: one editor per object, the notice for objects without an editor
// class, and editors whose object goes away while they are open.
#include "editors_fixture.h"
#include "editors/ColorBox.h"
#include "editors/FolderEditor.h"
#include "foundation/ProgramTexts.h"
#include "scene/Links.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

namespace {

using namespace editors_test;

TEST_F(EditorsFixture, ASecondOpenBringsTheFirstEditorBackWithItsUnsavedValues)
{
    TArea *f = folder(QStringLiteral("kept"));
    auto *first = open<TdetailFolder>(*f);
    ASSERT_NE(first, nullptr);
    first->edtName()->setText(QStringLiteral("typed, not saved"));
    auto *second = open<TdetailFolder>(*f, true); // the new mark is ignored
    EXPECT_EQ(second, first);
    EXPECT_EQ(opener.OpenEditors().size(), 1u);
    EXPECT_EQ(first->edtName()->text(), QStringLiteral("typed, not saved"));
    EXPECT_FALSE(first->IsNew);
    first->CancelAndClose();
    flush();
    EXPECT_NE(scene->Resolve(f->Handle()), nullptr);
}

TEST_F(EditorsFixture, EditorsOfDifferentObjectsStandSideBySide)
{
    TArea *a = folder(QStringLiteral("a"));
    TArea *b = folder(QStringLiteral("b"));
    TfrmDetail *ea = open(*a);
    TfrmDetail *eb = open(*b);
    ASSERT_NE(ea, nullptr);
    ASSERT_NE(eb, nullptr);
    EXPECT_NE(ea, eb);
    EXPECT_EQ(opener.OpenEditors(), (std::vector<TfrmDetail *>{ea, eb}));
    EXPECT_EQ(opener.FindOpenEditor(*b), eb);
    opener.CloseAllEditors();
    flush();
    EXPECT_TRUE(opener.OpenEditors().empty());
}

TEST_F(EditorsFixture, AnObjectWithoutAnEditorClassShowsANoticeAndOpensNothing)
{
    TNote *n = note();
    TDetailOpener bare; // knows no editor class
    bare.ShowDetails(*n, false);
    EXPECT_TRUE(bare.OpenEditors().empty());
    ASSERT_EQ(fakes.notices.shown.size(), 1u);
    EXPECT_EQ(fakes.notices.last(), Texts().LNG_NoPropertiesWindow);
    EXPECT_EQ(fakes.notices.shown.back().kind, TNoticeKind::Information);
}

TEST_F(EditorsFixture, LinksOpenAsExistingObjects)
{
    opener.RegisterEditorClass("TShortCut", &MakeEditor<TfrmDetail>);
    TCreateArgs a;
    a.name = QStringLiteral("link");
    a.parent = root();
    auto *link = scene->Make<TShortCut>(a);
    ASSERT_NE(link, nullptr);
    link->ShowDetails(true);
    TfrmDetail *e = opener.FindOpenEditor(*link);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->IsNew);
    e->CancelAndClose();
    flush();
    EXPECT_NE(scene->Resolve(link->Handle()), nullptr) << "Cancel deletes no link";
}

// The object deleted while its editor is open: by the user, by a record from
// the server, by clearing the project. The editor closes without touching it.
TEST_F(EditorsFixture, DeletingTheObjectForGoodClosesItsEditor)
{
    TArea *f = folder();
    auto *e = open<TdetailFolder>(*f);
    ASSERT_NE(e, nullptr);
    QPointer<TfrmDetail> watch(e);
    f->Delete(true);
    EXPECT_TRUE(opener.OpenEditors().empty());
    EXPECT_TRUE(e->Finished());
    flush();
    EXPECT_TRUE(watch.isNull()) << "the editor freed itself";
}

TEST_F(EditorsFixture, DeletingTheParentClosesTheEditorOfAChild)
{
    TArea *outer = folder(QStringLiteral("outer"));
    TArea *inner = folder(QStringLiteral("inner"), outer, 0, 0);
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->parent(), outer);
    TfrmDetail *e = open(*inner);
    ASSERT_NE(e, nullptr);
    outer->Delete(true);
    EXPECT_TRUE(opener.OpenEditors().empty());
}

TEST_F(EditorsFixture, ANewProjectClosesEveryEditorWithoutTouchingTheOldObjects)
{
    // A server project: whatever an editor did to its old object on the way
    // out (deleting the new one, putting a live colour back) would be posted.
    scene->ServerProjectId = 7;
    fakes.server.userId = 5;
    TArea *a = folder(QStringLiteral("a"));
    TArea *b = folder(QStringLiteral("b"));
    a->ServerId = 41;
    b->ServerId = 42;
    auto *existing = open<TdetailFolder>(*a);
    auto *created = open<TdetailFolder>(*b, true);
    ASSERT_NE(existing, nullptr);
    ASSERT_NE(created, nullptr);
    existing->cmbColors()->PickIndex(10); // live
    QPointer<TfrmDetail> watchExisting(existing), watchCreated(created);
    fakes.server.sent.clear();
    const size_t noticesBefore = fakes.notices.shown.size();

    scene->NewProject();
    EXPECT_TRUE(opener.OpenEditors().empty());
    EXPECT_TRUE(existing->Finished());
    EXPECT_TRUE(created->Finished());
    EXPECT_EQ(existing->Object(), nullptr);
    EXPECT_EQ(created->Object(), nullptr);
    EXPECT_TRUE(fakes.server.sent.empty()) << "nothing of the old objects was posted";
    EXPECT_TRUE(scene->UndoList.isEmpty()) << "no undo record of an old object";
    EXPECT_EQ(fakes.notices.shown.size(), noticesBefore);
    flush();
    EXPECT_TRUE(watchExisting.isNull());
    EXPECT_TRUE(watchCreated.isNull());
    // The new project's objects, some under the old numbers, stay as made.
    TArea *fresh = folder(QStringLiteral("fresh"));
    ASSERT_NE(fresh, nullptr);
    flush();
    EXPECT_NE(scene->Resolve(fresh->Handle()), nullptr);
    EXPECT_EQ(fresh->GetName(), QStringLiteral("fresh"));
}

// Built now: the keyboard starts on the header when an editor shows, and Tab
// leads from there into the first field.
TEST_F(EditorsFixture, TheFocusStartsOnTheHeaderAndTabLeadsIntoTheFirstField)
{
    TArea *f = folder();
    auto *e = open<TdetailFolder>(*f);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    EXPECT_EQ(QApplication::focusWidget(), e->PanelTop());
    QTest::keyClick(e->PanelTop(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), e->edtName());
    QTest::keyClick(e->edtName(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), e->cmbColors()->Combo())
        << "the fields keep their order, not " << QApplication::focusWidget()->objectName().toStdString();
    e->CancelAndClose();
}

TEST_F(EditorsFixture, AnEditorWhoseObjectWentAwayWritesNothingOnOk)
{
    TArea *f = folder();
    auto *e = open<TdetailFolder>(*f);
    ASSERT_NE(e, nullptr);
    const int undo = int(scene->UndoList.size());
    // The object goes while the user still types: the editor is closed and OK
    // cannot reach it any more.
    f->Delete(true);
    EXPECT_EQ(e->Object(), nullptr);
    EXPECT_EQ(int(scene->UndoList.size()), undo);
}

// Closing every editor as Cancel does: a new object goes, an existing one is
// put back as it was before its live changes.
TEST_F(EditorsFixture, CloseAllEditorsCancelsEachOne)
{
    TArea *created = folder(QStringLiteral("created"));
    TArea *existing = folder(QStringLiteral("existing"));
    const TColor colour = existing->color;
    const ObjectHandle createdHandle = created->Handle();
    open(*created, true);
    auto *e = open<TdetailFolder>(*existing);
    ASSERT_NE(e, nullptr);
    e->cmbColors()->PickIndex(10); // red, live
    ASSERT_NE(existing->color, colour);
    opener.CloseAllEditors();
    flush();
    EXPECT_TRUE(opener.OpenEditors().empty());
    EXPECT_EQ(scene->Resolve(createdHandle), nullptr);
    EXPECT_EQ(existing->color, colour);
}

// The program's idle-time warm-up makes editors out of sight only: it shows
// no window, leaves none behind, and the editors opened after it work as ever.
TEST_F(EditorsFixture, TheWarmUpShowsNothingAndLeavesNothingBehind)
{
    const QWidgetList before = QApplication::topLevelWidgets();
    for (int step = 0; step < TDetailOpener::kWarmUpSteps; ++step)
        opener.WarmUp(step);
    flush();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before.size());
    EXPECT_TRUE(opener.OpenEditors().empty());
    TArea *f = folder(QStringLiteral("after the warm-up"));
    auto *e = open<TdetailFolder>(*f);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->edtName()->text(), QStringLiteral("after the warm-up"));
    e->CancelAndClose();
    flush();
}

} // namespace
