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
    // The column width and row height the timeline is drawn with (the
    // project's values, kept by its painter); the pointer and the commands
    // place what they put on the timeline by these.
    std::function<int()> gridX, gridY;
    int GridXTimeLine() const override { return gridX ? gridX() : 0; }
    int GridYTimeLine() const override { return gridY ? gridY() : 0; }
    double DaySize() const override { return m_timeline.DaySize(); }
    double VisStartTimeTarget() const override { return m_timeline.VisStartTimeTarget; }

private:
    TTimeline &m_timeline;
};
