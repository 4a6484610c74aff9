/*
 * An application-wide event filter counts the thread's events. Each timeout of the period timer
 * calls close, which reports the counts and resets them.
 */
#include "platform/WakeUpCount.h"

#include <QCoreApplication>
#include <QEvent>

TWakeUpCount::TWakeUpCount(Report report, int periodMs, QObject *parent)
    : QObject(parent), m_report(std::move(report))
{
    // Every event of the thread passes the application's filters first.
    QCoreApplication::instance()->installEventFilter(this);
    m_period.setInterval(periodMs);
    connect(&m_period, &QTimer::timeout, this, &TWakeUpCount::close);
    m_period.start();
    m_since.start();
}

TWakeUpCount::~TWakeUpCount()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TWakeUpCount::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Timer && watched != &m_period)
        ++m_timerEvents;
    else if (event->type() == QEvent::UpdateRequest)
        ++m_repaints;
    // Returning false passes every event on to its receiver unchanged.
    return false;
}

void TWakeUpCount::close()
{
    // restart gives the true time since the last report, even when the timer fires late.
    const int ms = int(m_since.restart());
    if (m_timerEvents || m_repaints)
        m_report(m_timerEvents, m_repaints, ms);
    m_timerEvents = m_repaints = 0;
}
