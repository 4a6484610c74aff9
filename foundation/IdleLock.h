#pragma once
#include "platform/IdleTime.h"

// What decides an idle lock besides the idle time itself.
struct TIdleLockConditions {
    int thresholdSeconds = 180; // [OPTIONS TRAY] IdleTimeThreshold; 0 or less: never by idle time
    bool idleLockEnabled = true; // [OPTIONS TRAY] IdleLock
    bool hasPassword = false;    // the open project has a password
};

// The idle-lock rule, apart from timers and windows so it can be driven by a
// fake clock and a fake idle source: whole idle seconds are the time since the
// last input, rounded down, and the program locks once they exceed the threshold
// while the project has a password and the lock is switched on.
class TIdleLock
{
public:
    static constexpr int kIntervalMs = 3000;

    struct Tick {
        bool answered = false;  // false: the system cannot tell idle time, no lock ever
        qint64 idleSeconds = 0; // valid when answered
        bool lock = false;
    };

    TIdleLock(IMonotonicClock &clock, IIdleSource &source) : m_clock(clock), m_source(source) {}

    Tick tick(const TIdleLockConditions &conditions) const;
    // Tick of the last input on the clock, -1 when unknown.
    qint64 lastInputMs() const { return m_source.lastInputMs(); }

private:
    IMonotonicClock &m_clock;
    IIdleSource &m_source;
};
