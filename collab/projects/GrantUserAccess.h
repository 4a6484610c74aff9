#pragma once
#include "foundation/ui/FormSkinned.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TdmDB;

// Grants a user a level on a project: the user is looked up by name on the
// server (message 16, its answer fills the id), the level chosen from the
// list. OK is taken only once the server has named an id. Modal, made for
// one use; Current() lets the answer reach it.
class TfrmGrantUserAccess : public TFormSkinned
{
    Q_OBJECT
public:
    explicit TfrmGrantUserAccess(TdmDB &db, QWidget *parent = nullptr);
    ~TfrmGrantUserAccess() override;

    // The modal result; on OK the found user's id, the chosen level and the
    // name as entered.
    static int AskGrantUserAccess(TdmDB &db, int &userId, int &level, QString &userName);
    static TfrmGrantUserAccess *Current();

    void btnFindUserClick();
    void SetFoundUserId(int userId);
    // False (and nothing happens) without a user id from the server.
    bool ButtonOkClick();
    // What OK confirms.
    int UserID() const;
    int Level() const;
    QString UserName() const;

    QLineEdit *edtUname() const { return m_name; }
    QLineEdit *edtUID() const { return m_id; }
    QComboBox *cmbAccess() const { return m_access; }
    QPushButton *btnFindUser() const { return m_find; }

protected:
    void FormShow() override;
    bool FormKeyPress(QKeyEvent *event) override;

private:
    TdmDB &m_db;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_id = nullptr;
    QComboBox *m_access = nullptr;
    QPushButton *m_find = nullptr;
};
