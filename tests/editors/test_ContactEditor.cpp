// The contact editor: the names and the birthday, the entry list with its
// buttons and kind menu, the web prefix, the validations that keep the
// editor open, and the live choices put back by Cancel and by the undo of OK.
#include "person_fixture.h"
#include "editors/ColorBox.h"
#include "editors/ContactEditor.h"
#include "editors/FacePicker.h"
#include "editors/MenuBox.h"
#include "editors/DateFields.h"
#include "foundation/DayCount.h"
#include "foundation/ProgramTexts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <set>

namespace {

using namespace editors_test;
using ContactEntries::Entry;

// ---- the rules ----

struct WebCase {
    const char *typed;
    const char *stored;
};
class WebPrefix : public testing::TestWithParam<WebCase> {};

TEST_P(WebPrefix, AddsHttpOnlyWithoutASchemeOfItsOwn)
{
    EXPECT_EQ(ContactEntries::WebValue(QString::fromUtf8(GetParam().typed)), QString::fromUtf8(GetParam().stored));
}

INSTANTIATE_TEST_SUITE_P(
    Values, WebPrefix,
    testing::Values(WebCase{"example.org", "http://example.org"}, WebCase{"http://example.org", "http://example.org"},
                    WebCase{"https://example.org", "https://example.org"}, WebCase{"ftp://x", "ftp://x"},
                    WebCase{"HTTPS://X", "HTTPS://X"},
                    // a scheme later in the text is part of the address
                    WebCase{"www.a.org/?u=http://b", "http://www.a.org/?u=http://b"},
                    WebCase{"://x", "http://://x"}));

// In the stored form each entry is its kind letter followed by its value, and entries are
// separated by commas, as in "ione,bTwo". An empty string splits into a single unknown entry, kind
// '?' with an empty value, and that entry joins back to "?". The second half joins two entries and
// splits them again, so a blank inside a value must not split it.
TEST(ContactEntriesRules, AnEmptyListIsOneUnknownEntryAndStoresAsSuch)
{
    const std::vector<Entry> none = ContactEntries::Split(QString());
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0], (Entry{u'?', QString()}));
    EXPECT_EQ(ContactEntries::Join(none), QStringLiteral("?"));
    const std::vector<Entry> two{{u'b', QStringLiteral("+1 555 0100")}, {u'i', QStringLiteral("a@b.org")}};
    EXPECT_EQ(ContactEntries::Split(ContactEntries::Join(two)), two) << "values with blanks survive";
}

// The unknown kind '?' and an unlisted letter such as 'z' both fall back to picture 0. One picture
// per listed kind goes into the set, so if the set is as large as Kinds(), no two kinds share a
// picture. The checks for 'm' and 'j' pin two exact indexes.
TEST(ContactEntriesRules, EveryKindHasItsOwnPicture)
{
    EXPECT_EQ(ContactEntries::IconOf(u'?'), 0);
    EXPECT_EQ(ContactEntries::IconOf(u'z'), 0);
    std::set<int> icons;
    for (const ContactEntries::Kind &k : ContactEntries::Kinds())
        icons.insert(ContactEntries::IconOf(QLatin1Char(k.letter)));
    EXPECT_EQ(icons.size(), ContactEntries::Kinds().size());
    EXPECT_EQ(ContactEntries::IconOf(u'm'), 7);
    EXPECT_EQ(ContactEntries::IconOf(u'j'), 17);
}

// The fields are in the same order, year, day, month, as the out-parameters of
// TfrmDetail::ParseDateText.
struct ParserCase {
    const char *text;
    int year, day, month;
};
class PersonDateParser : public testing::TestWithParam<ParserCase> {};

// The editors' parser in the program's format "dd.MM.yyyy".
TEST_P(PersonDateParser, ReadsDayMonthAndYear)
{
    // The format settings are global, so the test saves them, switches to "dd.MM.yyyy" for the
    // parse alone, and restores them before checking anything.
    const TFormatSettings saved = FormatSettings();
    SetFormatSettings(FixedFormatSettings());
    int year = 0, day = 0, month = 0;
    TfrmDetail::ParseDateText(QString::fromLatin1(GetParam().text), year, day, month);
    SetFormatSettings(saved);
    EXPECT_EQ(year, GetParam().year);
    EXPECT_EQ(day, GetParam().day);
    EXPECT_EQ(month, GetParam().month);
}

// "5.13.2020" clamps month 13 to 12. Empty text gives 1 January 1900. "15.03." has no year, so the
// year is 1900. Zero for day and month becomes 1. "40. 7 .1812" shows that blanks around a part
// are ignored and that day 40 is clamped to 31.
INSTANTIATE_TEST_SUITE_P(Texts, PersonDateParser,
                         testing::Values(ParserCase{"5.13.2020", 2020, 5, 12}, ParserCase{"", 1900, 1, 1},
                                         ParserCase{"15.03.", 1900, 15, 3}, ParserCase{"0.0.1999", 1999, 1, 1},
                                         ParserCase{"40. 7 .1812", 1812, 31, 7}));

// ---- the editor ----

class ContactEditorTest : public PersonFixture {
protected:
    // The helper uses EXPECT rather than ASSERT, because gtest's ASSERT works only in functions
    // that return void; each caller asserts on the pointer itself.
    TdetailContact *openContact(TContact &c, bool isNew = false)
    {
        auto *e = open<TdetailContact>(c, isNew);
        EXPECT_NE(e, nullptr);
        return e;
    }

    // The helper writes the value into column 1 of the row. It then does a mouse-up on that row,
    // which opens the kind menu for it, closes the menu, and sets the kind through the handler
    // behind the menu's items.
    static void typeEntry(TdetailContact &e, int row, QChar kind, const QString &value)
    {
        e.gridPhones()->item(row, 1)->setText(value);
        e.gridPhonesMouseUp(row, QPoint());
        e.PopupPhoneType()->close();
        e.itmHomeClick(kind);
    }
};

// A birthday stored with the year 1900 stands for a day without a year. The field shows "15.03."
// followed by only blanks, and the birthday panel is visible. The face is drawn from three
// records, here 35, 30 and 26.
TEST_F(ContactEditorTest, LoadsNamesEntriesAndADayWithoutYear)
{
    TContact *c = person<TContact>(QStringLiteral("Ann"));
    c->lastname = QStringLiteral("Lee");
    c->birthdate = *DayCount::tryEncodeDate(1900, 3, 15);
    c->contacts = ContactEntries::Join({{u'b', QStringLiteral("555")}, {u'm', QStringLiteral("http://a.org")}});
    TdetailContact *e = openContact(*c);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->edtFirstName()->text(), QStringLiteral("Ann"));
    EXPECT_EQ(e->edtLastName()->text(), QStringLiteral("Lee"));
    EXPECT_EQ(e->edtFirstName()->maxLength(), 100);
    EXPECT_EQ(e->edtBirthDate()->Edit()->displayText().left(6), QStringLiteral("15.03."));
    EXPECT_TRUE(e->edtBirthDate()->Edit()->displayText().mid(6).trimmed().isEmpty()) << "no year shown";
    EXPECT_TRUE(e->pnlModdle()->isVisible());
    EXPECT_TRUE(e->rdbtnMale()->isChecked());
    EXPECT_FALSE(e->cmbPrefixes()->isVisible()) << "NameFieldsMode 0 hides the prefix";
    EXPECT_EQ(e->Entries(), (std::vector<Entry>{{u'b', QStringLiteral("555")}, {u'm', QStringLiteral("http://a.org")}}));
    EXPECT_EQ(e->gridPhones()->currentColumn(), 1);
    EXPECT_EQ(e->DrawnFaceRecords(), (std::vector<int>{35, 30, 26})) << "body, neck, head of a man without hat";
}

TEST_F(ContactEditorTest, OkStoresNamesEntriesAndTheBirthday)
{
    TContact *c = person<TContact>(QString());
    c->firstname.clear();
    TdetailContact *e = openContact(*c);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->Entries().size(), 3u) << "a new contact's three empty entries";
    e->edtFirstName()->setText(QStringLiteral("Bob"));
    typeEntry(*e, 0, u'b', QStringLiteral("+1 555 0100"));
    typeEntry(*e, 1, u'a', QStringLiteral("555 0101"));
    typeEntry(*e, 2, u'm', QStringLiteral("https://example.org"));
    e->gridPhones()->setCurrentCell(2, 1);
    e->btnAddPhoneClick();
    typeEntry(*e, 2, u'm', QStringLiteral("example.com"));
    e->edtBirthDate()->SetText(QStringLiteral("15.03."));
    EXPECT_TRUE(e->pnlModdle()->isVisible());
    e->chkCelebrateBirth()->setChecked(true);
    e->chkShowontimeline()->setChecked(false);
    // The timeline fill counter is set to 0, so the GT check below can only pass if OK itself
    // refreshes the event lists.
    fakes.timeline.fills = 0;
    e->ButtonOkClick();
    flush();
    EXPECT_EQ(c->firstname, QStringLiteral("Bob"));
    EXPECT_EQ(ContactEntries::Split(c->contacts),
              (std::vector<Entry>{{u'b', QStringLiteral("+1 555 0100")},
                                  {u'a', QStringLiteral("555 0101")},
                                  {u'm', QStringLiteral("http://example.com")},
                                  {u'm', QStringLiteral("https://example.org")}}));
    EXPECT_EQ(c->birthdate, *DayCount::tryEncodeDate(1900, 3, 15));
    EXPECT_TRUE(c->celebratebirthday);
    EXPECT_FALSE(c->showontimeline);
    EXPECT_GT(fakes.timeline.fills, 0) << "the event lists are refreshed at once";
}

// Clearing the birthday field hides the birthday panel at once. OK then stores 0 as the birthday
// and clears both the celebrate flag and the timeline flag.
TEST_F(ContactEditorTest, AnEmptyBirthDateClearsTheBirthday)
{
    TContact *c = person<TContact>(QStringLiteral("Cy"));
    c->birthdate = *DayCount::tryEncodeDate(1980, 6, 1);
    TdetailContact *e = openContact(*c);
    ASSERT_NE(e, nullptr);
    e->edtBirthDate()->SetText(QString());
    EXPECT_FALSE(e->pnlModdle()->isVisible());
    e->ButtonOkClick();
    flush();
    EXPECT_EQ(c->birthdate, 0);
    EXPECT_FALSE(c->celebratebirthday);
    EXPECT_FALSE(c->showontimeline);
}

// Refused input: a text in the message label, nothing written, the editor open.
TEST_F(ContactEditorTest, OkWithoutNameOrWithANonDateIsRefused)
{
    // The stored birthday is kept so the test can prove that a refused OK leaves it unchanged.
    const double stored = *DayCount::tryEncodeDate(1980, 6, 1);
    const struct {
        const char *first;
        const char *birth;
        QString message;
        bool namesMarked;
    } cases[] = {{"", "01.06.1980", Texts().LNG_EnterFirstOrLastName, true},
                 {"Dee", "31.04.2020", Texts().LNG_DateIsNoDate, false}};
    for (const auto &k : cases) {
        TContact *c = person<TContact>(QStringLiteral("Old"));
        c->birthdate = stored;
        TdetailContact *e = openContact(*c);
        ASSERT_NE(e, nullptr);
        e->edtFirstName()->setText(QString::fromLatin1(k.first));
        e->edtBirthDate()->SetText(QString::fromLatin1(k.birth));
        e->ButtonOkClick();
        flush();
        ASSERT_FALSE(e->Finished()) << k.birth;
        EXPECT_TRUE(e->isVisible());
        EXPECT_TRUE(e->lblMsg()->isVisible());
        EXPECT_EQ(e->lblMsg()->text(), k.message);
        EXPECT_EQ(e->lblFirstName()->font().bold(), k.namesMarked);
        EXPECT_EQ(c->firstname, QStringLiteral("Old"));
        EXPECT_EQ(c->birthdate, stored);
        if (k.namesMarked) {
            QTest::keyClick(e->edtLastName(), Qt::Key_Z);
            EXPECT_FALSE(e->lblFirstName()->font().bold()) << "typing a name clears the marks";
            EXPECT_FALSE(e->lblMsg()->isVisible());
        }
        // Each case closes its editor and makes a fresh contact, so the second case starts with no
        // marks left over from the first.
        e->CancelAndClose();
        flush();
    }
}

// "bone" is a single entry with kind 'b' and value "one". Remove leaves the last remaining entry
// in place. Add puts an empty '?' row at the current row, row 0, so "one" moves to row 1.
TEST_F(ContactEditorTest, TheEntryButtonsKeepOneRowAndMoveTheCurrentOne)
{
    TContact *c = person<TContact>(QStringLiteral("Eve"));
    c->contacts = QStringLiteral("bone");
    TdetailContact *e = openContact(*c);
    ASSERT_NE(e, nullptr);
    e->btnRemovePhoneClick();
    EXPECT_EQ(e->Entries(), (std::vector<Entry>{{u'b', QStringLiteral("one")}})) << "the only entry stays";
    const int oneRow = e->height();
    e->btnAddPhoneClick();
    EXPECT_EQ(e->Entries(), (std::vector<Entry>{{u'?', QString()}, {u'b', QStringLiteral("one")}}));
    for (int i = 0; i < 20; ++i)
        e->btnAddPhoneClick();
    flush();
    EXPECT_EQ(e->height(), oneRow) << "the window keeps its size, OK stays where it was";
    EXPECT_TRUE(e->gridPhones()->verticalScrollBar()->isVisibleTo(e->gridPhones())) << "the list scrolls";
    // Twenty-two rows minus eighteen removals from row 0 leave four rows, with "one" last at row
    // 3. Up moves it to row 2 and the selection follows it. The first Down moves it back to row 3,
    // and the second Down does nothing because it is already last.
    for (int i = 0; i < 18; ++i) {
        e->gridPhones()->setCurrentCell(0, 1);
        e->btnRemovePhoneClick();
    }
    e->gridPhones()->setCurrentCell(3, 1);
    e->btnUpClick();
    EXPECT_EQ(e->gridPhones()->currentRow(), 2);
    EXPECT_EQ(e->Entries()[2].value, QStringLiteral("one"));
    e->btnDownClick();
    e->btnDownClick(); // already the last
    EXPECT_EQ(e->gridPhones()->currentRow(), 3);
    EXPECT_EQ(e->Entries()[3].value, QStringLiteral("one"));
    e->btnRemovePhoneClick();
    EXPECT_EQ(e->Entries().size(), 3u);
}

// Row 1 holds a 'b' entry, and the menu shows it checked under itmMobile. Triggering itmSkype sets
// that row's kind to 'r'. Closing the menu resets MenuRow to -1, and row 0 is left as it was.
TEST_F(ContactEditorTest, TheKindMenuChecksTheRowsKindAndSetsAnother)
{
    TContact *c = person<TContact>(QStringLiteral("Fay"));
    c->contacts = QStringLiteral("ione,bTwo");
    TdetailContact *e = openContact(*c);
    ASSERT_NE(e, nullptr);
    e->gridPhonesMouseUp(1, QPoint());
    EXPECT_EQ(e->MenuRow, 1);
    QAction *checked = nullptr;
    for (QAction *a : e->PopupPhoneType()->actions())
        if (a->isChecked())
            checked = a;
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(checked->objectName(), QStringLiteral("itmMobile"));
    e->PopupPhoneType()->findChild<QAction *>(QStringLiteral("itmSkype"))->trigger();
    e->PopupPhoneType()->close();
    EXPECT_EQ(e->MenuRow, -1);
    EXPECT_EQ(e->Entries()[1], (Entry{u'r', QStringLiteral("Two")}));
    EXPECT_EQ(e->Entries()[0].kind, u'i');
}

// The kind menu of an e-mail, web or ICQ entry starts with the item that
// opens its address, as the main window's contact commands do; other kinds
// have none, and an address that leads nowhere safe opens nothing.
TEST_F(ContactEditorTest, TheKindMenuOfAnAddressOpensIt)
{
    // OpenUrl is a static hook. The test swaps in a version that records each URL and returns
    // true, and puts the original back at the end.
    std::vector<QUrl> opened;
    const auto keep = TdetailContact::OpenUrl;
    TdetailContact::OpenUrl = [&](const QUrl &url) {
        opened.push_back(url);
        return true;
    };
    TContact *c = person<TContact>(QStringLiteral("Hal"));
    // The rows are an e-mail entry ('i'), a web entry ('m'), an ICQ entry ('o'), a phone entry
    // ('b'), and a web entry whose text begins with "javascript:".
    c->contacts = QStringLiteral("iann@example.org,mexample.org,o12345,b555,mjavascript:alert(1)");
    TdetailContact *e = openContact(*c);
    ASSERT_NE(e, nullptr);
    struct Row {
        int row;
        const char *item; // the one open item shown, or none
        const char *url;
    };
    for (const Row &r : {Row{0, "itmSendEmail", "mailto:ann@example.org"}, Row{1, "itmGoToWWW", "http://example.org"},
                         Row{2, "itmChatUsingICQ", nullptr}, Row{3, nullptr, nullptr}, Row{4, "itmGoToWWW", ""}}) {
        e->gridPhonesMouseUp(r.row, QPoint());
        QStringList shown;
        // Exactly the named item must be visible among the three open items, and none of them may
        // be visible for kinds without one.
        for (const char *name : {"itmSendEmail", "itmGoToWWW", "itmChatUsingICQ"})
            if (e->PopupPhoneType()->findChild<QAction *>(QString::fromLatin1(name))->isVisible())
                shown << QString::fromLatin1(name);
        EXPECT_EQ(shown, r.item ? QStringList{QString::fromLatin1(r.item)} : QStringList{}) << "row " << r.row;
        opened.clear();
        if (r.item)
            e->PopupPhoneType()->findChild<QAction *>(QString::fromLatin1(r.item))->trigger();
        e->PopupPhoneType()->close();
        if (r.url && *r.url)
            EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QString::fromLatin1(r.url))}) << "row " << r.row;
        else if (r.url)
            EXPECT_TRUE(opened.empty()) << "row " << r.row << " opens nothing";
        else if (r.item)
            EXPECT_EQ(opened.size(), 1u) << "row " << r.row;
    }
    TdetailContact::OpenUrl = keep;
}

// Colours, sex and face change live; Cancel puts every one back, and the
// undo of OK brings back the person as it was when the editor opened.
TEST_F(ContactEditorTest, CancelAndTheUndoOfOkPutBackEveryLiveChoice)
{
    // The body runs twice: first the live changes are put back by Cancel, then they are confirmed
    // by OK and undone. Each round uses a fresh contact.
    for (const bool ok : {false, true}) {
        TContact *c = person<TContact>(QStringLiteral("Gus"));
        const TColor clothes = c->PColor, lifeLine = c->BarColor;
        const PersonFace::Parts face = c->FaceParts();
        TdetailContact *e = openContact(*c);
        ASSERT_NE(e, nullptr);
        const int repaints = fakes.view.repaints;
        // Index 10 in both colour boxes gives the clothes colour 0xFF0000FF and the life-line
        // colour 0xAA0000FF. The contact changes at once, before OK.
        e->cmbColors()->PickIndex(10);
        e->cmbTimeLineColors()->PickIndex(10);
        e->rdbtnFemale()->click();
        EXPECT_FALSE(c->sex);
        EXPECT_EQ(c->PColor, 0xFF0000FFu);
        EXPECT_EQ(c->BarColor, 0xAA0000FFu);
        EXPECT_EQ(e->DrawnFaceRecords(), (std::vector<int>{15, 10, 6})) << "the face follows the sex";
        EXPECT_GT(fakes.view.repaints, repaints);
        e->imgIconClick();
        ASSERT_NE(e->FacePicker(), nullptr);
        e->FacePicker()->findChild<QRadioButton *>(QStringLiteral("Radio12"))->click();
        EXPECT_EQ(c->iconHat, 1);
        if (ok) {
            e->ButtonOkClick();
            flush();
            EXPECT_FALSE(c->sex);
            EXPECT_EQ(c->iconHat, 1);
            scene->PerformUndo();
            // After the undo the contact is looked up again through its handle, instead of reusing
            // the old pointer.
            c = dynamic_cast<TContact *>(scene->Resolve(c->Handle()));
            ASSERT_NE(c, nullptr);
        } else {
            e->ButtonCancelClick();
            flush();
        }
        EXPECT_TRUE(c->sex) << (ok ? "undo" : "cancel");
        EXPECT_EQ(c->PColor, clothes);
        EXPECT_EQ(c->BarColor, lifeLine);
        EXPECT_EQ(c->iconHat, face.hat);
        EXPECT_EQ(c->iconHead, face.head);
    }
}

// Enter and Esc typed into an entry end the typing, not the editor.
TEST_F(ContactEditorTest, EnterAndEscInAnEntryEndTheTypingOnly)
{
    TContact *c = person<TContact>(QStringLiteral("Hal"));
    c->contacts = QStringLiteral("bone,atwo");
    TdetailContact *e = openContact(*c);
    ASSERT_NE(e, nullptr);
    const struct {
        Qt::Key key;
        const char *kept;
    } cases[] = {{Qt::Key_Return, "onex"}, {Qt::Key_Escape, "onex"}};
    for (const auto &k : cases) {
        e->gridPhones()->setCurrentCell(0, 1);
        e->gridPhones()->editItem(e->gridPhones()->item(0, 1));
        // While a cell is being edited, the table holds the line edit for that cell inside its
        // viewport.
        auto *typing = e->gridPhones()->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(typing, nullptr);
        ASSERT_TRUE(e->IsTypingEntry());
        if (k.key == Qt::Key_Return) {
            QTest::keyClick(typing, Qt::Key_End);
            QTest::keyClicks(typing, QStringLiteral("x"));
        }
        QTest::keyClick(typing, k.key);
        flush();
        ASSERT_FALSE(e->Finished()) << k.key;
        EXPECT_EQ(e->Entries()[0].value, QLatin1String(k.kept));
    }
    // Once no entry is being typed, Enter ends the editor and writes the value "onex".
    QTest::keyClick(e->gridPhones(), Qt::Key_Return); // not typing: Enter confirms
    flush();
    EXPECT_TRUE(e->Finished());
    EXPECT_EQ(ContactEntries::Split(c->contacts)[0].value, QStringLiteral("onex"));
}

// Return typed into an entry keeps what was typed and ends that row's typing,
// whichever cell of the row was clicked to start it: the value, or the
// kind's picture beside it.
TEST_F(ContactEditorTest, ReturnAfterTypingAnEntryKeepsItHoweverTheRowWasClicked)
{
    TContact *c = person<TContact>(QStringLiteral("Ida"));
    c->contacts = QStringLiteral("b,a,i");
    TdetailContact *e = openContact(*c);
    ASSERT_NE(e, nullptr);
    // The window is made active so that clicks and keys land on QApplication::focusWidget().
    e->activateWindow();
    QApplication::setActiveWindow(e);
    QTableWidget *grid = e->gridPhones();
    // The helper clicks the centre of the cell. Before each key it fetches the focused widget
    // again, so typing goes wherever the click or the first key moved the focus.
    const auto typeInto = [&](int row, int column, const QString &text) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, column)).center());
        for (const QChar ch : text) {
            QWidget *typing = QApplication::focusWidget();
            ASSERT_NE(typing, nullptr);
            QTest::keyClick(typing, ch.toLatin1());
        }
        QWidget *typing = QApplication::focusWidget();
        ASSERT_NE(typing, nullptr);
        QTest::keyClick(typing, Qt::Key_Return);
        flush();
    };
    const struct {
        int row, column;
        const char *typed;
    } steps[] = {{0, 1, "5550100"}, {2, 1, "a@b.org"}, {1, 0, "5550101"}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.typed);
        typeInto(s.row, s.column, QLatin1String(s.typed));
        ASSERT_FALSE(e->Finished()) << "Return ends the typing, not the editor";
        EXPECT_FALSE(e->IsTypingEntry());
        EXPECT_EQ(e->Entries()[size_t(s.row)].value, QLatin1String(s.typed));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // not typing: Enter confirms
    flush();
    ASSERT_TRUE(e->Finished());
    // The stored kinds are still b, a and i from "b,a,i". Each now carries the value typed into
    // its row.
    EXPECT_EQ(ContactEntries::Split(c->contacts),
              (std::vector<Entry>{{u'b', QStringLiteral("5550100")}, {u'a', QStringLiteral("5550101")},
                                  {u'i', QStringLiteral("a@b.org")}}));
}

} // namespace
