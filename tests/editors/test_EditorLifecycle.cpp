// The editors' life cycle as one table: a new or an existing object, closed
// with OK, the Cancel button, Esc or the header's close button, at each of the
// four rights levels of a shared project.
#include "editors_fixture.h"
#include "editors/ColorBox.h"
#include "editors/FolderEditor.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/SkinButtons.h"

#include <QLineEdit>

namespace {

using namespace editors_test;

enum class Close { Ok, CancelButton, Esc, HeaderClose };

struct LifeCase {
    bool isNew;
    Close close;
    int level;
};

std::string caseName(const testing::TestParamInfo<LifeCase> &info)
{
    static const char *closes[] = {"Ok", "CancelButton", "Esc", "HeaderClose"};
    static const char *levels[] = {"None", "ReadOnly", "Full", "Admin"};
    return std::string(info.param.isNew ? "New" : "Existing") + "_" + closes[int(info.param.close)] + "_" +
           levels[info.param.level];
}

class LifeCycle : public EditorsFixture, public testing::WithParamInterface<LifeCase> {
protected:
    void closeEditor(TdetailFolder *e, Close how)
    {
        switch (how) {
        case Close::Ok:
            // Called as the button does, also where the button is disabled: the
            // rights are checked again when the editor closes.
            e->ButtonOkClick();
            break;
        case Close::CancelButton: QTest::mouseClick(e->ButtonCancel(), Qt::LeftButton); break;
        case Close::Esc: QTest::keyClick(e->edtName(), Qt::Key_Escape); break;
        case Close::HeaderClose: QTest::mouseClick(e->SkinButtonClose(), Qt::LeftButton); break;
        }
        flush();
    }
};

TEST_P(LifeCycle, DoesWhatTheLevelAndTheWayOfClosingSay)
{
    const LifeCase c = GetParam();
    TArea *f = folder(QStringLiteral("before"));
    const ObjectHandle h = f->Handle();
    sharedWithLevel(*f, c.level);
    const int undoBefore = int(scene->UndoList.size());
    const int objectsBefore = scene->ObjectCount();

    TdetailFolder *e = open<TdetailFolder>(*f, c.isNew);
    if (c.level == TAccessLevel::None) {
        // No right to read: a notice and no editor, the object as it was.
        EXPECT_EQ(e, nullptr);
        EXPECT_TRUE(opener.OpenEditors().empty());
        ASSERT_FALSE(fakes.notices.shown.empty());
        EXPECT_EQ(fakes.notices.last(), Texts().LNG_InsufficientRights);
        EXPECT_EQ(fakes.notices.shown.back().kind, TNoticeKind::Warning);
        EXPECT_EQ(fakes.notices.shown.back().seconds, 3);
        EXPECT_NE(scene->Resolve(h), nullptr);
        return;
    }
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ResultCode, 0);
    EXPECT_FALSE(e->Loading);
    EXPECT_EQ(e->ButtonOk()->isEnabled(), c.level >= TAccessLevel::Full);
    EXPECT_EQ(!e->btnAccess()->isHidden(), c.level == TAccessLevel::Admin);
    e->edtName()->setText(QStringLiteral("after"));
    // A colour shown live, then the project saved (Ctrl+S, autosave) with it.
    const TColor colourBefore = f->color;
    e->cmbColors()->PickIndex(10);
    const TColor picked = f->color;
    ASSERT_NE(picked, colourBefore);
    fakes.project.modified = false;
    closeEditor(e, c.close);

    EXPECT_TRUE(opener.OpenEditors().empty()) << "the editor closed";
    TSceneObject *kept = scene->Resolve(h);
    if (c.close != Close::Ok) {
        if (c.isNew) {
            EXPECT_EQ(kept, nullptr) << "a new object is deleted for good";
            EXPECT_EQ(scene->ObjectCount(), objectsBefore - 1) << "not into the recycle bin";
        } else {
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept->GetName(), QStringLiteral("before"));
            EXPECT_EQ(static_cast<TArea *>(kept)->color, colourBefore) << "the live colour is put back";
            EXPECT_TRUE(fakes.project.modified) << "and the project must save it so";
        }
        EXPECT_EQ(int(scene->UndoList.size()), undoBefore);
        return;
    }
    ASSERT_NE(kept, nullptr) << "OK keeps the object";
    EXPECT_EQ(kept->BlinkFrames, c.isNew ? 60 : 0);
    if (c.level == TAccessLevel::ReadOnly) {
        EXPECT_EQ(kept->GetName(), QStringLiteral("before"));
        EXPECT_EQ(static_cast<TArea *>(kept)->color, colourBefore) << "the object stays as it was";
        EXPECT_EQ(fakes.notices.last(), Texts().LNG_InsufficientRights);
        EXPECT_EQ(int(scene->UndoList.size()), undoBefore);
    } else {
        EXPECT_EQ(kept->GetName(), QStringLiteral("after"));
        EXPECT_EQ(static_cast<TArea *>(kept)->color, picked);
        ASSERT_EQ(int(scene->UndoList.size()), undoBefore + 1);
        EXPECT_TRUE(scene->UndoList.back().contains(QStringLiteral("before")));
    }
}

std::vector<LifeCase> allCases()
{
    std::vector<LifeCase> out;
    for (bool isNew : {true, false})
        for (Close close : {Close::Ok, Close::CancelButton, Close::Esc, Close::HeaderClose})
            for (int level = 0; level <= 3; ++level)
                out.push_back({isNew, close, level});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Editors, LifeCycle, testing::ValuesIn(allCases()), caseName);

// In a local project (or on one's own objects) every right is there: OK is
// enabled and the Access button never shows.
TEST_F(EditorsFixture, ALocalProjectGivesFullRightsAndNoAccessButton)
{
    TArea *f = folder();
    f->self_access = TAccessLevel::None; // a stale level of a project once shared
    TfrmDetail *e = open(*f);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->ButtonOk()->isEnabled());
    EXPECT_TRUE(e->btnAccess()->isHidden());
    e->CancelAndClose();
}

// Enter confirms as OK does, outside the memo.
TEST_F(EditorsFixture, EnterInTheNameFieldIsOk)
{
    TArea *f = folder(QStringLiteral("before"));
    auto *e = open<TdetailFolder>(*f);
    ASSERT_NE(e, nullptr);
    e->edtName()->setText(QStringLiteral("typed"));
    QTest::keyClick(e->edtName(), Qt::Key_Return);
    flush();
    EXPECT_TRUE(opener.OpenEditors().empty());
    EXPECT_EQ(f->GetName(), QStringLiteral("typed"));
}

// The Access button sits 91 pixels left of OK, level with it, and opens the
// rights dialog the collaboration client set.
TEST_F(EditorsFixture, TheAccessButtonStandsLeftOfOkAndOpensTheRightsDialog)
{
    TArea *f = folder();
    sharedWithLevel(*f, TAccessLevel::Admin);
    TfrmDetail *e = open(*f);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->btnAccess()->x(), e->ButtonOk()->x() - 91);
    EXPECT_EQ(e->btnAccess()->y(), e->ButtonOk()->y());
    std::vector<int> shown;
    ObjectRightsDialog() = [&shown](TSceneObject &o) { shown.push_back(o.objNum()); };
    QTest::mouseClick(e->btnAccess(), Qt::LeftButton);
    ObjectRightsDialog() = nullptr;
    QTest::mouseClick(e->btnAccess(), Qt::LeftButton); // no client: nothing happens
    EXPECT_EQ(shown, std::vector<int>{f->objNum()});
    e->CancelAndClose();
}

} // namespace
