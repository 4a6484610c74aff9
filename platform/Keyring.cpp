/*
 * Wraps QtKeychain's asynchronous read, write and delete jobs in blocking calls. runJob starts a
 * job and runs a local event loop until the job finishes or the time-out fires, and resultOf maps
 * that outcome to an IKeyring::Result. resultOf also sets m_noBackend when no backend answered or
 * the wait timed out. After that, every call returns Unavailable without starting a job, as it
 * does when there is no QCoreApplication.
 */
#include "Keyring.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

struct JobOutcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString text;
};

// Starts the job and waits for it (or for the time-out) in a local loop that
// leaves user input alone. A job that times out is left to finish and delete
// itself later; nothing of ours is touched when it does.
JobOutcome runJob(QKeychain::Job *job, int timeoutMs)
{
    // Shared with the lambda so that a job finishing after a time-out still writes into live
    // memory, not into this function's gone stack frame.
    auto outcome = std::make_shared<JobOutcome>();
    QEventLoop loop;
    // A late finish must not quit a loop that was destroyed when runJob returned; the QPointer is
    // null by then.
    QPointer<QEventLoop> loopRef(&loop);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    // The job is the context object, so the connection ends when the auto-deleted job does.
    QObject::connect(job, &QKeychain::Job::finished, job, [outcome, loopRef](QKeychain::Job *j) {
        outcome->finished = true;
        outcome->error = j->error();
        if (auto *r = qobject_cast<QKeychain::ReadPasswordJob *>(j))
            outcome->text = r->textData();
        if (loopRef)
            loopRef->quit();
    });
    // The timer is a child of the loop, so it goes away with the loop and never fires into a later
    // call.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // The job may already have finished inside start(); waiting then would idle until the
    // time-out.
    if (!outcome->finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return *outcome;
}

} // namespace

DesktopKeyring::DesktopKeyring(const QString &service, int timeoutMs)
    : m_service(service), m_timeoutMs(timeoutMs)
{
}

namespace {
IKeyring::Result resultOf(const JobOutcome &o, bool &noBackend)
{
    // A time-out is treated like a missing backend, so later calls answer at once instead of
    // waiting the full time again.
    if (!o.finished) {
        noBackend = true;
        return IKeyring::Result::Unavailable;
    }
    switch (o.error) {
    case QKeychain::NoError:
        return IKeyring::Result::Ok;
    case QKeychain::EntryNotFound:
        return IKeyring::Result::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        noBackend = true;
        return IKeyring::Result::Unavailable;
    // Other errors, such as refused access, give Unavailable but leave later calls free to try
    // again.
    default:
        return IKeyring::Result::Unavailable;
    }
}
} // namespace

IKeyring::Result DesktopKeyring::read(const QString &key, QString &secret)
{
    // Cleared first, so a failed read never leaves an earlier secret in the caller's string.
    secret.clear();
    if (m_noBackend || !QCoreApplication::instance())
        return Result::Unavailable;
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    const JobOutcome o = runJob(job, m_timeoutMs);
    const Result r = resultOf(o, m_noBackend);
    if (r == Result::Ok)
        secret = o.text;
    return r;
}

IKeyring::Result DesktopKeyring::write(const QString &key, const QString &secret)
{
    if (m_noBackend || !QCoreApplication::instance())
        return Result::Unavailable;
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(secret);
    return resultOf(runJob(job, m_timeoutMs), m_noBackend);
}

IKeyring::Result DesktopKeyring::remove(const QString &key)
{
    if (m_noBackend || !QCoreApplication::instance())
        return Result::Unavailable;
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    const Result r = resultOf(runJob(job, m_timeoutMs), m_noBackend);
    // Removing what is not there leaves the keyring as wanted.
    return r == Result::NotFound ? Result::Ok : r;
}
