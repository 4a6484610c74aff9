/*
 * Checks that scene objects write and read their records the same way, both as comma-text
 * name/value records and as XML elements, and that a saved project file loads back with its
 * objects, parents and links. The Records fixture creates objects under the scene root through the
 * object factory. It also strips the items that depend on an object's place before two records are
 * compared. The round-trip test writes a record, validates it with ServerRecords::CheckRecord,
 * loads it into a second object and compares what that object writes. Other tests pin the textual
 * value forms, the defaults for missing or out-of-range values, and that a load that throws leaves
 * the object unchanged.
 */
#include "records_fixture.h"
#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/Persons.h"
#include "scene/ServerRecords.h"
#include "scene/Tasks.h"

using namespace records_test;

namespace {

class Records : public RecordsFixture {
protected:
    // Creates an object of the named class under the scene root through ObjectFactory. The
    // round-trip test asserts a non-null result, so an unknown class name fails there with the
    // class in the message instead of crashing later.
    TSceneObject *makeOf(const QString &cls, const QString &name)
    {
        TCreateArgs a;
        a.name = name;
        a.parent = root();
        return ObjectFactory::Instance().Create(*scene, cls, a);
    }

    // The record's items without those that name the object's place.
    static std::string withoutPlace(const QString &commaText)
    {
        // Decodes the comma text into separate items so each can be filtered by its key prefix.
        QStringList items = CommaText::decode(commaText);
        items.removeIf([](const QString &i) {
            // pr_parent 0 ("none") reads back as the project root; a
            // container's used extent comes from its grid.
            for (const char *k : {"oid=", "x=", "y=", "px=", "py=", "pr_parent=", "max_scroll"})
                if (i.startsWith(QLatin1String(k)))
                    return true;
            return false;
        });
        // Joining with newlines makes a failed comparison show one item per line; the comparison
        // keeps item order, so writer order also has to match.
        return items.join(u'\n').toStdString();
    }
};

// The test parameter is a class name, so one round-trip test covers every listed class.
class RecordRoundTrip : public Records, public ::testing::WithParamInterface<const char *> {};

TEST_P(RecordRoundTrip, WriterAndReaderAgree)
{
    const QString cls = GetParam();
    // The name contains a comma and quotes so the comma-text quoting is exercised in both the
    // writer and the reader.
    TSceneObject *a = makeOf(cls, QStringLiteral("He said \"hi\", then left"));
    ASSERT_NE(a, nullptr) << cls.toStdString();
    // Only noted objects carry a memo. This one mixes CRLF line breaks, a comma and quotes, so
    // escaping must survive the round trip.
    if (auto *n = dynamic_cast<TNotedObject *>(a))
        n->SetMemoText("line one\r\nline, two\r\n\"three\"");
    const QString text = a->SaveToStrings();
    const NameValueRecord r = NameValueRecord::fromCommaText(text);
    // CheckRecord returns an empty string when the record has every key the class's reader
    // requires.
    EXPECT_EQ(ServerRecords::CheckRecord(cls, r), "") << "the writer writes every key the reader needs";

    // The second object starts with a different name, so a matching record proves the name was
    // taken from the loaded record.
    TSceneObject *b = makeOf(cls, "other");
    ASSERT_NE(b, nullptr);
    b->LoadFromStrings(r);
    // Both sides drop their place items, because object b has its own oid and position, which are
    // not taken from the record.
    EXPECT_EQ(withoutPlace(b->SaveToStrings()), withoutPlace(text));
}

INSTANTIATE_TEST_SUITE_P(Classes, RecordRoundTrip,
    ::testing::Values("TEventPrompt", "TEventHoliday", "TEventFlag", "TEventTask", "TContact",
                      "TIndividuality", "TFile", "TDirectory", "TShortCut", "TNote", "TArea"));

// Pins the exact text of each value kind in the comma-text record.
TEST_F(Records, EventRecordValueForms)
{
    auto *e = make<TEventPrompt>(root(), "Name, with \"quotes\"");
    // Dates are written as a day count whose fraction is the time of day, without a fixed number
    // of decimals.
    e->StartDate = 46004.5;
    e->EndDate = 0;
    // The colour is written as an unsigned decimal rather than in hex or as a signed value.
    e->barColor = 0xFF123456;
    e->more = "a,b c";
    e->SoundFilePath.clear();
    // Booleans are written as True.
    e->EventImportant = true;
    const NameValueRecord r = NameValueRecord::fromCommaText(e->SaveToStrings());
    EXPECT_EQ(r.value("start_date"), "46004.5");
    EXPECT_EQ(r.value("end_date"), "0");
    EXPECT_EQ(r.value("barcolor"), "4279383126");
    EXPECT_EQ(r.value("important"), "True");
    EXPECT_EQ(r.value("more"), "a,b c");
    EXPECT_FALSE(r.contains("soundpath")) << "empty values are left out";
    // The name reads back unescaped, even though the comma text has to quote it.
    EXPECT_EQ(r.value("name"), "Name, with \"quotes\"");
}

// Values outside their enum ranges are ignored on load, so the rule set before the load survives.
TEST_F(Records, RuleTypesOutsideTheirRangeKeepTheRule)
{
    auto *e = make<TEventPrompt>(root(), "r");
    e->rule.ruleType = Repetition::rtWeekly;
    e->rule.rrIM = Repetition::imWeeks;
    NameValueRecord r = NameValueRecord::fromCommaText(e->SaveToStrings());
    r.set("rtype", "9");
    r.set("int_measure", "5");
    e->LoadFromStrings(r);
    EXPECT_EQ(e->rule.ruleType, Repetition::rtWeekly);
    EXPECT_EQ(e->rule.rrIM, Repetition::imWeeks);
}

TEST_F(Records, ABadValueChangesNothing)
{
    auto *e = make<TEventPrompt>(root(), "r");
    e->StartDate = dt(2026, 3, 10, 9);
    NameValueRecord r = NameValueRecord::fromCommaText(e->SaveToStrings());
    // Changing start_date while removing the required dowf key shows that a throwing load assigns
    // nothing. The start date must keep its old value.
    r.set("start_date", "46100");
    r.remove("dowf");
    EXPECT_THROW(e->LoadFromStrings(r), TRecordError);
    EXPECT_DOUBLE_EQ(e->StartDate, dt(2026, 3, 10, 9));
    // With dowf restored, a non-numeric week_pattern alone must still make the load throw.
    r.set("dowf", "0");
    r.set("week_pattern", "many");
    EXPECT_THROW(e->LoadFromStrings(r), TRecordError);
    EXPECT_DOUBLE_EQ(e->StartDate, dt(2026, 3, 10, 9));
    // CheckRecord rejects the same bad record, so the server-side check and the reader agree.
    EXPECT_FALSE(ServerRecords::CheckRecord("TEventPrompt", r).isEmpty());
}

// In the XML element, the RemindedEarlier field is stored under the attribute name
// RemaindedEarlier, and the reader reads it back from that name.
TEST_F(Records, EventElementKeepsTheStoredSpelling)
{
    auto *e = make<TEventPrompt>(root(), "r");
    e->RemindedEarlier = true;
    e->barColor = 0xFF00FF00;
    e->StartDate = dt(2026, 3, 10, 9, 30);
    e->EndDate = dt(2026, 3, 11);
    pugi::xml_document doc;
    e->SaveToXML(doc.append_child("scene"));
    const pugi::xml_node el = doc.child("scene").child("TEventPrompt");
    ASSERT_TRUE(el);
    EXPECT_STREQ(el.attribute("RemaindedEarlier").value(), "True");
    EXPECT_FALSE(el.attribute("RemindedEarlier"));
    EXPECT_STREQ(el.attribute("barColor").value(), "4278255360");
    // A date with a time is written as day.month.year hours:minutes:seconds. A date at midnight is
    // written as the date alone.
    EXPECT_STREQ(el.attribute("StartDate").value(), "10.03.2026 09:30:00");
    EXPECT_STREQ(el.attribute("EndDate").value(), "11.03.2026");

    // Reads the element into a fresh object to prove that the written forms parse back to the same
    // values.
    auto *back = make<TEventPrompt>(root(), "");
    back->LoadFromXML(el);
    EXPECT_TRUE(back->RemindedEarlier);
    EXPECT_EQ(back->barColor, 0xFF00FF00u);
    EXPECT_DOUBLE_EQ(back->StartDate, dt(2026, 3, 10, 9, 30));
}

// Loading an element with missing, empty or out-of-range attributes gives the class defaults, not
// the values the object held before.
TEST_F(Records, EventElementDefaults)
{
    pugi::xml_document doc;
    pugi::xml_node el = doc.append_child("TEventFlag");
    // Out-of-range ruleType and rrIM values read as 0.
    el.append_attribute("ruleType") = "12";
    el.append_attribute("rrIM") = "9";
    el.append_attribute("RemindedEarlier") = "True"; // not the stored spelling
    // An empty EndDate reads as 0.
    el.append_attribute("EndDate") = "";
    auto *e = make<TEventFlag>(root(), "");
    // The object is set to false first, so the expected true shows that a missing attribute resets
    // the field to its default.
    e->VisibleOnTimeLine = false;
    e->LoadFromXML(el);
    EXPECT_TRUE(e->VisibleOnTimeLine);
    // A missing barColor gives this class's default colour.
    EXPECT_EQ(e->barColor, 0xAA005500u);
    EXPECT_EQ(e->StartDate, 0);
    EXPECT_EQ(e->EndDate, 0);
    EXPECT_EQ(e->rule.ruleType, 0);
    EXPECT_EQ(e->rule.rrIM, 0);
    EXPECT_FALSE(e->RemindedEarlier);
    EXPECT_EQ(e->SoundFilePath, "");
}

TEST_F(Records, RuleElementRoundTrip)
{
    auto *e = make<TEventHoliday>(root(), "h");
    e->rule.ruleType = Repetition::rtYearlyByWeek;
    e->rule.rrweekNo = 5;
    e->rule.rrweekPattern = 0x22;
    e->rule.rrmonthPattern = 0x0801;
    e->rule.rrRfinalDate = dt(2030, 1, 1);
    e->rule.rrrTime = DayCount::encodeTime(18, 45);
    pugi::xml_document doc;
    e->SaveToXML(doc.append_child("scene"));
    auto *back = make<TEventHoliday>(root(), "");
    back->LoadFromXML(doc.child("scene").child("TEventHoliday"));
    EXPECT_EQ(back->rule.ruleType, e->rule.ruleType);
    EXPECT_EQ(back->rule.rrweekNo, 5);
    EXPECT_EQ(back->rule.rrweekPattern, 0x22);
    EXPECT_EQ(back->rule.rrmonthPattern, 0x0801);
    EXPECT_DOUBLE_EQ(back->rule.rrRfinalDate, dt(2030, 1, 1));
    // The rule time is a fraction of a day, so it is compared with a small tolerance instead of
    // exact equality.
    EXPECT_NEAR(back->rule.rrrTime, DayCount::encodeTime(18, 45), 1e-9);
}

} // namespace

#include "scene/ProjectFile.h"

namespace {

// Saves a scene with a contact, a completed repeating task inside it, a flag and a shortcut, then
// loads the file into a separate scene.
TEST_F(Records, ProjectFileKeepsDatedItemsPersonsAndLinks)
{
    TContact *c = make<TContact>(root(), "Ivan");
    c->lastname = "Petrov";
    c->birthdate = dt(1980, 5, 17);
    TEventTask *t = make<TEventTask>(c, "Call back");
    t->rule.ruleType = Repetition::rtWeekly;
    t->rule.rrweekPattern = 2;
    t->StartDate = dt(2026, 3, 2, 10);
    // Marks the task completed for the occurrence on the given day; after the load, IsCompletedAt
    // must report the same day.
    t->IsCompleted(true, dt(2026, 3, 9));
    TEventFlag *f = make<TEventFlag>(root(), "Flag");
    f->RemindedEarlier = true;
    TShortCut *s = make<TShortCut>(root(), "/srv/share/a.pdf");
    s->ffilename = "a.pdf";

    IProjectFileHost host;
    const QString file = temp.path() + "/p.qvx";
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0", false));

    // The loaded scene gets its own fakes with the same clock time, so time-based state reads
    // alike in both scenes.
    scene_test::Fakes other;
    other.clock.now = fakes.clock.now;
    TScene loaded(other.hooks());
    ASSERT_TRUE(ProjectFile(loaded, host).LoadFromFile(file, false));
    TContact *c2 = nullptr;
    TEventTask *t2 = nullptr;
    TEventFlag *f2 = nullptr;
    TShortCut *s2 = nullptr;
    // Object numbers run from 1 to MaxObjNum. For each class, the first object found is kept.
    for (int n = 1; n <= loaded.MaxObjNum(); ++n) {
        TSceneObject *o = loaded.Object(n);
        c2 = c2 ? c2 : dynamic_cast<TContact *>(o);
        t2 = t2 ? t2 : dynamic_cast<TEventTask *>(o);
        f2 = f2 ? f2 : dynamic_cast<TEventFlag *>(o);
        s2 = s2 ? s2 : dynamic_cast<TShortCut *>(o);
    }
    ASSERT_TRUE(c2 && t2 && f2 && s2);
    // The contact's name reads back as last name followed by first name.
    EXPECT_EQ(c2->GetName(), "Petrov Ivan");
    EXPECT_DOUBLE_EQ(c2->birthdate, dt(1980, 5, 17));
    EXPECT_EQ(t2->parent(), c2);
    EXPECT_EQ(t2->TargetPerson(), c2) << "a task read inside a person belongs to it";
    EXPECT_EQ(t2->name, t->name);
    EXPECT_TRUE(t2->IsCompletedAt(dt(2026, 3, 9)));
    EXPECT_TRUE(f2->RemindedEarlier);
    // A shortcut keeps its full path separately from its display name.
    EXPECT_EQ(s2->GetFullPath(), "/srv/share/a.pdf");
    EXPECT_EQ(s2->GetName(), "a.pdf");
}

} // namespace
