#pragma once
#include "foundation/ui/FormSkinned.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TdmDB;

// The registration dialog: a new account on the server. The language list
// comes from the server (message 9), "Check Username" asks whether a valid
// name is free (message 7), OK sends the account (message 8) once a language
// is chosen and the two passwords match. Modal, made for one use.
class TfrmUserRegistration : public TFormSkinned
{
    Q_OBJECT
public:
    explicit TfrmUserRegistration(TdmDB &db, QWidget *parent = nullptr);
    ~TfrmUserRegistration() override;

    // Shows the dialog, connects while it shows (its close button ends the
    // wait) and sends the account on OK.
    static void ShowUserRegistration(TdmDB &db, const QString &serverIP);
    // The server to connect to once shown, when not connected; empty: none.
    QString ConnectTo;
    // The dialog open at the moment, if any (server messages look for it).
    static TfrmUserRegistration *Current();

    // What the dialog warns with (the program's notice box, 5 s).
    std::function<void(const QString &text)> Warn;

    void btnCheckClick();
    void ButtonOkClick();
    void SkinButtonCloseClick();
    // Sends message 8 with what was entered and forgets the passwords.
    void SendRegistration();

    void AddLanguage(const QString &language);
    void SetNameStatus(bool available);
    QString EnteredUserName() const;

    QLineEdit *edtUsername() const { return m_user; }
    QLineEdit *edtPass() const { return m_pass; }
    QLineEdit *edtConfirmPass() const { return m_confirm; }
    QLineEdit *edtFName() const { return m_first; }
    QLineEdit *edtLName() const { return m_last; }
    QLineEdit *edtEmail() const { return m_email; }
    QComboBox *cmbLanguages() const { return m_languages; }
    QLabel *imgStatus() const { return m_status; }
    // Which image the status shows: 0 none, 1 free, 2 taken.
    int NameStatus() const { return m_nameStatus; }

    static const QString kSelectOne;

protected:
    void FormShow() override;

private:
    QLineEdit *field(const char *name, const char *label, int y, bool masked);

    TdmDB &m_db;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_pass = nullptr;
    QLineEdit *m_confirm = nullptr;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_last = nullptr;
    QLineEdit *m_email = nullptr;
    QComboBox *m_languages = nullptr;
    QPushButton *m_check = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_rules = nullptr;
    QLabel *m_selectLanguage = nullptr; // the warning's text, translated with the window
    int m_nameStatus = 0;
};
