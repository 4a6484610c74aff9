#pragma once
#include "platform/IdleTime.h"

// A monotonic clock moved by hand.
class FakeClock : public IMonotonicClock {
public:
    qint64 t = 1000;
    qint64 nowMs() const override { return t; }
    void advance(qint64 ms) { t += ms; }
};
