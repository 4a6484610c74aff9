#pragma once
// What every fuzz target shares: a headless Qt application, a private scratch
// folder, snapshots of a scene to compare, and a check that ends the run with a
// message libFuzzer records as a crash.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// What a step may cost for an input of size bytes: 100 ms up to 1 MB (and as
// much for every further MB), times the sanitizers' slowdown. A budget for the
// size would be tighter, but a linear reader already pays Qt several
// microseconds for every paragraph; a step that grows faster than its input
// passes 100 ms on the long seeds (a list of 5,000 items, a chat line of
// 32,000 characters) long before 1 MB. Costs are the thread's CPU time, so a
// loaded machine does not count; a step over its budget is run again and fails
// only when it is slow again, so a first-time cost (a code page made, memory
// mapped) does not either.
double timeBudgetMs(size_t size);
double threadCpuMs();
bool showTimes(); // QV_FUZZ_SHOW_TIMES=1: every step's cost on stderr
template <class Step> void checkTime(size_t size, const char *what, Step &&step)
{
    const double budget = timeBudgetMs(size);
    double spent = 0;
    for (int run = 0; run < 2; ++run) {
        const double start = threadCpuMs();
        step();
        spent = threadCpuMs() - start;
        if (showTimes())
            std::fprintf(stderr, "time: %s: %.1f ms of %.1f for %zu bytes\n", what, spent, budget, size);
        if (spent <= budget)
            return;
    }
    fail(what, QStringLiteral("%1 ms of CPU for %2 bytes, twice over the budget of %3 ms")
                   .arg(spent, 0, 'f', 1)
                   .arg(size)
                   .arg(budget, 0, 'f', 1));
}

} // namespace Fuzz
