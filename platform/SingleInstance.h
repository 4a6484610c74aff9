#pragma once
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

// One running copy of the program per user. The first start takes a lock file
// and listens on a local socket; a later start finds the lock held, hands its
// command line to the running copy through the socket and ends. A lock left by
// a copy that crashed is taken over.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    enum class TRole {
        Primary,   // this process is the one copy and listens for requests
        Handed,    // another copy runs and took our request
        Alone,     // another copy seems to run but did not answer: run on unlisted
    };

    // `folder` holds the lock file and the socket (the per-user runtime
    // folder); `name` tells programs apart.
    TSingleInstance(const QString &folder, const QString &name, QObject *parent = nullptr);
    ~TSingleInstance() override;

    // Becomes the primary copy, or hands `request` (the joined command line,
    // possibly empty) to the running one. Waits at most `timeoutMs` for it.
    TRole Start(const QString &request, int timeoutMs = 3000);

    QString LockPath() const { return m_lockPath; }
    QString SocketPath() const { return m_socketPath; }

    // The largest request taken from another copy; anything longer is dropped.
    static constexpr qint64 MaxRequestBytes = 64 * 1024;
    // A request not complete within this time is dropped and its connection
    // closed: a peer that connects and sends nothing holds no socket for long.
    static constexpr int DefaultRequestTimeoutMs = 3000;
    void SetRequestTimeout(int ms) { m_requestTimeoutMs = ms; }

signals:
    // Another copy was started with this command line (empty: just show).
    void RequestReceived(const QString &request);

private:
    bool HandOver(const QString &request, int timeoutMs);
    bool Listen();
    void OnNewConnection();

    QString m_lockPath;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    int m_requestTimeoutMs = DefaultRequestTimeoutMs;
};
