#pragma once
#include "foundation/ui/FormSkinned.h"

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class TdmDB;

// The connect window: an animation while the socket connects, then the login
// is sent and the window closes. A failed attempt leaves "Could not connect."
// and Reconnect; closing the window then opens the login dialog again. Not
// modal; a new one for every connection, freed when it closes.
class TfrmConnect : public TFormSkinned
{
    Q_OBJECT
public:
    enum { ModeLoginDialog = 1, ModeAutoLogin = 2 };

    TfrmConnect(TdmDB &db, std::function<QString()> serverIP, QWidget *parent = nullptr);
    ~TfrmConnect() override;

    // Makes a connect window and starts it. reopenLogin is what closing after
    // a failure runs.
    static TfrmConnect *ConnectToServer(TdmDB &db, std::function<QString()> serverIP, int mode,
                                        const QString &userName, const QString &password,
                                        std::function<void()> reopenLogin);

    int Mode = ModeLoginDialog;
    QString UserName;
    std::function<void()> ReopenLogin;

    void StartConnection(int mode, const QString &userName, const QString &password);
    void TryConnect();
    void HideConnectionImages();
    void PictureTimerTimer();
    void btnReconnectClick();
    void SkinButtonCloseClick();

    QLabel *StatusLabel() const { return m_status; }
    QPushButton *btnReconnect() const { return m_reconnect; }
    QTimer *PictureTimer() const { return m_timer; }
    QLabel *ConnectImage(int frame) const { return m_frames[size_t(frame - 1)]; }
    QLabel *ConnectImageOK() const { return m_ok; }
    QLabel *ConnectImageNO() const { return m_no; }
    int Frame() const { return m_frame; }

    static constexpr int kFrameMs = 150;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void resetView();

    TdmDB &m_db;
    std::function<QString()> m_serverIP;
    QString m_password; // only until the login is sent
    std::array<QLabel *, 6> m_frames{};
    QLabel *m_ok = nullptr;
    QLabel *m_no = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_reconnect = nullptr;
    QTimer *m_timer = nullptr;
    int m_frame = 1;
    bool m_connecting = false;
};
