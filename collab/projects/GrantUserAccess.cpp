/*
 * Builds the dialog that finds a user by name and picks a project level for them, and returns them
 * through the modal AskGrantUserAccess. Find, or Enter in the name box, sends the lookup. The
 * server's id comes back through Current() and SetFoundUserId, which fills the read-only id box
 * and moves focus to the level list. OK is rerouted to this class's ButtonOkClick, which lets the
 * dialog close only once that box holds a number. The chosen level is the index of the selected
 * list item.
 */
#include "collab/projects/GrantUserAccess.h"

#include "collab/DataModule.h"
#include "collab/protocol/MessageCodes.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/TextFit.h"
#include "foundation/Utils.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
// QPointer clears this when the dialog is destroyed, so an answer that arrives late reaches
// nothing.
QPointer<TfrmGrantUserAccess> g_current;
constexpr int kLabelX = 16, kFieldX = 110, kFieldW = 180, kRowH = 30;

void label(QWidget *parent, const char *name, const char *text, int y)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(kLabelX, y, kFieldX - kLabelX - 4, 24);
}
} // namespace

TfrmGrantUserAccess::TfrmGrantUserAccess(TdmDB &db, QWidget *parent) : TFormSkinned(parent), m_db(db)
{
    setObjectName(QStringLiteral("frmGrantUserAccess"));
    setWindowTitle(QStringLiteral("Grant Access Rights to User "));
    resize(kFieldX + kFieldW + 110, 200);
    int y = 44;
    label(this, "lblUname", "Username:", y);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edtUname"));
    m_name->setMaxLength(100);
    m_name->setGeometry(kFieldX, y, kFieldW, 24);
    m_find = new QPushButton(QStringLiteral("Find"), this);
    m_find->setObjectName(QStringLiteral("btnFindUser"));
    m_find->setGeometry(kFieldX + kFieldW + 8, y, 80, 24);
    label(this, "lblUID", "User ID:", y += kRowH);
    m_id = new QLineEdit(this);
    m_id->setObjectName(QStringLiteral("edtUID"));
    m_id->setReadOnly(true);
    m_id->setGeometry(kFieldX, y, kFieldW, 24);
    label(this, "lblAccess", "Access:", y += kRowH);
    m_access = new QComboBox(this);
    m_access->setObjectName(QStringLiteral("cmbAccess"));
    // The order None, Read Only, Full, Admin gives indexes 0 to 3, the same numbers
    // TLevelButtons::Checked returns.
    m_access->addItems({QStringLiteral("None"), QStringLiteral("Read Only"), QStringLiteral("Full"),
                        QStringLiteral("Admin")}); // the item index is the level
    m_access->setGeometry(kFieldX, y, kFieldW, 24);

    connect(m_find, &QPushButton::clicked, this, &TfrmGrantUserAccess::btnFindUserClick);
    // Drops every connection from the OK button to this form before wiring ButtonOkClick, so only
    // that handler reacts to OK.
    disconnect(ButtonOk(), nullptr, this, nullptr);
    connect(ButtonOk(), &QPushButton::clicked, this, &TfrmGrantUserAccess::ButtonOkClick);
    g_current = this;
}

TfrmGrantUserAccess::~TfrmGrantUserAccess() = default;

TfrmGrantUserAccess *TfrmGrantUserAccess::Current() { return g_current.data(); }

void TfrmGrantUserAccess::FormShow()
{
    TFormSkinned::FormShow();
    // The fields stand right of the longest label of the language.
    const auto label = [this](const char *name) { return findChild<QWidget *>(QString::fromLatin1(name)); };
    if (const int move = WidenLabelColumn({label("lblUname"), label("lblUID"), label("lblAccess")},
                                          {m_name, m_find, m_id, m_access}))
        resize(width() + move, height());
    ShowOkCancel();
    m_name->setFocus();
}

// Enter in the name looks the user up and moves on to the level.
bool TfrmGrantUserAccess::FormKeyPress(QKeyEvent *event)
{
    if (m_name->hasFocus() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        btnFindUserClick();
        m_access->setFocus();
        // Returning true keeps the key away from the base class's handler.
        return true;
    }
    return TFormSkinned::FormKeyPress(event);
}

void TfrmGrantUserAccess::btnFindUserClick() { m_db.SendMessage({int(Msg::CFindUser), m_name->text()}); }

void TfrmGrantUserAccess::SetFoundUserId(int userId)
{
    m_id->setText(QString::number(userId));
    // Focus moves on just as it does after Enter, ready for the level choice.
    m_access->setFocus();
}

bool TfrmGrantUserAccess::ButtonOkClick()
{
    // Nothing happens until the id box holds a number; an empty box means no answer from the
    // server has filled it yet.
    if (!IsNumber(m_id->text()))
        return false;
    TFormSkinned::ButtonOkClick();
    return true;
}

// Read only after OK, which has already checked that the text is a number.
int TfrmGrantUserAccess::UserID() const { return m_id->text().toInt(); }
int TfrmGrantUserAccess::Level() const { return m_access->currentIndex(); }
QString TfrmGrantUserAccess::UserName() const { return m_name->text(); }

int TfrmGrantUserAccess::AskGrantUserAccess(TdmDB &db, int &userId, int &level, QString &userName)
{
    TfrmGrantUserAccess dialog(db);
    // Starts the result as cancel; userId, level and userName are written only on mrOk.
    dialog.ResultCode = mrCancel;
    const int result = dialog.ShowModal();
    if (result == mrOk) {
        userId = dialog.UserID();
        level = dialog.Level();
        userName = dialog.UserName();
    }
    return result;
}
