#pragma once
// The RTF fixtures of tests/richtext/fixtures/.
#include "support/TestEnv.h"

#include <QFile>

namespace RichTextFixture {

inline QByteArray read(const char *name)
{
    QFile f(TestEnv::sourceDir() + QStringLiteral("/tests/richtext/fixtures/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace RichTextFixture
