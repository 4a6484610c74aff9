// The registration dialog against a scripted server: the language list it asks
// for, the name check only for valid names, and OK only with a language and
// matching passwords.
#include "collab/collab_fixture.h"
#include "collab/login/RegistrationDialog.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/SkinButtons.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace collab_test;

namespace {

// Each test builds a fresh dialog on the fixture's db and scripted peer, and keeps the warnings
// the dialog raises in a list.
class RegistrationTest : public ClientFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that db and peer exist before the dialog is built on db.
        ClientFixture::SetUp();
        dialog = std::make_unique<TfrmUserRegistration>(db);
        // Warnings are collected here instead of being shown, so a test can check their text and
        // order.
        dialog->Warn = [this](const QString &t) { warnings << t; };
        dialog->show();
        // An ASSERT in SetUp stops the test if the window never appears, since the popup and focus
        // checks need an exposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // What the client sent since the last look.
    QList<QByteArray> sent()
    {
        // The 100 ms wait lets queued socket writes reach the peer first; otherwise a message just
        // sent could be missed now and turn up in the next call.
        QTest::qWait(100);
        const QList<QByteArray> out = peer.received();
        // Clearing makes each call return only what came since the previous one, which is why a
        // test calls sent() once to drop earlier traffic.
        peer.clearReceived();
        return out;
    }
    std::unique_ptr<TfrmUserRegistration> dialog;
    QStringList warnings;
};

TEST_F(RegistrationTest, ShowingAsksForTheLanguagesAndEachAnswerAddsOne)
{
    // Showing the dialog in SetUp should send "9"; waitFor polls the peer until it arrives.
    ASSERT_TRUE(waitFor([&] { return peer.received().contains("9"); }));
    dialog->AddLanguage("English");
    dialog->AddLanguage("Russian");
    QStringList items;
    for (int i = 0; i < dialog->cmbLanguages()->count(); ++i)
        items << dialog->cmbLanguages()->itemText(i);
    // The placeholder sits at index 0, so the first language is at index 1, as the OK test relies
    // on.
    EXPECT_EQ(items, QStringList({"(Select One)", "English", "Russian"}));
    EXPECT_EQ(dialog->edtPass()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog->edtConfirmPass()->echoMode(), QLineEdit::Password);
}

// The language list opens right under its box, whatever it holds.
TEST_F(RegistrationTest, TheLanguageListDropsBelowItsBox)
{
    // Thirty items make the list long; both the first and the last item are then made current.
    for (int i = 0; i < 30; ++i)
        dialog->AddLanguage(QStringLiteral("Language %1").arg(i));
    QComboBox *box = dialog->cmbLanguages();
    for (const int current : {0, 29}) {
        SCOPED_TRACE(current);
        box->setCurrentIndex(current);
        box->showPopup();
        // The view's window is the popup frame, and its geometry is global, like the box rectangle
        // below.
        QWidget *list = box->view()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
        const QRect at(box->mapToGlobal(QPoint(0, 0)), box->size());
        EXPECT_EQ(list->geometry().left(), at.left());
        // Up to a few pixels of frame are allowed: with the box bottom at 120, the list top must
        // lie in 119..124.
        EXPECT_GE(list->geometry().top(), at.bottom() - 1);
        EXPECT_LE(list->geometry().top(), at.bottom() + 4);
        // The popup is closed so that the next pass opens it afresh.
        box->hidePopup();
    }
}

TEST_F(RegistrationTest, OnlyAValidNameIsChecked)
{
    // Drops what showing the dialog sent, so each case sees only its own message.
    sent();
    struct Case {
        const char *name;
        QList<QByteArray> sent;
    };
    // The two-letter name and the names with a space or a dot send nothing; letters, digits,
    // underscore and hyphen are sent as "7," followed by the name.
    const Case cases[] = {
        {"ab", {}},
        {"an na", {}},
        {"an.na", {}},
        {"anna", {"7,anna"}},
        {"anna_bell-2", {"7,anna_bell-2"}},
    };
    for (const Case &c : cases) {
        dialog->edtUsername()->setText(c.name);
        dialog->btnCheckClick();
        EXPECT_EQ(sent(), c.sent) << c.name;
    }
}

TEST_F(RegistrationTest, OkWantsALanguageAndMatchingPasswordsThenSendsTheAccount)
{
    // With one language added, index 1 is English.
    dialog->AddLanguage("English");
    dialog->edtUsername()->setText("anna");
    dialog->edtPass()->setText("pw-1");
    dialog->edtConfirmPass()->setText("pw-2");
    dialog->edtFName()->setText("Anna");
    dialog->edtLName()->setText("Bell");
    dialog->edtEmail()->setText("anna@example.org");

    // Both the language and the passwords are wrong here; only the language warning comes, so that
    // check runs first and stops the OK.
    dialog->ButtonOk()->click();
    EXPECT_EQ(warnings, QStringList({"Select a language."}));
    EXPECT_TRUE(dialog->isVisible());

    dialog->cmbLanguages()->setCurrentIndex(1);
    dialog->ButtonOk()->click();
    // With a language chosen, the mismatch is the next warning, and the window stays open.
    EXPECT_EQ(warnings.last(), Texts().LNG_PasswordsDoNotMatch);
    EXPECT_TRUE(dialog->isVisible());

    dialog->edtConfirmPass()->setText("pw-1");
    dialog->ButtonOk()->click();
    // Still two warnings: this third click raised none.
    EXPECT_EQ(warnings.size(), 2);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->ResultCode, mrOk);

    sent();
    // Sending is a separate step after OK; the fields go as name, password, language, first name,
    // last name, email.
    dialog->SendRegistration();
    EXPECT_EQ(sent(), QList<QByteArray>({"8,anna,pw-1,English,Anna,Bell,anna@example.org"}));
    EXPECT_TRUE(dialog->edtPass()->text().isEmpty()) << "the password does not stay in the window";
}

TEST_F(RegistrationTest, TheNameCheckAnswerSetsTheStatus)
{
    // 0 before any answer; true gives 1 and false gives 2.
    EXPECT_EQ(dialog->NameStatus(), 0);
    dialog->SetNameStatus(true);
    EXPECT_EQ(dialog->NameStatus(), 1);
    dialog->SetNameStatus(false);
    EXPECT_EQ(dialog->NameStatus(), 2);
}

} // namespace

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A listening port whose queue is full: a connect to it neither completes
// nor is refused.
struct HangingPort {
    // The listening socket is made when the struct is built; the constructor binds it and fills
    // its queue.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    quint16 port = 0;
    std::vector<int> fillers;
    HangingPort()
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // sin_port stays 0 from the zeroed struct, so bind takes a free port, which getsockname
        // then reads back.
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(fd, 0);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
        port = ntohs(a.sin_port);
        // Four non-blocking connects fill the backlog of 0, and nothing ever accepts them, so a
        // further connect gets no answer.
        for (int i = 0; i < 4; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a);
            fillers.push_back(c);
        }
        // The pause gives the kernel time to finish the filler handshakes before a test connects.
        QThread::msleep(100);
    }
    ~HangingPort()
    {
        for (int c : fillers)
            ::close(c);
        ::close(fd);
    }
};

// The probe takes a free port and closes it when it goes out of scope at return, so the port
// handed back has no listener and a connect to it is refused.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// How long a connect takes to answer, and what it answers.
std::pair<qint64, bool> timedConnect(TdmDB &db)
{
    QElapsedTimer t;
    t.start();
    const bool ok = db.Connect("127.0.0.1");
    return {t.elapsed(), ok};
}

TEST(ConnectWait, ARefusedPortAnswersAtOnceAndAHangingOneWaitsTheFullTime)
{
    TdmDB db;
    const quint16 refused = closedPort();
    // serverPort is a callable that gives the port as text; Connect pairs it with the host it is
    // given.
    db.serverPort = [refused] { return QString::number(refused); };
    const auto [fast, ok1] = timedConnect(db);
    EXPECT_FALSE(ok1);
    EXPECT_LT(fast, 2000) << "a refusal is an answer";

    HangingPort hanging;
    db.serverPort = [&] { return QString::number(hanging.port); };
    // With a 1500 ms wait, the hanging connect must take at least 1400 ms, which allows for timer
    // slack, and less than 6000.
    db.ConnectTimeoutMs = 1500;
    const auto [slow, ok2] = timedConnect(db);
    EXPECT_FALSE(ok2);
    EXPECT_GE(slow, 1400) << "a connect that hangs gets the whole wait";
    EXPECT_LT(slow, 6000);
}

// The registration window connected before it showed: its close button,
// which ends the wait, could not be reached while the wait lasted.
TEST(ConnectWait, TheRegistrationWindowsCloseButtonEndsTheWait)
{
    HangingPort hanging;
    TdmDB db;
    db.serverPort = [&] { return QString::number(hanging.port); };
    // A 15 s wait means that ending under 8 s can only come from the close button.
    db.ConnectTimeoutMs = 15000;
    // ShowUserRegistration blocks in its own loop, so this 50 ms timer runs inside it and watches
    // for the window to become visible.
    QTimer closer;
    bool shown = false;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        TfrmUserRegistration *w = TfrmUserRegistration::Current();
        if (w && w->isVisible()) {
            shown = true;
            // The click comes 300 ms later, while the connect wait is under way.
            QTimer::singleShot(300, w, [w] { QTest::mouseClick(w->SkinButtonClose(), Qt::LeftButton); });
            // Stopping the timer keeps it to a single scheduled click.
            closer.stop();
        }
    });
    closer.start(50);
    QElapsedTimer t;
    t.start();
    TfrmUserRegistration::ShowUserRegistration(db, "127.0.0.1");
    EXPECT_TRUE(shown);
    EXPECT_LT(t.elapsed(), 8000) << "the close button ended the wait";
    // The close leaves db unconnected and sets AbortWait.
    EXPECT_FALSE(db.Connected);
    EXPECT_TRUE(db.AbortWait);
}

} // namespace
