#pragma once
#include "FormSkinned.h"

#include <QList>
#include <array>

class QRadioButton;

// The two questions asked when something is dropped on the scene. Both are
// made for one question and freed afterwards; Enter confirms (when OK is
// visible and enabled), Esc cancels. Callers act only on an OK result.

// Dropping a file or folder from outside: link to it, copy it into the
// project's files folder, or move it there.
class TFormQueryFileCopy : public TFormSkinned
{
    Q_OBJECT
public:
    enum Action { CreateLink = 0, Copy = 1, Move = 2 };
    explicit TFormQueryFileCopy(QWidget *parent = nullptr);
    void SetAction(int action);
    int CheckedAction() const;
    QRadioButton *Radio(int action) const { return m_radio[action]; }

protected:
    bool FormKeyPress(QKeyEvent *event) override;

private:
    std::array<QRadioButton *, 3> m_radio{};
};

// Dropping an object onto a person or onto the timeline: what to do.
class TFormQueryCreateTask : public TFormSkinned
{
    Q_OBJECT
public:
    enum Row { CreateTask, CreateMeeting, CreateCall, SetBirthday, SetDeath, SetTimelineY };
    explicit TFormQueryCreateTask(QWidget *parent = nullptr);
    // Shows the offered rows from the top, hides the rest, sizes the window and
    // checks row 0.
    void OfferRows(const QList<int> &rows);
    int CheckedRow() const;
    QRadioButton *Radio(int row) const { return m_radio[row]; }

protected:
    bool FormKeyPress(QKeyEvent *event) override;

private:
    std::array<QRadioButton *, 6> m_radio{};
};

// The file-drop choice of this run (0 link, 1 copy, 2 move; 0 at start),
// preselected by the next file drop. The program may keep it elsewhere.
int LastFileDropChoice();
void SetLastFileDropChoice(int action);

// Returns the modal result (mrOk or mrCancel) and the chosen action; the
// choice is remembered also when the user cancelled.
int AskFileDropAction(int &action);
// rows: the rows to offer (0..5; callers always offer row 0). Returns the
// modal result and the checked row.
int AskCreateFromDrop(const QList<int> &rows, int &choice);
