#pragma once
// The body of the two archive targets: the project archive read with the
// password given, from the file and from memory alike, and the round trip of
// what loads.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ProjectRoundTrip.h"
#include "platform/ZipArchive.h"

namespace Fuzz {

inline void archiveTarget(const uint8_t *data, size_t size, const QString &password)
{
    const QByteArray file = bytes(data, size);
    if (!file.startsWith("PK")) // what the loader takes for an archive
        return;
    const QString path = scratch() + QStringLiteral("archive.zip");
    check(writeFile(path, file), "the input is written");
    const QString entry = QStringLiteral("qProject");
    for (const QByteArray &pw : {QByteArray(), password.toUtf8()}) {
        const auto fromFile = ZipArchive::ReadEntry(path, entry, pw);
        const auto fromMemory = ZipArchive::ReadEntryFromBytes(file, entry, pw);
        check(fromFile.status == fromMemory.status && fromFile.data == fromMemory.data &&
                  fromFile.encrypted == fromMemory.encrypted,
              "an archive reads the same from a file and from memory",
              ZipArchive::StatusText(fromFile.status) + " (" + fromFile.error + ") / " +
                  ZipArchive::StatusText(fromMemory.status) + " (" + fromMemory.error + ")");
    }
    projectRoundTrip(file, password);
}

} // namespace Fuzz
