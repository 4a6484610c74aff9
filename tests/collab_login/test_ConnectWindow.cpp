// The connect window over a real socket: a port where nothing listens gives
// "Could not connect." with Reconnect, and closing then asks for the login
// again; a server that accepts gets the login and the window goes.
#include "collab/DataModule.h"
#include "collab/login/ConnectWindow.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/SkinButtons.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// No hooks overridden: every ICollabWindows call takes its default.
struct Windows : ICollabWindows {};

class ConnectWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.windows = &windows;
        // Keeps a connect attempt well under waitFor's 5000 ms default.
        db.ConnectTimeoutMs = 3000;
        // A port that was free a moment ago: nothing listens there.
        QTcpServer probe;
        // Port 0 lets the system pick a free port. The probe closes when SetUp returns, leaving a
        // port where nothing listens.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    // The host is loopback and the port is read through db.serverPort. The last callback counts
    // requests to show the login again.
    TfrmConnect *start(quint16 port)
    {
        db.serverPort = [port] { return QString::number(port); };
        return TfrmConnect::ConnectToServer(
            db, [] { return QStringLiteral("127.0.0.1"); }, TfrmConnect::ModeLoginDialog, "anna", "pw-anna",
            [this] { ++reopened; });
    }
    // Polls in 20 ms slices until done or ms runs out, flushing deferred deletes so a QPointer to
    // a deleteLater'd window becomes null. It returns done() once more, so a condition met at the
    // deadline still counts.
    static bool waitFor(const std::function<bool()> &done, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return done();
    }

    Windows windows;
    TdmDB db;
    quint16 closedPort = 0;
    int reopened = 0;
};

TEST_F(ConnectWindowTest, AFailedConnectShowsCouldNotConnectAndClosingReopensTheLogin)
{
    QPointer<TfrmConnect> w = start(closedPort);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    // Checked without waiting: the refused attempt must already be reported when start() returns.
    EXPECT_EQ(w->StatusLabel()->text(), Texts().LNG_CONNECT_failed);
    EXPECT_TRUE(w->btnReconnect()->isEnabled());
    EXPECT_FALSE(w->ConnectImageNO()->isHidden());
    EXPECT_TRUE(w->ConnectImage(1)->isHidden());
    // After a failure the animation stops, frame 1 is hidden and the "no" image shows.
    EXPECT_FALSE(w->PictureTimer()->isActive());

    // Reconnect tries again, and fails again.
    w->btnReconnect()->click();
    EXPECT_EQ(w->StatusLabel()->text(), Texts().LNG_CONNECT_failed);
    EXPECT_TRUE(w->btnReconnect()->isEnabled());

    // A close after a failure deletes the window and asks for the login once.
    w->SkinButtonClose()->click();
    EXPECT_TRUE(waitFor([&] { return reopened == 1 && !w; }));
}

TEST_F(ConnectWindowTest, AServerThatAcceptsGetsTheLoginAndTheWindowCloses)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QPointer<TfrmConnect> w = start(server.serverPort());
    ASSERT_TRUE(waitFor([&] { return server.hasPendingConnections(); }));
    QTcpSocket *peer = server.nextPendingConnection();
    QByteArray got;
    // Bytes may arrive in pieces, so they are gathered until the terminating NUL.
    ASSERT_TRUE(waitFor([&] {
        if (peer->bytesAvailable())
            got += peer->readAll();
        return got.endsWith('\0');
    }));
    // The login goes out as "1,name,password," and then one NUL byte.
    EXPECT_EQ(got, QByteArray("1,anna,pw-anna,") + '\0');
    EXPECT_TRUE(waitFor([&] { return !w; }));
    // A successful connect closes the window without asking for the login again.
    EXPECT_EQ(reopened, 0);
}

TEST_F(ConnectWindowTest, TheAnimationWalksFramesOneToSixAndBeginsAgain)
{
    // Built directly with an empty host function, so only the timer handler is driven.
    TfrmConnect w(db, {});
    EXPECT_EQ(TfrmConnect::kFrameMs, 150);
    EXPECT_EQ(w.PictureTimer()->interval(), 150);
    QList<int> frames;
    for (int i = 0; i < 7; ++i) {
        w.PictureTimerTimer();
        frames << w.Frame();
    }
    // The frame starts at 1, each tick advances it, and 6 wraps to 1. Seven ticks therefore end on
    // 2, and only image 2 is shown.
    EXPECT_EQ(frames, QList<int>({2, 3, 4, 5, 6, 1, 2}));
    for (int f = 1; f <= 6; ++f)
        EXPECT_EQ(w.ConnectImage(f)->isHidden(), f != 2) << f;
}

TEST_F(ConnectWindowTest, ClosingBeforeAnAttemptFailedDoesNotReopenTheLogin)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // The port is read when the window asks for it, from the live server.
    db.serverPort = [&] { return QString::number(server.serverPort()); };
    auto *w = new TfrmConnect(db, [] { return QStringLiteral("127.0.0.1"); });
    w->ReopenLogin = [this] { ++reopened; };
    QPointer<TfrmConnect> alive(w);
    w->show();
    // Reconnect was never enabled, so this close must not ask for the login again.
    w->SkinButtonCloseClick(); // nothing failed yet: Reconnect is off
    // qWait also runs deferred deletes, so the window is gone after it.
    QTest::qWait(50);
    EXPECT_EQ(reopened, 0);
    EXPECT_FALSE(alive);
}

} // namespace
