/*
 * Adds a third page, Recurrence, to the event editor, holding the repeated event's rule. The
 * constructor places the three page buttons side by side and connects the recurrence page's
 * signals back to the editor. LoadFromObject fills the page from the stored rule and notes the
 * start's minute of the day. edtStartTimeChange keeps the rule time in step with the start time.
 * CheckFields and SaveBeforeDates check the page's rule and write it back before the dates are
 * saved.
 */
#include "editors/RepeatedEditor.h"

#include "editors/DateFields.h"
#include "editors/EventFields.h"
#include "editors/MemoPage.h"
#include "editors/RecurrencePage.h"
#include "editors/TimeField.h"
#include "foundation/DayCount.h"
#include "foundation/ui/SkinButtons.h"
#include "scene/Events.h"
#include "scene/Scene.h"
#include "view/dialogs/DialogControls.h"

#include <QLineEdit>
#include <cmath>

namespace {
// Three page buttons fit the header side by side.
constexpr int kPageButtonWidth = 90;
// Worked example: Properties starts at 113 and Memos at 207 (113 + 90 + 4); the loop leaves 301
// for Recurrence.
constexpr int kPageButtonGap = 4;
constexpr int kFirstPageButtonLeft = 113;
} // namespace

TdetailRepeated::TdetailRepeated(QWidget *parent) : TdetailEvent(parent)
{
    setObjectName(QStringLiteral("detailRepeated"));
    int left = kFirstPageButtonLeft;
    for (TButtonPNG *b : {btnProperties(), btnMemos()}) {
        b->setGeometry(left, b->y(), kPageButtonWidth, b->height());
        left += kPageButtonWidth + kPageButtonGap;
    }
    // The button takes the next free left edge after the loop. Its Tag of 2 and its click both
    // lead to page 2.
    m_repeats = MakeHeaderPageButton(PanelTop(), "btnRepeats", QStringLiteral("Recurrence"), left);
    m_repeats->resize(kPageButtonWidth, m_repeats->height());
    m_repeats->setProperty("Tag", 2);
    connect(m_repeats, &QPushButton::clicked, this, [this] { btnPropertiesClick(2); });

    m_page = new TRecurrencePage(this);
    m_page->hide();
    m_page->SetStartDateEdit(edtStartDate()->Edit());
    connect(m_page, &TRecurrencePage::RuleClicked, this, [this](int type) { rbtnDailyClick(type); });
    connect(m_page, &TRecurrencePage::TimeButtonClick, this, [this] { OpenTimeMenu(m_page->edtfTime()); });
    connect(m_page, &TRecurrencePage::ItemPicked, this, [this] { ButtonOk()->setFocus(); });
    m_page->edtfTime()->Edit()->installEventFilter(this);
}

TRepeatedEvent *TdetailRepeated::Repeated() const { return dynamic_cast<TRepeatedEvent *>(Object()); }

void TdetailRepeated::resizeEvent(QResizeEvent *event)
{
    TdetailEvent::resizeEvent(event);
    // m_page stays null until the constructor has created it, so a resize that arrives before that
    // is skipped.
    if (m_page)
        m_page->setGeometry(PageRect());
}

void TdetailRepeated::ShowPage(int page)
{
    if (page != 2) {
        m_page->hide();
        m_repeats->SetChecked(false);
        m_repeats->update();
        TdetailEvent::ShowPage(page);
        return;
    }
    // Page 2 is handled here without the base class. The base's own panels are hidden, and only
    // the Recurrence button stays checked.
    panelMain()->hide();
    panelNotes()->hide();
    m_page->show();
    for (TButtonPNG *b : {btnProperties(), btnMemos(), m_repeats}) {
        b->SetChecked(b == m_repeats);
        b->update();
    }
    Page = 2;
}

void TdetailRepeated::LoadFromObject()
{
    TdetailEvent::LoadFromObject();
    if (TRepeatedEvent *r = Repeated())
        m_page->LoadRule(r->rule, Now());
    const double start = StartFromFields();
    // A start of 0 means no start, stored as -1. Example: a time part of 0.375 gives 0.375 × 1440
    // = 540, which is 9:00.
    m_followedStartMinute = start != 0 ? int(std::lround(DayCount::timePart(start) * 24 * 60)) : -1;
}

void TdetailRepeated::ShowBoxCaptions()
{
    TdetailEvent::ShowBoxCaptions();
    m_page->ShowBoxCaptions();
}

void TdetailRepeated::rbtnDailyClick(int) {}

void TdetailRepeated::edtStartTimeChange(QWidget *left)
{
    TdetailEvent::edtStartTimeChange(left);
    // Leaving any field other than the start date or time, or a change made while loading, leaves
    // the rule alone.
    if (Loading || (left != edtStartTime() && left != edtStartDate()))
        return;
    // Only leaving the start time carries the start date into the direct
    // date: tabbing through the start date keeps a yearly rule's own date.
    if (left == edtStartTime() && !edtStartDate()->Text().isEmpty())
        m_page->edtDDate()->SetText(edtStartDate()->Text());
    // A rule that fires at another hour than the start would make the start
    // day's event twice; the rule time follows every change of the start time.
    const double start = StartFromFields();
    const int minute = int(std::lround(DayCount::timePart(start) * 24 * 60));
    // The rule time changes only when the start minute differs from the one last followed. A rule
    // time edited by hand therefore stays until the start time itself changes.
    if (start != 0 && minute != m_followedStartMinute) {
        m_page->edtfTime()->SetTime(start);
        m_followedStartMinute = minute;
    }
}

Repetition::TRecurrenceRule TdetailRepeated::RuleFromPage() const
{
    return m_page->SaveRule(StartFromFields());
}

QString TdetailRepeated::CheckFields()
{
    const QString problem = EventFields::RuleProblemText(EventFields::CheckRule(RuleFromPage()));
    // Switching to page 2 shows the rule the message is about. The caller gets the text itself.
    if (!problem.isEmpty())
        ShowPage(2);
    return problem;
}

void TdetailRepeated::SaveBeforeDates()
{
    // The new rule first: it limits how far the end may lie from the start.
    if (TRepeatedEvent *r = Repeated()) {
        r->rule = RuleFromPage();
        r->OwnerScene().MarkEventsChanged(true);
    }
}
