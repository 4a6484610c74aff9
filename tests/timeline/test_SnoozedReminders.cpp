// A snoozed occurrence of a repeating event comes back at its snooze time,
// once, and the snooze is kept in the project only while it waits.
#include "timeline_fixture.h"

#include <pugixml.hpp>

using namespace timeline_test;

namespace {

class SnoozedReminders : public TimelineFixture {
protected:
    TEventPrompt *daily()
    {
        TEventPrompt *e = event<TEventPrompt>(dt(2026, 3, 1, 9));
        e->rule.ruleType = Repetition::rtDaily;
        e->rule.rrrTime = DayCount::encodeTime(9, 0);
        return e;
    }
};

TEST_F(SnoozedReminders, ASnoozedOccurrenceComesBackOnceAtItsTime)
{
    TEventPrompt *e = daily();
    fakes.clock.now = dt(2026, 3, 9, 9, 1);
    events().CheckReminders();
    ASSERT_EQ(popups.opened.size(), 1u); // today's start reminder
    e->SnoozedUntil = dt(2026, 3, 9, 9, 16);

    fakes.clock.now = dt(2026, 3, 9, 9, 10);
    events().CheckReminders();
    EXPECT_EQ(popups.opened.size(), 1u);
    fakes.clock.now = dt(2026, 3, 9, 9, 16);
    events().CheckReminders();
    ASSERT_EQ(popups.opened.size(), 2u);
    EXPECT_EQ(popups.opened[1], (Popup{e->objNum(), 1, dt(2026, 3, 9, 9, 16)}));
    EXPECT_DOUBLE_EQ(e->SnoozedUntil, 0);
    events().CheckReminders();
    EXPECT_EQ(popups.opened.size(), 2u);
    // The series is where it was.
    EXPECT_DOUBLE_EQ(e->StartDate, dt(2026, 3, 1, 9));
}

TEST_F(SnoozedReminders, TheSnoozeIsWrittenOnlyWhileItWaits)
{
    TEventPrompt *e = daily();
    pugi::xml_document doc;
    e->SaveToXML(doc);
    EXPECT_FALSE(e->XmlNode.attribute("SnoozedUntil"));

    e->SnoozedUntil = dt(2026, 3, 9, 9, 15);
    pugi::xml_document doc2;
    e->SaveToXML(doc2);
    ASSERT_TRUE(e->XmlNode.attribute("SnoozedUntil"));
    TEventPrompt *copy = make<TEventPrompt>(root(), "copy");
    copy->LoadFromXML(e->XmlNode);
    EXPECT_DOUBLE_EQ(copy->SnoozedUntil, dt(2026, 3, 9, 9, 15));

    // An older file without it reads as nothing snoozed.
    e->XmlNode.remove_attribute("SnoozedUntil");
    copy->LoadFromXML(e->XmlNode);
    EXPECT_DOUBLE_EQ(copy->SnoozedUntil, 0);
}

TEST_F(SnoozedReminders, ASnoozeInTheRecycleBinStaysQuiet)
{
    scene->CreateDefaultFolders();
    TEventPrompt *e = daily();
    e->SnoozedUntil = dt(2026, 3, 9, 11);
    e->Delete(false);
    ASSERT_TRUE(e->InRecycleBin());
    popups.opened.clear();
    events().CheckReminders();
    for (const Popup &p : popups.opened)
        EXPECT_NE(p.objNum, e->objNum());
}

} // namespace
