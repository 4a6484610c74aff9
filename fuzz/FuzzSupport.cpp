/*
 * Shared helpers for the fuzz targets. init() must run first: it picks a scratch folder
 * (QV_FUZZ_SCRATCH, else /dev/shm, else the temp folder), points HOME and the XDG folders into it,
 * and starts an offscreen QGuiApplication whose messages are dropped except fatal ones. scratch()
 * returns the path init() stored. snapshot() and sceneWithEveryClass() give scenes as comparable
 * text lines. fail(), checkSame() and the CPU-time budget end a run through abort() so libFuzzer
 * keeps the input.
 */
#include "fuzz/FuzzSupport.h"

#include "foundation/ProgramLog.h"
#include "scene/Containers.h"
#include "scene/ObjectFactory.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace Fuzz {

namespace {
// Owned here and deleted by the atexit handler set in init(); g_scratchPath stays empty until
// init() runs.
QTemporaryDir *g_scratch = nullptr;
QString g_scratchPath;

// Every message is dropped; only a fatal one is printed, then aborts so the run counts as a crash.
void quiet(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(msg));
        std::abort();
    }
}
} // namespace

void init(int *argc, char ***argv)
{
    // Everything a target writes goes below one folder: QV_FUZZ_SCRATCH when
    // set (scripts/fuzz removes it afterwards, also after a crash), else a
    // folder in memory-backed space when there is one.
    QString base = qEnvironmentVariable("QV_FUZZ_SCRATCH");
    if (base.isEmpty())
        base = QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QDir().mkpath(base);
    // The XXXXXX part is replaced by a unique name, so parallel fuzz processes get separate
    // folders under the same base.
    g_scratch = new QTemporaryDir(base + "/qv-fuzz-XXXXXX");
    g_scratchPath = g_scratch->path() + '/';
    std::atexit([] { delete g_scratch; });

    // Nothing a target does may reach the user's own settings or documents.
    const QString home = g_scratchPath + QStringLiteral("home");
    QDir().mkpath(home);
    // Set before the application below is built, so Qt reads the offscreen platform and the
    // redirected folders.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + "/data").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.toLocal8Bit());
    qInstallMessageHandler(quiet);
    // Static because QGuiApplication keeps a reference to argc and argv for its whole life; the
    // static app is built only on the first call.
    static int qtArgc = 1;
    static char name[] = "qv-fuzz";
    static char *qtArgv[] = {name, nullptr};
    static QGuiApplication app(qtArgc, qtArgv);
    ProgramLog().SetEnabled(false);
    (void)argc;
    (void)argv;
}

const QString &scratch() { return g_scratchPath; }

QString sourceDir() { return QStringLiteral(QV_SOURCE_DIR); }

QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList snapshot(TScene &scene)
{
    QStringList out;
    // The bound is inclusive and numbers with no object add no line, so gaps in numbering do not
    // shift the comparison.
    for (int n = 0; n <= scene.MaxObjNum(); ++n)
        if (TSceneObject *o = scene.Object(n))
            out << QString::number(n) + ' ' + QLatin1String(o->ClassName()) + ' ' + o->SaveToStrings();
    return out;
}

std::unique_ptr<TScene> sceneWithEveryClass()
{
    auto scene = std::make_unique<TScene>();
    TContainerObject *folder = nullptr;
    int x = 0;
    // Objects are spaced 4 apart on x (0, 4, 8, …); the name drops the class name's first
    // character, so "TNote" becomes "Note".
    for (const QString &cls : ObjectFactory::Instance().ClassNames()) {
        TCreateArgs a;
        a.x = x;
        a.y = 0;
        x += 4;
        a.name = cls.mid(1);
        a.parent = scene->RootContainer();
        a.expanded = true;
        TSceneObject *o = ObjectFactory::Instance().Create(*scene, cls, a);
        // Only the first created object that is a container becomes the folder; later containers
        // are ignored.
        if (!folder)
            folder = dynamic_cast<TContainerObject *>(o);
    }
    if (folder) { // something inside a folder, for records that move things
        TCreateArgs a;
        a.x = 0;
        a.y = 0;
        a.name = QStringLiteral("inside");
        a.parent = folder;
        ObjectFactory::Instance().Create(*scene, QStringLiteral("TNote"), a);
    }
    return scene;
}

namespace {
// Control characters (a NUL would end the message) shown as \xNN.
QString visible(const QString &text)
{
    QString out;
    for (QChar c : text) {
        // Newline stays as it is; other control characters become hex, e.g. 0x07 becomes "\x07".
        if (c.unicode() < 0x20 && c != u'\n')
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}
} // namespace

void fail(const char *what, const QString &detail)
{
    // The detail is cut to 4000 characters before escaping, so the message stays bounded.
    std::fprintf(stderr, "\n*** broken promise: %s\n%s\n", what, qPrintable(visible(detail.left(4000))));
    std::fflush(stderr);
    std::abort();
}

void checkSame(const QStringList &a, const QStringList &b, const char *what)
{
    if (a == b)
        return;
    // When one list is a prefix of the other, the loop finds nothing and the count message
    // follows, e.g. "3 entries against 5".
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            fail(what, QStringLiteral("first difference at %1:\n  %2\n  %3").arg(i).arg(a[i], b[i]));
    fail(what, QStringLiteral("%1 entries against %2").arg(a.size()).arg(b.size()));
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // 1 s and 500000000 ns give 1500 ms.
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

bool showTimes()
{
    // Read once; later changes to the variable have no effect.
    static const bool show = qEnvironmentVariableIntValue("QV_FUZZ_SHOW_TIMES") == 1;
    return show;
}

double timeBudgetMs(size_t size)
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    constexpr double kSanitizers = 3; // ASan and UBSan together: the readers take about twice as long
#else
    constexpr double kSanitizers = 1;
#endif
#else
    constexpr double kSanitizers = 1;
#endif
    // Inputs up to 1 MB get 100 ms; a 2.5 MB input gets 250 ms, or 750 ms under AddressSanitizer.
    return kSanitizers * 100.0 * std::max(1.0, double(size) / double(1 << 20));
}

} // namespace Fuzz
