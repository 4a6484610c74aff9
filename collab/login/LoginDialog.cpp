/*
 * Builds the login dialog by hand, fills it from the settings file and the TProgramSettings object
 * it shares, and keeps OK enabled only while both the name and the password are filled in. The
 * saved logins feed a pop-up menu under the arrow button, and picking an entry copies that name
 * into the user box. ShowLoginDialog is the way in: it refuses a second visible dialog, runs this
 * one modally and, on OK, has StoreLogin write the name, the two flags and the password (or an
 * empty one) before handing the login to the connect callback.
 */
#include "collab/login/LoginDialog.h"

#include "collab/login/LoginRules.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/SkinButtons.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {
const QString kUsers = QStringLiteral("USERS");
// Points at the most recently constructed dialog; as a QPointer it reads null once that dialog is
// destroyed, so Current() never returns a dangling window.
QPointer<TfrmUserNamePassword> g_current;

QString oneOrZero(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

TfrmUserNamePassword::TfrmUserNamePassword(TProgramSettings &settings, QWidget *parent)
    : TFormSkinned(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("frmUserNamePassword"));
    setWindowTitle(QStringLiteral("Login on server"));
    resize(380, 284); // the Register button stands clear of the bottom bar

    m_userLabel = new QLabel(this);
    m_userLabel->setObjectName(QStringLiteral("lblUserName"));
    m_userLabel->setTextFormat(Qt::PlainText);
    m_userLabel->setGeometry(24, 48, 330, 18);
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("cmbUsername"));
    m_user->setGeometry(24, 68, 306, 24);
    m_drop = new QToolButton(this);
    m_drop->setObjectName(QStringLiteral("cmbUsernameButton"));
    m_drop->setArrowType(Qt::DownArrow);
    m_drop->setGeometry(330, 68, 24, 24);
    // The name and its list are one field: Tab goes on to the password.
    m_drop->setFocusPolicy(Qt::NoFocus);

    m_passwordLabel = new QLabel(this);
    m_passwordLabel->setObjectName(QStringLiteral("lblPassword"));
    m_passwordLabel->setTextFormat(Qt::PlainText);
    m_passwordLabel->setGeometry(24, 98, 330, 18);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(kMaxPasswordLength);
    m_password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    m_password->setGeometry(24, 118, 330, 24);

    m_auto = new QCheckBox(this);
    m_auto->setObjectName(QStringLiteral("chkAutoLogin"));
    m_auto->setGeometry(24, 150, 330, 20);
    m_remember = new QCheckBox(this);
    m_remember->setObjectName(QStringLiteral("chkRememberPass"));
    m_remember->setGeometry(24, 172, 330, 20);
    m_register = new QPushButton(this);
    m_register->setObjectName(QStringLiteral("btnRegisterNewUser"));
    m_register->setGeometry(24, 196, 330, 24);

    m_logins = new QMenu(this);
    m_logins->setObjectName(QStringLiteral("PopupMenuLogins"));

    // OK starts disabled; the cmbUsernameChange call below sets it from the loaded name and
    // password, and the textChanged connections keep it in step afterwards. The password is read
    // back only when RememberPassword is set.
    ButtonOk()->setEnabled(false);
    m_user->setText(IniFile(m_settings.SettingsFile()).readString(kUsers, QStringLiteral("LastEnteredLogin")));
    m_auto->setChecked(m_settings.AutoLogin);
    m_remember->setChecked(m_settings.RememberPassword);
    if (m_settings.RememberPassword)
        m_password->setText(m_settings.ReadProtectedSetting(kUsers, QStringLiteral("LastEnteredPassword")));
    LoadSavedLogins();
    cmbUsernameChange();

    connect(m_user, &QLineEdit::textChanged, this, &TfrmUserNamePassword::cmbUsernameChange);
    connect(m_password, &QLineEdit::textChanged, this, &TfrmUserNamePassword::cmbUsernameChange);
    connect(m_drop, &QToolButton::clicked, this, &TfrmUserNamePassword::cmbUsernameButtonClick);
    connect(m_auto, &QCheckBox::toggled, this, &TfrmUserNamePassword::chkAutoLoginChange);
    connect(m_remember, &QCheckBox::toggled, this, &TfrmUserNamePassword::chkRememberPassChange);
    connect(m_register, &QPushButton::clicked, this, &TfrmUserNamePassword::btnRegisterNewUserClick);
    // Makes this the dialog that server messages find through Current(); a later dialog replaces
    // it.
    g_current = this;
}

TfrmUserNamePassword::~TfrmUserNamePassword()
{
    m_password->clear();
}

TfrmUserNamePassword *TfrmUserNamePassword::Current() { return g_current.data(); }

void TfrmUserNamePassword::LoadSavedLogins()
{
    m_logins->clear();
    // The menu is rebuilt from nothing each time, and each action captures its own name, so
    // choosing it copies that exact spelling into the user box.
    for (const QString &name : LoginRules::LoginMenuNames(m_settings.SavedLogins)) {
        QAction *a = m_logins->addAction(name);
        connect(a, &QAction::triggered, this, [this, name] { MenuItemClick(name); });
    }
}

void TfrmUserNamePassword::AddToSavedLogins(const QString &userName)
{
    // Empty names, and names already saved in any letter case, change neither the settings object
    // nor the file.
    if (userName.isEmpty() || LoginRules::SavedLogins(m_settings.SavedLogins).contains(userName, Qt::CaseInsensitive))
        return;
    m_settings.SavedLogins = LoginRules::AddSavedLogin(m_settings.SavedLogins, userName);
    IniFile ini;
    // A missing file is fine, and a fresh one is written with this key; an existing file that
    // fails to load is left untouched, though the settings object already holds the new list.
    if (!ini.load(m_settings.SettingsFile()) && QFile::exists(m_settings.SettingsFile()))
        return; // a file that cannot be read is not overwritten
    ini.setPath(m_settings.SettingsFile());
    ini.writeString(kUsers, QStringLiteral("SavedLogins"), m_settings.SavedLogins);
    ini.save();
}

void TfrmUserNamePassword::MenuItemClick(const QString &userName) { m_user->setText(userName); }

void TfrmUserNamePassword::cmbUsernameChange()
{
    ButtonOk()->setEnabled(!m_user->text().isEmpty() && !m_password->text().isEmpty());
}

void TfrmUserNamePassword::cmbUsernameButtonClick()
{
    m_logins->popup(m_user->mapToGlobal(QPoint(0, m_user->height())));
}

void TfrmUserNamePassword::chkAutoLoginChange() { m_settings.AutoLogin = m_auto->isChecked(); }

void TfrmUserNamePassword::chkRememberPassChange() { m_settings.RememberPassword = m_remember->isChecked(); }

void TfrmUserNamePassword::btnRegisterNewUserClick()
{
    if (RegistrationHook)
        RegistrationHook();
}

void TfrmUserNamePassword::StoreLogin()
{
    const QString name = m_user->text();
    AddToSavedLogins(name);
    m_logins->clear();
    const QString file = m_settings.SettingsFile();
    IniFile ini;
    // As in AddToSavedLogins, an existing file that cannot be read is not overwritten, and then
    // nothing below is stored.
    if (!ini.load(file) && QFile::exists(file))
        return;
    ini.setPath(file);
    ini.writeString(kUsers, QStringLiteral("LastEnteredLogin"), name);
    ini.writeString(kUsers, QStringLiteral("AutoLogin"), oneOrZero(m_auto->isChecked()));
    ini.writeString(kUsers, QStringLiteral("RememberPassword"), oneOrZero(m_remember->isChecked()));
    // The password is written only after the plain keys are saved; with RememberPassword off, an
    // empty value replaces any stored password.
    if (!ini.save())
        return;
    m_settings.WriteProtectedSetting(kUsers, QStringLiteral("LastEnteredPassword"),
                                     m_remember->isChecked() ? m_password->text() : QString());
}

void TfrmUserNamePassword::FormShow()
{
    TFormSkinned::FormShow();
    const TProgramTexts &t = Texts();
    m_userLabel->setText(t.LNG_CONNECT_Username);
    m_passwordLabel->setText(t.LNG_CONNECT_Password);
    m_auto->setText(t.LNG_CONNECT_AutoConnect);
    m_remember->setText(t.LNG_CONNECT_RememberLastPassword);
    m_register->setText(t.LNG_CONNECT_RegisterNewUser + QStringLiteral("..."));
    ButtonOk()->show();
    ButtonCancel()->show();
    ButtonYes()->hide();
    ButtonNo()->hide();
    ButtonCancelWide()->hide();
    ArrangeButtons();
    cmbUsernameChange();
    (m_user->text().isEmpty() ? m_user : m_password)->setFocus();
}

bool TfrmUserNamePassword::FormKeyPress(QKeyEvent *event)
{
    // The base form sees the key first; only keys it does not take are checked here.
    if (TFormSkinned::FormKeyPress(event))
        return true;
    // Only a single typed character is tested, and only while the name box has focus, so the
    // password box is not filtered.
    if (focusWidget() == m_user && event->text().size() == 1 && LoginRules::IsRefusedChar(event->text().front()))
        return true; // the key is dropped
    // Return and Enter act as OK only while OK is enabled, that is, with both name and password
    // filled in.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && ButtonOk()->isEnabled()) {
        ButtonOkClick();
        return true;
    }
    return false;
}

bool TfrmUserNamePassword::ShowLoginDialog(TProgramSettings &settings, const ConnectFn &connect,
                                           const std::function<void()> &registration)
{
    // A second call while a dialog is visible brings that one forward and returns false, the same
    // as a cancel.
    if (TfrmUserNamePassword *open = Current(); open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return false;
    }
    TfrmUserNamePassword dialog(settings);
    dialog.RegistrationHook = registration;
    dialog.ResultCode = mrCancel;
    if (dialog.ShowModal() != mrOk)
        return false;
    // The login is stored before connecting, so the file and the settings hold it whatever the
    // connection does.
    dialog.StoreLogin();
    QString password = dialog.edtPassword()->text();
    const QString name = dialog.cmbUsername()->text();
    // The name and password are copied out and the field emptied before connect runs; the local
    // copy is overwritten with zero characters once connect returns.
    dialog.edtPassword()->clear();
    if (connect)
        connect(name, password);
    password.fill(u'\0');
    return true;
}
