#pragma once
#include "foundation/ui/FormSkinned.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TProgramSettings;

// The login dialog: user name (with the menu of the saved logins) and
// password, automatic login and remember password. Modal, made for one use.
class TfrmUserNamePassword : public TFormSkinned
{
    Q_OBJECT
public:
    // Starts the connection with the confirmed login (mode 1).
    using ConnectFn = std::function<void(const QString &userName, const QString &password)>;

    explicit TfrmUserNamePassword(TProgramSettings &settings, QWidget *parent = nullptr);
    ~TfrmUserNamePassword() override;

    // Shows the dialog modally; on OK stores the login and calls connect.
    // registration runs "Register New User". False when cancelled.
    static bool ShowLoginDialog(TProgramSettings &settings, const ConnectFn &connect,
                                const std::function<void()> &registration = {});
    // The dialog open at the moment, if any (server messages look for it).
    static TfrmUserNamePassword *Current();

    std::function<void()> RegistrationHook;

    void LoadSavedLogins();
    void AddToSavedLogins(const QString &userName);
    void MenuItemClick(const QString &userName);
    void cmbUsernameChange();
    void cmbUsernameButtonClick();
    void chkAutoLoginChange();
    void chkRememberPassChange();
    void btnRegisterNewUserClick();
    // Writes what OK confirms into the settings (the file and the object).
    void StoreLogin();

    QLineEdit *cmbUsername() const { return m_user; }
    QLineEdit *edtPassword() const { return m_password; }
    QCheckBox *chkAutoLogin() const { return m_auto; }
    QCheckBox *chkRememberPass() const { return m_remember; }
    QMenu *PopupMenuLogins() const { return m_logins; }

    static constexpr int kMaxPasswordLength = 100;

protected:
    void FormShow() override;
    bool FormKeyPress(QKeyEvent *event) override;

private:
    TProgramSettings &m_settings;
    QLineEdit *m_user = nullptr;
    QToolButton *m_drop = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_auto = nullptr;
    QCheckBox *m_remember = nullptr;
    QPushButton *m_register = nullptr;
    QLabel *m_userLabel = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QMenu *m_logins = nullptr;
};
