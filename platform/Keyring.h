#pragma once
#include <QString>

// A store for the few secrets the program remembers between runs (the
// automatic-login password and the last entered server password). Settings.ini
// never holds them: it keeps a marker and the secret lives here.
class IKeyring
{
public:
    enum class Result {
        Ok,
        NotFound,    // the keyring answered, but holds no such entry
        Unavailable, // no keyring answered, or it refused access
    };

    virtual ~IKeyring() = default;
    virtual Result read(const QString &key, QString &secret) = 0;
    virtual Result write(const QString &key, const QString &secret) = 0;
    virtual Result remove(const QString &key) = 0;
};

// The desktop keyring (Secret Service or KWallet) through QtKeychain. The jobs
// are asynchronous; each call waits for its job with a time-out, so a keyring
// that never answers cannot hang the caller. QtKeychain's plain-text fallback is
// switched off: without a keyring nothing is stored. Once no keyring was found,
// later calls answer Unavailable at once instead of waiting again.
class DesktopKeyring : public IKeyring
{
public:
    explicit DesktopKeyring(const QString &service = QStringLiteral("Quorvane"), int timeoutMs = 5000);

    Result read(const QString &key, QString &secret) override;
    Result write(const QString &key, const QString &secret) override;
    Result remove(const QString &key) override;

    const QString &service() const { return m_service; }

private:
    QString m_service;
    int m_timeoutMs;
    bool m_noBackend = false;
};
