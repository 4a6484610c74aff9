// The login as the program wires it: "Login on server" opens the login dialog,
// its OK sends the login through the connect window, a refused login brings
// the dialog back, and start-up logs in by itself when automatic login is on.
#include "app/ProgramParts.h"
#include "../foundation/fake_settings.h"
#include "app_fixture.h"
#include "collab/DataModule.h"
#include "collab/login/LoginDialog.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ui/InterfaceHooks.h"
#include "foundation/ui/SkinButtons.h"
#include "platform/IniFile.h"
#include "view/window/MainWindow.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Polls the condition while running events in 20 ms slices until it holds or the time runs out,
// then checks once more, so a condition that turns true on the last pass still counts.
bool waitFor(const std::function<bool()> &done, int ms = 8000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Outside a running event loop the deferred deletes are not carried out on their own;
        // sending them here frees the timers that answerLogin ends with deleteLater.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

class LoginWiringTest : public app_test::ProgramWindowTest {
protected:
    QTcpServer server;
    QTcpSocket *peer = nullptr;
    QByteArray received;

    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        if (IsSkipped())
            return;
        // Port 0 lets the system choose a free port; writeSettings reads it back through
        // serverPort, so it must come after SetUp.
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // Only the newest connection is kept, and each readyRead appends to received, so
            // received holds every byte the program has sent on it.
            peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [this] { received += peer->readAll(); });
        });
    }
    void writeSettings(const QByteArray &text)
    {
        QFile f(SettingsFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The settings point the program at this local server; the caller's sections follow the
        // OPTIONS one.
        f.write("[OPTIONS]\r\nServerIP=127.0.0.1\r\nServerPort=" + QByteArray::number(server.serverPort()) + "\r\n"
                + text);
    }
    void start()
    {
        makeWindow();
    }
    // Answers the next login dialog with a name and password, or cancels it.
    static void answerLogin(const QString &name, const QString &password)
    {
        // The timer has no parent and polls every 50 ms until a login dialog is visible; an empty
        // name cancels instead of answering.
        auto *t = new QTimer;
        QObject::connect(t, &QTimer::timeout, [t, name, password] {
            TfrmUserNamePassword *d = TfrmUserNamePassword::Current();
            if (!d || !d->isVisible())
                return;
            // Deletion is deferred so the running lambda can finish; stopping keeps it from firing
            // again before then.
            t->deleteLater();
            t->stop();
            if (name.isEmpty()) {
                d->ButtonCancelClick();
                return;
            }
            d->cmbUsername()->setText(name);
            d->edtPassword()->setText(password);
            d->ButtonOk()->click();
        });
        t->start(50);
    }
};

TEST_F(LoginWiringTest, LoginOnServerSendsTheLoginAndARefusalAsksAgain)
{
    writeSettings("");
    start();
    answerLogin("anna", "pw-anna");
    action("NLoginOnServer")->trigger();
    // A login ends with a NUL byte, so waiting for it waits for the whole message.
    ASSERT_TRUE(waitFor([&] { return received.endsWith('\0'); }));
    EXPECT_EQ(received, QByteArray("1,anna,pw-anna,") + '\0');
    EXPECT_EQ(IniFile(SettingsFileName()).readString("USERS", "SavedLogins"), "anna");

    // The server refuses: the dialog comes back.
    bool asked = false;
    auto *t = new QTimer(form.get());
    QObject::connect(t, &QTimer::timeout, [&] {
        if (TfrmUserNamePassword *d = TfrmUserNamePassword::Current(); d && d->isVisible()) {
            asked = true;
            d->ButtonCancelClick();
        }
    });
    t->start(50);
    // The refusal the program reads, ended by a NUL as its own messages are.
    peer->write(QByteArray("1,-1,") + '\0');
    EXPECT_TRUE(waitFor([&] { return asked; }));
}

TEST_F(LoginWiringTest, StartUpLogsInWithTheLastLoginWhenAutomaticLoginIsOn)
{
    writeSettings("[USERS]\r\nAutoLogin=1\r\nRememberPassword=1\r\nLastEnteredLogin=bob\r\n"
                  "LastEnteredPassword=pw-bob\r\n");
    start();
    // Automatic login happens only once the window's timers run.
    form->StartTimers();
    ASSERT_TRUE(waitFor([&] { return received.endsWith('\0'); }));
    EXPECT_EQ(received, QByteArray("1,bob,pw-bob,") + '\0');
}

} // namespace
