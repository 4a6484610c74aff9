/*
 * Builds the registration dialog, lays out its fields in two columns, and talks to the server
 * through the shared TdmDB. On show it either asks for the languages at once or first connects to
 * ConnectTo, and the header's close button can abort that connect. Check Username sends only names
 * that pass the local rules. OK is rerouted so that a missing language or mismatched passwords
 * only warn. ShowUserRegistration runs the dialog modally and, after OK, SendRegistration sends
 * the account and clears the passwords.
 */
#include "collab/login/RegistrationDialog.h"

#include "collab/DataModule.h"
#include "collab/login/LoginRules.h"
#include "collab/protocol/MessageCodes.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/SkinButtons.h"
#include "scene/Scene.h"

#include <QComboBox>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

const QString TfrmUserRegistration::kSelectOne = QStringLiteral("(Select One)");

namespace {
QPointer<TfrmUserRegistration> g_current;
// Labels sit at x 24 and fields at x 150, 200 wide; the rows step 28 px down.
constexpr int kLabelX = 24, kFieldX = 150, kFieldW = 200, kRowH = 28;
} // namespace

TfrmUserRegistration::TfrmUserRegistration(TdmDB &db, QWidget *parent) : TFormSkinned(parent), m_db(db)
{
    setObjectName(QStringLiteral("frmUserRegistration"));
    setWindowTitle(QStringLiteral("Register New User"));
    resize(420, 400);
    // y walks down the rows: the name at 48, Check at 76, the rules text at 104, then 40 lower the
    // passwords at 144 and 172, the names at 200 and 228, the e-mail at 256 and the language at
    // 284.
    int y = 48;
    m_user = field("edtUsername", "Username:", y, false);
    m_check = new QPushButton(QStringLiteral("Check Username"), this);
    m_check->setObjectName(QStringLiteral("btnCheckUserName"));
    m_check->setGeometry(kFieldX, y += kRowH, 150, 24);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("imgStatus"));
    // The status picture sits at x 308, just right of the 150-wide Check button, which ends at
    // 300.
    m_status->setGeometry(kFieldX + 158, y, 24, 24);
    m_rules = new QLabel(QString::fromUtf8("Имя может состоять только из латинских символов, цифр, знаков "
                                           "подчеркивания и тире."),
                         this);
    m_rules->setObjectName(QStringLiteral("lblNameRules"));
    m_rules->setTextFormat(Qt::PlainText);
    m_rules->setWordWrap(true);
    m_rules->setGeometry(kLabelX, y += kRowH, 372, 34);
    y += 40;
    m_pass = field("edtPass", "Password:", y, true);
    m_confirm = field("edtConfirmPass", "Confirm password:", y += kRowH, true);
    m_first = field("edtFName", "First name:", y += kRowH, false);
    m_last = field("edtLName", "Last name:", y += kRowH, false);
    m_email = field("edtEmail", "E-mail:", y += kRowH, false);
    auto *label = new QLabel(QStringLiteral("Language:"), this);
    label->setObjectName(QStringLiteral("lblLanguage"));
    label->setGeometry(kLabelX, y += kRowH, kFieldX - kLabelX - 4, 24);
    m_languages = new QComboBox(this);
    m_languages->setObjectName(QStringLiteral("cmbLanguages"));
    m_languages->setGeometry(kFieldX, y, kFieldW, 24);
    // The placeholder is item 0; the server's languages are appended after it, and ButtonOkClick
    // refuses OK while it is still selected.
    m_languages->addItem(kSelectOne);
    // The list drops below its box: the style's own pop-up stands the current
    // item over the box and, for a long list, runs far from it.
    m_languages->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    m_selectLanguage = new QLabel(QStringLiteral("Select a language."), this);
    m_selectLanguage->setObjectName(QStringLiteral("lblSelectLanguage"));
    m_selectLanguage->hide();

    connect(m_check, &QPushButton::clicked, this, &TfrmUserRegistration::btnCheckClick);
    // OK checks the entries first; the header's close button ends a waiting connect.
    disconnect(ButtonOk(), nullptr, this, nullptr);
    connect(ButtonOk(), &QPushButton::clicked, this, &TfrmUserRegistration::ButtonOkClick);
    disconnect(SkinButtonClose(), nullptr, this, nullptr);
    connect(SkinButtonClose(), &QPushButton::clicked, this, &TfrmUserRegistration::SkinButtonCloseClick);
    g_current = this;
}

TfrmUserRegistration::~TfrmUserRegistration()
{
    m_pass->clear();
    m_confirm->clear();
}

TfrmUserRegistration *TfrmUserRegistration::Current() { return g_current.data(); }

QLineEdit *TfrmUserRegistration::field(const char *name, const char *label, int y, bool masked)
{
    auto *l = new QLabel(QString::fromLatin1(label), this);
    l->setObjectName(QStringLiteral("lbl_") + QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(kLabelX, y, kFieldX - kLabelX - 4, 24);
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(kFieldX, y, kFieldW, 24);
    if (masked) {
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    }
    return e;
}

void TfrmUserRegistration::FormShow()
{
    TFormSkinned::FormShow();
    ButtonOk()->show();
    ButtonCancel()->show();
    ButtonYes()->hide();
    ButtonNo()->hide();
    ButtonCancelWide()->hide();
    ArrangeButtons();
    m_user->setFocus();
    // When already connected, or with no server to reach, the language list is requested at once.
    if (m_db.Connected || ConnectTo.isEmpty()) {
        m_db.SendMessage({int(Msg::CListLanguages)});
        return;
    }
    // The connect waits with the window shown, so that its close button can
    // end the wait; the languages are asked for once connected.
    QPointer<TfrmUserRegistration> self(this);
    // The zero-delay timer, tied to this window, runs the connect after FormShow returns; self is
    // checked afterwards because the window may have closed while Connect waited.
    QTimer::singleShot(0, this, [this, self] {
        const bool ok = m_db.Connect(ConnectTo);
        if (self && ok)
            m_db.SendMessage({int(Msg::CListLanguages)});
    });
}

QString TfrmUserRegistration::EnteredUserName() const { return m_user->text(); }

void TfrmUserRegistration::AddLanguage(const QString &language) { m_languages->addItem(language); }

void TfrmUserRegistration::SetNameStatus(bool available)
{
    // 1 means free and 2 taken, as NameStatus reports; the picture comes from the skin's Buttons
    // folder.
    m_nameStatus = available ? 1 : 2;
    const QString file = SkinFolder() + QStringLiteral("Buttons/") +
                         (available ? QStringLiteral("Glyph_Ok.png") : QStringLiteral("Glyph_Cancel.png"));
    m_status->setPixmap(QPixmap(file));
}

void TfrmUserRegistration::btnCheckClick()
{
    // A name that fails the local rules sends nothing and leaves the status picture as it was.
    if (LoginRules::IsValidUserName(m_user->text()))
        m_db.SendMessage({int(Msg::CCheckUserName), m_user->text()});
}

void TfrmUserRegistration::ButtonOkClick()
{
    // The language is checked before the passwords; either failure warns, when Warn is set, and
    // returns with the dialog still open.
    if (m_languages->currentText() == kSelectOne) {
        if (Warn)
            Warn(m_selectLanguage->text());
        return;
    }
    if (m_pass->text() != m_confirm->text()) {
        if (Warn)
            Warn(Texts().LNG_PasswordsDoNotMatch);
        return;
    }
    TFormSkinned::ButtonOkClick();
}

void TfrmUserRegistration::SkinButtonCloseClick()
{
    // The pending connect is aborted before the base close runs.
    m_db.AbortConnect();
    TFormSkinned::SkinButtonCloseClick();
}

void TfrmUserRegistration::SendRegistration()
{
    // The password is copied out and both boxes cleared before sending; the local copy is
    // zero-filled afterwards.
    QString password = m_pass->text();
    m_pass->clear();
    m_confirm->clear();
    // The fields go in this order: name, password, language, first name, last name, e-mail.
    m_db.SendMessage({int(Msg::CRegister), m_user->text(), password, m_languages->currentText(), m_first->text(),
                      m_last->text(), m_email->text()});
    password.fill(u'\0');
}

void TfrmUserRegistration::ShowUserRegistration(TdmDB &db, const QString &serverIP)
{
    TfrmUserRegistration dialog(db);
    dialog.Warn = [&db](const QString &text) {
        // Without a scene, no warning is shown.
        if (TScene *s = db.Scene())
            s->Hooks().notices->ShowNotice(TNoticeKind::Warning, text, 5, false, false);
    };
    dialog.ConnectTo = serverIP; // a failure shows as "Not Connected!" on the sends
    dialog.ResultCode = mrCancel;
    if (dialog.ShowModal() == mrOk)
        dialog.SendRegistration();
}
