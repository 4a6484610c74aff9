/*
 * Builds the recurrence page's controls and moves a repetition rule between them and a
 * TRecurrenceRule record. The constructor makes the pop-up menus first, because the menu boxes on
 * the panels are built around them. It then makes the seven rule buttons and the panels, which all
 * share the column at kPanelLeft; rbtnDailyClick shows only the chosen rule's panels. LoadRule
 * writes a rule into the controls and remembers the loaded day and month together with the date
 * text they produced. SaveRule reads the controls back, keeping that day and month while the text
 * is unchanged. ShowBoxCaptions widens the label column after a translation.
 */
#include "editors/RecurrencePage.h"

#include "editors/DateFields.h"
#include "editors/EventFields.h"
#include "editors/MenuBox.h"
#include "editors/TimeField.h"
#include "foundation/DayCount.h"
#include "foundation/Utils.h"
#include "foundation/ui/TextFit.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <algorithm>

using namespace EventFields;
using namespace Repetition;

namespace {

// Pixel layout: the row pitch inside a panel, the pitch between rule buttons, the x where every
// rule panel starts, a panel's width, the x of the fields after a panel's labels, and a date
// field's width.
constexpr int kRowHeight = 24;
constexpr int kRuleRow = 26;
constexpr int kPanelLeft = 160;
constexpr int kPanelWidth = 192;
constexpr int kBoxLeft = 74;
constexpr int kDateWidth = 118;

// Both tables are indexed by rule type from rtNone to rtEveryN, so their order must follow the
// rule types.
const char *const kRuleNames[7] = {"rbtnNone", "rbtnDaily", "rbtnWeekly", "rbtnMontly",
                                   "rbtnYearly", "rbtnYearlyDirect", "rbtnInterval"};
const char *const kRuleCaptions[7] = {"No", "Daily", "Weekly", "Monthly", "Yearly", "Yearly (Direct date)",
                                      "Interval"};
// Monday first, the same box index that WeekdayBitOfBox and the WeekdayBox accessor use.
const char *const kWeekdayNames[7] = {"chkMon", "chkTue", "chkWed", "chkThu", "chkFri", "chkSat", "chkSun"};
const char *const kWeekdayShort[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char *const kWeekdayLong[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char *const kMonthShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const kMonthLong[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};

// Joins a prefix and a name into an object name, e.g. Named("chk", "Jan") gives "chkJan".
QByteArray Named(const char *prefix, const char *name) { return QByteArray(prefix) + name; }

QLabel *Label(QWidget *p, const char *name, const char *caption, QRect geometry)
{
    return MakePlainLabel(p, name, QString::fromUtf8(caption), geometry);
}

} // namespace

TRecurrencePage::TRecurrencePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlRepeats"));
    // The menus must exist first, because BuildPanels hands them to the menu boxes.
    BuildMenus();
    BuildRules();
    BuildPanels();
    // Checks the "No" button and hides every panel. Because this click also sets RuleChoice and
    // emits RuleClicked, RuleChoice is put back to -1 afterwards.
    rbtnDailyClick(rtNone);
    RuleChoice = -1;
}

void TRecurrencePage::BuildMenus()
{
    m_weeksMenu = new QMenu(this);
    m_weeksMenu->setObjectName(QStringLiteral("PopupMenuWeeks"));
    const char *const weeks[5] = {"1st", "2nd", "3rd", "4th", "Last"};
    // Week items carry the tags 1 to 5, the fifth captioned "Last"; SaveRule clamps the week box's
    // value to 0..5.
    for (int w = 1; w <= 5; ++w)
        AddTaggedItem(m_weeksMenu, Named("itmW", QByteArray::number(w).constData()).constData(),
                      QString::fromLatin1(weeks[w - 1]), w);
    m_weekDaysMenu = new QMenu(this);
    m_weekDaysMenu->setObjectName(QStringLiteral("PopupMenuWeekDays"));
    // Each weekday item's tag is that day's bit, so a picked value can go straight into a week
    // pattern.
    for (int d = 0; d < kWeekdayBoxes; ++d)
        AddTaggedItem(m_weekDaysMenu, Named("itmW", kWeekdayShort[d]).constData(), QString::fromLatin1(kWeekdayLong[d]),
                      WeekdayBitOfBox(d));
    m_monthsMenu = new QMenu(this);
    m_monthsMenu->setObjectName(QStringLiteral("PopupMenuMonths"));
    // Month tags are single bits: January is 1 << 0 and December is 1 << 11 = 2048. SaveRule
    // accepts only such values for the yearly month.
    for (int m = 0; m < kMonthBoxes; ++m)
        AddTaggedItem(m_monthsMenu, Named("itmM", kMonthShort[m]).constData(), QString::fromLatin1(kMonthLong[m]),
                      1 << m);
    m_intervalsMenu = new QMenu(this);
    m_intervalsMenu->setObjectName(QStringLiteral("PopupMenuIntervals"));
    // The unit tags run from imDays to imYears; LoadRule and SaveRule both treat anything outside
    // that range as invalid.
    AddTaggedItem(m_intervalsMenu, "itmDays", QStringLiteral("Day(s)"), imDays);
    AddTaggedItem(m_intervalsMenu, "itmWeeks", QStringLiteral("Week(s)"), imWeeks);
    AddTaggedItem(m_intervalsMenu, "itmMonths", QStringLiteral("Month(s)"), imMonths);
    AddTaggedItem(m_intervalsMenu, "itmYears", QStringLiteral("Year(s)"), imYears);
}

void TRecurrencePage::BuildRules()
{
    // One button per type, kRuleRow apart. Type t sits at y = 4 + 26t, so type 6 (every N) sits at
    // 160, just above the final date row at 8 + 7·26 = 190.
    for (int t = rtNone; t <= rtEveryN; ++t) {
        auto *b = new QRadioButton(QString::fromLatin1(kRuleCaptions[t]), this);
        b->setObjectName(QString::fromLatin1(kRuleNames[t]));
        b->setProperty("Tag", t);
        b->setGeometry(0, 4 + t * kRuleRow, kPanelLeft - 6, 22);
        // Each button passes its own type, so one handler serves all seven.
        connect(b, &QRadioButton::clicked, this, [this, t] { rbtnDailyClick(t); });
        m_rules[t] = b;
    }
}

// Every rule panel starts at the top of the right column; a caller moves it down when it must
// share the column with another panel.
QWidget *TRecurrencePage::Panel(const char *name, int height)
{
    auto *p = new QWidget(this);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(kPanelLeft, 0, kPanelWidth, height);
    return p;
}

void TRecurrencePage::BuildPanels()
{
    m_time = Panel("pnlTime", 30);
    Label(m_time, "lblfTime", "Time", QRect(0, 4, kBoxLeft - 4, 20));
    m_ruleTime = new TTimeEdit(m_time, "edtfTime", QRect(kBoxLeft, 2, 80, kRowHeight));
    connect(m_ruleTime, &TTimeEdit::ButtonClick, this, &TRecurrencePage::TimeButtonClick);

    m_weekDays = Panel("pnlWeekDays", 100);
    // The weekly rule shows the time and the weekdays together, so the weekday panel sits under
    // the 30-pixel time panel.
    m_weekDays->move(kPanelLeft, 34);
    // Two columns of four rows: box d goes to column d / 4 and row d % 4, which puts Mon to Thu on
    // the left and Fri to Sun on the right.
    for (int d = 0; d < kWeekdayBoxes; ++d)
        m_weekdayBoxes[d] = MakeSkinCheckBox(m_weekDays, kWeekdayNames[d], QString::fromLatin1(kWeekdayShort[d]),
                                             QRect((d / 4) * 96, (d % 4) * kRowHeight, 90, 22));

    m_months = Panel("pnlMonths", 100);
    // Three columns: month m goes to column m % 3 and row m / 3, so Jan, Feb and Mar fill the
    // first row.
    for (int m = 0; m < kMonthBoxes; ++m) {
        m_monthBoxes[m] = MakeSkinCheckBox(m_months, Named("chk", kMonthShort[m]).constData(),
                                           QString::fromLatin1(kMonthShort[m]),
                                           QRect((m % 3) * 64, (m / 3) * kRowHeight, 62, 22));
        // All months start checked; LoadRule replaces them only when the rule has a month pattern.
        m_monthBoxes[m]->setChecked(true);
    }

    m_yearly = Panel("pnlYearly", 90);
    Label(m_yearly, "lblWeekNr", "Week Nr.", QRect(0, 4, kBoxLeft - 4, 20));
    m_weekNr = new TMenuBox(m_yearly, "edtWeekNr", QRect(kBoxLeft, 2, kPanelWidth - kBoxLeft, kRowHeight), m_weeksMenu);
    Label(m_yearly, "lblWeekDay", "Week Day", QRect(0, 34, kBoxLeft - 4, 20));
    m_weekDay = new TMenuBox(m_yearly, "cmbWeekDays", QRect(kBoxLeft, 32, kPanelWidth - kBoxLeft, kRowHeight),
                             m_weekDaysMenu);
    Label(m_yearly, "lblMonth", "Month", QRect(0, 64, kBoxLeft - 4, 20));
    m_month = new TMenuBox(m_yearly, "cmbmonths", QRect(kBoxLeft, 62, kPanelWidth - kBoxLeft, kRowHeight),
                           m_monthsMenu);

    m_direct = Panel("pnlDirect", 30);
    Label(m_direct, "lblDDate", "Date", QRect(0, 4, kBoxLeft - 4, 20));
    m_directDate = new TDateEdit(m_direct, "edtDDate", QRect(kBoxLeft, 2, kDateWidth, kRowHeight));

    m_interval = Panel("pnlInterval", 56);
    Label(m_interval, "lblDays", "Repeat every", QRect(0, 2, kPanelWidth, 20));
    m_count = new QLineEdit(m_interval);
    m_count->setObjectName(QStringLiteral("edtDays"));
    // At most four characters, and the validator allows only digits. An empty text is allowed and
    // saves as 0, because toUInt gives 0 for it.
    m_count->setMaxLength(4);
    m_count->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_count));
    m_count->setGeometry(0, 26, 50, kRowHeight);
    m_count->setText(QStringLiteral("1"));
    m_unit = new TMenuBox(m_interval, "cmbInterval", QRect(56, 26, kPanelWidth - 56, kRowHeight), m_intervalsMenu);

    // The final date row spans both columns below the last rule button and stays visible for every
    // rule type.
    auto *final = new QWidget(this);
    final->setObjectName(QStringLiteral("PanelFinRepeating"));
    final->setGeometry(0, 8 + 7 * kRuleRow, kPanelLeft + kPanelWidth, 30);
    Label(final, "lblFDate", "Повторять до даты:", QRect(0, 4, kPanelLeft - 6, 20));
    m_finalDate = new TDateEdit(final, "edtFDate", QRect(kPanelLeft, 2, kDateWidth, kRowHeight));

    // All four menu boxes report a pick through the single ItemPicked signal.
    for (TMenuBox *box : {m_weekNr, m_weekDay, m_month, m_unit})
        connect(box, &TMenuBox::Picked, this, &TRecurrencePage::ItemPicked);
}

void TRecurrencePage::SetStartDateEdit(QLineEdit *startDate)
{
    m_directDate->SetMinDateEdit(startDate);
    m_finalDate->SetMinDateEdit(startDate);
}

// The first checked button wins; if none is checked, the result is rtNone.
int TRecurrencePage::RuleType() const
{
    for (int t = rtNone; t <= rtEveryN; ++t)
        if (m_rules[t]->isChecked())
            return t;
    return rtNone;
}

void TRecurrencePage::rbtnDailyClick(int ruleType)
{
    // The button is checked in code too, so the radio group matches when LoadRule calls this.
    m_rules[ruleType]->setChecked(true);
    RuleChoice = ruleType;
    // The time panel serves both daily and weekly rules; every other type has one panel of its
    // own, and rtNone shows none.
    m_time->setVisible(ruleType == rtDaily || ruleType == rtWeekly);
    m_weekDays->setVisible(ruleType == rtWeekly);
    m_months->setVisible(ruleType == rtMonthly);
    m_yearly->setVisible(ruleType == rtYearlyByWeek);
    m_direct->setVisible(ruleType == rtYearlyByDate);
    m_interval->setVisible(ruleType == rtEveryN);
    emit RuleClicked(ruleType);
}

void TRecurrencePage::PresetYearly(double today)
{
    // The weekday goes through its ISO number to the rule's bit, and the week of the month comes
    // from the day of the month. The month becomes its single bit, e.g. a March date gives 1 << 2
    // = 4.
    const DayCount::CivilDate d = DayCount::decodeDate(today);
    m_weekDay->SetValue(WeekdayBitOfIso(DayCount::isoDayOfWeek(today)));
    m_weekNr->SetValue(WeekOfMonth(d.day));
    m_month->SetValue(1 << (d.month - 1));
}

void TRecurrencePage::LoadRule(const TRecurrenceRule &rule, double now)
{
    // The time of day is dropped, so the default weekday and month depend on the date alone.
    const double today = DayCount::datePart(now);
    // A type outside the known range loads as no rule.
    const int type = rule.ruleType <= rtEveryN ? rule.ruleType : rtNone;
    RuleChoice = -1;
    rbtnDailyClick(type);
    if (type == rtNone) {
        PresetYearly(today);
        m_unit->SetValue(imDays);
    }
    // An event without a rule shows the current time; otherwise the rule's stored time is shown.
    m_ruleTime->SetTime(type == rtNone ? now : rule.rrrTime);

    m_loadedMonth = rule.rrRCM;
    m_loadedDay = rule.rrRCD;
    m_directDate->SetText(QString());
    // Both parts must be non-zero and the month at most 12, otherwise the field stays empty. The
    // date is shown in today's year with the day cut to that month's length, e.g. a stored 31 with
    // month 4 shows as 30 April.
    if (rule.rrRCM && rule.rrRCD && rule.rrRCM <= 12) {
        const int year = DayCount::decodeDate(today).year;
        const int day = std::min<int>(rule.rrRCD, DayCount::daysInMonth(year, rule.rrRCM));
        m_directDate->SetDate(DayCount::encodeDate(year, rule.rrRCM, day));
    }
    // This text is what SaveRule compares against: while the user leaves the field alone, the
    // stored day and month survive even when the shown day was shortened.
    m_loadedDirectText = m_directDate->Text();
    // A final date of 0 means none; otherwise only its date part is shown.
    m_finalDate->SetDate(rule.rrRfinalDate != 0 ? DayCount::datePart(rule.rrRfinalDate) : 0);

    m_weekNr->SetValue(rule.rrweekNo);
    // A week number outside 1..5 leaves the box blank.
    if (rule.rrweekNo < 1 || rule.rrweekNo > 5)
        m_weekNr->SetText(QString());
    // Without a stored weekday pattern, only today's weekday is checked.
    const uint8_t weekdays =
        rule.rrweekPattern ? rule.rrweekPattern : WeekdayBitOfIso(DayCount::isoDayOfWeek(today));
    const std::array<bool, kWeekdayBoxes> days = WeekdayBoxes(weekdays);
    for (int d = 0; d < kWeekdayBoxes; ++d)
        m_weekdayBoxes[d]->setChecked(days[d]);
    // The month boxes and the yearly month change only for a non-zero pattern. The yearly box
    // takes the bit of the 1-based month that HighestMonth returns.
    if (rule.rrmonthPattern) {
        const std::array<bool, kMonthBoxes> months = MonthBoxes(rule.rrmonthPattern);
        for (int m = 0; m < kMonthBoxes; ++m)
            m_monthBoxes[m]->setChecked(months[m]);
        m_month->SetValue(1 << (HighestMonth(rule.rrmonthPattern) - 1));
    }
    // A yearly-by-week rule turns its weekday pattern back into one weekday bit for the weekday
    // box.
    if (type == rtYearlyByWeek)
        m_weekDay->SetValue(WeekdayBitOfIso(IsoWeekdayOfBits(rule.rrweekPattern)));
    if (type == rtEveryN) {
        // A stored unit outside imDays..imYears shows as days.
        m_unit->SetValue(rule.rrIM >= imDays && rule.rrIM <= imYears ? rule.rrIM : imDays);
        m_count->setText(QString::number(rule.rrInterval));
    }
    // Only the rule's own kind keeps what it stored in the yearly and unit boxes.
    if (type != rtYearlyByWeek)
        PresetYearly(today);
    if (type != rtEveryN)
        m_unit->SetValue(imDays);
}

TRecurrenceRule TRecurrencePage::SaveRule(double startTime) const
{
    TRecurrenceRule r;
    r.ruleType = uint8_t(RuleType());
    // The loaded day and month come back unchanged only while the field still shows the loaded
    // text. Otherwise they are read from the field, and if the field gives no valid non-zero date,
    // neither is set.
    if (m_loadedMonth && m_loadedDay && m_directDate->Text() == m_loadedDirectText) {
        r.rrRCM = m_loadedMonth;
        r.rrRCD = m_loadedDay;
    } else {
        double direct = 0;
        if (m_directDate->Date(direct) && direct != 0) {
            const DayCount::CivilDate d = DayCount::decodeDate(direct);
            r.rrRCM = uint8_t(d.month);
            r.rrRCD = uint8_t(d.day);
        }
    }
    // Week numbers are kept within 0..5.
    r.rrweekNo = uint8_t(std::clamp(m_weekNr->Value(), 0, 5));
    double final = 0;
    // If the final date field yields no date, the final date is 0, meaning none.
    r.rrRfinalDate = m_finalDate->Date(final) ? final : 0;
    // Only daily and weekly rules keep a time of their own; every other rule takes the time of day
    // of startTime.
    r.rrrTime = r.ruleType == rtDaily || r.ruleType == rtWeekly ? m_ruleTime->Time() : DayCount::timePart(startTime);
    // Only the checked type's pattern fields are written; settings left on other panels are not
    // saved.
    switch (r.ruleType) {
    case rtWeekly: {
        std::array<bool, kWeekdayBoxes> days{};
        for (int d = 0; d < kWeekdayBoxes; ++d)
            days[d] = m_weekdayBoxes[d]->isChecked();
        r.rrweekPattern = WeekdayBits(days);
        break;
    }
    case rtMonthly: {
        std::array<bool, kMonthBoxes> months{};
        for (int m = 0; m < kMonthBoxes; ++m)
            months[m] = m_monthBoxes[m]->isChecked();
        r.rrmonthPattern = MonthBits(months);
        break;
    }
    case rtYearlyByWeek: {
        const int month = m_month->Value();
        // Only one month bit between 1 and 2048 is accepted. month & (month - 1) is 0 only for a
        // power of two: 8 & 7 = 0, but 12 & 11 = 8.
        if (month > 0 && month <= 2048 && (month & (month - 1)) == 0)
            r.rrmonthPattern = uint16_t(month);
        // The weekday value is masked to the week bits before it is stored.
        r.rrweekPattern = uint8_t(m_weekDay->Value() & kWeekBits);
        break;
    }
    case rtEveryN: {
        const int unit = m_unit->Value();
        // A unit outside the valid range stores imNone.
        r.rrIM = uint8_t(unit >= imDays && unit <= imYears ? unit : imNone);
        // An empty text saves as 0. Four digits at most (9999) always fit in 16 bits.
        r.rrInterval = uint16_t(m_count->text().toUInt());
        break;
    }
    default: break;
    }
    return r;
}

void TRecurrencePage::ShowBoxCaptions()
{
    // Each box shows the caption of its current value again, now in the current language.
    for (TMenuBox *box : {m_weekNr, m_weekDay, m_month, m_unit})
        box->ShowCaption();
    // The labels' column of the rule panels as wide as the language's longest
    // label; the boxes after it give up the width they move.
    const struct {
        const char *label;
        QWidget *field;
        bool toEdge;
    } rows[] = {{"lblfTime", m_ruleTime, false}, {"lblWeekNr", m_weekNr, true},   {"lblWeekDay", m_weekDay, true},
                {"lblMonth", m_month, true},     {"lblDDate", m_directDate, false}};
    // The column starts at its built width (kBoxLeft - 4 = 70) and only ever grows; a label that
    // is not found is skipped.
    int column = kBoxLeft - 4;
    for (const auto &r : rows)
        if (const QLabel *l = findChild<QLabel *>(QLatin1String(r.label)))
            column = std::max(column, TextWidthNeeded(l));
    // Example: if the longest label needs 90 pixels, the fields move to x 94. Boxes that run to
    // the edge get 192 - 94 = 98 pixels, never less than 40, while the time and date fields keep
    // their own width.
    for (const auto &r : rows) {
        if (QLabel *l = findChild<QLabel *>(QLatin1String(r.label)))
            l->resize(column, l->height());
        const int left = column + 4;
        r.field->setGeometry(left, r.field->y(),
                             r.toEdge ? std::max(40, kPanelWidth - left) : r.field->width(), r.field->height());
    }
}
