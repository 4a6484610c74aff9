/*
 * Checks how a person's face is built as an ordered list of drawing steps, and then how contacts
 * and individualities in a scene behave. Compose takes the face parts, the sex, a tint, an alpha
 * factor and a highlight flag, and returns steps that each name a part index, a colour and whether
 * the step is drawn additively. The second half runs on a records fixture whose settings, fake
 * clock and colour settings feed name order, birthday captions and ages. It also covers the entry
 * list, XML elements and name-value records, which load all or nothing.
 */
#include "scene/PersonFace.h"
#include "foundation/Utils.h"

#include <gtest/gtest.h>

using namespace PersonFace;

namespace {

// Tint passed to every Compose call below and expected back on the tinted steps.
constexpr uint32_t kPerson = 0xFFFFCCCC;

TEST(PersonFace, MaleFaceWithoutHat)
{
    // With no hat, three steps come back: the first tinted with the person's colour, the other two
    // in white.
    const auto steps = Compose(Parts{0, 2, 1, 1}, true, kPerson, 1.0, false);
    const std::vector<Step> expected = {
        {1 + 20 + 14, kPerson, false}, {1 + 20 + 9, kWhite, false}, {2 + 20 + 4, kWhite, false}};
    EXPECT_EQ(steps, expected);
}

TEST(PersonFace, NeckPartThreeIsTintedOnlyForWomen)
{
    // Only the second step depends on sex here: part 12 with the tint for a woman, part 32 in
    // white for a man.
    const auto woman = Compose(Parts{0, 3, 3, 1}, false, kPerson, 1.0, false);
    EXPECT_EQ(woman[1], (Step{12, kPerson, false}));
    const auto man = Compose(Parts{0, 3, 3, 1}, true, kPerson, 1.0, false);
    EXPECT_EQ(man[1], (Step{32, kWhite, false}));
}

TEST(PersonFace, HatAndHighlightOverlay)
{
    // The highlight flag doubles the list. The four base steps, now including the hat step, are
    // followed by four copies of the same parts in the highlight colour, drawn additively.
    const auto steps = Compose(Parts{2, 2, 1, 1}, false, kPerson, 1.0, true);
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_EQ(steps[3], (Step{1, kPerson, false})) << "hat part = hat + M - 1";
    for (size_t i = 4; i < 8; ++i) {
        EXPECT_EQ(steps[i].part, steps[i - 4].part);
        EXPECT_EQ(steps[i].color, kHighlight);
        EXPECT_TRUE(steps[i].additive);
    }
}

TEST(PersonFace, AlphaFactorScalesTheTints)
{
    // Default parts with alpha 0.5 halve the alpha byte of both the tint and white.
    const auto steps = Compose(Parts{}, true, kPerson, 0.5, false);
    EXPECT_EQ(steps[0].color, 0x80FFCCCCu); // 255 * 0.5 = 127.5, to the even 128
    EXPECT_EQ(steps[2].color, 0x80FFFFFFu);
    // A factor above one is capped at full alpha: 0xC8 is 200, times 2 gives 400, which becomes
    // 0xFF while the colour bytes stay as they are.
    EXPECT_EQ(PersonFace::ScaleAlpha(0xC8123456, 2.0), 0xFF123456u);
    EXPECT_EQ(PersonFace::ScaleAlpha(0x12345678, 1.0), 0x12345678u);
}

} // namespace

// ---------------- persons in a scene ----------------

#include "records_fixture.h"
#include "scene/Persons.h"

namespace {

using records_test::dt;

// Fixture that makes contacts as children of the root with a given first and last name.
class Persons : public records_test::RecordsFixture {
protected:
    TContact *contact(const QString &first, const QString &last = QString())
    {
        TContact *c = make<TContact>(root(), first);
        c->lastname = last;
        return c;
    }
};

// By default the last name comes first. The sort setting changes only GetName, while
// GetDisplayName stays last-first, and a missing half leaves no stray blank.
TEST_F(Persons, NamesByTheSortSetting)
{
    TContact *c = contact("Ivan", "Petrov");
    EXPECT_EQ(c->GetName(), "Petrov Ivan");
    EXPECT_EQ(c->GetDisplayName(), "Petrov Ivan");
    settings.lastNameFirst = false;
    EXPECT_EQ(c->GetName(), "Ivan Petrov");
    EXPECT_EQ(c->GetDisplayName(), "Petrov Ivan");
    EXPECT_EQ(contact("Olga")->GetName(), "Olga");
    EXPECT_EQ(contact("", "Sidorov")->GetName(), "Sidorov");
}

TEST_F(Persons, SetNameSplitsAtTheFirstBlank)
{
    TContact *c = contact("x", "Keep");
    // The first word becomes the last name and everything after the first blank, doubled blanks
    // included, becomes the first name.
    c->SetName("Tolstoy Lev  Nikolayevich");
    EXPECT_EQ(c->lastname, "Tolstoy");
    EXPECT_EQ(c->firstname, "Lev  Nikolayevich");
    // A single word replaces only the first name.
    c->SetName("Leo");
    EXPECT_EQ(c->firstname, "Leo");
    EXPECT_EQ(c->lastname, "Tolstoy") << "one word keeps the last name";
}

TEST_F(Persons, CreationDefaults)
{
    // Values a newly made contact or individuality takes. They differ from those an empty XML
    // element gives in ElementDefaults below.
    TContact *c = contact("Ivan");
    EXPECT_EQ(c->firstname, "Ivan");
    EXPECT_EQ(c->prefix, "Mr");
    EXPECT_EQ(c->contacts, "b,a,i");
    EXPECT_EQ(c->DefaultIconName, "ContactMaleDefault");
    EXPECT_EQ(c->FaceParts().head, 2);
    TIndividuality *i = make<TIndividuality>(root(), "Pushkin");
    EXPECT_EQ(i->FaceParts().head, 3);
    EXPECT_EQ(i->FaceParts().neck, 3);
    EXPECT_EQ(i->PColor, 0xFFAAAAAAu);
    EXPECT_EQ(i->BarColor, 0xAA000000u);
    i->SetMale(false);
    EXPECT_EQ(i->DefaultIconName, "PersonaFemaleDefault");
    c->SetMale(false);
    EXPECT_EQ(c->DefaultIconName, "ContactFemaleDefault");
}

TEST_F(Persons, BirthDatesAndTheirCaptions)
{
    TContact *c = contact("Ivan");
    c->birthdate = dt(1900, 1, 1);
    // Year 1900 marks a date whose year is unknown, and 1 January 1900 means no date at all, so
    // the caption is empty.
    EXPECT_EQ(c->BirthDate(), 0) << "1 January 1900 is no birth date";
    EXPECT_EQ(c->GetCaptionLine(1, 5), "");
    c->birthdate = dt(1900, 3, 15);
    EXPECT_EQ(c->GetCaptionLine(1, 5), "15.03");
    c->birthdate = dt(1980, 3, 15);
    EXPECT_EQ(c->GetCaptionLine(1, 5), "15.03.1980");
    // A second argument of 0 gives an empty caption even when there is a full date.
    EXPECT_EQ(c->GetCaptionLine(1, 0), "");

    c->birthdate = dt(1996, 2, 29);
    // A 29 February birthday falls on 28 February in a common year and on 29 February in a leap
    // year.
    EXPECT_DOUBLE_EQ(c->BirthdayInYear(dt(2026, 6, 1)), dt(2026, 2, 28));
    EXPECT_DOUBLE_EQ(c->BirthdayInYear(dt(2028, 6, 1)), dt(2028, 2, 29));
}

TEST_F(Persons, BirthdayColours)
{
    // The fixture's clock puts 12 March three days ahead and 2 March in the past week, as the
    // inline comments say. An upcoming birthday gets the important-event colour, a recent one gets
    // the text colour blended halfway with the list colour, and a far one gets plain text.
    const TColor text = fakes.settings.ColorListDefaultText();
    TContact *soon = contact("Soon");
    soon->birthdate = dt(1990, 3, 12); // in three days
    EXPECT_EQ(soon->GetCaptionColor(1, 5), settings.ColorListEventImportant());
    TContact *gone = contact("Gone");
    gone->birthdate = dt(1990, 3, 2); // last week
    EXPECT_EQ(gone->GetCaptionColor(1, 5), BlendColors(text, fakes.settings.ColorLists(), 0.5));
    TContact *later = contact("Later");
    later->birthdate = dt(1990, 8, 2);
    EXPECT_EQ(later->GetCaptionColor(1, 5), text);

    // With separate names, column 0 flags a contact without a last name in its own colour until a
    // last name is set.
    settings.separateNames = true;
    EXPECT_EQ(later->GetCaptionColor(0, 0), settings.ColorListContactWOLastname());
    later->lastname = "L";
    EXPECT_EQ(later->GetCaptionColor(0, 0), text);
}

TEST_F(Persons, BirthDateInTheFutureBecomesToday)
{
    TContact *c = contact("Ivan");
    c->showontimeline = false;
    // A birth date after today is pulled back to today's date, 9 March, and switches the timeline
    // flag on. In both calls the time of day is dropped.
    c->SetBirthDate(2, dt(2026, 3, 10, 9));
    EXPECT_DOUBLE_EQ(c->birthdate, dt(2026, 3, 9));
    EXPECT_TRUE(c->showontimeline);
    c->SetBirthDate(2, dt(1985, 7, 1, 15));
    EXPECT_DOUBLE_EQ(c->birthdate, dt(1985, 7, 1));
}

TEST_F(Persons, AContactBornInNoKnownYearHasNoAge)
{
    TContact *c = contact("Yearless");
    // A 1900 date has no known year, so the age is 0 rather than a count of days since 1900.
    c->birthdate = dt(1900, 3, 20);
    EXPECT_FALSE(c->HasBirthYear());
    EXPECT_EQ(c->GetAgeDays(), 0);
    c->birthdate = dt(1986, 5, 20);
    EXPECT_TRUE(c->HasBirthYear());
    EXPECT_DOUBLE_EQ(c->GetAgeDays(), fakes.clock.now - dt(1986, 5, 20));
}

TEST_F(Persons, AgeOfIndividualities)
{
    TIndividuality *i = make<TIndividuality>(root(), "A");
    EXPECT_EQ(i->GetAgeDays(), 0) << "no birth date";
    i->birthdate = dt(1799, 6, 6);
    i->deathdate = dt(1837, 2, 10);
    // With a death date the age runs from birth to death. With the death date cleared to 0 it runs
    // to the fake clock's now.
    EXPECT_DOUBLE_EQ(i->GetAgeDays(), dt(1837, 2, 10) - dt(1799, 6, 6));
    i->deathdate = 0;
    EXPECT_DOUBLE_EQ(i->GetAgeDays(), fakes.clock.now - dt(1799, 6, 6));
}

TEST_F(Persons, ContactEntries)
{
    TContact *c = contact("Ivan");
    // Each entry starts with a letter giving its type. Emails keeps only the 'i' entries, joined
    // by "; ", and drops the empty bare "i". The 'h' entry is left out, and 'm' gives the web
    // site.
    c->contacts = CommaText::encode({"ia@x.ru", "hboss@x.ru", "ib@y.org", "b+7 900", "mhttp://x.ru", "i"});
    EXPECT_EQ(c->Emails(), "a@x.ru; b@y.org");
    EXPECT_EQ(c->WebSites(), "http://x.ru");
    EXPECT_EQ(c->Messengers(), "");
    EXPECT_EQ(TContact::EntryTypeName(u'b'), "phone mobile");
    EXPECT_EQ(TContact::EntryTypeName(u'z'), "");
}

TEST_F(Persons, ElementDefaults)
{
    // An element with no attributes loads these defaults and overwrites what creation had set.
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("TContact");
    TContact *c = contact("x");
    c->LoadFromXML(e);
    EXPECT_EQ(c->firstname, "NoName");
    EXPECT_EQ(c->prefix, "");
    EXPECT_TRUE(c->sex);
    EXPECT_FALSE(c->celebratebirthday);
    EXPECT_FALSE(c->showontimeline);
    EXPECT_EQ(c->PColor, 0xFFFFCCCCu);
    EXPECT_EQ(c->BarColor, 0xAA550000u);
    EXPECT_EQ(c->contacts, "");
}

TEST_F(Persons, ElementRoundTrip)
{
    TIndividuality *i = make<TIndividuality>(root(), "Lev");
    i->lastname = "Tolstoy";
    i->birthdate = dt(1828, 9, 9);
    i->deathdate = dt(1910, 11, 20);
    i->showDeathDateOnTimeLine = true;
    i->PColor = 0xFF112233;
    i->SetMale(true);
    pugi::xml_document doc;
    i->SaveToXML(doc.append_child("scene"));
    const pugi::xml_node e = doc.child("scene").child("TIndividuality");
    // PColor is written as an unsigned decimal: 0xFF112233 is 4278190080 + 1122867 = 4279312947.
    // Dates are written day.month.year.
    EXPECT_STREQ(e.attribute("PColor").value(), "4279312947");
    EXPECT_STREQ(e.attribute("birthdate").value(), "09.09.1828");

    TIndividuality *back = make<TIndividuality>(root(), "");
    back->LoadFromXML(e);
    EXPECT_EQ(back->lastname, "Tolstoy");
    EXPECT_DOUBLE_EQ(back->birthdate, dt(1828, 9, 9));
    EXPECT_DOUBLE_EQ(back->deathdate, dt(1910, 11, 20));
    EXPECT_TRUE(back->showDeathDateOnTimeLine);
    EXPECT_EQ(back->PColor, 0xFF112233u);
    EXPECT_EQ(back->DefaultIconName, "PersonaMaleDefault");
}

TEST_F(Persons, RecordMissingAKeyChangesNothing)
{
    TContact *c = contact("Ivan", "Petrov");
    // The record is valid apart from the missing "male" key. Loading throws, and the new last name
    // already set in the record is not applied.
    NameValueRecord r = NameValueRecord::fromCommaText(c->SaveToStrings());
    r.set("lname", "Other");
    r.remove("male");
    EXPECT_THROW(c->LoadFromStrings(r), TRecordError);
    EXPECT_EQ(c->lastname, "Petrov");
}

} // namespace
