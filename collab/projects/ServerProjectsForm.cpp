/*
 * Shows the user's server projects in a grid and routes its buttons. ShowServerProjects builds the
 * form on the stack, and RefreshProjects asks the server for rows. Those rows come back through
 * Current() into AddProjectRow, one row per project. Each selection change runs
 * gridProjectsSelectItem, which enables only the buttons the row's level allows. Open or Upload
 * hands the project to the data module and closes the form. Create and Edit run the ShowDetails
 * dialog and then reload the list, and Delete does the same after sending its message.
 */
#include "collab/projects/ServerProjectsForm.h"

#include "collab/DataModule.h"
#include "collab/projects/AccessLevels.h"
#include "collab/projects/ServerProjectDetails.h"
#include "collab/protocol/MessageCodes.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/DateFormats.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// QPointer nulls itself when the form is destroyed, so Current() returns null rather than a
// dangling pointer once the list is gone.
QPointer<TfrmServerProjects> g_current;
constexpr int kMargin = 16, kTop = 40, kWidth = 600, kGridHeight = 300, kButtonW = 92, kButtonH = 24;
// What message 0 says when a project was not deleted.
constexpr int kDeleteNotDone = 6;
} // namespace

TfrmServerProjects::TfrmServerProjects(TdmDB &db, int userId, bool upload, QWidget *parent)
    : TFormSkinned(parent), m_db(db), m_userId(userId), m_upload(upload)
{
    setObjectName(QStringLiteral("frmServerProjects"));
    setWindowTitle(QStringLiteral("Server Projects"));
    // With these constants the window is 632 wide and 464 high (40 + 30 + 300 + 24 + 70).
    resize(kWidth + 2 * kMargin, kTop + 30 + kGridHeight + kButtonH + 70);
    Prompts = TDialogPrompts::Program(db);
    // Captures db by reference, so db must outlive this form.
    ShowDetails = [&db](int projectId, int level, bool isNew) {
        TdetailServerProjects::ShowServerProjectDetails(db, projectId, level, isNew);
    };

    m_heading = new QLabel(QStringLiteral("Quorvane: Projects"), this);
    m_heading->setObjectName(QStringLiteral("lblHeading"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setGeometry(kMargin, kTop, kWidth, 24);

    m_grid = new QTreeWidget(this);
    m_grid->setObjectName(QStringLiteral("gridProjects"));
    m_grid->setColumnCount(ColCount);
    m_grid->setHeaderLabels({QStringLiteral("Access"), QStringLiteral("Name"), QStringLiteral("Date Created"),
                             QString(), QString(), QString(), QStringLiteral("Users"), QString()});
    // These hidden columns hold the id and levels that the buttons read back through rowNumber.
    for (int c : {ColId, ColLevel, ColEmpty, ColOpenLevel})
        m_grid->setColumnHidden(c, true);
    m_grid->setRootIsDecorated(false);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setGeometry(kMargin, kTop + 30, kWidth, kGridHeight);
    connect(m_grid, &QTreeWidget::itemSelectionChanged, this, &TfrmServerProjects::gridProjectsSelectItem);
    connect(m_grid, &QTreeWidget::itemDoubleClicked, this, [this] { btnOpenClick(); });

    int x = kMargin;
    // Each button sits kButtonW + 8 = 100 px to the right of the last one: x is 16, 116, 216, 316
    // and 416.
    m_open = button("btnOpen", upload ? QStringLiteral("Upload") : QStringLiteral("Open"), x,
                    &TfrmServerProjects::btnOpenClick);
    m_create = button("btnCreateProject", QStringLiteral("Create"), x += kButtonW + 8,
                      &TfrmServerProjects::btnCreateProjectClick);
    m_edit = button("btnEdit", QStringLiteral("Edit"), x += kButtonW + 8, &TfrmServerProjects::btnEditClick);
    m_delete = button("btnDelete", QStringLiteral("Delete"), x += kButtonW + 8, &TfrmServerProjects::btnDeleteClick);
    m_refresh = button("btnRefresh", QStringLiteral("Refresh"), x += kButtonW + 8,
                       &TfrmServerProjects::btnRefreshClick);

    // OK opens as the Open button does.
    disconnect(ButtonOk(), nullptr, this, nullptr);
    // The line above removes every connection from OK to this form, so a click runs only
    // btnOpenClick. That slot runs the base OK handling itself, and only once the project has been
    // handed on.
    connect(ButtonOk(), &QPushButton::clicked, this, &TfrmServerProjects::btnOpenClick);
    // Nothing is selected yet, so OK, Open, Edit and Delete all start disabled.
    gridProjectsSelectItem();
    g_current = this;
}

TfrmServerProjects::~TfrmServerProjects() = default;

TfrmServerProjects *TfrmServerProjects::Current() { return g_current.data(); }

QPushButton *TfrmServerProjects::button(const char *name, const QString &caption, int x,
                                        void (TfrmServerProjects::*slot)())
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // Every button goes in one row 8 px below the grid, at y = 40 + 30 + 300 + 8 = 378.
    b->setGeometry(x, kTop + 30 + kGridHeight + 8, kButtonW, kButtonH);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
}

void TfrmServerProjects::FormShow()
{
    TFormSkinned::FormShow();
    ShowOkCancel();
    gridProjectsSelectItem();
}

int TfrmServerProjects::ShowServerProjects(TdmDB &db, int userId, bool upload)
{
    // The request is sent before ShowModal and g_current already points here, so rows that arrive
    // while the form is shown land in this form.
    TfrmServerProjects list(db, userId, upload);
    list.RefreshProjects();
    list.ResultCode = mrCancel;
    return list.ShowModal();
}

void TfrmServerProjects::RefreshProjects()
{
    // Recomputing the buttons after clear leaves nothing enabled for a row that no longer exists.
    m_grid->clear();
    gridProjectsSelectItem();
    m_db.SendMessage({int(Msg::CListProjects)});
}

void TfrmServerProjects::AddProjectRow(int projectId, const QString &name, double created, int level,
                                       const QString &users)
{
    if (!AccessLevels::IsLevel(level))
        level = AccessLevels::kNone; // a level the client does not know opens nothing
    auto *row = new QTreeWidgetItem(m_grid);
    row->setText(ColAccess, AccessLevels::LevelName(level));
    row->setText(ColName, name);
    row->setText(ColCreated, DateTimeToStr(created));
    row->setText(ColId, QString::number(projectId));
    row->setText(ColLevel, QString::number(level));
    row->setText(ColUsers, users);
    // ColLevel and ColOpenLevel get the same value; the buttons' enabled state and Delete read
    // ColLevel, while Open and Edit pass ColOpenLevel on.
    row->setText(ColOpenLevel, QString::number(level));
}

QTreeWidgetItem *TfrmServerProjects::selectedRow() const
{
    const QList<QTreeWidgetItem *> rows = m_grid->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

int TfrmServerProjects::rowNumber(const QTreeWidgetItem &row, Column column) const
{
    // Only AddProjectRow fills these columns, always with numbers; toInt would give 0 for any
    // other text.
    return row.text(column).toInt();
}

// Open and Edit need some level on the project; Delete needs Admin, the only
// level the server lets delete one.
void TfrmServerProjects::gridProjectsSelectItem()
{
    const QTreeWidgetItem *row = selectedRow();
    const int level = row ? rowNumber(*row, ColLevel) : AccessLevels::kNone;
    const bool some = level != AccessLevels::kNone;
    ButtonOk()->setEnabled(some);
    m_open->setEnabled(some);
    m_edit->setEnabled(some);
    m_delete->setEnabled(level == AccessLevels::kAdmin);
}

void TfrmServerProjects::btnOpenClick()
{
    const QTreeWidgetItem *row = selectedRow();
    // A double-click reaches this slot even while Open is disabled, so the level is checked again
    // here.
    if (!row || rowNumber(*row, ColLevel) == AccessLevels::kNone)
        return;
    const int id = rowNumber(*row, ColId);
    if (m_upload)
        m_db.UploadRootObjects(id, rowNumber(*row, ColOpenLevel), row->text(ColName));
    else
        m_db.OpenProject(id, rowNumber(*row, ColOpenLevel), row->text(ColName));
    TFormSkinned::ButtonOkClick();
}

void TfrmServerProjects::btnCreateProjectClick()
{
    // The creator is given Admin. The list reloads after the modal dialog returns, so the new
    // project shows up.
    ShowDetails(-1, AccessLevels::kAdmin, true);
    RefreshProjects();
}

void TfrmServerProjects::btnEditClick()
{
    const QTreeWidgetItem *row = selectedRow();
    if (!row || rowNumber(*row, ColOpenLevel) == AccessLevels::kNone)
        return;
    ShowDetails(rowNumber(*row, ColId), rowNumber(*row, ColOpenLevel), false);
    RefreshProjects();
}

void TfrmServerProjects::btnDeleteClick()
{
    const QTreeWidgetItem *row = selectedRow();
    if (!row)
        return;
    // If the row is not Admin or the user declines, message 0 with kDeleteNotDone is sent instead
    // of the delete. The list reloads either way.
    if (rowNumber(*row, ColLevel) == AccessLevels::kAdmin && Prompts.Ask(QStringLiteral("Delete scene ?")))
        m_db.SendMessage({int(Msg::CDeleteProject), rowNumber(*row, ColId)});
    else
        m_db.SendMessage({int(Msg::CDeleteNotDone), kDeleteNotDone});
    RefreshProjects();
}
