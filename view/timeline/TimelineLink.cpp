/*
 * Turns one day's occurrences from the timeline's events into their distinct objects, in list
 * order.
 */
#include "view/timeline/TimelineLink.h"
#include <unordered_set>

std::vector<TSceneObject *> TTimelineLink::CollectDayObjects(double day, int *count)
{
    TTimelineEvents &events = m_timeline.Events();
    events.CollectDay(day);
    const TEventsArr &list = events.DayList();
    // The last index, not the vector size, bounds the filled entries: -1 gives none, and the size
    // caps it.
    const size_t n = std::min(list.size(), size_t(std::max(0, events.GetDayLastIndex() + 1)));
    std::vector<TSceneObject *> objects;
    std::unordered_set<TSceneObject *> seen;
    for (size_t i = 0; i < n; ++i)
        if (list[i].Obj && seen.insert(list[i].Obj).second)
            objects.push_back(list[i].Obj);
    if (count)
        *count = int(n);
    return objects;
}
