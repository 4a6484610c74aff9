#pragma once
#include "view/timeline/Timeline.h"

// What the object commands ask of the timeline pane: the date under a point
// of the pane (creating on the timeline) and showing a day (finding an event).
// Dates here are stored day counts, as the events keep them.
class ITimelineView {
public:
    virtual ~ITimelineView() = default;
    // The date under a pixel column counted from the pane's left edge.
    virtual double DateAtPixel(int x) const = 0;
    // Brings the day of the date into view; 0 does nothing.
    virtual void ShowDay(double date) = 0;
};

// The timeline model as that view.
class TTimelineViewOf : public ITimelineView {
public:
    explicit TTimelineViewOf(TTimeline &timeline) : m_timeline(timeline) {}
    double DateAtPixel(int x) const override
    {
        return TimelineDays::FromLinear(m_timeline.VisStartTime + m_timeline.PixelsToDays(x));
    }
    void ShowDay(double date) override { m_timeline.ShowDay(date); }

private:
    TTimeline &m_timeline;
};
