/*
 * Builds a timeline test fixture on top of the records fixture. FakeHost reports a fixed 800-wide
 * pane and counts view changes, repaints and scale captions, and FakePopups records each reminder
 * it is asked to open. SetUp creates the timeline on the fakes' clock and this host, then gives
 * its events the scene and the popup recorder. Tests make dated events under the root, rebuild the
 * window list with collect, and filter it by object with entriesOf.
 */
#pragma once
// A scene over fakes with a timeline on a fixed clock, for the timeline tests.
#include "scene/Events.h"
#include "scene/Persons.h"
#include "scene/Tasks.h"
#include "scene/records_fixture.h"
#include "view/timeline/Timeline.h"

#include <memory>
#include <tuple>
#include <vector>

namespace timeline_test {

using records_test::dt;

struct FakeHost : ITimelineHost {
    int left = 0, width = 800, pointerX = 0;
    int viewModified = 0, repaints = 0;
    std::vector<QString> captions;
    int PaneLeft() const override { return left; }
    int PaneWidth() const override { return width; }
    int PointerX() const override { return pointerX; }
    int FirstWorkHour() const override { return 8; }
    void SetViewModified() override { ++viewModified; }
    void SetScaleCaption(const QString &c) override { captions.push_back(c); }
    void RequestRepaint() override { ++repaints; }
};

struct Popup {
    int objNum, kind;
    double due;
    bool operator==(const Popup &) const = default;
};

struct FakePopups : IReminderPopups {
    std::vector<Popup> opened;
    void OpenReminder(int objNum, int kind, double due) override { opened.push_back({objNum, kind, due}); }
};

class TimelineFixture : public records_test::RecordsFixture {
protected:
    FakeHost host;
    FakePopups popups;
    std::unique_ptr<TTimeline> timeline;

    void SetUp() override
    {
        records_test::RecordsFixture::SetUp();
        timeline = std::make_unique<TTimeline>(fakes.clock, host);
        events().SetScene(scene.get());
        events().SetPopups(&popups);
    }
    void TearDown() override
    {
        // The timeline is dropped before the base teardown, so it does not outlive the scene and
        // clock it was given.
        timeline.reset();
        records_test::RecordsFixture::TearDown();
    }

    TTimelineEvents &events() { return timeline->Events(); }

    template <class T> T *event(double start, double end = 0, const char *name = "e")
    {
        T *e = make<T>(root(), name);
        e->StartDate = start;
        e->EndDate = end;
        return e;
    }

    // The window list collected for exactly [start, end].
    const TEventsArr &collect(double start, double end)
    {
        // For [0, 9], the window set is [3, 6], the middle third.
        const double third = (end - start) / 3;
        events().SetWindow(start + third, end - third);
        events().Rebuild();
        return events().WindowList();
    }

    static std::vector<const TEvent *> entriesOf(const TEventsArr &list, const TSceneObject *o)
    {
        // These are pointers into the given list, in its order; when the list came from collect,
        // they point into the events' window list.
        std::vector<const TEvent *> r;
        for (const TEvent &e : list)
            if (e.Obj == o)
                r.push_back(&e);
        return r;
    }
};

} // namespace timeline_test
