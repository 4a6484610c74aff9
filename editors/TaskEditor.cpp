/*
 * Property window of a task. The constructor builds two tagged menus, a kind menu and an
 * expiration menu, and shows them through menu boxes placed below the repeated editor's rows.
 * LoadFromObject records the task's kind and icon. A kind picked later is written onto the task at
 * once by itmHolidayClick. SaveToObject and RevertObject put the recorded pair back before
 * anything else runs. ExpirationChoice holds the user's pick. ShowExpiration overrides it on
 * screen with "leave" while the repeat page has a rule, and SaveToObject does the same on the
 * task.
 */
#include "editors/TaskEditor.h"

#include "editors/MenuBox.h"
#include "editors/RecurrencePage.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/SkinButtons.h"
#include "scene/Scene.h"
#include "scene/Tasks.h"
#include "view/drawing/IconSets.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>

namespace {
// Height of the two menu boxes; the label and check box rows use their own sizes.
constexpr int kRowHeight = 24;
} // namespace

TdetailEventTask::TdetailEventTask(QWidget *parent) : TdetailRepeated(parent)
{
    setObjectName(QStringLiteral("detailEventTask"));
    setWindowTitle(QStringLiteral("Task"));
    m_typeMenu = new QMenu(this);
    m_typeMenu->setObjectName(QStringLiteral("PopupMenuType"));
    // Each item's Tag is the value its handler receives through TagOf: a task type here, an
    // expiration choice below.
    AddTaggedItem(m_typeMenu, "itmTask", QStringLiteral("Task"), TEventTask::Board);
    AddTaggedItem(m_typeMenu, "itmMeeting", QStringLiteral("Meeting"), TEventTask::Meeting);
    AddTaggedItem(m_typeMenu, "itmCall", QStringLiteral("Call"), TEventTask::Call);
    m_expirationMenu = new QMenu(this);
    m_expirationMenu->setObjectName(QStringLiteral("PopupMenuExpiration"));
    // ShowLanguageCaptions sets these texts again, finding each item by its tag, so the tags must
    // stay unique within the menu.
    AddTaggedItem(m_expirationMenu, "itmLeave", Texts().LNG_EXPIRATION_ACTION_Leave, TEventTask::Leave);
    AddTaggedItem(m_expirationMenu, "itmReschedule", Texts().LNG_EXPIRATION_ACTION_Reschedule,
                  TEventTask::MoveToNextDate);
    AddTaggedItem(m_expirationMenu, "itmSlide", Texts().LNG_EXPIRATION_ACTION_Slide, TEventTask::MoveToNow);

    QWidget *p = panelMain();
    // Every row sits at an offset from kRowsEnd, where the base editor's rows stop.
    MakePlainLabel(p, "lblEventType", QStringLiteral("Type"), QRect(0, kRowsEnd + 2, kLabelWidth, 20));
    m_type = new TMenuBox(p, "edtEventType", QRect(kFieldLeft, kRowsEnd, 160, kRowHeight), m_typeMenu);
    // With AutoValue off, the handlers connected below call SetValue themselves after acting on
    // the pick.
    m_type->AutoValue = false;
    m_completed = MakeSkinCheckBox(p, "chkCompleted", QStringLiteral("Event Completed"),
                                   QRect(kFieldLeft, kRowsEnd + 30, 240, 22));
    m_expirationLabel = MakePlainLabel(p, "lblExpiration", Texts().LNG_EXPIRATION_ACTION_Label,
                                       QRect(0, kRowsEnd + 58, 340, 20));
    m_expiration = new TMenuBox(p, "cmbExpiration", QRect(kFieldLeft, kRowsEnd + 80, 255, kRowHeight),
                                m_expirationMenu);
    m_expiration->AutoValue = false;
    m_expiration->setProperty("Tag", -1);
    m_expiration->SetText(QStringLiteral("Leave task date unchanged"));
    // A pick from either box is routed by its action's Tag, so the type box passes a task type and
    // the expiration box passes 0, 1 or 2.
    connect(m_type, &TMenuBox::Picked, this, [this](QAction *a) { itmHolidayClick(TagOf(a)); });
    connect(m_expiration, &TMenuBox::Picked, this, [this](QAction *a) { ExpirationItemClick(TagOf(a)); });
    resize(width(), 550);
}

// Null when the edited object is not a task. Every method below checks for this before touching
// it.
TEventTask *TdetailEventTask::Task() const { return dynamic_cast<TEventTask *>(Object()); }

void TdetailEventTask::ShowLanguageCaptions()
{
    const TProgramTexts &t = Texts();
    m_expirationLabel->setText(t.LNG_EXPIRATION_ACTION_Label);
    // ItemOfTag relies on the tags given in the constructor. A menu without one of these tags
    // would give a null item here.
    ItemOfTag(m_expirationMenu, TEventTask::Leave)->setText(t.LNG_EXPIRATION_ACTION_Leave);
    ItemOfTag(m_expirationMenu, TEventTask::MoveToNextDate)->setText(t.LNG_EXPIRATION_ACTION_Reschedule);
    ItemOfTag(m_expirationMenu, TEventTask::MoveToNow)->setText(t.LNG_EXPIRATION_ACTION_Slide);
}

void TdetailEventTask::ShowExpiration()
{
    // The box is disabled and shows Leave while a rule is set, but ExpirationChoice is kept, so
    // removing the rule shows the user's earlier pick again.
    const bool repeating = pnlRepeats()->RuleType() != Repetition::rtNone;
    m_expiration->setEnabled(!repeating);
    m_expiration->SetValue(repeating ? TEventTask::Leave : ExpirationChoice);
}

void TdetailEventTask::LoadFromObject()
{
    // The base loads the shared pages first, including the repeat rule that ShowExpiration reads.
    TdetailRepeated::LoadFromObject();
    TEventTask *t = Task();
    if (!t)
        return;
    // These two values are what SaveToObject and RevertObject restore, since kind picks change the
    // task before OK.
    RememberedIconName = t->iconName;
    RememberedTaskType = t->taskType;
    m_completed->setChecked(t->IsCompletedAt(0));
    ShowLanguageCaptions();
    const int action = t->ActionOnExpiration;
    // A stored action outside 0..2 is shown as 0, so 5 reads as Leave. A repeating task always
    // shows Leave.
    ExpirationChoice = t->IsRepeating() ? TEventTask::Leave : (action >= 0 && action <= 2 ? action : 0);
    ShowExpiration();
    m_type->SetValue(t->taskType);
}

void TdetailEventTask::ShowBoxCaptions()
{
    TdetailRepeated::ShowBoxCaptions();
    ShowLanguageCaptions();
    m_type->ShowCaption();
    m_expiration->ShowCaption();
}

void TdetailEventTask::rbtnDailyClick(int ruleType)
{
    TdetailRepeated::rbtnDailyClick(ruleType);
    // m_expiration is null until this constructor has built it, so an earlier call does only the
    // base part.
    if (m_expiration)
        ShowExpiration();
}

void TdetailEventTask::itmHolidayClick(int taskType)
{
    m_type->SetValue(taskType);
    // The kind goes onto the task at once and its icon is shown again; the repaint lets the scene
    // show the change before OK or Cancel.
    if (TEventTask *t = Task()) {
        t->SetTaskType(taskType);
        ShowIcon(t->iconName);
    }
    RequestRepaint();
    ButtonOk()->setFocus();
}

void TdetailEventTask::ExpirationItemClick(int choice)
{
    ExpirationChoice = choice;
    m_expiration->SetValue(choice);
    ButtonOk()->setFocus();
}

void TdetailEventTask::SaveToObject()
{
    TEventTask *t = Task();
    if (!t)
        return;
    // The kind was shown live: the undo record must hold the one loaded.
    const int picked = m_type->Value();
    // Restoring the loaded kind and icon before the base save means the base sees the task as it
    // was loaded.
    t->SetTaskType(RememberedTaskType);
    t->SetIconName(RememberedIconName);
    TdetailRepeated::SaveToObject();
    // A repeating task stores completion through SetCompleted with 0, as LoadFromObject read it
    // with IsCompletedAt(0). A single task keeps a plain flag.
    if (t->IsRepeating())
        t->SetCompleted(m_completed->isChecked(), 0);
    else
        t->eventCompleted = m_completed->isChecked();
    // The picked kind is set again only when it differs from the loaded one.
    if (picked != RememberedTaskType)
        t->SetTaskType(picked);
    // A repeating task is always left as it is when it expires.
    t->ActionOnExpiration = t->IsRepeating() ? TEventTask::Leave : ExpirationChoice;
    t->Changed(TChangeKind::Modified);
}

void TdetailEventTask::RevertObject()
{
    // The base undoes its own pages. The kind, and the icon only when it differs, are then put
    // back, because itmHolidayClick wrote them straight onto the task.
    TdetailRepeated::RevertObject();
    if (TEventTask *t = Task()) {
        t->SetTaskType(RememberedTaskType);
        if (t->iconName != RememberedIconName)
            t->SetIconName(RememberedIconName);
        RequestRepaint();
    }
}
