/*
 * Builds and runs the project properties dialog, for a new server project or an existing one. For
 * an existing project, Prepare asks the server for the details and the user list, which come back
 * through Current() into SetProjectDetails and AddProjectUserRow; each change to the users is sent
 * at once and the list reloaded. For a new project everything stays local: users are kept as rows
 * until OK. Then createOnServer sends the project, waits in a nested event loop for the id from
 * SetCreatedProjectId or for the abort timer, and grants each row. Warnings, questions and the
 * grant dialog go through the Prompts and AskGrant members.
 */
#include "collab/projects/ServerProjectDetails.h"

#include "collab/DataModule.h"
#include "collab/projects/AccessLevels.h"
#include "collab/projects/GrantUserAccess.h"
#include "collab/projects/LevelButtons.h"
#include "collab/protocol/MessageCodes.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/TextFit.h"
#include "foundation/DateFormats.h"
#include "foundation/DayCount.h"
#include "foundation/ProgramTexts.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {
// A QPointer: null once the dialog is gone, so late answers are dropped.
QPointer<TdetailServerProjects> g_current;
// kAbortMs gives a new project's id 10 seconds to arrive.
constexpr int kLabelX = 16, kFieldX = 130, kFieldW = 300, kRowH = 28, kButtonW = 110, kAbortMs = 10000;

QLabel *label(QWidget *parent, const char *name, const QString &text, QRect at)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    // Plain text, so names and dates from the server are never read as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(at);
    return l;
}

QRadioButton *radio(QWidget *parent, const char *name, const QString &text, QRect at)
{
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(QString::fromLatin1(name));
    r->setGeometry(at);
    return r;
}
} // namespace

TdetailServerProjects::TdetailServerProjects(TdmDB &db, QWidget *parent) : TFormSkinned(parent), m_db(db)
{
    setObjectName(QStringLiteral("detailServerProjects"));
    setWindowTitle(QStringLiteral("Project Properties"));
    resize(kFieldX + kFieldW + 2 * kLabelX, 560);
    // Both are public members that other code can replace; these are the program's defaults.
    Prompts = TDialogPrompts::Program(db);
    AskGrant = [&db](int &userId, int &level, QString &userName) {
        return TfrmGrantUserAccess::AskGrantUserAccess(db, userId, level, userName) == mrOk;
    };

    int y = 40;
    label(this, "lblName", QStringLiteral("Name:"), {kLabelX, y, kFieldX - kLabelX, 24});
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edtName"));
    m_name->setMaxLength(100);
    m_name->setGeometry(kFieldX, y, kFieldW, 24);
    label(this, "lblDescription", QStringLiteral("Description:"), {kLabelX, y += kRowH, kFieldX - kLabelX, 24});
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setGeometry(kFieldX, y, kFieldW, 70);
    y += 76;
    label(this, "lblCreated", QStringLiteral("Date Created:"), {kLabelX, y, kFieldX - kLabelX, 24});
    m_created = label(this, "lblDateCreated", QString(), {kFieldX, y, kFieldW, 24});
    label(this, "lblAccess", QStringLiteral("Your access:"), {kLabelX, y += kRowH, kFieldX - kLabelX, 24});
    m_level = label(this, "lblAccessLVL", QString(), {kFieldX, y, kFieldW, 24});
    m_public = new QCheckBox(QStringLiteral("Public Scene"), this);
    m_public->setObjectName(QStringLiteral("chkPublic"));
    m_public->setGeometry(kFieldX, y += kRowH, kFieldW, 24);
    label(this, "lblDefaultLevel", QStringLiteral("Default level:"), {kLabelX, y += kRowH, kFieldX - kLabelX, 24});
    // Only three default levels are offered; when none of them is checked, DefaultLevel gives the
    // None level.
    m_admin = radio(this, "chkAdmin", QStringLiteral("Admin"), {kFieldX, y, 90, 24});
    m_full = radio(this, "chkFull", QStringLiteral("Full"), {kFieldX + 95, y, 90, 24});
    m_readOnly = radio(this, "chkReadOnly", QStringLiteral("Read Only"), {kFieldX + 190, y, 110, 24});

    m_users = new QTreeWidget(this);
    m_users->setObjectName(QStringLiteral("gridUsers"));
    m_users->setColumnCount(UColCount);
    m_users->setHeaderLabels({QStringLiteral("Access"), QStringLiteral("Username"), QString(), QString()});
    m_users->setColumnHidden(UColUserId, true);
    m_users->setColumnHidden(UColRightsId, true);
    m_users->setRootIsDecorated(false);
    m_users->setGeometry(kLabelX, y += kRowH + 6, kFieldX + kFieldW - kLabelX, 150);
    // A right click opens the level menu through the lambda below.
    m_users->setContextMenuPolicy(Qt::CustomContextMenu);
    y += 156;
    m_add = button("btnAddUser", QStringLiteral("Add User"), kLabelX, y);
    m_delete = button("btnDeleteUser", QStringLiteral("Delete User"), kLabelX + kButtonW + 8, y);
    m_refresh = button("btnRefreshUsers", QStringLiteral("Refresh Users"), kLabelX + 2 * (kButtonW + 8), y);
    connect(m_add, &QPushButton::clicked, this, &TdetailServerProjects::btnAddUserClick);
    connect(m_delete, &QPushButton::clicked, this, &TdetailServerProjects::btnDeleteUserClick);
    connect(m_refresh, &QPushButton::clicked, this, &TdetailServerProjects::btnRefreshUsersClick);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu"));
    const std::pair<const char *, const char *> items[] = {
        {"itmALNone", "None"}, {"itmALReadOnly", "Read Only"}, {"itmALFull", "Full"}};
    // The loop index is the level sent: None 0, Read Only 1, Full 2; Admin cannot be given from
    // this menu.
    for (int level = 0; level < 3; ++level) {
        QAction *a = m_menu->addAction(QString::fromLatin1(items[level].second));
        a->setObjectName(QString::fromLatin1(items[level].first));
        connect(a, &QAction::triggered, this, [this, level] { itmALFormalClick(level); });
    }
    connect(m_users, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        // The menu acts on the selected row, so it opens only when a row is selected.
        if (selectedUser())
            m_menu->popup(m_users->viewport()->mapToGlobal(at));
    });

    m_abortTimer.setObjectName(QStringLiteral("AbortTimer"));
    // One tick ends the wait in createOnServer; AbortTimerTimer stops the timer.
    m_abortTimer.setInterval(kAbortMs);
    connect(&m_abortTimer, &QTimer::timeout, this, &TdetailServerProjects::AbortTimerTimer);

    disconnect(ButtonOk(), nullptr, this, nullptr);
    connect(ButtonOk(), &QPushButton::clicked, this, &TdetailServerProjects::ButtonOkClick);
    g_current = this;
}

TdetailServerProjects::~TdetailServerProjects()
{
    // A dialog destroyed inside createOnServer's loop ends that loop with 0, just as a timeout
    // does.
    if (m_waiting)
        m_waiting->exit(0);
}

TdetailServerProjects *TdetailServerProjects::Current() { return g_current.data(); }

QPushButton *TdetailServerProjects::button(const char *name, const QString &caption, int x, int y)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, kButtonW, 24);
    return b;
}

void TdetailServerProjects::FormShow()
{
    TFormSkinned::FormShow();
    // The fields stand right of the longest label of the language; the
    // buttons under the list take their texts' widths.
    const auto label = [this](const char *name) { return findChild<QWidget *>(QString::fromLatin1(name)); };
    if (const int move = WidenLabelColumn({label("lblName"), label("lblDescription"), label("lblCreated"),
                                           label("lblAccess"), label("lblDefaultLevel")},
                                          {m_name, m_memo, m_created, m_level, m_public, m_admin, m_full, m_readOnly})) {
        m_users->resize(m_users->width() + move, m_users->height());
        resize(width() + move, height());
    }
    // The button row may end up wider than the list; the window widens to fit it.
    const int right = LayOutButtonRow({m_add, m_delete, m_refresh}, kLabelX, m_add->y(), kButtonW, 8);
    if (right + kLabelX > width())
        resize(right + kLabelX, height());
    ShowOkCancel();
}

void TdetailServerProjects::ShowServerProjectDetails(TdmDB &db, int projectId, int level, bool isNew)
{
    TdetailServerProjects dialog(db);
    // Prepare runs before ShowModal, so its requests are already out and their answers fill the
    // dialog during the modal loop.
    dialog.Prepare(projectId, level, isNew);
    dialog.ResultCode = mrCancel;
    dialog.ShowModal();
}

void TdetailServerProjects::Prepare(int projectId, int level, bool isNew)
{
    ProjectId = projectId;
    IsNewProject = isNew;
    // An unknown level is treated as None, which disables editing until the server's details say
    // otherwise.
    Level = AccessLevels::IsLevel(level) ? level : AccessLevels::kNone;
    enableFor(Level);
    if (isNew) {
        m_level->setText(AccessLevels::LevelName(AccessLevels::kAdmin));
        m_created->setText(DateTimeToStr(DayCount::now()));
        // A new project lists its creator as Admin; -1 marks a row that has no rights id from the
        // server.
        addUserRow(AccessLevels::kAdmin, m_db.UserName, m_db.UserID, -1);
        return;
    }
    m_db.SendMessage({int(Msg::CProjectDetails), ProjectId});
    refreshUsers();
}

// What a level may change is what the server lets it: only an Admin changes
// the project or its users.
void TdetailServerProjects::enableFor(int level)
{
    const bool admin = level == AccessLevels::kAdmin;
    // The list is disabled too, and a disabled widget gets no right clicks, so its level menu
    // cannot open.
    for (QWidget *w : std::initializer_list<QWidget *>{ButtonOk(), m_add, m_delete, m_users, m_public, m_admin,
                                                      m_full, m_readOnly, m_memo, m_name})
        w->setEnabled(admin);
}

// No None button is passed, so having no radio checked reads as the None level.
int TdetailServerProjects::DefaultLevel() const { return TLevelButtons{m_admin, m_full, m_readOnly}.Checked(); }

void TdetailServerProjects::SetProjectDetails(const QString &name, const QString &description, double created,
                                              int level, int defaultLevel, bool isPublic)
{
    m_name->setText(name);
    m_memo->setPlainText(description);
    m_created->setText(DateTimeToStr(created));
    m_level->setText(AccessLevels::LevelName(level));
    TLevelButtons{m_admin, m_full, m_readOnly}.Check(defaultLevel);
    m_public->setChecked(isPublic);
    Level = level; // the server's word on it
    // Editing follows the server's level, not the one Prepare was given.
    enableFor(level);
}

void TdetailServerProjects::SetCreatedProjectId(int projectId)
{
    if (!m_waiting || projectId <= 0)
        return; // only the answer to this dialog's message 10
    // Stored before the loop exits, so createOnServer reads it once exec returns.
    ProjectId = projectId;
    // Exit code 1 is what createOnServer counts as answered.
    m_waiting->exit(1);
}

void TdetailServerProjects::AbortTimerTimer()
{
    // Stopped here too, so no second tick comes while the loop unwinds.
    m_abortTimer.stop();
    if (m_waiting)
        m_waiting->exit(0);
}

void TdetailServerProjects::addUserRow(int level, const QString &userName, int userId, int rightsId)
{
    auto *row = new QTreeWidgetItem(m_users);
    row->setText(UColAccess, AccessLevels::LevelName(level));
    row->setText(UColName, userName);
    row->setText(UColUserId, QString::number(userId));
    row->setText(UColRightsId, QString::number(rightsId));
}

void TdetailServerProjects::AddProjectUserRow(int level, const QString &userName, int userId, int rightsId)
{
    // For a new project the list is the local one the user builds, so rows from the server are not
    // mixed in.
    if (!IsNewProject)
        addUserRow(level, userName, userId, rightsId);
}

void TdetailServerProjects::refreshUsers()
{
    m_users->clear();
    // After the list is emptied, rows come back through AddProjectUserRow.
    m_db.SendMessage({int(Msg::CListProjectUsers), ProjectId});
}

void TdetailServerProjects::btnRefreshUsersClick()
{
    if (!IsNewProject)
        refreshUsers();
}

QTreeWidgetItem *TdetailServerProjects::selectedUser() const
{
    const QList<QTreeWidgetItem *> rows = m_users->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

bool TdetailServerProjects::isSelf(const QTreeWidgetItem &row) const
{
    // Matches by user id, so the user's own row is found whatever name it shows.
    return row.text(UColUserId).toInt() == m_db.UserID;
}

// Sends the new project and waits for its id; false (and the dialog
// cancelled) when it does not come in time.
bool TdetailServerProjects::createOnServer()
{
    // A failed send returns false at once, with no warning, and leaves the dialog open.
    if (!m_db.SendMessage({int(Msg::CCreateProject), m_name->text(), m_memo->toPlainText(), DefaultLevel(),
                           m_public->isChecked()}))
        return false;
    // The nested loop keeps events running, so the server's answer and the timer can reach this
    // dialog while OK waits.
    QEventLoop loop;
    m_waiting = &loop;
    m_abortTimer.start();
    // exec returns 1 only through SetCreatedProjectId; the timer and the destructor end it with 0.
    const bool answered = loop.exec() == 1;
    // Cleared first, so later answers are ignored and OK works again.
    m_waiting = nullptr;
    m_abortTimer.stop();
    if (!answered) {
        Prompts.Warn(Texts().LNG_CommunicationError, 5);
        // Cancels the dialog, so nothing of the new project is kept here.
        ButtonCancelClick();
        return false;
    }
    // Each local row, the creator's own included, is granted under the new id with the level its
    // Access text names.
    for (int i = 0; i < m_users->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = m_users->topLevelItem(i);
        m_db.SendMessage({int(Msg::CGrantProject), ProjectId, row->text(UColUserId).toInt(),
                          AccessLevels::LevelFromName(row->text(UColAccess))});
    }
    return true;
}

void TdetailServerProjects::ButtonOkClick()
{
    // m_waiting blocks a second OK pressed while createOnServer waits; a disabled OK means the
    // user is not Admin.
    if (m_waiting || !ButtonOk()->isEnabled())
        return;
    if (m_name->text().trimmed().isEmpty()) {
        Prompts.Warn(QStringLiteral("A project needs a name"), 5);
        return;
    }
    if (IsNewProject) {
        // Stays -1 until the server's id arrives.
        ProjectId = -1;
        if (!createOnServer())
            return;
    } else {
        // An existing project is updated without waiting for an answer.
        m_db.SendMessage({int(Msg::CUpdateProject), ProjectId, m_name->text(), m_memo->toPlainText(),
                          DefaultLevel(), m_public->isChecked()});
    }
    TFormSkinned::ButtonOkClick();
}

void TdetailServerProjects::btnAddUserClick()
{
    int userId = 0, level = 0;
    QString userName;
    if (!AskGrant(userId, level, userName))
        return;
    if (IsNewProject) {
        // The creator's own Admin row is already in the list; any other user is added as a row,
        // once per Add, so a user added twice gets two rows.
        if (userId == m_db.UserID)
            Prompts.Warn(QStringLiteral("You already have full access!"), 5);
        else
            addUserRow(level, userName, userId, -1);
        return;
    }
    // For an existing project the grant goes to the server at once and the list is reloaded from
    // it.
    m_db.SendMessage({int(Msg::CGrantProject), ProjectId, userId, level});
    refreshUsers();
}

void TdetailServerProjects::btnDeleteUserClick()
{
    QTreeWidgetItem *row = selectedUser();
    if (!row)
        return;
    // The user's own row is never deleted, whether the project is new or not.
    if (isSelf(*row)) {
        Prompts.Warn(Texts().LNG_CantDeleteSelf, 5);
        return;
    }
    if (!Prompts.Ask(QStringLiteral("Delete user rights ?")))
        return;
    if (IsNewProject) {
        // Deleting a QTreeWidgetItem removes it from its tree; nothing of this row was on the
        // server yet.
        delete row;
        return;
    }
    // Removed by user id; the refreshed list shows the result.
    m_db.SendMessage({int(Msg::CRemoveProjectUser), ProjectId, row->text(UColUserId).toInt()});
    refreshUsers();
}

void TdetailServerProjects::itmALFormalClick(int level)
{
    QTreeWidgetItem *row = selectedUser();
    if (!row)
        return;
    // For a new project only the Access text changes, and createOnServer reads it back later; this
    // branch comes before the self check below, which applies to server changes only.
    if (IsNewProject) {
        row->setText(UColAccess, AccessLevels::LevelName(level));
        return;
    }
    if (isSelf(*row)) {
        Prompts.Warn(QStringLiteral("Cannot change rights to self!"), 5);
        return;
    }
    // Changed by the row's rights id from the server, not by its user id.
    m_db.SendMessage({int(Msg::CChangeProjectLevel), row->text(UColRightsId).toInt(), level});
    refreshUsers();
}
