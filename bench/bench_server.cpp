// The multi-user server with the biggest project a scene holds (65,500
// objects, made by qv_bigproject and stored as the server stores records):
// how long the project takes to open at a client over loopback, how much
// memory the client (the program's main window with its real wiring) and the
// server hold then, and how soon an edit at one client is applied at another.
//
//   bench_server                    the figures (counters: seconds, MB, ms)
//   bench_server --make-db DB FILE  (used by the above) the server's database
//                                   of the project in FILE
#include "app/ProgramParts.h"
#include "collab/DataModule.h"
#include "collab/projects/ServerProjectsForm.h"
#include "foundation/ProgramFolders.h"
#include "scene/Containers.h"
#include "scene/ProjectFile.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "server/Passwords.h"
#include "server/Storage.h"
#include "tests/foundation/fake_settings.h"
#include "view/window/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <deque>
#include <functional>
#include <memory>

namespace {

constexpr int kProject = 1;

struct BigView : ISceneView {
    QSize RenderPanelSize() const override { return QSize(4000, 4000); }
};

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Peak and current resident memory of a process, in MB.
double statusMb(qint64 pid, const char *key)
{
    QFile f(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

// ---- the server's database of a project file

int makeDatabase(const QString &db, const QString &projectFile)
{
    static BigView view;
    SceneHooks h;
    h.view = &view;
    TScene scene(h);
    IProjectFileHost host;
    if (!ProjectFile(scene, host).LoadFromFile(projectFile, false))
        return 1;
    QString error;
    auto storage = TServerStorage::Open(db, &error);
    if (!storage || !Passwords::Init())
        return 2;
    storage->Begin();
    storage->AddUser(1, QStringLiteral("anna"), Passwords::Hash(QStringLiteral("pw-anna")), {"English", "", "", ""});
    storage->AddUser(2, QStringLiteral("bob"), Passwords::Hash(QStringLiteral("pw-bob")), {"English", "", "", ""});
    TServerStorage::Project p;
    p.id = kProject;
    p.name = QStringLiteral("Big");
    p.defaultLevel = 2;
    storage->AddProject(p);
    storage->SetMember(1, kProject, 1, 3);
    storage->SetMember(2, kProject, 2, 2);
    // Ids parents first, as a client that made them one after another would.
    scene.ServerProjectId = kProject;
    std::deque<TSceneObject *> queue{static_cast<TSceneObject *>(scene.RootContainer())};
    std::vector<std::pair<TSceneObject *, int>> order;
    int64_t id = 0;
    while (!queue.empty()) {
        TSceneObject *c = queue.front();
        queue.pop_front();
        for (TSceneObject *child : scene.ChildrenOf(c)) {
            child->ServerId = ++id;
            order.emplace_back(child, c->objNum());
            queue.push_back(child);
        }
    }
    for (const auto &[o, parent] : order)
        storage->PutObject({o->ServerId, kProject, o->objNum(), parent, 1, 2}, o->SaveToStrings());
    for (const char *counter : {"user", "user", "project", "rights", "rights"})
        storage->Next(counter);
    for (int64_t i = 0; i < id; ++i)
        storage->Next("object");
    return storage->Commit() ? 0 : 3;
}

// ---- the pieces of a measurement

struct Environment {
    QTemporaryDir dir;
    QProcess server;
    quint16 port = 0;
    int objects = 0;

    bool start(const QString &self)
    {
        const QString project = dir.filePath("big.qvx");
        const QString db = dir.filePath("server.sqlite");
        if (QProcess::execute(QStringLiteral(QV_BIGPROJECT_BIN), {project}) != 0 ||
            QProcess::execute(self, {"--make-db", db, project}) != 0)
            return false;
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        probe.close();
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QStringLiteral(QV_SERVER_BIN), {"--listen", QStringLiteral("127.0.0.1:%1").arg(port), "--db", db});
        return server.waitForStarted(5000) && waitFor([&] {
                   QTcpSocket s;
                   s.connectToHost(QHostAddress::LocalHost, port);
                   return s.waitForConnected(100);
               }, 10000);
    }
    ~Environment()
    {
        server.kill();
        server.waitForFinished(5000);
    }
};

Environment *g_env = nullptr;

// A client as the program makes it: the main window, shown, and its layers.
class ProgramClient {
public:
    ProgramClient()
    {
        TFormMainOptions o;
        o.settings.keyring = &m_keyring;
        o.settings.idleSource = &m_idle;
        o.settings.desktopIntegration = false;
        o.trayAvailable = [] { return false; };
        form = std::make_unique<TFormMain>(QStringList(), std::move(o));
        parts = std::make_unique<TProgramParts>(*form);
        form->CreateScene();
        form->Settings().ServerPort = QString::number(g_env->port);
        form->show();
        // Every login opens the project list; the client opens its project itself.
        QObject::connect(&m_closeLists, &QTimer::timeout, [] {
            if (TfrmServerProjects *list = TfrmServerProjects::Current(); list && list->isVisible())
                list->ButtonCancelClick();
        });
        m_closeLists.start(50);
    }
    ~ProgramClient()
    {
        form.reset();
        parts.reset();
    }
    TdmDB &db() { return parts->Server(); }
    TScene &scene() { return form->Scene(); }
    bool login(const QString &name)
    {
        if (!db().Connect(QStringLiteral("127.0.0.1")))
            return false;
        db().Login(name, "pw-" + name);
        return waitFor([&] { return db().UserID != 0; }, 10000);
    }
    bool open(int level)
    {
        db().OpenProject(kProject, level, QStringLiteral("Big"));
        return waitFor([&] { return scene().ServerProjectId == kProject && !db().Loading(); }, 120000);
    }

    std::unique_ptr<TFormMain> form;
    std::unique_ptr<TProgramParts> parts;

private:
    FakeKeyring m_keyring;
    FakeIdleSource m_idle;
    QTimer m_closeLists;
};

// A client without a window: the data module over a scene of its own.
class BareClient {
public:
    BareClient()
    {
        SceneHooks h;
        h.view = &m_view;
        h.server = &db;
        scene = std::make_unique<TScene>(h);
        db.sceneOf = [this] { return scene.get(); };
        db.serverPort = [] { return QString::number(g_env->port); };
    }
    bool login(const QString &name)
    {
        if (!db.Connect(QStringLiteral("127.0.0.1")))
            return false;
        db.Login(name, "pw-" + name);
        return waitFor([&] { return db.UserID != 0; }, 10000);
    }
    bool open(int level)
    {
        db.OpenProject(kProject, level, QStringLiteral("Big"));
        return waitFor([&] { return scene->ServerProjectId == kProject && !db.Loading(); }, 120000);
    }

    TdmDB db;
    std::unique_ptr<TScene> scene;

private:
    BigView m_view;
};

void BM_OpenTheBiggestServerProject(benchmark::State &state)
{
    double seconds = 0;
    int loaded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ProgramClient client;
        if (!client.login(QStringLiteral("bob"))) {
            state.SkipWithError("no login");
            return;
        }
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        if (!client.open(2)) {
            state.SkipWithError("the project did not open");
            return;
        }
        seconds = double(t.elapsed()) / 1000;
        state.PauseTiming();
        loaded = client.db().LoadedObjects;
        state.counters["client_MB"] = statusMb(0, "VmRSS:");
        state.counters["client_peak_MB"] = statusMb(0, "VmHWM:");
        state.counters["server_MB"] = statusMb(g_env->server.processId(), "VmRSS:");
        state.counters["server_peak_MB"] = statusMb(g_env->server.processId(), "VmHWM:");
        state.ResumeTiming();
    }
    state.counters["seconds"] = seconds;
    state.counters["objects"] = loaded + 1; // and the root
}
BENCHMARK(BM_OpenTheBiggestServerProject)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same without a window: what the data module and the scene take.
void BM_OpenTheBiggestServerProjectWithoutAWindow(benchmark::State &state)
{
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BareClient client;
        if (!client.login(QStringLiteral("bob"))) {
            state.SkipWithError("no login");
            return;
        }
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        if (!client.open(2)) {
            state.SkipWithError("the project did not open");
            return;
        }
        seconds = double(t.elapsed()) / 1000;
    }
    state.counters["seconds"] = seconds;
}
BENCHMARK(BM_OpenTheBiggestServerProjectWithoutAWindow)->Unit(benchmark::kMillisecond)->Iterations(2);

// anna (a client without a window) renames a note; the time until bob's
// window has applied it, for 1,000 edits one after another.
void BM_EditAppliedAtTheOtherClient(benchmark::State &state)
{
    BareClient anna;
    ProgramClient bob;
    if (!anna.login(QStringLiteral("anna")) || !bob.login(QStringLiteral("bob")) || !anna.open(3) || !bob.open(2)) {
        state.SkipWithError("the clients did not open the project");
        return;
    }
    TSceneObject *mine = nullptr;
    for (int i = 2; i <= anna.scene->MaxObjNum() && !mine; ++i)
        if (TSceneObject *o = anna.scene->Object(i); o && !o->IsContainer() && o->ServerId != 0)
            mine = o;
    if (!mine) {
        state.SkipWithError("no note");
        return;
    }
    const ObjectHandle there = bob.scene().Object(mine->objNum())->Handle();
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        ms.clear();
        for (int i = 0; i < 1000; ++i) {
            const QString name = QStringLiteral("edit %1").arg(++n);
            QElapsedTimer t;
            t.start();
            mine->SetName(name);
            mine->Changed(TChangeKind::Modified);
            if (!waitFor([&] {
                    TSceneObject *o = bob.scene().Resolve(there);
                    return o && o->GetName() == name;
                }, 5000)) {
                state.SkipWithError("an edit did not arrive");
                return;
            }
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_EditAppliedAtTheOtherClient)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--make-db") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return makeDatabase(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Environment env;
    ProgramFolderValues v;
    v.programFolder = QStringLiteral(QV_BIN_DIR "/");
    v.dataFolder = QStringLiteral(QV_BIN_DIR "/Data/");
    v.skinFolder = QStringLiteral(QV_BIN_DIR "/Data/Skins/Quorvane/");
    v.settingsFolder = env.dir.filePath("Settings") + "/";
    v.documentsFolder = env.dir.filePath("Documents") + "/";
    QDir().mkpath(v.settingsFolder);
    QDir().mkpath(v.documentsFolder);
    SetProgramFolders(v);
    if (!env.start(QCoreApplication::applicationFilePath())) {
        std::fprintf(stderr, "bench_server: the server with its project did not start\n");
        return 1;
    }
    g_env = &env;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_env = nullptr;
    return 0;
}
