/*
 * Builds the dialog that picks one user and a level for one scene object, and returns both through
 * the modal AskUserObjectAccess. Pressing Find sends the name lookup and the level query together.
 * The server's answers arrive later through Current(), and SetFoundUserId and SetChosenLevel fill
 * the id box and the level buttons from them. Each constructor sets g_current, which clears itself
 * when that dialog is destroyed, so answers that come after the dialog closes find no target. The
 * level buttons sit on a panel that is shown only for objects whose class name is TArea.
 */
#include "collab/projects/GrantObjAccess.h"

#include "collab/DataModule.h"
#include "collab/protocol/MessageCodes.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/TextFit.h"
#include "foundation/Utils.h"
#include "scene/SceneObject.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {
// A QPointer, so Current() turns null once the stack dialog of AskUserObjectAccess is gone; the
// dialog built most recently is the one answers reach.
QPointer<TfrmGrantObjAccessForUser> g_current;
constexpr int kLabelX = 16, kFieldX = 110, kFieldW = 180, kRowH = 30;

QRadioButton *radio(QWidget *parent, const char *name, const char *text, int y)
{
    auto *r = new QRadioButton(QString::fromLatin1(text), parent);
    r->setObjectName(QString::fromLatin1(name));
    r->setGeometry(8, y, 200, 22);
    return r;
}
} // namespace

TfrmGrantObjAccessForUser::TfrmGrantObjAccessForUser(TdmDB &db, TSceneObject &object, QWidget *parent)
    : TFormSkinned(parent), m_db(db), m_serverId(object.ServerId)
{
    setObjectName(QStringLiteral("frmGrantObjAccessForUser"));
    setWindowTitle(QStringLiteral("Grant Access Rights to User "));
    const bool area = QLatin1String(object.ClassName()) == QLatin1String("TArea");
    // Rows start at 40 and step by kRowH: the name row lands at 70, the id row at 100 and the
    // level panel at 130.
    int y = 40;
    auto *hint = new QLabel(QStringLiteral("Please enter username exactly!"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setGeometry(kLabelX, y, 300, 22);
    auto *l = new QLabel(QStringLiteral("Username:"), this);
    l->setObjectName(QStringLiteral("lblUname"));
    l->setGeometry(kLabelX, y += kRowH, kFieldX - kLabelX - 4, 24);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edtUname"));
    m_name->setMaxLength(100);
    m_name->setGeometry(kFieldX, y, kFieldW, 24);
    m_find = new QPushButton(QStringLiteral("Find"), this);
    m_find->setObjectName(QStringLiteral("btnFindUser"));
    m_find->setGeometry(kFieldX + kFieldW + 8, y, 80, 24);
    l = new QLabel(QStringLiteral("User ID:"), this);
    l->setObjectName(QStringLiteral("lblUID"));
    l->setGeometry(kLabelX, y += kRowH, kFieldX - kLabelX - 4, 24);
    m_id = new QLineEdit(this);
    m_id->setObjectName(QStringLiteral("edtUID"));
    // Only SetFoundUserId writes here, from the server's answer; the user cannot type into it.
    m_id->setReadOnly(true);
    m_id->setGeometry(kFieldX, y, kFieldW, 24);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("pnlInsideObjects"));
    // Four buttons 24 apart, starting at 4, plus 8 of margin make the panel 104 high.
    m_panel->setGeometry(kFieldX - 8, y += kRowH, 220, 4 * 24 + 8);
    m_levels.admin = radio(m_panel, "chkAdmin", "Admin", 4);
    m_levels.full = radio(m_panel, "chkFull", "Full", 28);
    m_levels.readOnly = radio(m_panel, "chkReadOnly", "Read Only", 52);
    m_levels.none = radio(m_panel, "chkNone", "No Access", 76);
    m_panel->setVisible(area);
    // Only a visible panel takes room, so the check box and the window height follow it: with the
    // panel y ends at 234 and the window is 400 by 324, without it y stays 130 and the window is
    // 400 by 220.
    if (area)
        y += m_panel->height();
    m_homeFolder = new QCheckBox(QStringLiteral("Home Folder"), this);
    m_homeFolder->setObjectName(QStringLiteral("chkHomeFolder"));
    m_homeFolder->setGeometry(kFieldX, y + 4, kFieldW, 22);
    resize(kFieldX + kFieldW + 110, y + 90);

    connect(m_find, &QPushButton::clicked, this, &TfrmGrantObjAccessForUser::btnFindUserClick);
    g_current = this;
}

TfrmGrantObjAccessForUser::~TfrmGrantObjAccessForUser() = default;

TfrmGrantObjAccessForUser *TfrmGrantObjAccessForUser::Current() { return g_current.data(); }

void TfrmGrantObjAccessForUser::FormShow()
{
    TFormSkinned::FormShow();
    // The fields stand right of the longest label of the language.
    const auto label = [this](const char *name) { return findChild<QWidget *>(QString::fromLatin1(name)); };
    if (const int move = WidenLabelColumn({label("lblUname"), label("lblUID")},
                                          {m_name, m_find, m_id, m_panel, m_homeFolder}))
        resize(width() + move, height());
    ShowOkCancel();
    m_name->setFocus();
}

// Both questions go at once: the level is asked for the id the box holds
// now, which is the one found before, if any.
void TfrmGrantObjAccessForUser::btnFindUserClick()
{
    m_db.SendMessage({int(Msg::CFindUser), m_name->text()});
    m_db.SendMessage({int(Msg::CUserObjectLevel), qint64(m_serverId), m_id->text()});
}

void TfrmGrantObjAccessForUser::SetFoundUserId(int userId) { m_id->setText(QString::number(userId)); }

// An empty box or one that holds no number gives 0, meaning no user; the rights dialog's Add User
// rejects ids of 0 or less.
int TfrmGrantObjAccessForUser::UserID() const { return IsNumber(m_id->text()) ? m_id->text().toInt() : 0; }

int TfrmGrantObjAccessForUser::AskUserObjectAccess(TdmDB &db, TSceneObject &object, int &userId, int &level)
{
    TfrmGrantObjAccessForUser dialog(db, object);
    // Starts the result as cancel; userId and level are written only on mrOk, otherwise the
    // caller's variables keep their values.
    dialog.ResultCode = mrCancel;
    const int result = dialog.ShowModal();
    if (result == mrOk) {
        userId = dialog.UserID();
        level = dialog.Level();
    }
    return result;
}
