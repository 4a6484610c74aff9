#pragma once
#include "collab/projects/DialogPrompts.h"
#include "foundation/ui/FormSkinned.h"

#include <QTimer>
#include <functional>

class QCheckBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdmDB;

// The properties of a server project: name, description, the default level
// of its objects, public or not, and its users with their levels. A new
// project keeps its users here until OK, when they go to the server after the
// server named the project's id (message 10, waited for at most AbortTimer's
// 10 s). Only an Admin of the project changes anything: the server refuses
// the others, so their controls stay disabled. Modal, made for one use;
// Current() lets the server's answers reach it.
class TdetailServerProjects : public TFormSkinned
{
    Q_OBJECT
public:
    enum UserColumn { UColAccess, UColName, UColUserId, UColRightsId, UColCount };

    explicit TdetailServerProjects(TdmDB &db, QWidget *parent = nullptr);
    ~TdetailServerProjects() override;

    static void ShowServerProjectDetails(TdmDB &db, int projectId, int level, bool isNew);
    static TdetailServerProjects *Current();

    int ProjectId = -1;
    bool IsNewProject = false;
    int Level = 0;

    // The grant dialog as "Add user" asks it; the program's by default.
    std::function<bool(int &userId, int &level, QString &userName)> AskGrant;
    TDialogPrompts Prompts;

    // Sets the fields and fills the dialog as showing it does: the enabled
    // controls, and the creator's row (new) or the server's questions (existing).
    void Prepare(int projectId, int level, bool isNew);

    // The server's answers.
    void SetProjectDetails(const QString &name, const QString &description, double created, int level,
                           int defaultLevel, bool isPublic);
    void SetCreatedProjectId(int projectId);
    void AddProjectUserRow(int level, const QString &userName, int userId, int rightsId);

    // The level the radio buttons give: Admin 3, Full 2, Read-Only 1, none 0.
    int DefaultLevel() const;

    void ButtonOkClick();
    void btnAddUserClick();
    void btnDeleteUserClick();
    void btnRefreshUsersClick();
    void itmALFormalClick(int level);
    void AbortTimerTimer();

    QLineEdit *edtName() const { return m_name; }
    QPlainTextEdit *Memo() const { return m_memo; }
    QLabel *lblDateCreated() const { return m_created; }
    QLabel *lblAccessLVL() const { return m_level; }
    QCheckBox *chkPublic() const { return m_public; }
    QRadioButton *chkAdmin() const { return m_admin; }
    QRadioButton *chkFull() const { return m_full; }
    QRadioButton *chkReadOnly() const { return m_readOnly; }
    QTreeWidget *gridUsers() const { return m_users; }
    QPushButton *btnAddUser() const { return m_add; }
    QPushButton *btnDeleteUser() const { return m_delete; }
    QPushButton *btnRefreshUsers() const { return m_refresh; }
    QMenu *PopupMenu() const { return m_menu; }
    QTimer &AbortTimer() { return m_abortTimer; }

protected:
    void FormShow() override;

private:
    void enableFor(int level);
    void refreshUsers();
    void addUserRow(int level, const QString &userName, int userId, int rightsId);
    QTreeWidgetItem *selectedUser() const;
    bool isSelf(const QTreeWidgetItem &row) const;
    bool createOnServer();
    QPushButton *button(const char *name, const QString &caption, int x, int y);

    TdmDB &m_db;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QLabel *m_created = nullptr;
    QLabel *m_level = nullptr;
    QCheckBox *m_public = nullptr;
    QRadioButton *m_admin = nullptr;
    QRadioButton *m_full = nullptr;
    QRadioButton *m_readOnly = nullptr;
    QTreeWidget *m_users = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_refresh = nullptr;
    QMenu *m_menu = nullptr;
    QTimer m_abortTimer;
    QEventLoop *m_waiting = nullptr;
};
