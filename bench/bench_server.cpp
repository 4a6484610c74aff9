// The multi-user server with the biggest project a scene holds (65,500
// objects, made by qv_bigproject and stored as the server stores records):
// how long the project takes to open at a client over loopback, how much
// memory the client (the program's main window with its real wiring) and the
// server hold then, and how soon an edit at one client is applied at another.
// Then the server under load, with clients that speak the wire format: 50
// editors at 10 edits a second each beside a flood of wrong logins, the edits
// the server commits in a second, and its memory under hostile clients.
//
//   bench_server                    the figures (counters: seconds, MB, ms)
//   bench_server --make-db DB FILE  (used by the above) the server's database
//                                   of the project in FILE
#include "app/ProgramParts.h"
#include "collab/DataModule.h"
#include "collab/protocol/MessageFramer.h"
#include "collab/protocol/RecordText.h"
#include "collab/protocol/WireFormat.h"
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
#include <optional>

namespace {

// The project id that makeDatabase stores and that ProgramClient and BareClient open; the load
// benchmarks instead use projects whose ids come back from the server.
constexpr int kProject = 1;

// A view for scenes without a window. Only the render panel size is given, 4000 by 4000, and it is
// held by a scene through SceneHooks::view.
struct BigView : ISceneView {
    QSize RenderPanelSize() const override { return QSize(4000, 4000); }
};

// Polls done until it returns true, or until more than ms milliseconds have passed, in which case
// it returns false. done is checked before the clock, so a condition that already holds returns
// true even with ms of 0.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        // Socket data, timers and server replies reach this thread only through its event loop, so
        // every wait must pump events. Each pass runs for at most 5 ms before done is checked
        // again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Peak and current resident memory of a process, in MB.
double statusMb(qint64 pid, const char *key)
{
    // A pid of 0 reads this benchmark process's own status. The function returns -1 when the file
    // cannot be opened or no line starts with key.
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
    // The view is static so that it outlives the scene that holds a pointer to it.
    static BigView view;
    SceneHooks h;
    h.view = &view;
    TScene scene(h);
    IProjectFileHost host;
    // The exit codes are 1 when the project file does not load, 2 when storage or password setup
    // fails, 3 when the commit fails and 0 on success. Environment::start treats any nonzero code
    // as failure.
    if (!ProjectFile(scene, host).LoadFromFile(projectFile, false))
        return 1;
    QString error;
    auto storage = TServerStorage::Open(db, &error);
    // Passwords::Init runs before the first Passwords::Hash below.
    if (!storage || !Passwords::Init())
        return 2;
    // Every row below is written inside this one transaction, which is closed by the Commit at the
    // end.
    storage->Begin();
    // The passwords are "pw-" followed by the name, the form that every login in this file sends.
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
    // A breadth-first walk from the root numbers each child after its parent, so a parent always
    // has a lower id than its children. For example, a root with children A and B, where A has
    // child C, gives A=1, B=2, C=3. The root itself is never stored. Each entry in order keeps the
    // parent's object number for PutObject.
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
    // Objects are stored in the order they were numbered, each with its own object number and its
    // parent's object number.
    for (const auto &[o, parent] : order)
        storage->PutObject({o->ServerId, kProject, o->objNum(), parent, 1, 2}, o->SaveToStrings());
    // Each counter is advanced once per row added above: two users, one project, two memberships,
    // then one per stored object. This leaves the server's counters where these rows put them.
    for (const char *counter : {"user", "user", "project", "rights", "rights"})
        storage->Next(counter);
    for (int64_t i = 0; i < id; ++i)
        storage->Next("object");
    // If the commit fails, nothing is written and the process exits with 3.
    return storage->Commit() ? 0 : 3;
}

// ---- the pieces of a measurement

struct Environment {
    // Holds the generated project, the server database and the Settings and Documents folders that
    // main sets up. QTemporaryDir removes it when the Environment is destroyed.
    QTemporaryDir dir;
    QProcess server;
    quint16 port = 0;
    int objects = 0;

    // Generates the big project with the qv_bigproject tool, then runs this same binary with
    // --make-db to turn it into a database. It then picks a free port, starts the server on it and
    // waits until it accepts connections. Any step failing returns false.
    bool start(const QString &self)
    {
        const QString project = dir.filePath("big.qvx");
        const QString db = dir.filePath("server.sqlite");
        // QProcess::execute returns the exit code, or a negative value when the program crashes or
        // does not start, so both cases count as failure.
        if (QProcess::execute(QStringLiteral(QV_BIGPROJECT_BIN), {project}) != 0 ||
            QProcess::execute(self, {"--make-db", db, project}) != 0)
            return false;
        // Listening on port 0 lets the system choose a free port. The probe is closed at once so
        // that the server can bind that port.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        probe.close();
        // The server's stderr appears in the benchmark output; its stdout is not read.
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QStringLiteral(QV_SERVER_BIN), {"--listen", QStringLiteral("127.0.0.1:%1").arg(port), "--db", db});
        // waitForStarted only says that the process was launched. The repeated 100 ms connection
        // attempts, for up to 10 s, confirm that the listener is up.
        return server.waitForStarted(5000) && waitFor([&] {
                   QTcpSocket s;
                   s.connectToHost(QHostAddress::LocalHost, port);
                   return s.waitForConnected(100);
               }, 10000);
    }
    // The server is killed rather than asked to stop, then reaped for up to 5 s.
    ~Environment()
    {
        server.kill();
        server.waitForFinished(5000);
    }
};

// Set by main only after the server has started, and cleared after the benchmarks. Every client
// constructor reads the port through it, so clients may be made only in between.
Environment *g_env = nullptr;

// A client as the program makes it: the main window, shown, and its layers.
class ProgramClient {
public:
    // Builds the main window with a fake keyring and idle source, no desktop integration and no
    // tray. It attaches the program parts before the scene is created, points the client at the
    // bench server's port and shows the window.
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
    // The explicit resets destroy the window before the program parts, which is the reverse of the
    // order the member declarations alone would give.
    ~ProgramClient()
    {
        form.reset();
        parts.reset();
    }
    TdmDB &db() { return parts->Server(); }
    TScene &scene() { return form->Scene(); }
    // Connect failing returns false at once. The login reply comes asynchronously, so success is a
    // nonzero UserID within 10 s.
    bool login(const QString &name)
    {
        if (!db().Connect(QStringLiteral("127.0.0.1")))
            return false;
        db().Login(name, "pw-" + name);
        return waitFor([&] { return db().UserID != 0; }, 10000);
    }
    // Waits up to 120 s until the scene is bound to the project and the data module has stopped
    // loading; both must hold.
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
    // The scene's hooks point at this client's data module, and the data module finds the scene
    // through a lambda that captures this. The client must therefore stay at the address where it
    // was built.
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

    // Declared before scene, so the data module exists when the scene's hooks take its address.
    TdmDB db;
    std::unique_ptr<TScene> scene;

private:
    BigView m_view;
};

// Login runs with timing paused, so only the project open is timed. The wall-clock seconds are
// also kept as a counter, from the last iteration.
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
        // Memory is read with timing paused, right after the open. VmHWM is the process's
        // high-water mark, so the second iteration's peak also covers the first.
        loaded = client.db().LoadedObjects;
        // This is the whole benchmark process, so client_MB includes the benchmark itself and
        // anything earlier clients left behind.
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
    // Only the open is timed, as above, but for a data module and scene with no window. The
    // seconds counter keeps the last iteration's value.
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
    // anna opens with level 3 and bob with level 2. Both must be in the project before any edit is
    // timed.
    BareClient anna;
    ProgramClient bob;
    if (!anna.login(QStringLiteral("anna")) || !bob.login(QStringLiteral("bob")) || !anna.open(3) || !bob.open(2)) {
        state.SkipWithError("the clients did not open the project");
        return;
    }
    TSceneObject *mine = nullptr;
    // Takes the first object from number 2 upward that is not a container and already has a server
    // id.
    for (int i = 2; i <= anna.scene->MaxObjNum() && !mine; ++i)
        if (TSceneObject *o = anna.scene->Object(i); o && !o->IsContainer() && o->ServerId != 0)
            mine = o;
    if (!mine) {
        state.SkipWithError("no note");
        return;
    }
    // The object is found in bob's scene by the same object number. The handle is resolved on
    // every check, rather than held as a pointer.
    const ObjectHandle there = bob.scene().Object(mine->objNum())->Handle();
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        ms.clear();
        for (int i = 0; i < 1000; ++i) {
            // n keeps counting across iterations, so each name differs from the one bob already
            // shows. A repeated name would match at once.
            const QString name = QStringLiteral("edit %1").arg(++n);
            QElapsedTimer t;
            t.start();
            // The timer starts before the rename and the Modified change, so each sample covers
            // sending, the server and applying at bob's window.
            mine->SetName(name);
            mine->Changed(TChangeKind::Modified);
            if (!waitFor([&] {
                    TSceneObject *o = bob.scene().Resolve(there);
                    return o && o->GetName() == name;
                }, 5000)) {
                state.SkipWithError("an edit did not arrive");
                return;
            }
            // nsecsElapsed keeps fractions of a millisecond.
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    // ms holds only the last iteration's 1,000 samples. The median is ms[500], p90 is ms[900] and
    // max is the last one.
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_EditAppliedAtTheOtherClient)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- the server under load, with clients that speak the wire format

// A connection as a test of the server makes it. A client that does not look
// at what it gets only drains its socket.
class WireClient {
public:
    // Connects at construction, blocking for up to 5 s; the result is not checked here. A parsing
    // client feeds each arrival to the framer, passes every whole message to onMessage and then
    // appends it to got.
    explicit WireClient(bool parse = true) : m_parse(parse)
    {
        QObject::connect(&sock, &QTcpSocket::readyRead, &sock, [this] {
            if (!m_parse) {
                sock.readAll();
                return;
            }
            framer.AppendFrom(sock);
            QByteArray m;
            // A message split across arrivals stays in the framer until the rest comes, so the
            // loop takes only whole messages.
            while (framer.Next(m) == TMessageFramer::Result::Message) {
                const QStringList f = Wire::DecodeFields(m);
                if (onMessage)
                    onMessage(f);
                got << f;
            }
        });
        sock.connectToHost(QHostAddress::LocalHost, g_env->port);
        sock.waitForConnected(5000);
    }
    // The frame is queued on the socket and goes out when the event loop runs.
    void send(const QStringList &f) { sock.write(Wire::Frame(f)); }
    // Removes and returns the first message in got whose first field is code, and leaves earlier
    // messages in place. It returns nullopt after ms milliseconds.
    std::optional<QStringList> wait(int code, int ms = 20000)
    {
        std::optional<QStringList> found;
        waitFor([&] {
            for (qsizetype i = 0; i < got.size(); ++i)
                if (got[i].value(0) == QString::number(code)) {
                    found = got.takeAt(i);
                    return true;
                }
            return false;
        }, ms);
        return found;
    }
    // Success is a reply whose first field is 1 and whose second field is a positive number. For
    // example, {"1","7"} is true and {"1","0"} is false.
    bool login(const QString &name)
    {
        send({"1", name, "pw-" + name, ""});
        const auto a = wait(1);
        return a && a->value(1).toInt() > 0;
    }
    // Waits for a message whose first field is 24 and second field is 3, without removing it from
    // got.
    bool open(int project)
    {
        send({"24", QString::number(project)});
        return waitFor([&] {
            for (const QStringList &m : got)
                if (m.value(0) == "24" && m.value(1) == "3")
                    return true;
            return false;
        }, 20000);
    }
    // Later data is drained unread, and the messages gathered so far are dropped, so got stops
    // growing.
    void stopParsing()
    {
        m_parse = false;
        got.clear();
    }

    QTcpSocket sock;
    TMessageFramer framer;
    QList<QStringList> got;
    std::function<void(const QStringList &)> onMessage;

private:
    bool m_parse;
};

// A single monotonic clock, started on the first call and shared by every sender and receiver in
// this process. This is what lets a timestamp written into a name at sending be subtracted at
// arrival.
qint64 nowNs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.nsecsElapsed();
}

// A project of its own with anna watching and `editors` connections of bob,
// each with a note of its own.
struct LoadProject {
    // The id the server returned for the project anna created. notes[i] is the note id of
    // editors[i].
    int project = 0;
    std::unique_ptr<WireClient> anna;
    std::vector<std::unique_ptr<WireClient>> editors;
    std::vector<int> notes;

    // anna logs in, creates a project with a name made unique by nowNs, sends message 14 and opens
    // the project. Each editor then logs in as bob, opens it, asks for an id with 27 and inserts
    // its note. Returns false at the first step that fails or times out.
    bool make(int count)
    {
        anna = std::make_unique<WireClient>();
        if (!anna->login("anna"))
            return false;
        anna->send({"10", QStringLiteral("Load %1").arg(nowNs()), "", "2", "0"});
        const auto created = anna->wait(10);
        if (!created)
            return false;
        project = created->value(1).toInt();
        anna->send({"14", QString::number(project), "2", "2"});
        if (!anna->open(project))
            return false;
        for (int i = 0; i < count; ++i) {
            auto c = std::make_unique<WireClient>();
            if (!c->login("bob") || !c->open(project))
                return false;
            c->send({"27"});
            const auto id = c->wait(27);
            if (!id)
                return false;
            notes.push_back(id->value(1).toInt());
            // notes[i] was pushed just above, so record(i, ...) can read it.
            c->send({"4", "0", record(i, "new")});
            editors.push_back(std::move(c));
        }
        // Every insert has reached anna.
        if (!waitFor([&] {
                int n = 0;
                for (const QStringList &m : anna->got)
                    n += m.value(0) == "4";
                return n >= count;
            }, 30000))
            return false;
        // anna's got is cleared so that later counts start from zero, and editors stop parsing so
        // the forwarded edits do not pile up in their lists.
        anna->got.clear();
        for (auto &e : editors)
            e->stopParsing();
        return true;
    }
    // Builds the note record of editor i. For example, i=3, note id 812 and project 5 give id=812,
    // oid=103, type=1, the name, parent=-1 and sid=5, joined by RecordText::Join.
    QString record(int i, const QString &name) const
    {
        return RecordText::Join({QStringLiteral("id=%1").arg(notes[size_t(i)]), QStringLiteral("oid=%1").arg(100 + i),
                                 "type=1", "name=" + name, "parent=-1", QStringLiteral("sid=%1").arg(project)});
    }
};

// Wrong logins and registrations, a burst every 50 ms, from connections that
// never log in.
class LoginFlood {
public:
    // Four draining connections. Every 50 ms each one writes, in one write, 20 logins as anna with
    // a fresh wrong password and 2 registrations with fresh names. That makes 1,600 logins and 160
    // registrations a second in all. m_n keeps every password and name distinct.
    LoginFlood()
    {
        for (int i = 0; i < 4; ++i)
            m_socks.push_back(std::make_unique<WireClient>(false));
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (auto &s : m_socks) {
                QByteArray burst;
                for (int i = 0; i < 20; ++i)
                    burst += Wire::Frame({"1", "anna", QStringLiteral("wrong%1").arg(++m_n), ""});
                for (int i = 0; i < 2; ++i)
                    burst += Wire::Frame({"8", QStringLiteral("flood%1").arg(++m_n), "pw", "English", "", "", ""});
                s->sock.write(burst);
            }
        });
        m_timer.start(50);
    }

private:
    std::vector<std::unique_ptr<WireClient>> m_socks;
    QTimer m_timer;
    int m_n = 0;
};

// Works on a sorted copy and uses index min(size - 1, size * p). For example, 200 values with p
// 0.99 give index 198, and p 1.0 gives 200, clamped to 199, the maximum. An empty list gives -1.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * p))];
}

// 50 editors, 10 edits a second each, for 10 seconds, beside a login flood:
// how soon each edit is applied at another client (anna), and how many come.
void BM_FiftyEditorsBesideALoginFlood(benchmark::State &state)
{
    // onMessage is set only after make, so the setup inserts named "new" are never measured. Names
    // starting with t carry their nowNs at sending.
    constexpr int kEditors = 50;
    for (auto _ : state) {
        LoadProject load;
        if (!load.make(kEditors)) {
            state.SkipWithError("the load project was not made");
            return;
        }
        LoginFlood flood;
        std::vector<double> ms;
        load.anna->onMessage = [&](const QStringList &f) {
            if (f.value(0) != "4")
                return;
            // A record without a name gives an empty string, which does not start with t and is
            // skipped.
            const QString name = RecordText::Value(RecordText::Items(f.value(2)), u"name").value_or(QString());
            if (name.startsWith('t'))
                ms.push_back(double(nowNs() - name.mid(1).toLongLong()) / 1e6);
        };
        QTimer tick;
        int step = 0;
        // Every 10 ms a tenth of the editors send: each one 10 times a second.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            // Each tick picks i = s, s+10, …, s+40 with s = step % 10, so 5 editors send, and 10
            // ticks cover all 50.
            for (int i = step % 10; i < kEditors; i += 10)
                load.editors[size_t(i)]->send({"4", "1", load.record(i, QStringLiteral("t%1").arg(nowNs()))});
            ++step;
        });
        QElapsedTimer t;
        t.start();
        tick.start(10);
        // Pumps events for 10 s while the tick timer fires. The 11 s limit leaves room for the
        // last pass.
        waitFor([&] { return t.elapsed() > 10000; }, 11000);
        tick.stop();
        // Counts from step, so late ticks lower the figure. Whole rounds of 10 steps send 50 each,
        // and a partial round sends 5 per step: step 997 gives 99*50 + 7*5 = 4985.
        const int sent = (step / 10) * kEditors + (step % 10) * kEditors / 10;
        // Waits up to 10 s more for the rest. edits_applied stays below edits_sent if some never
        // arrive.
        waitFor([&] { return int(ms.size()) >= sent; }, 10000);
        state.counters["edits_sent"] = sent;
        state.counters["edits_applied"] = double(ms.size());
        // Divided by the 10 s sending period, not by the time until the last arrival.
        state.counters["applied_per_s"] = double(ms.size()) / 10.0;
        state.counters["p50_ms"] = percentile(ms, 0.5);
        state.counters["p99_ms"] = percentile(ms, 0.99);
        state.counters["max_ms"] = percentile(ms, 1.0);
        state.counters["server_MB"] = statusMb(g_env->server.processId(), "VmRSS:");
    }
}
BENCHMARK(BM_FiftyEditorsBesideALoginFlood)->Unit(benchmark::kMillisecond)->Iterations(1);

// 50 editors send 200 edits each at once: the edits the server commits and
// forwards in a second (each of them reaches all 50 other clients).
void BM_CommittedEditsPerSecond(benchmark::State &state)
{
    // Each editor writes 200 frames of its own note, named b0 to b199, in one write. anna counts
    // every message 4 she receives, up to 120 s. The rate is divided by the time from before the
    // first write to the last arrival.
    constexpr int kEditors = 50, kEach = 200;
    for (auto _ : state) {
        LoadProject load;
        if (!load.make(kEditors)) {
            state.SkipWithError("the load project was not made");
            return;
        }
        int applied = 0;
        load.anna->onMessage = [&](const QStringList &f) { applied += f.value(0) == "4"; };
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kEditors; ++i) {
            QByteArray burst;
            for (int k = 0; k < kEach; ++k)
                burst += Wire::Frame({"4", "1", load.record(i, QStringLiteral("b%1").arg(k))});
            load.editors[size_t(i)]->sock.write(burst);
        }
        if (!waitFor([&] { return applied >= kEditors * kEach; }, 120000)) {
            state.SkipWithError("not every edit arrived");
            return;
        }
        state.counters["edits"] = applied;
        state.counters["committed_per_s"] = double(applied) / (double(t.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_CommittedEditsPerSecond)->Unit(benchmark::kMillisecond)->Iterations(1);

// The server's memory while 20 connections send 15 MiB of a message before
// a login, a flood of wrong logins goes on and a logged-in client asks for
// 100,000 ids in one write.
void BM_ServerMemoryUnderHostileClients(benchmark::State &state)
{
    for (auto _ : state) {
        // The server's memory before the hostile clients connect. peak starts from it, so a -1
        // reading later never lowers the peak.
        const double before = statusMb(g_env->server.processId(), "VmRSS:");
        double peak = before;
        LoginFlood flood;
        WireClient ids;
        if (!ids.login("bob")) {
            state.SkipWithError("no login");
            return;
        }
        // Replies to the 100,000 id requests are drained unread.
        ids.stopParsing();
        QByteArray burst;
        for (int i = 0; i < 100000; ++i)
            burst += Wire::Frame({"27"});
        ids.sock.write(burst);
        std::vector<std::unique_ptr<WireClient>> half;
        const QByteArray chunk(1 << 20, 'x');
        for (int i = 0; i < 20; ++i) {
            half.push_back(std::make_unique<WireClient>(false));
            // Each of the 20 connections writes "1,anna," and then 1 MiB raw, not through
            // Wire::Frame, and never finishes a message.
            half.back()->sock.write(QByteArray("1,anna,") + chunk);
        }
        QElapsedTimer t;
        t.start();
        int round = 0;
        waitFor([&] {
            // Round r runs once r*100 ms have passed, so 14 rounds run from 0 to 1.3 s. Only
            // sockets still connected get another 1 MiB, up to 15 MiB each.
            if (round < 14 && t.elapsed() > round * 100) {
                for (auto &h : half)
                    if (h->sock.state() == QAbstractSocket::ConnectedState)
                        h->sock.write(chunk);
                ++round;
            }
            // The server's status file is read on every pass for the whole 5 s, so short peaks are
            // caught.
            peak = std::max(peak, statusMb(g_env->server.processId(), "VmRSS:"));
            return t.elapsed() > 5000;
        }, 6000);
        // Counts the 20 connections that are no longer connected at the end.
        int cut = 0;
        for (auto &h : half)
            cut += h->sock.state() != QAbstractSocket::ConnectedState;
        state.counters["server_MB_before"] = before;
        state.counters["server_MB_peak"] = peak;
        state.counters["half_messages_cut_off"] = cut;
    }
}
BENCHMARK(BM_ServerMemoryUnderHostileClients)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// With --make-db DB FILE, the process only writes the database, on the offscreen platform without
// widgets, and exits with makeDatabase's code. Otherwise it sets up folders and the server, then
// runs the benchmarks.
int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--make-db") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return makeDatabase(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A widget application, since ProgramClient shows a main window.
    QApplication app(argc, argv);
    Environment env;
    ProgramFolderValues v;
    v.programFolder = QStringLiteral(QV_BIN_DIR "/");
    v.dataFolder = QStringLiteral(QV_BIN_DIR "/Data/");
    v.skinFolder = QStringLiteral(QV_BIN_DIR "/Data/Skins/Quorvane/");
    // Settings and Documents go into the Environment's temporary folder. They are made before
    // SetProgramFolders and before any client exists.
    v.settingsFolder = env.dir.filePath("Settings") + "/";
    v.documentsFolder = env.dir.filePath("Documents") + "/";
    QDir().mkpath(v.settingsFolder);
    QDir().mkpath(v.documentsFolder);
    SetProgramFolders(v);
    // Passes this binary's own path so that start can run it with --make-db.
    if (!env.start(QCoreApplication::applicationFilePath())) {
        std::fprintf(stderr, "bench_server: the server with its project did not start\n");
        return 1;
    }
    // Set only once the server is up. env is destroyed at the end of main, which kills the server
    // after g_env is cleared.
    g_env = &env;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_env = nullptr;
    return 0;
}
