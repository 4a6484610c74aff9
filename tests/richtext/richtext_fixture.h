#pragma once
// The RTF fixtures of tests/richtext/fixtures/.
#include "support/TestEnv.h"

#include <QFile>
#include <QString>
#include <ostream>

// Failures show memo text as text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace RichTextFixture {

inline QByteArray read(const char *name)
{
    QFile f(TestEnv::sourceDir() + QStringLiteral("/tests/richtext/fixtures/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace RichTextFixture
