#pragma once
#include "platform/IdleTime.h"
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

// The main window's timed jobs (periodic and one-shot) on one wake-up timer,
// measured on a monotonic clock that tests replace with one they move by hand.
// The program wakes only when a job is due, never more often. A wake-up that
// comes late (a busy loop, a suspended machine) runs each job once and keeps
// its phase, so missed runs never come in a burst.
class TMainTimers : public QObject {
public:
    using Id = int;

    // clock null: the system's monotonic clock.
    explicit TMainTimers(IMonotonicClock *clock = nullptr, QObject *parent = nullptr);

    Id Add(int intervalMs, bool singleShot, std::function<void()> run);
    // (Re)starts a job: its first run comes one interval from now.
    void Start(Id id);
    void Stop(Id id);
    bool IsActive(Id id) const { return m_jobs[size_t(id)].active; }
    int Interval(Id id) const { return m_jobs[size_t(id)].interval; }
    // When the job runs next on the clock; -1 while stopped.
    qint64 DueAt(Id id) const;

    // Runs the jobs that are due, earliest first, then waits for the next one.
    // The wake-up timer calls it; tests call it after moving their clock.
    void Poll();
    IMonotonicClock &Clock() const { return m_clock; }

private:
    struct Job {
        int interval = 0;
        bool singleShot = false;
        bool active = false;
        qint64 due = 0;
        std::function<void()> run;
    };
    void Arm();

    IMonotonicClock &m_clock;
    std::vector<Job> m_jobs;
    QTimer m_wake;
};
