/*
 * Builds and runs the rights dialog of one scene object. The object is kept as its scene plus a
 * handle, and Object() looks it up again on each use, so every handler copes with the object being
 * deleted while the dialog is open. Two checkable buttons switch between the user's own level and
 * the level everyone else has; each refills the level buttons through ShowLevel and re-enables
 * controls through EnableAdminControls. The user list is cleared and requested from the server,
 * and its rows come back through Current() and AddObjectRightRow. Add and Delete send a right
 * change and then refresh; OK writes the chosen shared level to the object.
 */
#include "collab/projects/ObjectRights.h"

#include "collab/DataModule.h"
#include "collab/projects/AccessLevels.h"
#include "collab/projects/GrantObjAccess.h"
#include "collab/protocol/MessageCodes.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/TextFit.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {
// Null again once the dialog is destroyed, so rows that arrive late are dropped.
QPointer<TfrmObjectRights> g_current;
// kPanelHeight equals the gap between the two window heights: 644 - 527 = 117.
constexpr int kMargin = 16, kPanelHeight = 117;

bool isArea(const TSceneObject &o) { return QLatin1String(o.ClassName()) == QLatin1String("TArea"); }
} // namespace

TfrmObjectRights::TfrmObjectRights(TdmDB &db, TSceneObject &object, QWidget *parent)
    : TFormSkinned(parent), m_db(db), m_scene(&object.OwnerScene()), m_object(object.Handle())
{
    setObjectName(QStringLiteral("frmObjectRights"));
    setWindowTitle(QStringLiteral("Access Rights"));
    // The default Add User asker; it is a public member, so other code can replace it, and it
    // yields true only when the grant dialog ends with OK.
    AskUserAccess = [&db](TSceneObject &o, int &userId, int &level) {
        return TfrmGrantObjAccessForUser::AskUserObjectAccess(db, o, userId, level) == mrOk;
    };
    const bool area = isArea(object);
    // 384 - 2 * 16 = 352 of usable width.
    const int innerW = kWidth - 2 * kMargin;
    int y = 40;
    m_self = button("btnSelfAccess", QStringLiteral("Your rights"), {kMargin, y, innerW / 2 - 4, 26});
    m_others = button("btnOthersRights", QStringLiteral("Others Rights"), {kMargin + innerW / 2 + 4, y, innerW / 2 - 4, 26});
    for (QPushButton *b : {m_self, m_others})
        b->setCheckable(true);
    // A QButtonGroup is exclusive by default, so the two checkable buttons behave as tabs.
    auto *views = new QButtonGroup(this);
    views->addButton(m_self);
    views->addButton(m_others);
    connect(m_self, &QPushButton::clicked, this, &TfrmObjectRights::btnSelfAccessClick);
    connect(m_others, &QPushButton::clicked, this, &TfrmObjectRights::btnOthersRightsClick);
    y += 34;

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("panelArea"));
    m_panel->setGeometry(kMargin, y, innerW, kPanelHeight);
    const std::pair<const char *, const char *> radios[] = {
        {"chkAdmin", "Admin (Creator)"}, {"chkFull", "Full"}, {"chkReadOnly", "Read Only"}, {"chkNone", "No Access"}};
    QRadioButton *made[4];
    for (int i = 0; i < 4; ++i) {
        made[i] = new QRadioButton(QString::fromLatin1(radios[i].second), m_panel);
        made[i]->setObjectName(QString::fromLatin1(radios[i].first));
        made[i]->setGeometry(8, 4 + 26 * i, innerW - 16, 22);
        // clicked comes from the user, not from setChecked, so only a real choice marks the level
        // as chosen.
        connect(made[i], &QRadioButton::clicked, this, [this] { m_levelChosen = true; });
    }
    // The order admin, full, readOnly, none matches the fields of TLevelButtons.
    m_levels = {made[0], made[1], made[2], made[3]};
    m_panel->setVisible(area);
    if (area)
        y += kPanelHeight;

    auto *custom = new QLabel(QStringLiteral("Custom user rights"), this);
    custom->setObjectName(QStringLiteral("lblCustomRights"));
    custom->setGeometry(kMargin, y, innerW, 22);
    m_users = new QTreeWidget(this);
    m_users->setObjectName(QStringLiteral("gridUsers"));
    m_users->setColumnCount(ColCount);
    m_users->setHeaderLabels({QStringLiteral("User"), QStringLiteral("Right"), QStringLiteral("Home Folder"),
                              QStringLiteral("UserID"), QStringLiteral("Alvl")});
    // The hidden columns keep the user id that Delete sends and the numeric level behind the short
    // name.
    m_users->setColumnHidden(ColUserId, true);
    m_users->setColumnHidden(ColLevel, true);
    m_users->setRootIsDecorated(false);
    m_users->setGeometry(kMargin, y += 24, innerW, 260);
    y += 266;
    // (352 - 16) / 3 = 112, which puts the buttons at 16, 136 and 256; the last one ends at 368,
    // one margin short of the right edge.
    const int bw = (innerW - 16) / 3;
    m_add = button("btnAddUser", QStringLiteral("Add User"), {kMargin, y, bw, 24});
    m_delete = button("btnDeleteUser", QStringLiteral("Delete User"), {kMargin + bw + 8, y, bw, 24});
    m_refresh = button("btnRefreshUsers", QStringLiteral("Refresh Users"), {kMargin + 2 * (bw + 8), y, bw, 24});
    connect(m_add, &QPushButton::clicked, this, &TfrmObjectRights::btnAddUserClick);
    connect(m_delete, &QPushButton::clicked, this, &TfrmObjectRights::btnDeleteUserClick);
    connect(m_refresh, &QPushButton::clicked, this, &TfrmObjectRights::btnRefreshUsersClick);
    m_homeFolder = new QCheckBox(QStringLiteral("Home Folder"), this);
    m_homeFolder->setObjectName(QStringLiteral("chkHomeFolder"));
    m_homeFolder->setGeometry(kMargin, y += 30, innerW, 22);
    auto *owner = new QLabel(QStringLiteral("The owner always have Admin rights"), this);
    owner->setObjectName(QStringLiteral("lblOwnerRights"));
    owner->setGeometry(kMargin, y += 26, innerW, 22);
    // The fixed height follows whether the level panel is shown.
    setFixedSize(kWidth, area ? kHeightWithLevels : kHeightWithoutLevels);

    // Only ButtonOkClick reacts to OK, so it can refuse to close or to write the level.
    disconnect(ButtonOk(), nullptr, this, nullptr);
    connect(ButtonOk(), &QPushButton::clicked, this, &TfrmObjectRights::ButtonOkClick);
    // The dialog starts on the user's own level.
    m_self->setChecked(true);
    ShowLevel(true);
    EnableAdminControls();
    g_current = this;
}

TfrmObjectRights::~TfrmObjectRights() = default;

TfrmObjectRights *TfrmObjectRights::Current() { return g_current.data(); }

QString TfrmObjectRights::ShortLevelName(int level) { return AccessLevels::ShortLevelName(level); }

QPushButton *TfrmObjectRights::button(const char *name, const QString &caption, QRect at)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(at);
    return b;
}

void TfrmObjectRights::FormShow()
{
    TFormSkinned::FormShow();
    // The buttons under the list take their texts' widths.
    const int right = LayOutButtonRow({m_add, m_delete, m_refresh}, kMargin, m_add->y(), m_add->width(), 8);
    if (right + kMargin > width())
        resize(right + kMargin, height());
    ShowOkCancel();
}

TSceneObject *TfrmObjectRights::Object() const { return m_scene ? m_scene->Resolve(m_object) : nullptr; }

bool TfrmObjectRights::ownAdmin() const
{
    TSceneObject *o = Object();
    // The third argument asks for the user's own level, as ShowLevel(true) does; every call in
    // this file passes false as the second.
    return o && o->IsAccessLevel(AccessLevels::kAdmin, false, true);
}

void TfrmObjectRights::ShowLevel(bool useOwnLevel)
{
    TSceneObject *o = Object();
    // Reset before filling, so buttons checked by code never count as the user's choice.
    m_levelChosen = false;
    if (!o)
        return;
    // The first level the rights test grants; an object of the user's own
    // passes for Full and Admin both, and shows Admin.
    int shown = -1;
    // -1 remains when no level passes the test.
    for (int level : {AccessLevels::kAdmin, AccessLevels::kFull, AccessLevels::kReadOnly, AccessLevels::kNone})
        if (shown < 0 && o->IsAccessLevel(level, false, useOwnLevel))
            shown = level;
    m_levels.Check(shown);
}

void TfrmObjectRights::EnableAdminControls()
{
    const bool admin = ownAdmin();
    m_add->setEnabled(admin);
    m_delete->setEnabled(admin);
    m_panel->setEnabled(admin);
    // OK is disabled as well, so a user who is not Admin can only cancel.
    ButtonOk()->setEnabled(admin);
}

void TfrmObjectRights::btnSelfAccessClick()
{
    m_self->setChecked(true);
    ShowLevel(true);
    EnableAdminControls();
}

void TfrmObjectRights::btnOthersRightsClick()
{
    m_others->setChecked(true);
    ShowLevel(false);
    EnableAdminControls();
}

void TfrmObjectRights::AddObjectRightRow(const QString &userName, int level, int userId)
{
    auto *row = new QTreeWidgetItem(m_users);
    row->setText(ColUser, userName);
    row->setText(ColRight, ShortLevelName(level));
    row->setText(ColUserId, QString::number(userId));
    row->setText(ColLevel, QString::number(level));
}

void TfrmObjectRights::btnRefreshUsersClick()
{
    TSceneObject *o = Object();
    m_users->clear();
    // Rows arrive later through AddObjectRightRow; nothing is requested when the object is gone.
    if (o)
        m_db.SendMessage({int(Msg::CListObjectRights), qint64(o->ServerId)});
}

void TfrmObjectRights::btnAddUserClick()
{
    TSceneObject *o = Object();
    if (!o || !ownAdmin())
        return;
    int userId = 0, level = 0;
    // The grant dialog runs its own modal loop; an id of 0 or less means no user was found.
    if (!AskUserAccess(*o, userId, level) || userId <= 0)
        return;
    // Resolved again because the object may have been deleted while the grant dialog was open.
    if (TSceneObject *still = Object()) {
        m_db.SendMessage({int(Msg::CSetObjectRight), qint64(still->ServerId), userId, level});
        btnRefreshUsersClick();
    }
}

void TfrmObjectRights::btnDeleteUserClick()
{
    TSceneObject *o = Object();
    const QList<QTreeWidgetItem *> rows = m_users->selectedItems();
    if (!o || rows.isEmpty() || !ownAdmin())
        return;
    // Sends level -1 for the first selected row's user id, then reloads the list from the server.
    m_db.SendMessage({int(Msg::CSetObjectRight), qint64(o->ServerId), rows.first()->text(ColUserId).toInt(), -1});
    btnRefreshUsersClick();
}

// The shared level changes only to a level the user pressed; OK alone
// changes nothing (the buttons may show the user's own level).
void TfrmObjectRights::ButtonOkClick()
{
    TSceneObject *o = Object();
    if (!o || !ownAdmin())
        return;
    // A hidden panel, which means the object is not a TArea, never changes the level.
    if (m_levelChosen && !m_panel->isHidden()) {
        o->SetAccessLevel(GetChosenLevel());
        o->Changed(TChangeKind::Modified);
    }
    TFormSkinned::ButtonOkClick();
}

void TfrmObjectRights::ShowObjectRights(TdmDB &db, TSceneObject &object)
{
    TfrmObjectRights dialog(db, object);
    // The rows are requested before the modal loop starts, so they fill the list while it runs.
    dialog.btnRefreshUsersClick();
    dialog.ResultCode = mrCancel;
    dialog.ShowModal();
}
