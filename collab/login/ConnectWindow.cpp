/*
 * Shows the progress of one connection to the server and, once connected, logs in. ConnectToServer
 * makes a window that deletes itself on close and starts at once. TryConnect shows a ring of six
 * dots cycling while TdmDB connects. On success it shows a check mark, logs in and closes; on
 * failure it shows a cross and enables Reconnect. The password is overwritten with zeros after the
 * login, on close and in the destructor. Closing from the header aborts a pending connection and,
 * after a failure, asks for the login window again through ReopenLogin.
 */
#include "collab/login/ConnectWindow.h"

#include "collab/DataModule.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/SkinButtons.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr int kImageSize = 48;

// A ring of six dots with the frame's dot lit.
QPixmap framePixmap(int frame)
{
    QPixmap p(kImageSize, kImageSize);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 6; ++i) {
        // Dot i sits 16 from the centre, turned 60 degrees times i from the top. So frame 1 lights
        // the top dot, and frames 2 to 6 go round clockwise.
        const QTransform t = QTransform().translate(kImageSize / 2.0, kImageSize / 2.0).rotate(60.0 * i);
        g.setBrush(i + 1 == frame ? QColor(0x2E, 0x7D, 0xD2) : QColor(0xC8, 0xC8, 0xC8));
        g.setPen(Qt::NoPen);
        g.drawEllipse(t.map(QPointF(0, -16)), 5, 5);
    }
    return p;
}

QPixmap statusPixmap(bool ok)
{
    QPixmap p(kImageSize, kImageSize);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(ok ? QColor(0x2E, 0x9D, 0x3A) : QColor(0xD2, 0x2E, 0x2E), 6, Qt::SolidLine, Qt::RoundCap));
    if (ok) {
        g.drawLine(QPointF(12, 26), QPointF(21, 35));
        g.drawLine(QPointF(21, 35), QPointF(37, 14));
    } else {
        g.drawLine(QPointF(14, 14), QPointF(34, 34));
        g.drawLine(QPointF(34, 14), QPointF(14, 34));
    }
    return p;
}

QLabel *image(QWidget *parent, const QString &name, const QPixmap &pixmap)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setPixmap(pixmap);
    l->setGeometry(24, 52, kImageSize, kImageSize);
    l->hide();
    return l;
}
} // namespace

TfrmConnect::TfrmConnect(TdmDB &db, std::function<QString()> serverIP, QWidget *parent)
    : TFormSkinned(parent), m_db(db), m_serverIP(std::move(serverIP))
{
    setObjectName(QStringLiteral("frmConnect"));
    setWindowTitle(QStringLiteral("Connecting to the server"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(360, 170);
    // m_frames[i] holds the ring with dot i+1 lit; all the images share one place and start
    // hidden.
    for (int i = 0; i < 6; ++i)
        m_frames[size_t(i)] = image(this, QStringLiteral("ConnectImage_%1").arg(i + 1), framePixmap(i + 1));
    m_ok = image(this, QStringLiteral("ConnectImage_OK"), statusPixmap(true));
    m_no = image(this, QStringLiteral("ConnectImage_NO"), statusPixmap(false));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setGeometry(88, 66, 250, 20);
    m_reconnect = new QPushButton(QStringLiteral("Reconnect"), this);
    m_reconnect->setObjectName(QStringLiteral("btnReconnect"));
    m_reconnect->setGeometry(88, 100, 130, 26);
    m_reconnect->setEnabled(false);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("PictureTimer"));
    m_timer->setInterval(kFrameMs);
    connect(m_timer, &QTimer::timeout, this, &TfrmConnect::PictureTimerTimer);
    connect(m_reconnect, &QPushButton::clicked, this, &TfrmConnect::btnReconnectClick);
    // The header's close button has more to do here than close.
    disconnect(SkinButtonClose(), nullptr, this, nullptr);
    connect(SkinButtonClose(), &QPushButton::clicked, this, &TfrmConnect::SkinButtonCloseClick);
}

TfrmConnect::~TfrmConnect()
{
    // The password's characters are overwritten before its memory is released.
    m_password.fill(u'\0');
}

TfrmConnect *TfrmConnect::ConnectToServer(TdmDB &db, std::function<QString()> serverIP, int mode,
                                          const QString &userName, const QString &password,
                                          std::function<void()> reopenLogin)
{
    // The window has no parent and deletes itself on close; the pointer returned is good only
    // until then.
    auto *w = new TfrmConnect(db, std::move(serverIP));
    w->ReopenLogin = std::move(reopenLogin);
    w->StartConnection(mode, userName, password);
    return w;
}

void TfrmConnect::StartConnection(int mode, const QString &userName, const QString &password)
{
    Mode = mode;
    UserName = userName;
    m_password = password;
    // show runs FormShow, which hides the dialog buttons and resets the view before the attempt
    // starts.
    show();
    TryConnect();
}

void TfrmConnect::HideConnectionImages()
{
    for (QLabel *f : m_frames)
        f->hide();
    m_ok->hide();
    m_no->hide();
}

void TfrmConnect::resetView()
{
    HideConnectionImages();
    m_frames[0]->show();
    m_status->setText(Texts().LNG_CONNECT_connecting);
    m_reconnect->setEnabled(false);
}

void TfrmConnect::FormShow()
{
    TFormSkinned::FormShow();
    ButtonOk()->hide();
    ButtonCancel()->hide();
    ButtonYes()->hide();
    ButtonNo()->hide();
    ButtonCancelWide()->hide();
    ArrangeButtons();
    resetView();
}

void TfrmConnect::TryConnect()
{
    // A second call while an attempt runs returns at once.
    if (m_connecting)
        return;
    // Lets pending events, painting among them, run before the attempt.
    QCoreApplication::processEvents();
    resetView();
    m_frame = 1;
    m_timer->start();
    m_connecting = true;
    // Events can run inside m_db.Connect, and the window can be closed and deleted there; the
    // QPointer is then null, and nothing after the call touches the window.
    QPointer<TfrmConnect> self(this);
    const bool ok = m_db.Connect(m_serverIP ? m_serverIP() : QString());
    if (!self)
        return; // closed while it waited
    m_connecting = false;
    m_timer->stop();
    HideConnectionImages();
    if (ok) {
        m_ok->show();
        m_reconnect->setEnabled(false);
        m_status->setText(Texts().LNG_CONNECT_authorization);
        // The password is wiped right after the login call, before the close.
        m_db.Login(UserName, m_password, QString());
        m_password.fill(u'\0');
        m_password.clear();
        close();
    } else {
        m_no->show();
        m_status->setText(Texts().LNG_CONNECT_failed);
        // An enabled Reconnect is what marks a failed attempt for SkinButtonCloseClick.
        m_reconnect->setEnabled(true);
    }
}

void TfrmConnect::PictureTimerTimer()
{
    m_frames[size_t(m_frame - 1)]->hide();
    // Cycles through 1 to 6: 3 becomes 4, and 6 becomes 1.
    m_frame = m_frame % 6 + 1;
    m_frames[size_t(m_frame - 1)]->show();
}

void TfrmConnect::btnReconnectClick()
{
    resetView();
    TryConnect();
}

void TfrmConnect::SkinButtonCloseClick()
{
    // Reconnect is enabled only after a failed attempt, so only then is the login window offered
    // again.
    const bool failed = m_reconnect->isEnabled();
    if (m_connecting)
        m_db.AbortConnect();
    // The hook is copied out before close, so nothing of the window's members is needed
    // afterwards.
    std::function<void()> reopen = failed ? ReopenLogin : std::function<void()>();
    close();
    // The call is queued on the application, so the login window opens after this click has
    // finished.
    if (reopen)
        QMetaObject::invokeMethod(QCoreApplication::instance(), reopen, Qt::QueuedConnection);
}

void TfrmConnect::closeEvent(QCloseEvent *event)
{
    // Any close aborts a connection still pending and wipes the password.
    if (m_connecting)
        m_db.AbortConnect();
    m_password.fill(u'\0');
    m_password.clear();
    TFormSkinned::closeEvent(event);
}
