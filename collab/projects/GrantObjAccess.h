#pragma once
#include "collab/projects/LevelButtons.h"
#include "foundation/ui/FormSkinned.h"
#include "scene/ObjectHandle.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TdmDB;
class TSceneObject;

// Grants one user a level on one object: the user is looked up by name
// (message 16), and the user's level on the object is asked for at once
// (message 40) so the level buttons show it. The buttons are shown for
// folders only. Modal, made for one use; Current() lets the answers reach it.
class TfrmGrantObjAccessForUser : public TFormSkinned
{
    Q_OBJECT
public:
    TfrmGrantObjAccessForUser(TdmDB &db, TSceneObject &object, QWidget *parent = nullptr);
    ~TfrmGrantObjAccessForUser() override;

    // The modal result; on OK the user id (0 when the box holds no number)
    // and the checked level.
    static int AskUserObjectAccess(TdmDB &db, TSceneObject &object, int &userId, int &level);
    static TfrmGrantObjAccessForUser *Current();

    void btnFindUserClick();
    void SetFoundUserId(int userId);
    void SetChosenLevel(int level) { m_levels.Check(level); }
    int UserID() const;
    int Level() const { return m_levels.Checked(); }

    QLineEdit *edtUname() const { return m_name; }
    QLineEdit *edtUID() const { return m_id; }
    QPushButton *btnFindUser() const { return m_find; }
    QWidget *pnlInsideObjects() const { return m_panel; }
    const TLevelButtons &LevelButtons() const { return m_levels; }
    QCheckBox *chkHomeFolder() const { return m_homeFolder; }

protected:
    void FormShow() override;

private:
    TdmDB &m_db;
    int64_t m_serverId = 0;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_id = nullptr;
    QPushButton *m_find = nullptr;
    QWidget *m_panel = nullptr;
    TLevelButtons m_levels;
    QCheckBox *m_homeFolder = nullptr;
};
