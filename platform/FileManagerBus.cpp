/*
 * Shows a file or folder selected in the desktop's file manager over D-Bus. It first checks that
 * the FileManager1 service is running or that the bus can start it, so an absent file manager
 * gives false at once instead of failing a call.
 */
#include "FileManagerBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");
// A file manager that does not answer soon is taken as absent: the button
// must not hang the program.
constexpr int kCallTimeoutMs = 3000;

bool serviceAvailable(const QDBusConnection &bus)
{
    QDBusConnectionInterface *bi = bus.interface();
    if (!bi)
        return false;
    // A service that is not running still counts if the bus can start it on demand.
    if (bi->isServiceRegistered(kService).value())
        return true;
    const QDBusReply<QStringList> startable = bi->activatableServiceNames();
    return startable.isValid() && startable.value().contains(kService);
}

} // namespace

bool ShowItemsInFileManager(const QString &path, const QDBusConnection &bus)
{
    if (!bus.isConnected() || path.isEmpty() || !serviceAvailable(bus))
        return false;
    QDBusInterface manager(kService, kPath, kService, bus);
    manager.setTimeout(kCallTimeoutMs);
    // ShowItems takes URIs, so relative paths are made absolute and encoded as file URLs.
    const QString uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    const QDBusMessage reply = manager.call(QStringLiteral("ShowItems"), QStringList{uri}, QString());
    // An error reply, or no answer within the timeout, gives false.
    return reply.type() == QDBusMessage::ReplyMessage;
}
