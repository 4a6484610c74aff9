// The update check against a small HTTP server of the test's own on the
// loopback address, serving one canned answer per case.
#include "view/commands/UpdateCheck.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ProgramTexts.h"
#include "platform/IniFile.h"
#include "scene/Scene.h"
#include "scene/Tasks.h"
#include "scene/scene_fixture.h"
#include "support/TestEnv.h"
#include "view/window/MainWindow.h"
#include "view/options_fixture.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Also the default timeout each form gets, so only the 'slow' case depends on the check's own
// timer.
constexpr int kWaitMs = 30000; // only ever waited for, never measured

// Answers every request with the same raw HTTP response; an empty response
// keeps the connection open without a word (a server that hangs).
class AnswerServer {
public:
    // Read when a request completes, so a test sets it before each check; the bytes go out
    // verbatim.
    QByteArray response;
    // Its size counts how many checks reached the network.
    QList<QByteArray> requests; // request line and headers of each request

    AnswerServer()
    {
        // Port 0 lets the system pick a free port, which base() then reports.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                // One buffer per connection, freed with its socket, since a request can arrive
                // over several readyRead signals.
                auto *received = new QByteArray;
                QObject::connect(s, &QObject::destroyed, [received] { delete received; });
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, received] {
                    *received += s->readAll();
                    // A GET carries no body, so the blank line that ends the headers marks the
                    // whole request.
                    const qsizetype end = received->indexOf("\r\n\r\n");
                    // The answered flag makes each connection record and answer at most one
                    // request, even if more bytes follow.
                    if (end < 0 || s->property("answered").toBool())
                        return;
                    s->setProperty("answered", true);
                    requests << received->left(end);
                    if (response.isEmpty())
                        return;
                    s->write(response);
                    // Closing after the write matches the Connection: close header, so a reader
                    // without Content-Length sees the body end at the close.
                    s->disconnectFromHost();
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // A numeric loopback host, which the failure notices are expected to name.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    QByteArray lastRequestLine() const
    {
        // Takes the first line only; with no CRLF, left(-1) gives the whole request.
        return requests.isEmpty() ? QByteArray() : requests.last().left(requests.last().indexOf("\r\n"));
    }

    // withLength false leaves out Content-Length, for the cases where the body's end is known only
    // from the close.
    static QByteArray Http(const QByteArray &body, bool withLength = true, const QByteArray &status = "200 OK")
    {
        QByteArray r = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nConnection: close\r\n";
        if (withLength)
            r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        return r + "\r\n" + body;
    }
    // Builds an INI body in the ONLINE UPDATE DATA section. The more argument goes between the
    // version numbers and Date, and passing "" drops VerBuild.
    static QByteArray Answer(int major, int minor, int release, const char *more = "VerBuild=12\r\n")
    {
        return Http("[ONLINE UPDATE DATA]\r\nVerMajor=" + QByteArray::number(major) +
                    "\r\nVerMinor=" + QByteArray::number(minor) + "\r\nVerRelease=" + QByteArray::number(release) +
                    "\r\n" + more + "Date=01.02.2027\r\nVersionName=3.2 Spring\r\nComments=Faster<br>Safer\r\n");
    }

private:
    QTcpServer m_server;
};

class UpdateCheckTest : public DialogSettingsTest {
protected:
    // Sets the running version to 3.1.5.77. The scene's default folders supply the system Tasks
    // folder that announcements go into, and the form is made last because it is built from the
    // scene and settings.
    void SetUp() override
    {
        DialogSettingsTest::SetUp();
        settings->SetVersion(3, 1, 5, 77);
        settings->UpdateServer = server.base();
        settings->CheckNewVersionsOnline = true;
        scene = std::make_unique<TScene>(fakes.hooks());
        scene->CreateDefaultFolders();
        form = makeForm();
    }
    void TearDown() override
    {
        // Reverse order of creation: the form goes before the scene it was built from.
        form.reset();
        scene.reset();
        DialogSettingsTest::TearDown();
    }

    std::unique_ptr<TUpdateForm> makeForm(int timeoutMs = kWaitMs)
    {
        TUpdateFormOptions options;
        options.timeoutMs = timeoutMs;
        // With the proxy off, requests go straight to the loopback server.
        options.systemProxy = false;
        return std::make_unique<TUpdateForm>(*scene, *settings, options);
    }

    // Runs one check to its end and gives its result.
    int run(bool silent, bool force = true, TUpdateForm *on = nullptr)
    {
        TUpdateForm &f = on ? *on : *form;
        // The spy exists before the call, so a finish signalled inside CheckForUpdates is caught;
        // the wait runs only when nothing has come yet.
        QSignalSpy spy(&f, &TUpdateForm::checkFinished);
        f.CheckForUpdates(silent, force);
        if (spy.isEmpty()) {
            EXPECT_TRUE(spy.wait(kWaitMs));
        }
        EXPECT_FALSE(f.IsRunning());
        // -1 when checkFinished never came; otherwise its first argument, the result code.
        return spy.isEmpty() ? -1 : spy.last().at(0).toInt();
    }

    std::vector<TEventTask *> tasks() const
    {
        std::vector<TEventTask *> out;
        // Object numbers run from 1 to MaxObjNum inclusive; dynamic_cast turns empty slots and
        // other kinds into null.
        for (int n = 1; n <= scene->MaxObjNum(); ++n)
            if (auto *t = dynamic_cast<TEventTask *>(scene->Object(n)))
                out.push_back(t);
        return out;
    }
    QString stored(const char *key) const
    {
        // Empty when the key is absent, which the tests read as nothing stored.
        return IniFile(settings->SettingsFile()).readString("ONLINE UPDATE DATA", key);
    }

    // Declared first, so it is destroyed last, after any form that may still talk to it.
    AnswerServer server;
    scene_test::Fakes fakes;
    std::unique_ptr<TScene> scene;
    std::unique_ptr<TUpdateForm> form;
};

TEST_F(UpdateCheckTest, NewerVersionIsAnnouncedOnceAndStored)
{
    server.response = AnswerServer::Answer(3, 2, 0);
    // 3.2.0 beats the running 3.1.5; the check is silent, so a task is made but no notice is
    // shown.
    EXPECT_EQ(run(true), TUpdateForm::NewerVersion);
    EXPECT_TRUE(form->CheckDoneThisRun());
    auto made = tasks();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->name, QStringLiteral("New Version of Quorvane available 3.2 Spring"));
    EXPECT_EQ(made[0]->parent(), scene->SystemFolder(TScene::SystemSlot::Tasks));
    EXPECT_TRUE(made[0]->EventImportant);
    // The answer's comments as lines, then the download page of the settings.
    EXPECT_EQ(made[0]->memos, (QStringList{"Faster", "Safer", settings->UpdatePage}));
    EXPECT_EQ(stored("MajorNum"), "3");
    EXPECT_EQ(stored("MinorNum"), "2");
    EXPECT_EQ(stored("ReleaseNum"), "0");
    EXPECT_TRUE(QFile::exists(form->AnswerFile()));
    EXPECT_TRUE(fakes.notices.shown.empty());

    // The same answer again, in this run and in the next one: nothing new.
    EXPECT_EQ(run(false), TUpdateForm::NoNewerVersion);
    // A fresh form stands for the next program run; the bar lives in the settings file, not in the
    // form.
    auto nextRun = makeForm();
    EXPECT_EQ(run(false, true, nextRun.get()), TUpdateForm::NoNewerVersion);
    EXPECT_EQ(tasks().size(), 1u);
    // One Information notice comes from each of the two non-silent runs.
    ASSERT_EQ(fakes.notices.shown.size(), 2u);
    const scene_test::Notice &n = fakes.notices.shown.back();
    EXPECT_EQ(n.kind, TNoticeKind::Information);
    EXPECT_EQ(n.text, Texts().LNG_ConnectionOk);
    EXPECT_EQ(n.seconds, 5);
    EXPECT_TRUE(n.frame && n.slide);
    // Every check fetches, including the ones that announce nothing.
    EXPECT_EQ(server.requests.size(), 3);
}

TEST_F(UpdateCheckTest, VersionsCompareAgainstOwnAndAnnouncedNumbers)
{
    struct Case {
        int major, minor, release;
        const char *storedText; // the settings file before the check
        int expected;
    };
    // Each case compares the answer with the higher of the running 3.1.5 and whatever valid
    // numbers the file already holds. The Failure rows bracket the accepted range from above and
    // below.
    const Case cases[] = {
        {3, 1, 5, "", TUpdateForm::NoNewerVersion},  // the running version itself
        {3, 1, 4, "", TUpdateForm::NoNewerVersion},  // older
        {3, 1, 6, "", TUpdateForm::NewerVersion},
        {4, 0, 0, "", TUpdateForm::NewerVersion},
        {3, 2, 0, "MajorNum=3\r\nMinorNum=2\r\nReleaseNum=0\r\n", TUpdateForm::NoNewerVersion},
        {3, 3, 0, "MajorNum=3\r\nMinorNum=2\r\nReleaseNum=0\r\n", TUpdateForm::NewerVersion},
        // A version no release can have is refused, and stored nowhere.
        {2147483647, 2147483647, 2147483647, "", TUpdateForm::Failure},
        {3, 1, 2147483647, "", TUpdateForm::Failure},
        {3, 100, 0, "", TUpdateForm::Failure},
        {65536, 0, 0, "", TUpdateForm::Failure},
        {-1, 0, 0, "", TUpdateForm::Failure},
        // Numbers out of range stored by an earlier answer no longer silence
        // the announcements.
        {3, 1, 6, "MajorNum=3\r\nMinorNum=1\r\nReleaseNum=2147483647\r\n", TUpdateForm::NewerVersion},
        // Stored numbers below the running version do not lower the bar.
        {3, 1, 5, "MajorNum=1\r\nMinorNum=0\r\nReleaseNum=0\r\n", TUpdateForm::NoNewerVersion},
    };
    for (const Case &c : cases) {
        // Overwriting the whole file each time resets the stored numbers to the case's text.
        QFile f(settings->SettingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[ONLINE UPDATE DATA]\r\n") + c.storedText);
        f.close();
        server.response = AnswerServer::Answer(c.major, c.minor, c.release);
        // A fresh form per case, so no earlier case's done-this-run state carries over.
        auto fresh = makeForm();
        EXPECT_EQ(run(true, true, fresh.get()), c.expected)
            << c.major << "." << c.minor << "." << c.release << " over " << c.storedText;
        // A refused answer must not have written ReleaseNum.
        if (c.expected == TUpdateForm::Failure)
            EXPECT_EQ(stored("ReleaseNum"), QString()) << c.major << "." << c.minor << "." << c.release;
    }
}

struct FailureCase {
    const char *name;
    QByteArray response;
    // The 'slow' case lowers this to 300 ms, so the silent server fails the check quickly.
    int timeoutMs = kWaitMs;
};

TEST_F(UpdateCheckTest, FailuresAreSilentForTheAutomaticCheckAndShownForTheManualOne)
{
    QByteArray big = "[ONLINE UPDATE DATA]\r\nVerMajor=9\r\nVerBuild=1\r\nComments=";
    // The x's alone fill kMaxAnswerBytes, so the prefix and CRLF push the body past the limit.
    big += QByteArray(TUpdateForm::kMaxAnswerBytes, 'x') + "\r\n";
    // The malformed body contains a NUL, so its 23 bytes are given by length. 'without length' is
    // a valid answer that must still fail, and 'slow' never answers.
    const FailureCase cases[] = {
        {"malformed", AnswerServer::Http(QByteArray("\x00\xff<html>no ini here\x01", 23))},
        {"missing VerBuild", AnswerServer::Answer(9, 0, 0, "")},
        {"unreadable VerBuild", AnswerServer::Answer(9, 0, 0, "VerBuild=twelve\r\n")},
        {"not found", AnswerServer::Http(QByteArray("[ONLINE UPDATE DATA]\r\nVerBuild=1\r\nVerMajor=9\r\n"), true,
                                         "404 Not Found")},
        {"oversized", AnswerServer::Http(big)},
        {"oversized without length", AnswerServer::Http(big, false)},
        {"without length", AnswerServer::Http(QByteArray("[ONLINE UPDATE DATA]\r\nVerMajor=9\r\nVerBuild=1\r\n"), false)},
        {"slow", QByteArray(), 300},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        server.response = c.response;
        fakes.notices.shown.clear();
        // A stale answer from before never counts.
        QFile stale(form->AnswerFile());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("[ONLINE UPDATE DATA]\r\nVerMajor=9\r\nVerBuild=1\r\n");
        stale.close();

        auto automatic = makeForm(c.timeoutMs);
        // The automatic check is silent and not forced; it fails quietly yet still counts as this
        // run's check.
        EXPECT_EQ(run(true, false, automatic.get()), TUpdateForm::Failure);
        EXPECT_TRUE(automatic->CheckDoneThisRun());
        EXPECT_TRUE(fakes.notices.shown.empty());

        // Forced and not silent on the same form: it runs despite the done flag and shows one
        // warning naming the host.
        EXPECT_EQ(run(false, true, automatic.get()), TUpdateForm::Failure);
        ASSERT_EQ(fakes.notices.shown.size(), 1u);
        EXPECT_EQ(fakes.notices.shown[0].kind, TNoticeKind::Warning);
        EXPECT_EQ(fakes.notices.shown[0].text, Texts().LNG_CantConnect + "127.0.0.1");
        EXPECT_TRUE(tasks().empty());
        EXPECT_TRUE(stored("MajorNum").isEmpty());
    }
}

TEST_F(UpdateCheckTest, UnreachableServerAndNonWebAddressesFail)
{
    quint16 closedPort = 0;
    {
        // The probe frees its port when it goes out of scope, leaving that port with no listener.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    // A closed port, a file URL, another scheme, text that is no URL and an empty address; none
    // may reach the answer server.
    for (const QString &address :
         {QStringLiteral("http://127.0.0.1:%1").arg(closedPort), QStringLiteral("file:///etc/passwd"),
          QStringLiteral("ftp://127.0.0.1"), QStringLiteral("not an address"), QString()}) {
        SCOPED_TRACE(address.toStdString());
        settings->UpdateServer = address;
        fakes.notices.shown.clear();
        EXPECT_EQ(run(true), TUpdateForm::Failure);
        EXPECT_TRUE(fakes.notices.shown.empty());
        EXPECT_EQ(run(false), TUpdateForm::Failure);
        ASSERT_EQ(fakes.notices.shown.size(), 1u);
        EXPECT_EQ(fakes.notices.shown[0].kind, TNoticeKind::Warning);
    }
    // No address in the list reached the test's server.
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(tasks().empty());
}

TEST_F(UpdateCheckTest, QueryFieldsArriveInOrderAndPercentEncoded)
{
    // Reserved characters and a non-ASCII letter, to check that the marker is percent-encoded as
    // UTF-8.
    settings->VersionMarker = QStringLiteral("a&b=c d+é/?#");
    // The trailing slash must not double: the pattern expects /update/check.php.
    settings->UpdateServer = server.base() + "/update/";
    TUpdateFormOptions options;
    options.timeoutMs = kWaitMs;
    options.systemProxy = false;
    options.languageName = [] { return QStringLiteral("Русский"); };
    form = std::make_unique<TUpdateForm>(*scene, *settings, options);
    server.response = AnswerServer::Answer(3, 1, 5);
    EXPECT_EQ(run(true), TUpdateForm::NoNewerVersion);

    ASSERT_EQ(server.requests.size(), 1);
    const QString line = QString::fromLatin1(server.lastRequestLine());
    const QRegularExpression shape(QStringLiteral(
        "^GET /update/check\\.php\\?ver=3\\.1\\.5\\.77&mark=a%26b%3Dc%20d%2B%C3%A9%2F%3F%23"
        "&lang=%D0%A0%D1%83%D1%81%D1%81%D0%BA%D0%B8%D0%B9&os=0&res=\\d+x\\d+x\\d+&rnd=(\\d+) HTTP/1\\.1$"));
    const QRegularExpressionMatch m = shape.match(line);
    ASSERT_TRUE(m.hasMatch()) << line.toStdString();
    // The random field may be at most one below the largest 32-bit int.
    EXPECT_LE(m.captured(1).toLongLong(), 2147483646LL);
    EXPECT_TRUE(server.requests[0].contains("\r\nUser-Agent: Quorvane update system"));

    // Without a loaded language the server hears "English".
    form = makeForm();
    run(true);
    EXPECT_TRUE(server.lastRequestLine().contains("&lang=English&"));
}

TEST_F(UpdateCheckTest, AutomaticCheckRunsOncePerRunAndTheSwitchChecksAtOnce)
{
    server.response = AnswerServer::Answer(3, 1, 5);
    QSignalSpy done(form.get(), &TUpdateForm::checkFinished);

    // With the switch off, the call starts nothing.
    settings->CheckNewVersionsOnline = false;
    form->AutomaticCheck();
    EXPECT_FALSE(form->IsRunning());

    settings->CheckNewVersionsOnline = true;
    form->AutomaticCheck();
    EXPECT_TRUE(form->IsRunning());
    form->AutomaticCheck(); // refused while one runs
    ASSERT_TRUE(done.wait(kWaitMs));
    form->AutomaticCheck(); // done for this run
    EXPECT_FALSE(form->IsRunning());
    // Three calls with the switch on made one request.
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(fakes.notices.shown.empty());

    // Switching the check off forgets the run's check; switching it on checks
    // at once, forced and not silent.
    QMenu menu;
    menu.addAction(QStringLiteral("General..."));
    // The item goes in at the top of the menu, ahead of the entry already there.
    QAction *item = form->AddMenuItem(menu);
    EXPECT_EQ(menu.actions().first(), item);
    EXPECT_EQ(item->objectName(), QStringLiteral("NOnlineCheck"));
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(settings->CheckNewVersionsOnline);
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(form->CheckDoneThisRun());
    EXPECT_FALSE(form->IsRunning());
    // As a forced, non-silent check, it reports ConnectionOk even with nothing new.
    item->trigger();
    EXPECT_TRUE(settings->CheckNewVersionsOnline);
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(form->IsRunning());
    ASSERT_TRUE(done.wait(kWaitMs));
    EXPECT_EQ(server.requests.size(), 2);
    ASSERT_EQ(fakes.notices.shown.size(), 1u);
    EXPECT_EQ(fakes.notices.shown[0].text, Texts().LNG_ConnectionOk);
    EXPECT_EQ(fakes.view.renderingAllowed, 2);
}

TEST_F(UpdateCheckTest, AnswerTextsStayText)
{
    // Markup and addresses in the answer are only words in the task; the page
    // the task names is the settings' one.
    server.response = AnswerServer::Http(
        "[ONLINE UPDATE DATA]\r\nVerMajor=5\r\nVerBuild=1\r\nVersionName=<b>5</b>\r\n"
        "Comments=<a href=\"http://elsewhere.example/x.sh\">get it</a>\r\nUrl=http://elsewhere.example/\r\n");
    settings->UpdatePage = QStringLiteral("https://quorvane.example/download");
    EXPECT_EQ(run(false), TUpdateForm::NewerVersion);
    auto made = tasks();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->name, QStringLiteral("New Version of Quorvane available <b>5</b>"));
    EXPECT_EQ(made[0]->memos, (QStringList{"<a href=\"http://elsewhere.example/x.sh\">get it</a>",
                                           "https://quorvane.example/download"}));
}

TEST_F(UpdateCheckTest, DestroyingARunningCheckIsQuiet)
{
    form = makeForm();
    server.response.clear(); // never answers
    form->CheckForUpdates(false, true);
    EXPECT_TRUE(form->IsRunning());
    // Waiting for the request makes the form die mid-check rather than before it connects.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests.isEmpty(); }, kWaitMs));
    form.reset();
    // Gives queued events a chance to run after the form is gone.
    QTest::qWait(50);
    EXPECT_TRUE(fakes.notices.shown.empty());
}

// The main window: the switch heads the Options menu in both languages, and
// the two-minute timer makes the one automatic check of the run.
TEST(UpdateCheckInMainWindow, MenuItemAndAutomaticCheck)
{
    const QString bin = TestEnv::buildBin();
    // InitProgramPaths below needs the built program's folder with its Data beneath it.
    if (bin.isEmpty() || !QFileInfo::exists(bin + "/Data"))
        GTEST_SKIP() << "QV_BUILD_BIN does not name the built program";
    for (const char *lang : {"English", "Russian"}) {
        // The item's key must appear in each language's Menus.ini.
        QFile f(TestEnv::sourceDir() + QStringLiteral("/data/Langs/%1/Menus.ini").arg(QLatin1String(lang)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains("\r\nNOnlineCheck=")) << lang;
    }
    InitProgramPaths(bin);

    AnswerServer server;
    FakeClock timerClock;
    FakeKeyring keyring;
    FakeIdleSource idle;
    TFormMainOptions o;
    o.timerClock = &timerClock;
    o.settings.keyring = &keyring;
    o.settings.idleSource = &idle;
    // One fake clock drives both the timers and the settings, so the test decides when two minutes
    // have passed.
    o.settings.clock = &timerClock;
    o.settings.desktopIntegration = false;
    auto form = std::make_unique<TFormMain>(QStringList(), std::move(o));
    form->CreateScene();
    form->Settings().UpdateServer = server.base();
    form->Settings().CheckNewVersionsOnline = true;
    const TProgramSettings &own = form->Settings();
    // The answer is the running version itself, so the check ends NoNewerVersion and adds no task.
    server.response = AnswerServer::Answer(own.VerMajor, own.VerMinor, own.VerRelease);

    auto *options = form->findChild<QMenu *>(QStringLiteral("NOptionsMenu"));
    ASSERT_NE(options, nullptr);
    ASSERT_FALSE(options->actions().isEmpty());
    EXPECT_EQ(options->actions().first()->objectName(), QStringLiteral("NOnlineCheck"));
    EXPECT_TRUE(options->actions().first()->isChecked());
    auto *check = form->findChild<TUpdateForm *>();
    ASSERT_NE(check, nullptr);
    QSignalSpy done(check, &TUpdateForm::checkFinished);

    form->StartTimers();
    // 119 one-second polls reach 119 s, one short of the timer.
    for (int ms = 0; ms < 119000; ms += 1000) {
        timerClock.now += 1000;
        form->Timers().Poll();
    }
    EXPECT_FALSE(check->IsRunning());
    // The 120th second starts the check.
    timerClock.now += 1000;
    form->Timers().Poll();
    EXPECT_TRUE(check->IsRunning());
    ASSERT_TRUE(done.wait(kWaitMs));
    EXPECT_EQ(done.last().at(0).toInt(), TUpdateForm::NoNewerVersion);
    // Another two minutes later, no second automatic check starts.
    timerClock.now += 120000;
    form->Timers().Poll();
    EXPECT_FALSE(check->IsRunning());
    EXPECT_EQ(server.requests.size(), 1);
    form.reset();
}

} // namespace
