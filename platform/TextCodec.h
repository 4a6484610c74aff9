#pragma once
#include <QByteArray>
#include <QString>

// Decoding of stored text files: a byte-order mark first, then valid UTF-8,
// then the legacy code page (windows-1251 unless the caller names another).
namespace TextCodec {

QString decodeStored(const QByteArray &bytes, const QByteArray &legacyCodePage = "windows-1251");

// Decodes bytes in a named single-byte code page; windows-1251 is built in,
// others go through Qt's converters and fall back to Latin-1 when unknown.
QString decodeCodePage(const QByteArray &bytes, const QByteArray &codePage);
QByteArray encodeCodePage(const QString &text, const QByteArray &codePage);

bool isValidUtf8(const QByteArray &bytes);

} // namespace TextCodec
