#pragma once
#include "editors/DetailEditor.h"

#include <functional>

class QLabel;
class QLineEdit;
class TLocalLink;
enum class TTransferProblem;

// The property window of every link (shortcuts, files and folders kept in the
// project): its name and the full path of its target, and the commands on the
// target: open it, show it in the file manager, delete it from the disk (into
// the trash, and the link with it), move it (shortcuts only) or copy it into a
// folder.
//
// Leaving the path edit sets the target at once: that change stays even when
// the editor is then cancelled (OK sets a path typed and never left too). Every
// command that cannot be carried out says why in the window and changes
// nothing.
class TdetailLocalLink : public TfrmDetail
{
    Q_OBJECT
public:
    explicit TdetailLocalLink(QWidget *parent = nullptr);

    void LoadFromObject() override;
    void SaveToObject() override;
    // The name, ready to be typed over.
    QWidget *FirstField() const override;

    void btnOpenClick();
    void btnOpenDirClick();
    void btnDeleteClick();
    void btnMoveToClick();
    void btnCopyToClick();
    void edtAbsPathButtonClick();
    void edtAbsPathExit();

    // The editor's dialogs and its question; tests put their own answers here.
    // A folder or a file chosen, starting in `start`; empty when cancelled.
    static std::function<QString(QWidget *parent, const QString &title, const QString &start)> AskFolder;
    static std::function<QString(QWidget *parent, const QString &title, const QString &start)> AskFile;
    // True for Yes.
    static std::function<bool(const QString &text, const QString &caption)> AskYesNo;

    QLineEdit *edtFileName() const { return m_name; }
    QLineEdit *edtAbsPath() const { return m_path; }
    QAction *edtAbsPathButton() const { return m_pathButton; }
    TButtonPNG *btnOpen() const { return m_open; }
    TButtonPNG *btnOpenDir() const { return m_openDir; }
    TButtonPNG *btnDelete() const { return m_delete; }
    TButtonPNG *btnMoveTo() const { return m_moveTo; }
    TButtonPNG *btnCopyTo() const { return m_copyTo; }
    // Why the last command did nothing; hidden when it went well.
    QLabel *lblResult() const { return m_result; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TLocalLink *Link() const;
    // The user may change the link and its target (OK is enabled).
    bool MayChange() const;
    // Makes the path the link's target (undoable) and shows where it is now.
    void SetTarget(const QString &path);
    // The folder the dialogs start in: the target's own folder.
    QString StartFolder() const;
    // The folder dialog; empty when cancelled or when the link went meanwhile.
    QString AskFolderHere();
    // A folder chosen for MoveTo or CopyTo that the target can go to; else
    // says why not and gives false.
    bool MayTransferTo(const QString &folder, bool move);
    void Report(const QString &text);
    static QString ProblemText(TTransferProblem problem);

    QWidget *m_panel = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_path = nullptr;
    QAction *m_pathButton = nullptr;
    TButtonPNG *m_open = nullptr;
    TButtonPNG *m_openDir = nullptr;
    TButtonPNG *m_delete = nullptr;
    TButtonPNG *m_moveTo = nullptr;
    TButtonPNG *m_copyTo = nullptr;
    QLabel *m_result = nullptr;
};
