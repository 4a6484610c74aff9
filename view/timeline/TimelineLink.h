#pragma once
#include "scene/SceneHooks.h"
#include "view/timeline/Timeline.h"
#include <functional>
#include <vector>

// The scene's calls to the timeline: a reset with every new project, the
// deferred rebuild of the occurrences, and the window values the scene reads.
class TTimelineLink : public ITimelineLink {
public:
    explicit TTimelineLink(TTimeline &timeline) : m_timeline(timeline) {}
    void ResetTimeline() override { m_timeline.Reset(); }
    void RebuildOccurrences() override { m_timeline.Events().Rebuild(); }
    // The deferred refresh refills the events lists through the main window.
    void FillDay() override
    {
        if (fillDay)
            fillDay();
    }
    std::function<void()> fillDay;

    // The objects of a day's occurrences (0 = today) in list order, each
    // once, and the number of occurrences.
    std::vector<TSceneObject *> CollectDayObjects(double day, int *count);
    double DaySize() const override { return m_timeline.DaySize(); }
    double VisStartTimeTarget() const override { return m_timeline.VisStartTimeTarget; }

private:
    TTimeline &m_timeline;
};
