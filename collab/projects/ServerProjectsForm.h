#pragma once
#include "collab/projects/DialogPrompts.h"
#include "foundation/ui/FormSkinned.h"

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdmDB;

// The list of the user's server projects: one row per project the server
// lists (message 5), from which a project is opened (or, in upload mode,
// receives the local scene), created, edited or deleted. Modal, made for one
// use; while it exists the server's rows reach it through Current().
class TfrmServerProjects : public TFormSkinned
{
    Q_OBJECT
public:
    // Columns of gridProjects; the hidden ones carry what the buttons need.
    enum Column { ColAccess, ColName, ColCreated, ColId, ColLevel, ColEmpty, ColUsers, ColOpenLevel, ColCount };

    TfrmServerProjects(TdmDB &db, int userId, bool upload, QWidget *parent = nullptr);
    ~TfrmServerProjects() override;

    // Shows the list modally and returns the modal result.
    static int ShowServerProjects(TdmDB &db, int userId, bool upload);
    static TfrmServerProjects *Current();

    // The properties dialog as Create and Edit open it (projectId -1 and
    // isNew for a new project); the program's by default.
    std::function<void(int projectId, int level, bool isNew)> ShowDetails;
    TDialogPrompts Prompts;

    // Empties the list and asks the server for the rows again.
    void RefreshProjects();
    void AddProjectRow(int projectId, const QString &name, double created, int level, const QString &users);

    void btnOpenClick();
    void btnCreateProjectClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnRefreshClick() { RefreshProjects(); }
    void gridProjectsSelectItem();

    int UserID() const { return m_userId; }
    bool UploadMode() const { return m_upload; }
    QTreeWidget *gridProjects() const { return m_grid; }
    QPushButton *btnOpen() const { return m_open; }
    QPushButton *btnCreateProject() const { return m_create; }
    QPushButton *btnEdit() const { return m_edit; }
    QPushButton *btnDelete() const { return m_delete; }
    QPushButton *btnRefresh() const { return m_refresh; }
    QLabel *lblHeading() const { return m_heading; }

protected:
    void FormShow() override;

private:
    QPushButton *button(const char *name, const QString &caption, int x, void (TfrmServerProjects::*slot)());
    QTreeWidgetItem *selectedRow() const;
    int rowNumber(const QTreeWidgetItem &row, Column column) const;

    TdmDB &m_db;
    int m_userId = 0;
    bool m_upload = false;
    QLabel *m_heading = nullptr;
    QTreeWidget *m_grid = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_create = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_refresh = nullptr;
};
