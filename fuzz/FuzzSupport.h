#pragma once
// What every fuzz target shares: a headless Qt application, a private scratch
// folder, snapshots of a scene to compare, and a check that ends the run with a
// message libFuzzer records as a crash.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <memory>

class TScene;

namespace Fuzz {

// The Qt application (offscreen, no log files, no user folders touched) and
// the scratch folder; call from LLVMFuzzerInitialize.
void init(int *argc, char ***argv);
// A folder of this process for the files a target writes; ends with "/".
const QString &scratch();
QString sourceDir();

QByteArray bytes(const uint8_t *data, size_t size);
bool writeFile(const QString &path, const QByteArray &data);
QByteArray readFile(const QString &path);

// Every object of the table by number: class and record text. Two scenes
// with equal snapshots hold the same objects with the same values.
QStringList snapshot(TScene &scene);

// A scene with one object of every class in the root, numbered from 2 in the
// factory's class order, and a note inside the first container.
std::unique_ptr<TScene> sceneWithEveryClass();

// A broken promise: prints what and aborts, so libFuzzer keeps the input.
[[noreturn]] void fail(const char *what, const QString &detail = QString());
inline void check(bool ok, const char *what, const QString &detail = QString())
{
    if (!ok)
        fail(what, detail);
}
// Equal lists, or fail() with the first difference.
void checkSame(const QStringList &a, const QStringList &b, const char *what);

} // namespace Fuzz
