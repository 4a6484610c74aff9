// quorvane-server --listen 127.0.0.1:28100 --db <SQLite file or postgresql://...>
#include "server/Passwords.h"
#include "server/Server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <unistd.h>

namespace {
int g_signalPipe[2];
void onSignal(int) { (void)!::write(g_signalPipe[1], "x", 1); }
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvane-server"));
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("The multi-user server of Quorvane."));
    args.addHelpOption();
    args.addOption({QStringLiteral("listen"), QStringLiteral("Address and port to listen on."),
                    QStringLiteral("address:port"), QStringLiteral("127.0.0.1:28100")});
    args.addOption({QStringLiteral("db"), QStringLiteral("SQLite file, or postgresql://user:password@host:port/name."),
                    QStringLiteral("database"), QStringLiteral("quorvane-server.sqlite")});
    args.addOption({QStringLiteral("idle-timeout"), QStringLiteral("Seconds a logged-in client may stay silent."),
                    QStringLiteral("seconds"), QStringLiteral("1800")});
    // A class or a team signing up from one address at once needs more.
    args.addOption({QStringLiteral("registrations-per-minute"),
                    QStringLiteral("New accounts one connection or one address may make a minute."),
                    QStringLiteral("count"), QStringLiteral("5")});
    args.process(app);

    if (!Passwords::Init()) {
        qCritical("libsodium could not start");
        return 2;
    }
    const QString listen = args.value(QStringLiteral("listen"));
    const int colon = int(listen.lastIndexOf(QLatin1Char(':')));
    bool portOk = false;
    const uint port = listen.mid(colon + 1).toUInt(&portOk);
    const QHostAddress address(listen.left(colon));
    if (colon <= 0 || !portOk || port > 65535 || address.isNull()) {
        qCritical("--listen wants address:port, got %s", qPrintable(listen));
        return 2;
    }
    QString error;
    auto storage = TServerStorage::Open(args.value(QStringLiteral("db")), &error);
    if (!storage) {
        qCritical("cannot open the database: %s", qPrintable(error));
        return 2;
    }
    TServer server(std::move(storage));
    server.limits.idleMs = std::max(1, args.value(QStringLiteral("idle-timeout")).toInt()) * 1000;
    server.Core().limits.registrationsPerMinute =
        std::max(1, args.value(QStringLiteral("registrations-per-minute")).toInt());
    if (!server.Listen(address, quint16(port), &error)) {
        qCritical("cannot listen on %s: %s", qPrintable(listen), qPrintable(error));
        return 2;
    }
    qInfo("listening on %s:%u", qPrintable(address.toString()), unsigned(server.Port()));

    // SIGTERM and SIGINT: tell the clients, then end.
    if (::pipe(g_signalPipe) == 0) {
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
        auto *n = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(n, &QSocketNotifier::activated, &app, [&server] {
            char c;
            (void)!::read(g_signalPipe[0], &c, 1);
            server.Shutdown();
            QTimer::singleShot(300, qApp, &QCoreApplication::quit);
        });
    }
    return app.exec();
}
