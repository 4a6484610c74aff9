#pragma once
// Fakes for the settings tests: a keyring held in memory (or one that never
// answers), a hand-driven monotonic clock and an idle source set by the test.
#include "platform/IdleTime.h"
#include "platform/Keyring.h"

#include <QHash>

class FakeKeyring : public IKeyring
{
public:
    bool available = true;
    QHash<QString, QString> entries;
    int calls = 0;

    Result read(const QString &key, QString &secret) override
    {
        ++calls;
        secret.clear();
        if (!available)
            return Result::Unavailable;
        if (!entries.contains(key))
            return Result::NotFound;
        secret = entries.value(key);
        return Result::Ok;
    }
    Result write(const QString &key, const QString &secret) override
    {
        ++calls;
        if (!available)
            return Result::Unavailable;
        entries.insert(key, secret);
        return Result::Ok;
    }
    Result remove(const QString &key) override
    {
        ++calls;
        if (!available)
            return Result::Unavailable;
        entries.remove(key);
        return Result::Ok;
    }
};

class FakeClock : public IMonotonicClock
{
public:
    qint64 now = 1000000;
    qint64 nowMs() const override { return now; }
    void advanceSeconds(double s) { now += qint64(s * 1000); }
};

class FakeIdleSource : public IIdleSource
{
public:
    qint64 lastInput = -1;
    qint64 lastInputMs() override { return lastInput; }
};
