/*
 * Edits a link to a local file, folder or shortcut: its name, its target path with a browse button
 * in the edit, five buttons (Open, OpenDir, Delete, MoveTo, CopyTo) and a message label under
 * them. The right to change the link is read from whether OK is enabled, and LoadFromObject locks
 * the fields and buttons that need it. A new target, typed or browsed, goes through SetTarget,
 * which pushes an undo record and changes the link at once. The file dialogs and the yes/no
 * question are replaceable static functions; each runs through TDialogHost::Run, and the link is
 * looked up again after it, because the editor's object may be gone by then.
 */
#include "editors/LinkEditor.h"

#include "editors/DialogHost.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/FormQuery.h"
#include "foundation/ui/SkinButtons.h"
#include "platform/FileOperations.h"
#include "scene/Links.h"
#include "scene/RecordsHooks.h"
#include "scene/Scene.h"
#include "view/dialogs/DialogControls.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace {

// Room at the panel's left and right, taken off the body in resizeEvent.
constexpr int kMargin = 10;
// The body between the frame's edges, less the margins: 427 - 2 x 20 - 2 x 10.
constexpr int kPanelWidth = 367;
constexpr int kLabelWidth = 96;
// The fields fill the rest of the row: 367 - 96 = 271 pixels.
constexpr int kFieldWidth = kPanelWidth - kLabelWidth;
constexpr int kRowHeight = 24;
constexpr int kButtonGap = 8;
// Three buttons with two gaps: (367 - 16) / 3 = 117 pixels each.
constexpr int kButtonWidth = (kPanelWidth - 2 * kButtonGap) / 3;
constexpr int kButtonHeight = 23;
constexpr int kButtonsTop = 80;

const QString kConfirmation = QStringLiteral("Confirmation");

// Builds a skinned button in a grid of three columns under the two fields, with the given column
// and row, counting from 0.
TButtonPNG *makeButton(QWidget *parent, const char *name, const QString &caption, int column, int row)
{
    auto *b = new TButtonPNG(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->SkinAFileNormal = QStringLiteral("Buttons/ButtonNormal.png");
    b->SkinAFileOver = QStringLiteral("Buttons/ButtonOver.png");
    b->SkinAFilePushed = QStringLiteral("Buttons/ButtonPushed.png");
    b->SkinAFileFocus = QStringLiteral("Buttons/ButtonFocus.png");
    b->SetAutoSize(false);
    // Example: column 2, row 1 gives left 2 x (117 + 8) = 250 and top 80 + 1 x (23 + 8) = 111.
    b->setGeometry(column * (kButtonWidth + kButtonGap), kButtonsTop + row * (kButtonHeight + kButtonGap),
                   kButtonWidth, kButtonHeight);
    b->LoadSkins();
    return b;
}

QString defaultAskFolder(QWidget *parent, const QString &title, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, title, start);
}

QString defaultAskFile(QWidget *parent, const QString &title, const QString &start)
{
    return QFileDialog::getOpenFileName(parent, title, start, QStringLiteral("All Files (*)"));
}

bool defaultAskYesNo(const QString &text, const QString &caption)
{
    // True only for a Yes answer; any other answer counts as No.
    return FormQuery()->QuestionYesNo(text, caption, TFormQuery::GlyphWarning) == TFormQuery::AnswerYes;
}

} // namespace

// Static and shared by every link editor; assigning another function changes how all of them ask.
std::function<QString(QWidget *, const QString &, const QString &)> TdetailLocalLink::AskFolder = defaultAskFolder;
std::function<QString(QWidget *, const QString &, const QString &)> TdetailLocalLink::AskFile = defaultAskFile;
std::function<bool(const QString &, const QString &)> TdetailLocalLink::AskYesNo = defaultAskYesNo;

TdetailLocalLink::TdetailLocalLink(QWidget *parent) : TfrmDetail(parent)
{
    setObjectName(QStringLiteral("detailLocalLink"));
    setWindowTitle(QStringLiteral("Link"));
    SetWideHeader(false);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("panelMain"));
    QWidget *p = m_panel;
    MakePlainLabel(p, "lblFileName", QStringLiteral("Name"), QRect(0, 8, kLabelWidth - 6, 20));
    m_name = new QLineEdit(p);
    m_name->setObjectName(QStringLiteral("edtFileName"));
    m_name->setGeometry(kLabelWidth, 6, kFieldWidth, kRowHeight);

    MakePlainLabel(p, "lblAbsPath", QStringLiteral("Absolute Path"), QRect(0, 42, kLabelWidth - 6, 20));
    m_path = new QLineEdit(p);
    m_path->setObjectName(QStringLiteral("edtAbsPath"));
    m_path->setGeometry(kLabelWidth, 40, kFieldWidth, kRowHeight);
    // The folder icon shows inside the path edit at its right end and opens the file or folder
    // dialog.
    m_pathButton = m_path->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    m_pathButton->setObjectName(QStringLiteral("edtAbsPathButton"));
    connect(m_pathButton, &QAction::triggered, this, [this] { edtAbsPathButtonClick(); });
    // Enter or leaving the edit treats the typed text as a new target.
    connect(m_path, &QLineEdit::editingFinished, this, [this] { edtAbsPathExit(); });

    m_open = makeButton(p, "btnOpen", QStringLiteral("Open"), 0, 0);
    m_openDir = makeButton(p, "btnOpenDir", QStringLiteral("OpenDir"), 1, 0);
    m_delete = makeButton(p, "btnDelete", QStringLiteral("Delete"), 2, 0);
    m_moveTo = makeButton(p, "btnMoveTo", QStringLiteral("MoveTo"), 0, 1);
    m_copyTo = makeButton(p, "btnCopyTo", QStringLiteral("CopyTo"), 1, 1);
    connect(m_open, &QPushButton::clicked, this, [this] { btnOpenClick(); });
    connect(m_openDir, &QPushButton::clicked, this, [this] { btnOpenDirClick(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(m_moveTo, &QPushButton::clicked, this, [this] { btnMoveToClick(); });
    connect(m_copyTo, &QPushButton::clicked, this, [this] { btnCopyToClick(); });

    m_result = new QLabel(p);
    m_result->setObjectName(QStringLiteral("lblResult_notranslate"));
    m_result->setTextFormat(Qt::PlainText);
    m_result->setWordWrap(true);
    m_result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette pal = m_result->palette();
    pal.setColor(QPalette::WindowText, QColor(0x80, 0, 0)); // maroon, as the editors' messages
    m_result->setPalette(pal);
    // Hidden until Report gets a non-empty text.
    m_result->hide();

    resize(427, 259);
}

void TdetailLocalLink::resizeEvent(QResizeEvent *event)
{
    TfrmDetail::resizeEvent(event);
    // Only the left and right margins are taken off; the panel keeps the body's full height.
    const QRect body = BodyRect().adjusted(kMargin, 0, -kMargin, 0);
    m_panel->setGeometry(body);
    // The message fills what is left under the second button row: its bottom is 111 + 23 - 1 =
    // 133, so the label starts at 141.
    const int top = m_copyTo->geometry().bottom() + 8;
    // The max keeps the height from going negative in a short window.
    m_result->setGeometry(0, top, body.width(), std::max(0, body.height() - top));
}

TLocalLink *TdetailLocalLink::Link() const { return dynamic_cast<TLocalLink *>(Object()); }

// A disabled OK means the link may not be changed; every editing action checks this.
bool TdetailLocalLink::MayChange() const { return ButtonOk()->isEnabled(); }

QWidget *TdetailLocalLink::FirstField() const { return m_name; }

void TdetailLocalLink::LoadFromObject()
{
    TfrmDetail::LoadFromObject();
    TLocalLink *l = Link();
    if (!l)
        return;
    m_name->setText(l->GetName());
    m_path->setText(l->GetFullPath());
    m_path->setCursorPosition(0);
    // Only a shortcut's target lives outside the project; a file kept in it
    // stays in the project's files folder. Without the right to change the
    // link, its target stays as it is too.
    const bool may = MayChange();
    m_moveTo->setEnabled(may && dynamic_cast<TShortCut *>(l));
    m_delete->setEnabled(may);
    m_path->setReadOnly(!may);
    m_pathButton->setEnabled(may);
    m_name->setReadOnly(!may);
}

void TdetailLocalLink::SaveToObject()
{
    TLocalLink *l = Link();
    if (!l)
        return;
    TfrmDetail::SaveToObject();
    l->SetName(m_name->text());
    // A path typed and confirmed with OK without leaving the edit first.
    const QString typed = m_path->text().trimmed();
    // An empty or unchanged path leaves the link's target alone.
    if (!typed.isEmpty() && typed != l->GetFullPath())
        l->SetPath(typed);
    l->Changed(TChangeKind::Modified);
}

void TdetailLocalLink::SetTarget(const QString &path)
{
    TLocalLink *l = Link();
    if (!l)
        return;
    // The record is taken before SetPath, so undo brings back the old target.
    l->OwnerScene().PushUndo(1, l->SaveToStrings());
    l->SetPath(path);
    l->Changed(TChangeKind::Modified);
    // Shows the path as the link now reports it, which need not be the text typed.
    m_path->setText(l->GetFullPath());
    m_path->setCursorPosition(0);
    RequestRepaint();
}

void TdetailLocalLink::edtAbsPathExit()
{
    // Closing the window takes the focus from the edit too: that is no leaving.
    if (Loading || Finished() || !MayChange())
        return;
    TLocalLink *l = Link();
    if (!l)
        return;
    // Surrounding spaces are trimmed before the path is compared or used.
    const QString typed = m_path->text().trimmed();
    // An emptied edit names no target: the link keeps its own.
    if (typed.isEmpty() || typed == l->GetFullPath()) {
        m_path->setText(l->GetFullPath());
        return;
    }
    SetTarget(typed);
}

QString TdetailLocalLink::StartFolder() const
{
    const TLocalLink *l = Link();
    const QString full = l ? l->GetFullPath() : QString();
    if (!full.isEmpty()) {
        const QFileInfo info(full);
        if (info.dir().exists())
            return info.absolutePath();
    }
    return QDir::homePath();
}

void TdetailLocalLink::edtAbsPathButtonClick()
{
    TLocalLink *l = Link();
    if (!l || !MayChange())
        return;
    // A folder link browses for a folder, any other link for a file.
    const bool folder = dynamic_cast<TDirectory *>(l) != nullptr;
    QString chosen;
    // Nothing changes if the host refuses to run the dialog, the dialog is cancelled (empty text),
    // or the link has gone while it was open.
    if (!TDialogHost::Run(this, [&] {
            chosen = folder ? AskFolder(this, QStringLiteral("Select directory"), StartFolder())
                            : AskFile(this, QStringLiteral("Open"), StartFolder());
        }) ||
        chosen.isEmpty() || !Link())
        return;
    SetTarget(chosen);
}

void TdetailLocalLink::Report(const QString &text)
{
    // An empty text hides the label, so each action clears the last message.
    m_result->setText(text);
    m_result->setVisible(!text.isEmpty());
}

void TdetailLocalLink::btnOpenClick()
{
    // Any earlier message is cleared before the link opens.
    Report(QString());
    if (TLocalLink *l = Link())
        l->Open(); // asks before it runs a program, and says when the target is gone
}

void TdetailLocalLink::btnOpenDirClick()
{
    TLocalLink *l = Link();
    if (!l)
        return;
    if (!l->Exists()) {
        Report(Texts().LNG_FileNotFound);
        return;
    }
    // Success clears the message; only a failing file manager call leaves a text.
    Report(RecordHooks().files->showInFileManager(l->GetFullPath()) ? QString() : Texts().LNG_CantShowFolder);
}

void TdetailLocalLink::btnDeleteClick()
{
    if (!Link() || !MayChange())
        return;
    bool yes = false;
    // Stops unless the host ran the question and the answer was Yes.
    if (!TDialogHost::Run(this, [&] { yes = AskYesNo(Texts().LNG_DeleteFileFromDisk, kConfirmation); }) || !yes)
        return;
    TLocalLink *l = Link(); // the question ran an event loop of its own
    if (!l)
        return;
    if (l->Exists()) {
        // A failed delete, or a file still there after it, is reported and the editor stays open.
        if (!l->DeleteLinkedFile() || l->Exists()) {
            Report(Texts().LNG_FileNotTrashed);
            return;
        }
    } else {
        // Nothing was deleted: the link goes, and the user hears why.
        l->OwnerScene().Hooks().notices->ShowNotice(TNoticeKind::Warning, Texts().LNG_FileNotFound, 3, true, true);
    }
    // Closed as a new object's editor is cancelled: the link leaves the
    // project for good.
    IsNew = true;
    CancelAndClose();
}

QString TdetailLocalLink::ProblemText(TTransferProblem problem)
{
    // Maps each transfer problem to its message; None, or any value without a case, gives an empty
    // text, meaning the transfer may go ahead.
    switch (problem) {
    case TTransferProblem::TargetMissing:
        return Texts().LNG_FileNotFound;
    case TTransferProblem::FolderMissing:
        return Texts().LNG_DirectoryNotFound;
    case TTransferProblem::FolderReadOnly:
        return Texts().LNG_FolderIsReadOnly;
    case TTransferProblem::NameTaken:
        return Texts().LNG_FileNameTaken;
    case TTransferProblem::None:
        break;
    }
    return QString();
}

bool TdetailLocalLink::MayTransferTo(const QString &folder, bool move)
{
    const TLocalLink *l = Link();
    if (!l)
        return false;
    // The message shows the problem or is cleared; true only when there is none.
    const QString problem = ProblemText(l->TransferProblem(folder, move));
    Report(problem);
    return problem.isEmpty();
}

QString TdetailLocalLink::AskFolderHere()
{
    QString folder;
    // An empty text stands for a refused or cancelled dialog, and for a link that went away while
    // it was open.
    if (!TDialogHost::Run(this, [&] { folder = AskFolder(this, QStringLiteral("Select Directory"), StartFolder()); }))
        return QString();
    return Link() ? folder : QString();
}

void TdetailLocalLink::btnMoveToClick()
{
    // Only a shortcut may be moved, and only with the right to change it; the same is checked when
    // the button is enabled.
    if (!dynamic_cast<TShortCut *>(Link()) || !MayChange())
        return;
    const QString folder = AskFolderHere();
    if (folder.isEmpty() || !MayTransferTo(folder, true))
        return;
    // Not null here: AskFolderHere gives an empty folder whenever the link has gone.
    TLocalLink *l = Link();
    // A failed move is reported and changes neither the path shown nor the scene.
    if (!l->MoveFileTo(folder)) {
        Report(Texts().LNG_FileNotMoved);
        return;
    }
    // The link points at the new place, and the project must keep it.
    l->Changed(TChangeKind::Modified);
    // The path edit shows where the file now is.
    m_path->setText(l->GetFullPath());
    m_path->setCursorPosition(0);
    RequestRepaint();
}

void TdetailLocalLink::btnCopyToClick()
{
    // Copying needs no right to change the link, and the link keeps its own target, so nothing is
    // marked changed.
    if (!Link())
        return;
    const QString folder = AskFolderHere();
    if (folder.isEmpty() || !MayTransferTo(folder, false))
        return;
    // Link() is not null here, for the same reason as in btnMoveToClick.
    if (!Link()->CopyFileTo(folder))
        Report(Texts().LNG_FileNotCopied);
}
