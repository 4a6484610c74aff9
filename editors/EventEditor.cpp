/*
 * Builds and runs the event property editor on top of the noted editor's memo page. It holds the
 * name, start and end date-time fields, a duration box, the all-day and important flags, a
 * reminder with a preset or custom time, a bar colour and an icon preview. LoadFromObject fills
 * the fields under Loading. Afterwards edtStartTimeChange keeps start, end, duration and reminder
 * consistent whenever a field is left or a menu writes one, using m_inChange to block re-entry
 * from its own writes. RememberedDuration carries the start-to-end gap, so moving the start moves
 * the end. ButtonOkClick validates before the base class saves through SaveToObject.
 */
#include "editors/EventEditor.h"

#include "editors/ColorBox.h"
#include "editors/DateFields.h"
#include "editors/EventFields.h"
#include "editors/IconPreview.h"
#include "foundation/ui/TextFit.h"
#include "editors/MemoPage.h"
#include "editors/MenuBox.h"
#include "editors/TimeField.h"
#include "foundation/DayCount.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/SkinButtons.h"
#include "scene/Events.h"
#include "scene/Scene.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QToolButton>

using namespace EventFields;

namespace {

constexpr int kRowHeight = 24;
constexpr int kDateWidth = 118;
constexpr int kTimeLeft = 220;
constexpr int kTimeWidth = 76;
constexpr int kBoxWidth = 200;
constexpr int kPreviewSize = 48;
constexpr int kIconTop = 236;
// Alpha byte put over the picked colour's low 24 bits whenever barColor is written.
constexpr TColor kBarAlpha = 0xAA000000u;
// Date-times are day counts, so one minute is 1/1440 of a day: 90 minutes is 90 * kMinute =
// 0.0625.
constexpr double kMinute = 1.0 / 1440.0;

// A field counts as dated only if it parses and the value isn't zero; zero means no date
// throughout this editor.
bool HasDate(const TDateEdit *field)
{
    double d = 0;
    return field->Date(d) && d != 0;
}

// Pads to two digits: 9 gives 09, so TimeCaption(9, 15) is 09:15.
QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString TimeCaption(int hour, int minute) { return TwoDigits(hour) + u':' + TwoDigits(minute); }

// A time item carries its time as its caption.
void AddTimeItem(QMenu *menu, int hour, int minute)
{
    QAction *a = menu->addAction(TimeCaption(hour, minute));
    // Names like itmT0915 mark time items, which the menu's triggered handler tells apart by the
    // itmT prefix.
    a->setObjectName(QStringLiteral("itmT") + TwoDigits(hour) + TwoDigits(minute));
}

QMenu *AddSubMenu(QMenu *menu, const char *name, const QString &caption)
{
    QMenu *sub = menu->addMenu(caption);
    sub->setObjectName(QString::fromLatin1(name));
    // The submenu and its action carry the same name, so either can be found by it.
    sub->menuAction()->setObjectName(QString::fromLatin1(name));
    return sub;
}

} // namespace

TdetailEvent::TdetailEvent(QWidget *parent) : TdetailNoted(parent)
{
    setObjectName(QStringLiteral("detailEvent"));
    setWindowTitle(QStringLiteral("Event"));
    // Menus come first because the duration and reminder boxes are given them when the fields are
    // built.
    BuildMenus();
    BuildFields(panelMain());
    resize(width(), 440);
}

void TdetailEvent::BuildMenus()
{
    m_timeMenu = new QMenu(this);
    m_timeMenu->setObjectName(QStringLiteral("PopupMenuChooseTime"));
    QAction *clear = m_timeMenu->addAction(QStringLiteral("Очистить"));
    clear->setObjectName(QStringLiteral("NClear"));
    connect(clear, &QAction::triggered, this, &TdetailEvent::NClearClick);
    const struct {
        const char *name;
        const char *caption;
        int minute;
    } quarters[] = {{"N15Minutes", "15 минут", 15}, {"N30Minutes", "30 минут", 30}, {"N45Minutes", "45 минут", 45}};
    // Each quarter submenu runs from 9 to 23 at that minute, e.g. 09:15 to 23:15.
    for (const auto &q : quarters) {
        QMenu *sub = AddSubMenu(m_timeMenu, q.name, QString::fromUtf8(q.caption));
        for (int h = 9; h <= 23; ++h)
            AddTimeItem(sub, h, q.minute);
    }
    // Full hours 09:00 to 19:00 sit at the top level; 01:00 to 08:00 and 20:00 to 23:00 go into
    // the extra submenu.
    for (int h = 9; h <= 19; ++h)
        AddTimeItem(m_timeMenu, h, 0);
    QMenu *more = AddSubMenu(m_timeMenu, "NMore", QStringLiteral("Ещё"));
    for (int h = 1; h <= 8; ++h)
        AddTimeItem(more, h, 0);
    for (int h = 20; h <= 23; ++h)
        AddTimeItem(more, h, 0);
    // One handler for the menu and all its submenus; the clear item fails the itmT test and runs
    // only through its own connection.
    connect(m_timeMenu, &QMenu::triggered, this, [this](QAction *a) {
        if (a->objectName().startsWith(QLatin1String("itmT")))
            MenuItem18Click(a->text());
    });

    m_durationMenu = new QMenu(this);
    m_durationMenu->setObjectName(QStringLiteral("PopupMenuDuration"));
    const struct {
        const char *name;
        const char *caption;
        TDurationUnit unit;
        int amount;
    } durations[] = {
        {"itmD0", "0", TDurationUnit::None, 0},
        {"itmD5M", "5 minutes", TDurationUnit::Minutes, 5},
        {"itmD10M", "10 minutes", TDurationUnit::Minutes, 10},
        {"itmD15M", "15 minutes", TDurationUnit::Minutes, 15},
        {"itmD30M", "30 minutes", TDurationUnit::Minutes, 30},
        {"itmD45M", "45 minutes", TDurationUnit::Minutes, 45},
        {"itmD1H", "1 hour", TDurationUnit::Hours, 1},
        {"itmD2H", "2 hours", TDurationUnit::Hours, 2},
        {"itmD3H", "3 hours", TDurationUnit::Hours, 3},
        {"itmD4H", "4 hours", TDurationUnit::Hours, 4},
        {"itmD5H", "5 hours", TDurationUnit::Hours, 5},
        {"itmD10H", "10 hours", TDurationUnit::Hours, 10},
        {"itmD1D", "1 day", TDurationUnit::Days, 1},
        {"itmD2D", "2 days", TDurationUnit::Days, 2},
        {"itmD3D", "3 days", TDurationUnit::Days, 3},
        {"itmD1W", "1 week", TDurationUnit::Days, 7},
        {"itmD2W", "2 weeks", TDurationUnit::Days, 14},
        {"itmD3W", "3 weeks", TDurationUnit::Days, 21},
    };
    // A separator opens each new unit group: before 5 minutes, 1 hour and 1 day, but not before
    // the first item (None equals the start value) nor before the weeks, which are also Days.
    TDurationUnit previous = TDurationUnit::None;
    for (const auto &d : durations) {
        if (d.unit != previous)
            m_durationMenu->addSeparator();
        previous = d.unit;
        QAction *a = AddTaggedItem(m_durationMenu, d.name, QString::fromLatin1(d.caption), d.amount);
        // Unit and amount are captured by value for each item.
        connect(a, &QAction::triggered, this, [this, unit = d.unit, amount = d.amount] {
            DurationItemClick(unit, amount);
        });
    }

    m_remindMenu = new QMenu(this);
    m_remindMenu->setObjectName(QStringLiteral("PopupRemind"));
    // The tags are the rc reminder choices that RemindChoice later reads back from the box.
    AddTaggedItem(m_remindMenu, "itm15m", QStringLiteral("15 minutes"), rc15Minutes);
    AddTaggedItem(m_remindMenu, "itm30m", QStringLiteral("30 minutes"), rc30Minutes);
    AddTaggedItem(m_remindMenu, "itm1h", QStringLiteral("1 hour"), rc1Hour);
    AddTaggedItem(m_remindMenu, "itm3h", QStringLiteral("3 hours"), rc3Hours);
    m_remindMenu->addSeparator();
    AddTaggedItem(m_remindMenu, "itmCustomTime", QStringLiteral("Custom Time"), rcCustom);
}

void TdetailEvent::BuildFields(QWidget *p)
{
    auto label = [p](const char *name, const char *caption, int y) {
        return MakePlainLabel(p, name, QString::fromLatin1(caption), QRect(0, y + 2, kLabelWidth, 20));
    };
    label("lblName", "Name", 4);
    m_name = new QLineEdit(p);
    m_name->setObjectName(QStringLiteral("edtFirstName"));
    m_name->setMaxLength(100);
    m_name->setGeometry(kFieldLeft, 4, 255, kRowHeight);

    m_lblStart = label("lblStartDate", "Start Date", 36);
    m_startDate = new TDateEdit(p, "edtStartDate", QRect(kFieldLeft, 36, kDateWidth, kRowHeight));
    m_startTime = new TTimeEdit(p, "edtStartTime", QRect(kTimeLeft, 36, kTimeWidth, kRowHeight));
    m_lblEnd = label("lblEndDate", "End Date", 66);
    m_endDate = new TDateEdit(p, "edtEndDate", QRect(kFieldLeft, 66, kDateWidth, kRowHeight));
    m_endDate->SetMinDateEdit(m_startDate->Edit());
    m_endTime = new TTimeEdit(p, "edtEndTime", QRect(kTimeLeft, 66, kTimeWidth, kRowHeight));
    m_lblDuration = label("lblDuration", "Duration", 96);
    m_duration = new TMenuBox(p, "cmbDuration", QRect(kFieldLeft, 96, kBoxWidth, kRowHeight), m_durationMenu);
    m_duration->AutoValue = false;

    m_wholeDay = MakeSkinCheckBox(p, "chkWholeDay", QStringLiteral("All day event"),
                                  QRect(kFieldLeft, 128, 130, 22));
    m_important = MakeSkinCheckBox(p, "chkImportant", QStringLiteral("Important"), QRect(kTimeLeft + 10, 128, 120, 22));
    m_remind = MakeSkinCheckBox(p, "chkRemind", QStringLiteral("Remind before (on Date)"),
                                QRect(kFieldLeft, 156, 255, 22));
    m_middle = new QWidget(p);
    m_middle->setObjectName(QStringLiteral("pnlMiddle"));
    m_middle->setGeometry(kFieldLeft, 182, kBoxWidth, kRowHeight);
    m_remindIn = new TMenuBox(m_middle, "cmbRemindIn", QRect(0, 0, kBoxWidth, kRowHeight), m_remindMenu);
    // rcNone means no reminder chosen until loading or a pick sets one.
    m_remindIn->SetValue(rcNone);
    m_custom = new QWidget(p);
    m_custom->setObjectName(QStringLiteral("pnlCustom"));
    // Wide enough that the custom time sits in the same column as the start and end times.
    m_custom->setGeometry(kFieldLeft, 212, kTimeLeft - kFieldLeft + kTimeWidth, kRowHeight);
    m_customDate = new TDateEdit(m_custom, "edtCustomDate", QRect(0, 0, kDateWidth, kRowHeight));
    m_customTime = new TTimeEdit(m_custom, "edtCustomTime", QRect(kTimeLeft - kFieldLeft, 0, kTimeWidth, kRowHeight));
    // Both reminder panels start hidden; ShowReminderPanels decides from the check box and the
    // choice.
    m_middle->hide();
    m_custom->hide();

    label("lblColor", "Color", 248);
    m_colors = new TColorBox(p, "cmbColors", QRect(kFieldLeft, 248, 160, kRowHeight));
    MakePlainLabel(p, "lblIcon", QStringLiteral("Icon"), QRect(kFieldLeft + 170, 250, 40, 20));
    m_icon = new QLabel(p);
    m_icon->setObjectName(QStringLiteral("imgIcon"));
    m_icon->setGeometry(kFieldLeft + 210, kIconTop, kPreviewSize, kPreviewSize);
    m_icon->setAlignment(Qt::AlignCenter);

    connect(m_wholeDay, &QCheckBox::toggled, this, &TdetailEvent::chkWholeDayChange);
    connect(m_remind, &QCheckBox::toggled, this, &TdetailEvent::chkRemindChange);
    connect(m_remindIn, &TMenuBox::Picked, this, [this](QAction *item) { itm1hClick(TagOf(item)); });
    connect(m_colors, &TColorBox::SelectedColorChange, this, &TdetailEvent::clPickerSelectedColorChange);
    for (TTimeEdit *t : {m_startTime, m_endTime, m_customTime})
        connect(t, &TTimeEdit::ButtonClick, this, [this, t] { OpenTimeMenu(t); });
    // The reminder's calendar opens only while the custom time is chosen, and
    // goes no further than the end.
    disconnect(m_customDate->Button(), nullptr, m_customDate, nullptr);
    // A read-only date means a preset choice, so the calendar stays shut; otherwise the end date,
    // when set, is passed as the upper bound, else 0 is passed.
    connect(m_customDate->Button(), &QToolButton::clicked, this, [this] {
        if (m_customDate->Edit()->isReadOnly())
            return;
        double end = 0;
        m_customDate->SetMaxDate(m_endDate->Date(end) ? end : 0);
        m_customDate->ButtonClick();
    });
    // Leaving a start or end field, or the calendar writing into one.
    for (QWidget *field : {static_cast<QWidget *>(m_startDate), static_cast<QWidget *>(m_startTime),
                           static_cast<QWidget *>(m_endDate), static_cast<QWidget *>(m_endTime)}) {
        // Each compound field is watched through its inner line edit. The hasFocus test leaves
        // typed text to the focus-out path, and Loading and m_inChange keep the editor's own
        // writes from calling back.
        QLineEdit *edit = field->findChild<QLineEdit *>();
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this, field, edit] {
            if (!edit->hasFocus() && !Loading && !m_inChange)
                edtStartTimeChange(field);
        });
    }
}

// Null when the attached object isn't an event; loading and saving then do nothing.
TEventObject *TdetailEvent::Event() const { return dynamic_cast<TEventObject *>(Object()); }

double TdetailEvent::Now() const
{
    // With a scene attached its clock decides now and today; without one the system time does.
    return Scene() ? Scene()->Hooks().clock->Now() : DayCount::now();
}

double TdetailEvent::Today() const { return DayCount::datePart(Now()); }

int TdetailEvent::RemindChoice() const { return m_remindIn->Value(); }

double TdetailEvent::StartFromFields() const
{
    double date = 0;
    // A missing or zero start date gives 0, which every caller treats as no start.
    if (!ExactDateOfText(m_startDate->Text(), date) || date == 0)
        return 0;
    return DayCount::combine(date, m_startTime->Time());
}

double TdetailEvent::EndFromFields() const
{
    double date = 0;
    if (!m_endDate->Date(date) || date == 0)
        return 0;
    return DayCount::combine(date, m_endTime->Time());
}

bool TdetailEvent::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !Loading) {
        // The watched object is the inner line edit, so its parent is the date or time field
        // passed on as the one left.
        if (auto *w = qobject_cast<QWidget *>(watched))
            edtStartTimeChange(w->parentWidget());
    }
    return TdetailNoted::eventFilter(watched, event);
}

QWidget *TdetailEvent::FirstField() const
{
    // Page 1 is the notes page; focus starts in its memo there.
    if (Page == 1)
        return panelNotes()->edtMemo();
    return m_name;
}

// ---- loading

void TdetailEvent::LoadFromObject()
{
    TdetailNoted::LoadFromObject();
    TEventObject *e = Event();
    if (!e)
        return;
    m_important->setChecked(e->EventImportant);
    m_wholeDay->setChecked(e->EventRoughtTime);
    // Called directly because setChecked emits toggled only when the state actually changes.
    chkWholeDayChange();
    m_name->setText(e->GetName());
    // A zero StartDate means none and is shown as empty fields.
    if (e->StartDate != 0) {
        m_startDate->SetDate(DayCount::datePart(e->StartDate));
        m_startTime->SetTime(e->StartDate);
    } else {
        m_startDate->SetText(QString());
        m_startTime->Clear();
    }
    if (e->EndDate != 0) {
        m_endDate->SetDate(DayCount::datePart(e->EndDate));
        m_endTime->SetTime(e->EndDate);
    } else {
        m_endDate->SetText(QString());
        m_endTime->Clear();
    }
    // Only a real start and end give a duration to keep when the start moves.
    RememberedDuration = e->StartDate != 0 && e->EndDate != 0 ? e->EndDate - e->StartDate : 0;
    ShowDuration(e->EndDate != 0 ? e->EndDate - e->StartDate : 0);

    // The choice is reset before the check box is set, so chkRemindChange, under Loading, does not
    // pick its one-hour default; the real choice is then worked out from the gap between start and
    // reminder.
    m_remindIn->SetValue(rcNone);
    m_remindIn->SetText(QString());
    m_remind->setChecked(e->RemindOn != 0);
    chkRemindChange();
    if (e->RemindOn != 0) {
        m_remindIn->SetValue(RemindChoiceOf(e->StartDate, e->RemindOn));
        m_customDate->SetDate(DayCount::datePart(e->RemindOn));
        m_customTime->SetTime(e->RemindOn);
    }
    // Run again because the choice was set after chkRemindChange showed the panels.
    ShowReminderPanels();

    ShowIcon(e->iconName);
    // The loaded colour is kept for SaveToObject and RevertObject, because picks are written to
    // the object at once.
    RememberedColour = e->barColor;
    // m_settingColour makes clPickerSelectedColorChange ignore this selection made in code.
    m_settingColour = true;
    // Only the 24 colour bits go to the box; the alpha is put back on every write.
    m_colors->SetSelectedColor(e->barColor & 0xFFFFFFu);
    m_settingColour = false;
}

void TdetailEvent::ShowIcon(const QString &iconName) { ShowIconPreview(m_icon, Environment().icons, iconName); }

void TdetailEvent::FormShow()
{
    TdetailNoted::FormShow();
    ShowBoxCaptions();
    // The icon's caption as wide as the language's word, the picture after it.
    // The icon's caption beside the picture where the language's word fits
    // between the colour box and the picture, else centred above the picture.
    if (auto *caption = panelMain()->findChild<QLabel *>(QStringLiteral("lblIcon"))) {
        // The picture keeps its column but is pulled left to end one pixel inside the panel: a
        // 400-wide panel caps it at 400 - 48 - 1 = 351.
        const int iconLeft = std::min(kFieldLeft + 210, panelMain()->width() - kPreviewSize - 1);
        m_icon->move(iconLeft, kIconTop);
        const int width = std::max(40, TextWidthNeeded(caption));
        // Room lies between the colour box's right edge plus 5 and the picture minus 4: a box
        // ending at 260 and a picture at 330 leave 330 - 4 - 265 = 61, enough for a 50-wide
        // caption placed at 276.
        const int room = iconLeft - 4 - (m_colors->geometry().right() + 5);
        if (width <= room) {
            caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            caption->setGeometry(iconLeft - 4 - width, kIconTop + 14, width, 20);
        } else {
            caption->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            // Centred on the picture but kept inside the panel's right edge.
            const int left = std::min(iconLeft + kPreviewSize / 2 - width / 2, panelMain()->width() - width);
            caption->setGeometry(left, kIconTop - 18, width, 18);
        }
    }
}

void TdetailEvent::ShowBoxCaptions()
{
    // The reminder box shows a caption only once a choice is set.
    if (RemindChoice() != rcNone)
        m_remindIn->ShowCaption();
    m_colors->Retranslate();
}

// ---- the start, the end and the duration

void TdetailEvent::edtStartTimeChange(QWidget *left)
{
    // The re-entry guard matters because the SetDate and SetText calls below fire textChanged,
    // which would call this again.
    if (Loading || m_inChange)
        return;
    m_inChange = true;
    const bool startLeft = left == m_startDate || left == m_startTime;
    const bool endLeft = left == m_endDate || left == m_endTime;
    // A time typed without a date gets today's date: typing 14:00 into an empty end sets the end
    // date to today.
    if (left == m_endTime && m_endTime->Typed() && !HasDate(m_endDate))
        m_endDate->SetDate(Today());
    if (left == m_startTime && m_startTime->Typed() && !HasDate(m_startDate))
        m_startDate->SetDate(Today());

    double end = EndFromFields();
    const double start = StartFromFields();
    // An end earlier than the start is overwritten with copies of the start's date and time text.
    if (end != 0 && start > end) {
        end = start;
        m_endDate->SetText(m_startDate->Text());
        m_endTime->SetText(m_startTime->ShownText());
    }
    // Leaving a cleared end date also clears an end time that isn't 00:00.
    if (end == 0 && TimeWithZeros(m_endTime->ShownText()) != QLatin1String("00:00")) {
        if (left == m_endDate)
            m_endTime->Clear();
    }
    // Leaving a start field shifts the end by the remembered gap: a start of 10:00 with a gap of
    // 0.0625 days puts the end at 11:30, on the next date if the sum passes midnight.
    if (startLeft && RememberedDuration > 0 && start != 0) {
        end = start + RememberedDuration;
        m_endDate->SetDate(DayCount::datePart(end));
        m_endTime->SetTime(end);
    } else if (endLeft) {
        // The end the user set is the one the start carries along from now on.
        RememberedDuration = start != 0 && end != 0 ? end - start : 0;
    }
    // Without an end the duration shows as zero.
    ShowDuration(end != 0 ? end - start : 0);
    // Any bold warning left on the labels by an earlier missing start is cleared.
    SetBold(m_lblStart, false);
    SetBold(m_lblEnd, false);
    FollowStartWithReminder(start);
    m_inChange = false;
}

void TdetailEvent::FollowStartWithReminder(double start)
{
    const int choice = RemindChoice();
    // Only choices from rc15Minutes to rc3Hours by value move with the start; a custom reminder
    // stays where it was set.
    if (start == 0 || choice < rc15Minutes || choice > rc3Hours)
        return;
    // With a start of 10:00 and the one-hour choice, the reminder fields show 09:00 on the start's
    // date.
    const double reminder = start - RemindLead(choice);
    m_customDate->SetDate(DayCount::datePart(reminder));
    m_customTime->SetTime(reminder);
}

void TdetailEvent::ShowDuration(double days) { m_duration->SetText(DurationText(days)); }

void TdetailEvent::SetBold(QWidget *w, bool bold)
{
    QFont f = w->font();
    // setFont is skipped when the weight already matches.
    if (f.bold() == bold)
        return;
    f.setBold(bold);
    w->setFont(f);
}

void TdetailEvent::chkWholeDayChange()
{
    // An all-day event hides the end and duration rows, but their fields keep their values and
    // SaveToObject still writes them.
    const bool visible = !m_wholeDay->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(m_lblEnd), static_cast<QWidget *>(m_endDate),
                       static_cast<QWidget *>(m_endTime), static_cast<QWidget *>(m_lblDuration),
                       static_cast<QWidget *>(m_duration)})
        w->setVisible(visible);
}

// ---- the reminder

void TdetailEvent::ShowReminderPanels()
{
    const bool on = m_remind->isChecked();
    m_middle->setVisible(on);
    // The custom fields are shown only for a custom choice; for preset choices they stay read-only
    // and just carry the computed reminder.
    m_custom->setVisible(on && RemindChoice() == rcCustom);
    const bool custom = RemindChoice() == rcCustom;
    m_customDate->Edit()->setReadOnly(!custom);
    m_customDate->Button()->setEnabled(custom);
    m_customTime->SetReadOnly(!custom);
}

void TdetailEvent::chkRemindChange()
{
    const bool on = m_remind->isChecked();
    m_remindIn->SetReadOnly(!on);
    if (!on) {
        m_remindIn->SetValue(rcNone);
        m_remindIn->SetText(QString());
    } else if (RemindChoice() == rcNone && !Loading) {
        itm1hClick(rc1Hour);
    }
    ShowReminderPanels();
}

void TdetailEvent::itm1hClick(int choice)
{
    m_remindIn->SetValue(choice);
    ShowReminderPanels();
    const double start = StartFromFields();
    // With no start there is nothing to count back from: the choice is kept, the start label turns
    // bold and a message shows.
    if (start == 0) {
        ShowMessage(Texts().LNG_NoStartTime);
        SetBold(m_lblStart, true);
        return;
    }
    const double reminder = start - RemindLead(choice);
    m_customDate->SetDate(DayCount::datePart(reminder));
    m_customTime->SetTime(reminder);
    ButtonOk()->setFocus();
}

// ---- the menus

void TdetailEvent::OpenTimeMenu(TTimeEdit *field)
{
    if (field->Edit()->isReadOnly())
        return;
    // Remembered so the menu's pick knows which time field to write.
    m_timeTarget = field;
    field->Edit()->setFocus();
    m_timeMenu->popup(field->MenuPosition());
}

void TdetailEvent::MenuItem18Click(const QString &time)
{
    const double start = StartFromFields();
    const double end = EndFromFields();
    // The gap is taken before the write, so a time picked for the start moves the end by the
    // existing duration.
    RememberedDuration = start != 0 && end != 0 ? end - start : 0;
    TTimeEdit *target = m_timeTarget;
    if (!target)
        return;
    // m_inChange keeps the writes below from triggering edtStartTimeChange early; it runs once at
    // the end with this field as the one left.
    m_inChange = true;
    target->SetText(time);
    // An end time picked with no end date takes the start's date text.
    if (target == m_endTime && !HasDate(m_endDate))
        m_endDate->SetText(m_startDate->Text());
    m_inChange = false;
    ButtonOk()->setFocus();
    // As leaving the field does (the focus may not have been in it).
    edtStartTimeChange(target);
}

// Clearing writes 00:00 through the same path as any picked time.
void TdetailEvent::NClearClick() { MenuItem18Click(QStringLiteral("00:00")); }

void TdetailEvent::DurationItemClick(TDurationUnit unit, int amount)
{
    m_inChange = true;
    double startDate = 0;
    const bool hasStart = m_startDate->Date(startDate) && startDate != 0;
    const double start = StartFromFields();
    switch (unit) {
    case TDurationUnit::None:
        m_endDate->SetText(QString());
        m_endTime->Clear();
        break;
    case TDurationUnit::Minutes:
    case TDurationUnit::Hours: {
        if (!hasStart)
            break;
        // For 2 hours the end is 2 * 60 * kMinute, about 0.0833 days, after the start.
        const double end = start + amount * (unit == TDurationUnit::Hours ? 60 : 1) * kMinute;
        m_endDate->SetDate(DayCount::datePart(end));
        m_endTime->SetTime(end);
        break;
    }
    case TDurationUnit::Days:
        if (!hasStart)
            break;
        // Days and weeks add whole days and keep the start's shown time: 1 week from day N ends on
        // day N + 7 at that time.
        m_endDate->SetDate(startDate + amount);
        m_endTime->SetText(m_startTime->ShownText());
        break;
    }
    m_inChange = false;
    if (!hasStart && unit != TDurationUnit::None) {
        ShowMessage(Texts().LNG_NoStartTime);
        SetBold(m_lblStart, true);
    }
    ButtonOk()->setFocus();
    // Handled as if the end had been left, which updates RememberedDuration, the shown duration
    // and the reminder.
    edtStartTimeChange(m_endTime);
}

// ---- the colour

void TdetailEvent::clPickerSelectedColorChange()
{
    if (m_settingColour || Loading)
        return;
    if (TEventObject *e = Event()) {
        // The picked colour goes to the object at once for a live preview on the scene.
        e->barColor = (m_colors->SelectedColor() & 0xFFFFFFu) | kBarAlpha;
        RequestRepaint();
    }
}

// ---- OK, saving and cancelling

void TdetailEvent::ButtonOkClick()
{
    // Enter confirms from inside a field: what leaving it does comes first.
    QWidget *focus = QApplication::focusWidget();
    for (QWidget *field : {static_cast<QWidget *>(m_startDate), static_cast<QWidget *>(m_startTime),
                           static_cast<QWidget *>(m_endDate), static_cast<QWidget *>(m_endTime)})
        if (focus && focus->parentWidget() == field)
            edtStartTimeChange(field);
    // A blank or whitespace-only name blocks saving and turns the name field bold.
    if (m_name->text().trimmed().isEmpty()) {
        SetBold(m_name, true);
        ShowMessage(Texts().LNG_NameNeeded);
        return;
    }
    // An empty string from CheckFields means the fields passed.
    const QString problem = CheckFields();
    if (!problem.isEmpty()) {
        ShowMessage(problem);
        return;
    }
    TdetailNoted::ButtonOkClick();
}

void TdetailEvent::SaveToObject()
{
    TEventObject *e = Event();
    if (!e)
        return;
    // The colour was shown live: the undo record must hold the one loaded.
    e->barColor = RememberedColour;
    TdetailNoted::SaveToObject();
    e->EventImportant = m_important->isChecked();
    e->EventRoughtTime = m_wholeDay->isChecked();
    e->SetName(m_name->text());
    SaveBeforeDates();
    e->SetStartRaw(StartFromFields());
    e->SetEndRaw(EndFromFields());
    double remindDate = 0;
    // A reminder is saved only with a choice and a nonzero custom date; preset choices are covered
    // because itm1hClick and FollowStartWithReminder write their time into the custom fields.
    const bool remindSet = RemindChoice() != rcNone && m_customDate->Date(remindDate) && remindDate != 0;
    e->RemindOn = remindSet ? DayCount::combine(remindDate, m_customTime->Time()) : 0;
    // The picked colour replaces the loaded one only after the base class has saved.
    e->barColor = (m_colors->SelectedColor() & 0xFFFFFFu) | kBarAlpha;
    e->Changed(TChangeKind::Modified);
}

void TdetailEvent::RevertObject()
{
    TdetailNoted::RevertObject();
    if (TEventObject *e = Event()) {
        // Puts back the loaded colour, undoing the live preview.
        e->barColor = RememberedColour;
        RequestRepaint();
    }
}
