// The individuality editor and the face picker: the face's archive records
// for each sex and part, a record the archive lacks, where the picker opens,
// the dates with their panels, and the validations that keep the editor open.
#include "person_fixture.h"
#include "editors/ColorBox.h"
#include "editors/DateFields.h"
#include "editors/FaceIcon.h"
#include "editors/FacePicker.h"
#include "editors/IndividualityEditor.h"
#include "foundation/DayCount.h"
#include "foundation/ProgramTexts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using namespace editors_test;

class IndividualityEditorTest : public PersonFixture {
protected:
    TIndividuality *historic(const QString &name = QStringLiteral("Ada"))
    {
        // Creates a TIndividuality through the fixture, named Ada unless another name is given.
        return person<TIndividuality>(name);
    }
};

// ---- the face ----

struct FaceCase {
    bool male;
    int hat, head, neck, body;
    // Records are listed in the order they are drawn. When the hat is 0, no hat is drawn and the
    // list holds three records.
    std::vector<int> records; // body, neck, head, hat
};
class FaceRecordsTest : public IndividualityEditorTest, public testing::WithParamInterface<FaceCase> {};

// The picker's radio buttons choose the parts; the editor draws their records.
TEST_P(FaceRecordsTest, ThePickedPartsDrawTheirRecords)
{
    const FaceCase &k = GetParam();
    TIndividuality *o = historic();
    o->SetMale(k.male);
    auto *e = open<TdetailIndividuality>(*o);
    ASSERT_NE(e, nullptr);
    QTest::mousePress(e->imgIcon(), Qt::LeftButton);
    TForm_LookUpPick *picker = e->FacePicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    const int repaints = fakes.view.repaints;
    // In the picker, group 1 is the hat, and hat value h is radio h + 1, since the first radio
    // means no hat. Groups 2 to 4 use the value as the radio index.
    picker->Radio(1, k.hat + 1)->click();
    picker->Radio(2, k.head)->click();
    picker->Radio(3, k.neck)->click();
    picker->Radio(4, k.body)->click();
    EXPECT_EQ((std::vector<int>{o->iconHat, o->iconHead, o->iconNeck, o->iconBody}),
              (std::vector<int>{k.hat, k.head, k.neck, k.body}));
    EXPECT_EQ(e->DrawnFaceRecords(), k.records);
    EXPECT_GT(fakes.view.repaints, repaints);
    picker->SkinButtonOkClick();
    EXPECT_FALSE(picker->isVisible());
}

// A female part's record is: hat - 1, head + 4, neck + 9, body + 14. A male part's record is 20
// more. For example, male head 3 is 27 and male body 2 is 36.
INSTANTIATE_TEST_SUITE_P(
    Parts, FaceRecordsTest,
    testing::Values(FaceCase{true, 1, 3, 2, 1, {35, 31, 27, 20}}, FaceCase{true, 0, 5, 3, 2, {36, 32, 29}},
                    FaceCase{false, 1, 1, 1, 1, {15, 10, 5, 0}}, FaceCase{false, 0, 5, 3, 2, {16, 12, 9}}));

// The picker shows every choice as the whole face with that part, larger than
// the face icon and whole, each row under its caption. (The test archive's
// record n is a square of grey n, so a choice's picture is the grey of the
// part drawn last: the hat where there is one, else the head.)
TEST_F(IndividualityEditorTest, ThePickerShowsEachChoiceAsAWholeFaceUnderItsRowsCaption)
{
    TIndividuality *o = historic();
    o->SetMale(true);
    // With no hat drawn, the head is the last part drawn in each cell that has no hat, so those
    // cells take the head's grey.
    o->iconHat = 0;
    auto *e = open<TdetailIndividuality>(*o);
    ASSERT_NE(e, nullptr);
    QTest::mousePress(e->imgIcon(), Qt::LeftButton);
    TForm_LookUpPick *picker = e->FacePicker();
    ASSERT_NE(picker, nullptr);
    const QImage shown = picker->SCImageBox()->pixmap().toImage();
    const struct {
        int group, index, grey;
    } cells[] = {{0, 1, 20}, {0, 0, 20 + 4 + o->iconHead}, {1, 0, 25}, {1, 4, 29}, {2, 2, 20 + 4 + o->iconHead}};
    for (const auto &c : cells) {
        SCOPED_TRACE(testing::Message() << c.group << " " << c.index);
        const QPoint at = picker->CellAt(c.group, c.index);
        // Points (2, 2), (30, 30) and (57, 57) lie inside a 60-pixel square, larger than the
        // 48-pixel icon, so the whole face is checked, not only its centre.
        for (const QPoint inside : {QPoint(2, 2), QPoint(30, 30), QPoint(57, 57)})
            EXPECT_EQ(qRed(shown.pixel(at + inside)), c.grey) << "the face, 60 pixels square";
        EXPECT_GE(at.y(), 4) << "room above the row";
    }
    const char *captions[] = {"lblHat", "lblHead", "lblNeck", "lblBody"};
    for (int g = 0; g < 4; ++g) {
        auto *caption = picker->findChild<QLabel *>(QLatin1String(captions[g]));
        ASSERT_NE(caption, nullptr);
        EXPECT_FALSE(caption->text().isEmpty());
        // Each row's caption ends left of its first cell and is wide enough for its text. The last
        // radio of each row has to lie fully inside the picker.
        EXPECT_LE(caption->geometry().right(), picker->CellAt(g, 0).x());
        EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()));
        QRadioButton *last = picker->Radio(g + 1, 1);
        EXPECT_TRUE(picker->rect().contains(last->mapTo(picker, last->rect().bottomRight())));
    }
    picker->SkinButtonOkClick();
}

// A record at or past the archive's count draws nothing (and reads nothing).
TEST_F(IndividualityEditorTest, ARecordTheArchiveLacksDrawsNothing)
{
    MakeFaces(36); // records 0..35
    QImage bitmap;
    // The key is the record number shifted left by 4, with the cell within the record in the low 4
    // bits. Record 35 is the last one, and drawing it makes a 48 by 48 image.
    EXPECT_TRUE(DrawAtlasCell(35 << 4, bitmap, 0x00FFFFFF, &faces));
    EXPECT_EQ(bitmap.size(), QSize(48, 48));
    const QImage before = bitmap;
    // Record 36 equals the count, so it is out of range. Like record 37 and a missing cell, it
    // returns false and leaves the bitmap as it was. With no archive, the result is false as well.
    EXPECT_FALSE(DrawAtlasCell(36 << 4, bitmap, 0x000000FF, &faces)) << "the count itself";
    EXPECT_FALSE(DrawAtlasCell(37 << 4, bitmap, 0x000000FF, &faces));
    EXPECT_FALSE(DrawAtlasCell((35 << 4) | 1, bitmap, 0x000000FF, &faces)) << "a cell the record lacks";
    EXPECT_EQ(bitmap, before);
    EXPECT_FALSE(DrawAtlasCell(0, bitmap, 0x000000FF, nullptr));

    TIndividuality *o = historic();
    o->SetMale(true);
    // Male body 2 is record 20 + 14 + 2 = 36, which is past this 36-record archive, so the face
    // draws no records at all.
    o->iconBody = 2; // record 36
    auto *e = open<TdetailIndividuality>(*o);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->DrawnFaceRecords().empty()) << "without its body the face has no picture";
}

struct PlaceCase {
    QRect image;
    QPoint at;
};
class PickerPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(PickerPlace, OpensUnderTheImageOrAboveItNearTheBottom)
{
    // The picker is 268 by 310 on a 1024 by 768 screen. It opens one pixel left of the image and
    // 46 pixels below the image's top, unless that would pass the screen's bottom, in which case
    // it opens 310 pixels above. For example, a top of 412 gives 458, and 458 + 310 = 768 still
    // fits. A top of 413 does not, so the picker opens at 413 - 310 = 103.
    EXPECT_EQ(FacePickerPosition(GetParam().image, QSize(268, 310), QRect(0, 0, 1024, 768)), GetParam().at);
}

INSTANTIATE_TEST_SUITE_P(Screens, PickerPlace,
                         testing::Values(PlaceCase{QRect(100, 100, 48, 48), QPoint(99, 146)},
                                         PlaceCase{QRect(100, 600, 48, 48), QPoint(99, 290)},
                                         PlaceCase{QRect(100, 412, 48, 48), QPoint(99, 458)},
                                         PlaceCase{QRect(100, 413, 48, 48), QPoint(99, 103)}));

// ---- the dates ----

TEST_F(IndividualityEditorTest, ClearingTheDeathDateStoresNoneAndHidesItsPanelNextTime)
{
    TIndividuality *o = historic();
    o->birthdate = *DayCount::tryEncodeDate(1815, 12, 10);
    o->deathdate = *DayCount::tryEncodeDate(1852, 11, 27);
    o->showDeathDateOnTimeLine = true;
    auto *e = open<TdetailIndividuality>(*o);
    ASSERT_NE(e, nullptr);
    // Dates are shown as day.month.year with leading zeros.
    EXPECT_EQ(e->edtBirthDate()->Text(), QStringLiteral("10.12.1815"));
    EXPECT_EQ(e->edtEndDate()->Text(), QStringLiteral("27.11.1852"));
    EXPECT_TRUE(e->pnlModdle()->isVisible());
    EXPECT_TRUE(e->pnlDD()->isVisible());
    EXPECT_TRUE(e->chkShowEndDay()->isChecked());
    // Clearing the death date stores 0. When the editor is reopened, the panel starts hidden, and
    // typing a day shows it again.
    e->edtEndDate()->SetText(QString());
    e->ButtonOkClick();
    flush();
    EXPECT_EQ(o->deathdate, 0);
    EXPECT_EQ(o->birthdate, *DayCount::tryEncodeDate(1815, 12, 10));

    e = open<TdetailIndividuality>(*o);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->pnlDD()->isVisible());
    e->edtEndDate()->SetText(QStringLiteral("27.11.1852"));
    EXPECT_TRUE(e->pnlDD()->isVisible()) << "a typed day shows the panel";
    e->ButtonOkClick();
    flush();
    EXPECT_EQ(o->deathdate, *DayCount::tryEncodeDate(1852, 11, 27));
}

// Refused input keeps the editor open and the stored dates as they were.
TEST_F(IndividualityEditorTest, ANameIsNeededAndEveryDateMustExist)
{
    const double birth = *DayCount::tryEncodeDate(1815, 12, 10);
    const double death = *DayCount::tryEncodeDate(1852, 11, 27);
    const struct {
        const char *first, *birth, *death;
        QString message;
    } cases[] = {{"", "10.12.1815", "27.11.1852", Texts().LNG_EnterFirstOrLastName},
                 {"Ada", "31.04.1815", "27.11.1852", Texts().LNG_DateIsNoDate},
                 {"Ada", "10.12.1815", "30.02.1852", Texts().LNG_DateIsNoDate}};
    for (const auto &k : cases) {
        TIndividuality *o = historic(QStringLiteral("Old"));
        o->birthdate = birth;
        o->deathdate = death;
        auto *e = open<TdetailIndividuality>(*o);
        ASSERT_NE(e, nullptr);
        e->edtFirstName()->setText(QString::fromLatin1(k.first));
        e->edtBirthDate()->SetText(QString::fromLatin1(k.birth));
        e->edtEndDate()->SetText(QString::fromLatin1(k.death));
        e->ButtonOkClick();
        flush();
        ASSERT_FALSE(e->Finished()) << k.birth << " " << k.death;
        EXPECT_EQ(e->lblMsg()->text(), k.message);
        EXPECT_TRUE(e->lblMsg()->isVisible());
        EXPECT_EQ(o->firstname, QStringLiteral("Old"));
        EXPECT_EQ(o->birthdate, birth);
        EXPECT_EQ(o->deathdate, death);
        // Closed before the next case so that each case opens a fresh editor on a fresh person.
        e->CancelAndClose();
        flush();
    }
}

TEST_F(IndividualityEditorTest, CancelPutsBackTheSexTheFaceAndTheColours)
{
    TIndividuality *o = historic();
    const TColor clothes = o->PColor;
    const PersonFace::Parts face = o->FaceParts();
    auto *e = open<TdetailIndividuality>(*o);
    ASSERT_NE(e, nullptr);
    e->rdbtnFemale()->click();
    e->imgIconClick();
    // imgIconClick opens the picker, and radio 5 of group 2 sets head 5. The sex, head and colour
    // changes are live, as the assertions show, so Cancel has to undo all three.
    e->FacePicker()->Radio(2, 5)->click();
    e->cmbColors()->PickIndex(10);
    ASSERT_FALSE(o->sex);
    ASSERT_EQ(o->iconHead, 5);
    e->ButtonCancelClick();
    flush();
    EXPECT_TRUE(o->sex);
    EXPECT_EQ(o->iconHead, face.head);
    EXPECT_EQ(o->PColor, clothes);
}

} // namespace
