#include "view/window/MainTimers.h"
#include <limits>

TMainTimers::TMainTimers(IMonotonicClock *clock, QObject *parent)
    : QObject(parent), m_clock(clock ? *clock : SystemMonotonicClock())
{
    m_wake.setSingleShot(true);
    // The jobs come seconds apart: a precise wake-up costs nothing and never
    // comes early, which would only mean a second wake-up.
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &TMainTimers::Poll);
}

TMainTimers::Id TMainTimers::Add(int intervalMs, bool singleShot, std::function<void()> run)
{
    Job job;
    job.interval = std::max(1, intervalMs);
    job.singleShot = singleShot;
    job.run = std::move(run);
    m_jobs.push_back(std::move(job));
    return Id(m_jobs.size() - 1);
}

void TMainTimers::Start(Id id)
{
    Job &job = m_jobs[size_t(id)];
    job.active = true;
    job.due = m_clock.nowMs() + job.interval;
    Arm();
}

void TMainTimers::Stop(Id id)
{
    m_jobs[size_t(id)].active = false;
    Arm();
}

qint64 TMainTimers::DueAt(Id id) const
{
    const Job &job = m_jobs[size_t(id)];
    return job.active ? job.due : -1;
}

void TMainTimers::Poll()
{
    // A job may start or stop others, or open a modal window whose event loop
    // polls again: each pass looks afresh, and a job's next time is set before
    // it runs.
    for (;;) {
        const qint64 now = m_clock.nowMs();
        Job *next = nullptr;
        for (Job &job : m_jobs)
            if (job.active && job.due <= now && (!next || job.due < next->due))
                next = &job;
        if (!next)
            break;
        if (next->singleShot) {
            next->active = false;
        } else {
            const qint64 missed = (now - next->due) / next->interval;
            next->due += (missed + 1) * next->interval;
        }
        const std::function<void()> run = next->run; // the job list may grow meanwhile
        run();
    }
    Arm();
}

void TMainTimers::Arm()
{
    qint64 first = std::numeric_limits<qint64>::max();
    for (const Job &job : m_jobs)
        if (job.active)
            first = std::min(first, job.due);
    if (first == std::numeric_limits<qint64>::max()) {
        m_wake.stop();
        return;
    }
    const qint64 wait = std::max<qint64>(0, first - m_clock.nowMs());
    m_wake.start(int(std::min<qint64>(wait, std::numeric_limits<int>::max())));
}
