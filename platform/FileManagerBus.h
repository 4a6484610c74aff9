#pragma once
#include <QString>

class QDBusConnection;

// The desktop's file manager as the freedesktop FileManager1 interface offers
// it on the session bus: ShowItems opens the folder of a file or folder with
// that item selected. False when the bus has no such service (none running
// and none it can start) or the call failed; the caller then does without.
bool ShowItemsInFileManager(const QString &path, const QDBusConnection &bus);
