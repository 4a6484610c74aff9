#pragma once
#include "collab/projects/LevelButtons.h"
#include "foundation/ui/FormSkinned.h"
#include "scene/ObjectHandle.h"

#include <functional>

class QCheckBox;
class QPushButton;
class QTreeWidget;
class TdmDB;
class TScene;
class TSceneObject;

// The rights of one object of a server project: the user's own level and the
// level everyone else has ("Your rights", "Others Rights"), and the users with
// a level of their own on it. Only an Admin of the object changes anything; a
// Full user sees the rights but cannot change them. The level buttons are
// shown for folders only. Modal, made for one use; the object is held by its
// handle and Current() lets the server's rows reach the dialog.
class TfrmObjectRights : public TFormSkinned
{
    Q_OBJECT
public:
    enum UserColumn { ColUser, ColRight, ColHomeFolder, ColUserId, ColLevel, ColCount };
    static constexpr int kWidth = 384, kHeightWithLevels = 644, kHeightWithoutLevels = 527;

    TfrmObjectRights(TdmDB &db, TSceneObject &object, QWidget *parent = nullptr);
    ~TfrmObjectRights() override;

    static void ShowObjectRights(TdmDB &db, TSceneObject &object);
    static TfrmObjectRights *Current();
    static QString ShortLevelName(int level);

    // The object grant dialog as "Add user" asks it; the program's by default.
    std::function<bool(TSceneObject &object, int &userId, int &level)> AskUserAccess;

    // The object; null once it is gone.
    TSceneObject *Object() const;
    void ShowLevel(bool useOwnLevel);
    int GetChosenLevel() const { return m_levels.Checked(); }
    void EnableAdminControls();
    void AddObjectRightRow(const QString &userName, int level, int userId);

    void btnSelfAccessClick();
    void btnOthersRightsClick();
    void btnAddUserClick();
    void btnDeleteUserClick();
    void btnRefreshUsersClick();
    void ButtonOkClick();

    QWidget *panelArea() const { return m_panel; }
    const TLevelButtons &LevelButtons() const { return m_levels; }
    QTreeWidget *gridUsers() const { return m_users; }
    QPushButton *btnAddUser() const { return m_add; }
    QPushButton *btnDeleteUser() const { return m_delete; }
    QPushButton *btnRefreshUsers() const { return m_refresh; }
    QPushButton *btnSelfAccess() const { return m_self; }
    QPushButton *btnOthersRights() const { return m_others; }
    QCheckBox *chkHomeFolder() const { return m_homeFolder; }

protected:
    void FormShow() override;

private:
    QPushButton *button(const char *name, const QString &caption, QRect at);
    bool ownAdmin() const;

    TdmDB &m_db;
    TScene *m_scene = nullptr;
    ObjectHandle m_object;
    QWidget *m_panel = nullptr;
    TLevelButtons m_levels;
    // A level button pressed by the user since the buttons were last filled:
    // only such a choice changes the object's shared level on OK.
    bool m_levelChosen = false;
    QTreeWidget *m_users = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_self = nullptr;
    QPushButton *m_others = nullptr;
    QCheckBox *m_homeFolder = nullptr;
};
