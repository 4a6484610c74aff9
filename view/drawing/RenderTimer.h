#pragma once
#include "platform/IdleTime.h"

#include <QObject>
#include <QTimer>

// What the render timer drives: frames on request and animation steps at a
// fixed rate.
class IRenderTimerClient {
public:
    virtual ~IRenderTimerClient() = default;
    // Draws one frame; fps is the number of frames drawn in the last whole second.
    virtual void TimerRender(int fps) = 0;
    // One animation step.
    virtual void TimerProcess() = 0;
    // Whether the next steps would still change something (an animation, a
    // fading notice, a held scroller, a pending repaint request). While nothing
    // does, the timer stops and the program sleeps.
    virtual bool WantsSteps() const = 0;
};

// Frames and animation steps, decoupled: Speed steps per second whatever the
// frame rate, at most kMaxCatchUp steps owed at once, a frame only when one was
// requested. It runs on a single-shot QTimer that is armed only while a frame or
// a step is due, so an idle program receives no wake-ups at all.
//
// Pause rules: with MayRender off neither frames nor steps run; while the
// application is inactive steps run but frames wait for the activation.
class TRenderTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int Speed = 30;
    static constexpr double kMaxCatchUp = 8;

    explicit TRenderTimer(IRenderTimerClient &client, IMonotonicClock *clock = nullptr,
                          QObject *parent = nullptr);

    bool MayRender() const { return m_mayRender; }
    void SetMayRender(bool on);
    bool ApplicationActive() const { return m_active; }
    void SetApplicationActive(bool active);
    bool NeedRepaint() const { return m_needRepaint; }
    // Asks for a frame at the next chance.
    void RequestRepaint();
    // Re-evaluates whether the timer must run (after anything that starts an
    // animation without requesting a frame).
    void Wake() { Reschedule(); }

    // One pass of the timer: measures the time, renders a requested frame or
    // runs the steps owed. Called by the QTimer; tests call it directly.
    void Tick();
    // Runs the whole steps accumulated so far (the frame's last step).
    void RunAccumulatedSteps();

    double Accumulator() const { return m_accum; }
    int FrameRate() const { return m_fps; }
    // Whether the QTimer is armed, and for how long.
    bool IsRunning() const { return m_timer.isActive(); }
    int NextIntervalMs() const { return m_timer.isActive() ? m_timer.interval() : -1; }

signals:
    // A count of the frames closed: `frames` were drawn in the last `ms`
    // milliseconds (a second and a little more while frames keep coming; the
    // pause before it too when a frame follows one).
    void FramesCounted(int frames, int ms);

private:
    void Reschedule();
    void CountFrame(qint64 now);

    IRenderTimerClient &m_client;
    IMonotonicClock &m_clock;
    QTimer m_timer;
    bool m_mayRender = false;
    bool m_active = true;
    bool m_needRepaint = true;
    bool m_inTick = false;
    bool m_haveLast = false;
    qint64 m_last = 0;
    double m_accum = 0;
    int m_fps = 0;
    int m_framesThisSecond = 0;
    qint64 m_secondStart = -1;
};
