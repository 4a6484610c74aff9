#include "view/drawing/RenderTimer.h"

#include <algorithm>
#include <cmath>

TRenderTimer::TRenderTimer(IRenderTimerClient &client, IMonotonicClock *clock, QObject *parent)
    : QObject(parent), m_client(client), m_clock(clock ? *clock : SystemMonotonicClock())
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TRenderTimer::Tick);
}

void TRenderTimer::SetMayRender(bool on)
{
    if (m_mayRender == on)
        return;
    m_mayRender = on;
    Reschedule();
}

void TRenderTimer::SetApplicationActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Reschedule();
}

void TRenderTimer::RequestRepaint()
{
    m_needRepaint = true;
    Reschedule();
}

void TRenderTimer::Tick()
{
    m_inTick = true;
    const qint64 now = m_clock.nowMs();
    // After a sleep there is no measured interval: one step is owed, as on the
    // very first pass; the idle time itself owes nothing.
    if (m_haveLast && now > m_last)
        m_accum += double(now - m_last) * Speed / 1000.0;
    else if (!m_haveLast)
        m_accum = 1;
    m_accum = std::min(m_accum, kMaxCatchUp);
    m_last = now;
    m_haveLast = true;

    if (m_mayRender) {
        if (m_active && m_needRepaint) {
            m_needRepaint = false;
            CountFrame(now);
            m_client.TimerRender(m_fps);
        }
        // A frame runs the steps itself; a frame withheld (minimised window)
        // or no frame at all leaves them to the timer.
        RunAccumulatedSteps();
    }
    m_inTick = false;
    Reschedule();
}

void TRenderTimer::RunAccumulatedSteps()
{
    const double whole = std::floor(m_accum);
    m_accum -= whole;
    for (int i = 0; i < int(whole); ++i)
        m_client.TimerProcess();
}

void TRenderTimer::CountFrame(qint64 now)
{
    if (m_secondStart < 0 || now - m_secondStart >= 1000) {
        if (m_secondStart >= 0) {
            m_fps = now - m_secondStart < 2000 ? m_framesThisSecond : 0;
            emit FramesCounted(m_framesThisSecond, int(now - m_secondStart));
        }
        m_secondStart = now;
        m_framesThisSecond = 0;
    }
    ++m_framesThisSecond;
}

void TRenderTimer::Reschedule()
{
    if (m_inTick)
        return; // the pass ends with a reschedule of its own
    int interval = -1;
    if (m_mayRender) {
        if (m_needRepaint && m_active)
            interval = 0;
        else if (m_client.WantsSteps())
            interval = std::max(1, int(std::ceil((1.0 - std::min(m_accum, 1.0)) * 1000.0 / Speed)));
    }
    if (interval < 0) {
        m_timer.stop();
        m_haveLast = false;
        m_accum = 0;
        return;
    }
    // A frame request never postpones a tick that is already due sooner.
    if (m_timer.isActive() && m_timer.remainingTime() >= 0 && m_timer.remainingTime() <= interval)
        return;
    m_timer.start(interval);
}
