/*
 * Tests the question box TFormQuery, its size rules, and the hidden owner window TFormDumb.
 * QueryLayoutFor turns the question length and the text's natural width into a font size, a label
 * height and a window height, which a table checks. The box then applies the same rules through
 * AlignWindow. The box tests answer each modal question with a callback passed to WhenModalShown,
 * and check the answers 1, 2 and 3 for Yes, No and Cancel. The last tests check that TFormDumb
 * never shows, that it gives adopted popups a tool-window parent, and that the global accessors
 * return one instance each.
 */
#include "dialogs_fixture.h"
#include "foundation/ui/FormDumb.h"
#include "foundation/ui/FormQuery.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/SkinFileNames.h"
#include "foundation/ui/SkinGeometry.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace SkinGeometry;

// ---- size rules ----------------------------------------------------------------

struct QueryCase {
    // Each row gives the question length, whether a line break goes at index 10, the natural width
    // passed in, and the expected layout.
    int length;
    bool lineBreak;
    int naturalWidth;
    QueryLayout layout;
};

class QueryLayoutTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(QueryLayoutTest, FontAndHeightFollowTheText)
{
    const QueryCase &c = GetParam();
    QString text(c.length, u'x');
    // A carriage return at index 10 makes the text take one more line.
    if (c.lineBreak)
        text[10] = u'\r';
    const QueryLayout got = QueryLayoutFor(text, c.naturalWidth);
    EXPECT_EQ(got.fontSize, c.layout.fontSize);
    EXPECT_EQ(got.labelHeight, c.layout.labelHeight);
    EXPECT_EQ(got.windowHeight, c.layout.windowHeight);
}

// Up to 50 characters use font size 13, up to 85 use 11, and longer text uses 9. The rows fit 204
// pixels of natural width per line at 14 pixels a line, with the label at least 65 high. The
// window is the label height plus 98, kept between 187 and 300: for example, 2040 / 204 = 10
// lines, and 140 + 98 = 238.
INSTANTIATE_TEST_SUITE_P(Table, QueryLayoutTest,
                         ::testing::Values(QueryCase{50, false, 0, {13, 65, 187}},
                                           QueryCase{51, false, 0, {11, 65, 187}},
                                           QueryCase{85, false, 0, {11, 65, 187}},
                                           QueryCase{86, false, 600, {9, 65, 187}},   // 3 lines: 42, at least 65
                                           QueryCase{86, false, 1020, {9, 70, 187}},  // 5 lines: 70 + 98 = 168
                                           QueryCase{200, false, 2040, {9, 140, 238}},
                                           QueryCase{200, true, 2040, {9, 154, 252}}, // a line break adds a line
                                           QueryCase{400, false, 4998, {9, 336, 300}}, // 24.5 rounds to 24; at most 300
                                           QueryCase{400, false, 5100, {9, 350, 300}}));

TEST(QueryAnswerTest, ResultCodesGiveAnswers)
{
    EXPECT_EQ(TFormQuery::AnswerFromResultCode(mrYes), 1);
    EXPECT_EQ(TFormQuery::AnswerFromResultCode(mrNo), 2);
    EXPECT_EQ(TFormQuery::AnswerFromResultCode(mrCancel), 3);
}

// ---- the box -------------------------------------------------------------------

int askAndPress(TFormQuery &box, const char *button, bool withCancel)
{
    // The hook has to be set before asking, because the question does not return until the button
    // is clicked.
    WhenModalShown([button](QWidget *w) { QTest::mouseClick(w->findChild<TButtonPNG *>(button), Qt::LeftButton); });
    return withCancel ? box.QuestionYesNoCancel("Delete the folder?", "Question", 1)
                      : box.QuestionYesNo("Delete the folder?", "Question", 1);
}

TEST(FormQueryTest, ButtonsGiveTheirAnswers)
{
    DialogsSkinFolder skin;
    TFormQuery box;
    EXPECT_EQ(askAndPress(box, "ButtonYes", false), 1);
    EXPECT_EQ(askAndPress(box, "ButtonNo", false), 2);
    EXPECT_EQ(askAndPress(box, "ButtonCancelWide", true), 3);
    EXPECT_FALSE(box.isVisible());
}

TEST(FormQueryTest, EscAndTheHeaderCloseCancel)
{
    DialogsSkinFolder skin;
    TFormQuery box;
    // The Yes from this first question must not carry over to the next one.
    ASSERT_EQ(askAndPress(box, "ButtonYes", false), 1);
    // After a Yes, closing by the header button is still a cancel.
    EXPECT_EQ(askAndPress(box, "SkinButtonClose", false), 3);
    WhenModalShown([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(box.QuestionYesNoCancel("Save changes?", "Question", 2), 3);
}

TEST(FormQueryTest, YesHasTheFocusAndOneSpaceAnswers)
{
    DialogsSkinFolder skin;
    TFormQuery box;
    bool yesFocused = false;
    WhenModalShown([&](QWidget *w) {
        auto *yes = w->findChild<TButtonPNG *>("ButtonYes");
        // Yes holds the focus when the box is shown, and one Space on it answers 1.
        yesFocused = w->focusWidget() == yes;
        QTest::keyClick(yes, Qt::Key_Space);
    });
    EXPECT_EQ(box.QuestionYesNo("Go on?", "Question", 2), 1);
    EXPECT_TRUE(yesFocused);
}

TEST(FormQueryTest, OnlyTheThreeWayQuestionShowsTheWideCancel)
{
    DialogsSkinFolder skin;
    TFormQuery box;
    bool wideShown = true, okShown = true;
    WhenModalShown([&](QWidget *w) {
        wideShown = w->findChild<TButtonPNG *>("ButtonCancelWide")->isVisible();
        okShown = w->findChild<TButtonPNG *>("ButtonOk")->isVisible();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    box.QuestionYesNo("Go on?", "Question", 2);
    EXPECT_FALSE(wideShown);
    // The two-way question hides both the wide Cancel and Ok.
    EXPECT_FALSE(okShown);
    WhenModalShown([&](QWidget *w) {
        wideShown = w->findChild<TButtonPNG *>("ButtonCancelWide")->isVisible();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    box.QuestionYesNoCancel("Go on?", "Question", 2);
    EXPECT_TRUE(wideShown);
}

TEST(FormQueryTest, ASecondQuestionWhileOneIsOpenIsCancelled)
{
    DialogsSkinFolder skin;
    TFormQuery box;
    int second = 0;
    WhenModalShown([&](QWidget *w) {
        // This is asked from inside the first question's modal loop. It returns 3 at once without
        // replacing the open question, which then still answers Yes.
        second = box.QuestionYesNo("Another?", "Question", 1);
        QTest::mouseClick(w->findChild<TButtonPNG *>("ButtonYes"), Qt::LeftButton);
    });
    EXPECT_EQ(box.QuestionYesNo("First?", "Question", 1), 1);
    EXPECT_EQ(second, 3);
}

TEST(FormQueryTest, QuestionTextIsPlainAndSetsTheFont)
{
    DialogsSkinFolder skin;
    TFormQuery box;
    QString text = "<b>" + QString(47, u'a');
    // The tags stay as literal text. At 54 characters the text falls in the 51 to 85 band, so the
    // font size is 11.
    text += "</b>"; // 54 characters
    WhenModalShown([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    box.QuestionYesNo(text, "<i>Caption</i>", 2);
    EXPECT_EQ(box.LabelQuery()->text(), text);
    EXPECT_EQ(box.LabelQuery()->textFormat(), Qt::PlainText);
    EXPECT_EQ(box.LabelQuery()->font().pointSize(), 11);
    EXPECT_EQ(box.CaptionLabel()->text(), "<i>Caption</i>");
    // AlignWindow alone re-applies the font rule: 50 characters give 13 and 86 give 9.
    box.AlignWindow(QString(50, u'a'));
    EXPECT_EQ(box.LabelQuery()->font().pointSize(), 13);
    box.AlignWindow(QString(86, u'a'));
    EXPECT_EQ(box.LabelQuery()->font().pointSize(), 9);
}

TEST(FormQueryTest, HeightStaysWithinTheBoxLimits)
{
    DialogsSkinFolder skin;
    TFormQuery box;
    // Short text gives the minimum height of 187, while the 960 characters below reach the cap of
    // 300.
    box.AlignWindow("Short");
    EXPECT_EQ(box.height(), 187);
    QString longText;
    for (int i = 0; i < 60; ++i)
        longText += "a long question ";
    box.AlignWindow(longText);
    EXPECT_EQ(box.height(), 300);
    EXPECT_GE(box.width(), 380);
    EXPECT_LE(box.width(), 388);
}

TEST(FormQueryTest, GlyphKindsAndMissingGlyphsKeepTheLastOne)
{
    DialogsSkinFolder skin;
    // Only the red question glyph exists in the skin folder, as a 65 by 65 image filled red.
    skin.WriteImage(SkinNames::GlyphQuestionRed, QSize(65, 65), Qt::red);
    TFormQuery box;
    WhenModalShown([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    box.QuestionYesNo("Delete?", "Question", 1);
    const QImage red = box.ImageGlyph()->pixmap().toImage();
    ASSERT_FALSE(red.isNull());
    EXPECT_EQ(red.pixelColor(30, 30), QColor(Qt::red));
    // Kind 2's file is missing, kind 7 names none: the red glyph stays.
    for (int kind : {2, 7}) {
        WhenModalShown([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        box.QuestionYesNo("Again?", "Question", kind);
        EXPECT_EQ(box.ImageGlyph()->pixmap().toImage().pixelColor(30, 30), QColor(Qt::red));
    }
}

TEST(FormQueryTest, Screenshot)
{
    DialogsSkinFolder skin;
    const QString target = DialogsScreenshot("query.png");
    if (target.isEmpty())
        GTEST_SKIP() << "set QV_DIALOGS_SCREENSHOTS to write the picture";
    TFormQuery box;
    bool saved = false;
    WhenModalShown([&](QWidget *w) {
        saved = w->grab().save(target);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    box.QuestionYesNoCancel("Delete the folder \"Holidays\" with everything in it?", "Question", 1);
    EXPECT_TRUE(saved);
}

// ---- hidden owner window -------------------------------------------------------

TEST(FormDumbTest, OwnsToolWindowsAndIsNeverShown)
{
    // Calling show has no effect: the owner stays hidden at size 0, yet it still has a native
    // window id.
    TFormDumb owner;
    owner.show();
    EXPECT_FALSE(owner.isVisible());
    EXPECT_EQ(owner.size(), QSize(0, 0));
    EXPECT_NE(owner.winId(), 0u);

    auto *popup = new QWidget(nullptr, Qt::FramelessWindowHint);
    popup->resize(100, 50);
    // Adopt reparents the popup to the owner as a Qt::Tool window and keeps its frameless flag.
    // The owner's window becomes its transient parent.
    owner.Adopt(popup);
    popup->show();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->parentWidget(), &owner);
    // Tool windows transient for a window never mapped get no taskbar entry.
    EXPECT_EQ(popup->windowType(), Qt::Tool);
    EXPECT_TRUE(popup->windowFlags() & Qt::FramelessWindowHint);
    ASSERT_NE(popup->windowHandle(), nullptr);
    EXPECT_EQ(popup->windowHandle()->transientParent(), owner.windowHandle());
}

TEST(GlobalWindowsTest, OneInstanceEach)
{
    // Each accessor returns the same object on every call, and the global owner stays hidden.
    EXPECT_EQ(FormQuery(), FormQuery());
    EXPECT_EQ(FormDumb(), FormDumb());
    EXPECT_FALSE(FormDumb()->isVisible());
}
