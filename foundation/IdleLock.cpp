#include "IdleLock.h"

#include <algorithm>

TIdleLock::Tick TIdleLock::tick(const TIdleLockConditions &conditions) const
{
    Tick t;
    const qint64 last = m_source.lastInputMs();
    if (last < 0)
        return t;
    t.answered = true;
    // Input stamped a hair later than our own clock read counts as no idle time.
    const qint64 idleMs = std::max<qint64>(0, m_clock.nowMs() - last);
    t.idleSeconds = idleMs / 1000;
    t.lock = conditions.thresholdSeconds > 0 && t.idleSeconds > conditions.thresholdSeconds
             && conditions.hasPassword && conditions.idleLockEnabled;
    return t;
}
