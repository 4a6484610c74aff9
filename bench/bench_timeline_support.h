#pragma once
// What the benchmarks with a timeline share: a 1920 x 1080 target, a clock
// stopped at one moment and a timeline pane of a given width.
#include "scene/SceneHooks.h"
#include "view/timeline/TimelineHost.h"

#include <QSize>

namespace BenchSupport {

constexpr double kNow = 46372.5; // 16 December 2026, noon
constexpr QSize kTarget(1920, 1080);

struct FixedClock : IClock {
    double Now() const override { return kNow; }
};

struct PaneHost : ITimelineHost {
    int width = kTarget.width();
    int PaneWidth() const override { return width; }
};

} // namespace BenchSupport
