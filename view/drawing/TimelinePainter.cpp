/*
 * Paints the timeline pane. A header band marks the current moment. One or two scale rows show
 * periods from hours up to centuries, with grid lines, labels and an optional highlighted
 * reference period. The dated occurrences are laid out in rows and drawn with their bars,
 * captions, icons and task check boxes. LayoutOccurrences writes each occurrence's bar position
 * and caption row into the events' window list, and DrawOccurrences then draws from those fields.
 * DrawScaleRows decides which level goes into which row and calls DrawTimeLine once per row, then
 * once more for the highlight. The object drawing is handed to a TTimelineObjectPainter, whose row
 * height and pane edges are set again in each frame.
 */
#include "view/drawing/TimelinePainter.h"

#include "foundation/DayCount.h"
#include "foundation/ProgramTexts.h"
#include "foundation/SettingsSchema.h"
#include "foundation/Utils.h"
#include "platform/kit/ICanvas.h"
#include "scene/Persons.h"
#include "scene/SceneHooks.h"
#include "scene/Tasks.h"
#include "view/drawing/DashedLines.h"
#include "view/drawing/FormGraph.h"
#include "view/drawing/OccurrenceKinds.h"
#include "view/canvas/MouseVars.h"
#include "view/timeline/Timeline.h"

#include <algorithm>
#include <limits>
#include <cmath>

using kit::BlendMode;
using TimelineDays::FromLinear;
using TimelineDays::ToLinear;

namespace {

// Together with y1 = y0 + 17 in DrawTimeLine, this gives a 17-pixel row and a 1-pixel gap.
constexpr int kRowHeight = 18;       // a scale row and its gap
constexpr int kBandHeight = 22;      // the header band with the current moment
constexpr uint32_t kBodyShade = 0x55000025;
constexpr uint32_t kHighlight = 0x45FFFFFF;
constexpr uint32_t kReferenceFill = 0x5580C1FF;
constexpr int kCheckBoxImage = 55;
constexpr int kLayoutRows = 151;
constexpr int kCaptionRows = 201;
constexpr int kLabelGap = 4; // pixels at least between two labels of a scale row

int nearest(double v) { return int(DayCount::roundEven(v)); }

QRectF box(double x1, double y1, double x2, double y2) { return QRectF(x1, y1, x2 - x1, y2 - y1); }

const kit::BitmapFont *fontAt(const TFrame &f, int entry)
{
    return f.graph.Fonts.Font(f.graph.TimelineFonts[entry]);
}

double textWidth(const kit::BitmapFont *font, const QString &s) { return font ? font->TextWidth(s) : 0; }

// Two lines from the ends of a span to its middle, each shading from the end
// colour to the middle colour.
void linesToMiddle(kit::ICanvas &c, int y, int left, int right, uint32_t leftEnd, uint32_t rightEnd,
                   uint32_t middle)
{
    // With a span from 0 to 800, both lines meet at 401.
    const int mid = left + (right - left) / 2 + 1;
    c.Line(QPointF(left, y), QPointF(mid, y), leftEnd, middle);
    c.Line(QPointF(right, y), QPointF(mid, y), rightEnd, middle);
}

int isoWeekday(double linearDay) { return DayCount::isoDayOfWeek(FromLinear(linearDay)); }

// The ISO week number is taken from the Thursday of the day's week, so days at a year's edge count
// in the year that owns that Thursday. A Monday on day of year 7 has its Thursday on day 10, which
// gives (10 - 1) / 7 + 1 = 2.
int isoWeekNumber(double linearDay)
{
    const double day = std::floor(linearDay);
    const double thursday = day - (isoWeekday(day) - 1) + 3;
    return (DayCount::dayOfYear(FromLinear(thursday)) - 1) / 7 + 1;
}

DayCount::CivilDate civilOf(double linear) { return DayCount::decodeDate(FromLinear(linear)); }

// The span of the visible window at which a level's row has faded out.
double fadeThreshold(int level)
{
    switch (level) {
    case 2: return 5;
    case 3: return 100;
    case 4: return 360;
    case 5: return 3285;
    case 6: return 29200;
    case 7: return 292000;
    case 8: return 3650000;
    default: return 0;
    }
}

double widestText(const kit::BitmapFont *font, const QString &prefix, const QString *names, int count)
{
    double w = 0;
    for (int i = 0; i < count; ++i)
        w = std::max(w, textWidth(font, prefix + names[i]));
    return w;
}

} // namespace

TTimelinePainter::TTimelinePainter(TTimeline &timeline, IClock &clock, const TMouseVars *mouse)
    : m_timeline(timeline), m_clock(clock), m_mouse(mouse), m_objects(timeline, mouse)
{
}

double TTimelinePainter::BackgroundOffsetX() const
{
    // This is the pixel offset of the visible start at the target day size.
    return m_timeline.VisStartTime * m_timeline.TargetDaySize();
}

TTimelinePainter::Pane TTimelinePainter::PaneOf(TFrame &f) const
{
    QRect r = f.graph.TimelineRect();
    // A timeline with no rectangle of its own uses the whole canvas. The pane counts as alone when
    // the layout shows no work field, and then no clipping is set.
    if (r.isEmpty())
        r = QRect(QPoint(0, 0), f.canvas.Size());
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height(), !f.graph.Layout().ShowsWorkField()};
}

bool TTimelinePainter::IsWorkHour(int hour, int first, int last)
{
    // A range with last before first wraps past midnight. With first 22 and last 6, hours 23 and 3
    // are work hours and hour 12 is not.
    if (last < first)
        return hour >= first || hour <= last;
    return hour >= first && hour <= last;
}

// ---------------------------------------------------------------- current moment

void TTimelinePainter::DrawCurrentMoment(TFrame &f)
{
    const Pane p = PaneOf(f);
    kit::ICanvas &c = f.canvas;
    const double now = ToLinear(m_clock.Now());
    const DayCount::TimeOfDay t = DayCount::decodeTime(FromLinear(now));
    // Minutes below 10 get a leading zero, so the clock reads 9:05 and not 9:5.
    const QString clock = QString::number(t.hour) + (t.minute < 10 ? QStringLiteral(":0") : QStringLiteral(":"))
                          + QString::number(t.minute);
    const double span = m_timeline.VisibleSpan();
    // d is the moment's offset inside the window, clamped to 0..span. A moment before the window
    // gives 0, and then only the empty band is drawn.
    double d = now > m_timeline.VisStartTime ? now - m_timeline.VisStartTime : 0;
    d = std::min(d, span);

    c.FillRect(box(p.left, p.top, p.right, p.top + 21), 0x35000000);
    linesToMiddle(c, p.top + 21, p.left, p.right, 0x55000000, 0x35000000, 0xBB000000);
    linesToMiddle(c, p.top + 22, p.left, p.right, 0x45FFFFFF, 0x35FFFFFF, 0x99FFFFFF);
    if (d == 0)
        return;
    const int x = p.left + m_timeline.DaysToPixels(false, d);
    // The band is darkened from the pane's left up to the moment, and a 150-pixel shadow runs down
    // the pane just left of it. When d equals the span, the moment lies at or past the window's
    // end, and the line and clock text are left out.
    c.FillRect(box(p.left, p.top, x + 1, p.top + kBandHeight), 0x70000000);
    c.FillRect4(box(x - 150, p.top + kBandHeight, x + 1, p.bottom), {0, 0x20000000, 0x20000000, 0});
    if (d < span) {
        c.Line(QPointF(x, p.top), QPointF(x, p.top + 150), 0xB0000000, 0);
        if (const kit::BitmapFont *font = fontAt(f, 1))
            c.DrawText(*font, QPointF(x + 2, p.top + 11 - nearest(font->TextHeight(QStringLiteral("0")) * 0.5)),
                       clock, 0xBB000000);
    }
}

// ---------------------------------------------------------------- scale rows

void TTimelinePainter::DrawScaleRows(TFrame &f)
{
    const int level = m_timeline.ScaleLevel;
    const int secondary = m_timeline.SecondaryScaleLevel + 1;
    int bottomLevel;
    // Level 8 fills a single bottom row. Otherwise the top row shows the level and the bottom row
    // the next coarser one, except that days and weeks both have months below them.
    if (level == 8) {
        DrawTimeLine(f, 1, 8, false, false, secondary);
        bottomLevel = 8;
    } else {
        DrawTimeLine(f, 2, level, false, false, secondary);
        bottomLevel = level == 3 || level == 4 ? 5 : level + 1;
        DrawTimeLine(f, 1, bottomLevel, false, true, secondary);
    }
    if (!m_timeline.ReferenceDate)
        return;
    // With one scale row the highlight stays in that row and its periods: the
    // secondary level has no row of its own there.
    if (level == 8)
        DrawTimeLine(f, 1, 8, true, true, 0);
    else
        DrawTimeLine(f, bottomLevel == secondary ? 1 : 2, secondary, true, true, 0);
}

// u is the width of one period in pixels, and wider periods get longer labels. Periods under 11
// pixels get none at levels 3, 5, 6 and 7.
QString TTimelinePainter::ScaleLabel(const kit::BitmapFont *font, int level, double start, int u) const
{
    const TProgramTexts &tx = Texts();
    const DayCount::CivilDate cd = civilOf(start);
    switch (level) {
    case 2: {
        // The hour is read from the fraction of the day. The % 24 turns a value rounded up to 24
        // back into 0.
        const double h = (start - std::floor(start)) * 24;
        return QString::number(nearest(h) % 24);
    }
    case 3: {
        if (u < 11)
            return {};
        const QString day = QString::number(cd.day);
        if (u < 51)
            return day;
        const int wd = isoWeekday(start) % 7; // the names run from Sunday
        if (u < 201) {
            // Full weekday names are used only when the widest of them, after "13 ", fits with 8
            // pixels to spare.
            const double widest = widestText(font, QStringLiteral("13 "), tx.DaysOfWeekFull.data(), 7);
            return day + u' ' + (u >= widest + 8 ? tx.DaysOfWeekFull[wd] : tx.DaysOfWeek[wd]);
        }
        return day + u' ' + tx.MonthsInCaption[cd.month - 1] + QStringLiteral(", ") + tx.DaysOfWeekFull[wd];
    }
    case 4: return QString::number(isoWeekNumber(start));
    case 5: {
        if (u < 11)
            return {};
        const double widest = widestText(font, QString(), tx.MonthsFull.data(), 12);
        return u > widest + 5 ? tx.MonthsFull[cd.month - 1] : tx.Months[cd.month - 1];
    }
    case 6:
        if (u < 11)
            return {};
        // Below 31 pixels a year shows only its last two digits, zero-padded, so a year ending in
        // 07 reads "07".
        if (u < 31)
            return QStringLiteral("%1").arg(cd.year % 100, 2, 10, QLatin1Char('0'));
        return QString::number(cd.year);
    case 7: {
        // n is the decade within the century, from 1 to 10. At short widths the first decade has
        // an empty label.
        const int n = (cd.year % 100) / 10 + 1;
        if (u < 11)
            return {};
        if (u < 31)
            return n == 1 ? QString() : QString::number(10 * (n - 1));
        return u < 151 ? tx.DecadeNames[n - 1] : tx.DecadeNamesFull[n - 1];
    }
    case 8: {
        // The century is the year / 100 + 1, so the year 250 falls in century 3.
        const int century = cd.year / 100 + 1;
        QString s = IntToRoman(century);
        if (u >= 111)
            s += QStringLiteral(" (") + QString::number(century) + u' ' + tx.LNG_Century + u')';
        return s;
    }
    default: return {};
    }
}

void TTimelinePainter::DrawGridLine(TFrame &f, int x, int from, int to, bool major, uint32_t color) const
{
    if (f.graph.Settings().TimelineDashLines)
        DashedLines::DrawDashedLineVBold(f.canvas, x, from, to, color, major);
    else
        f.canvas.Line(QPointF(x, from), QPointF(x, to), color);
}

void TTimelinePainter::DrawPeriodEdge(TFrame &f, int x, int top, int bottom, bool isStart) const
{
    kit::ICanvas &c = f.canvas;
    auto line = [&](int at, uint32_t color) { c.Line(QPointF(at, top), QPointF(at, bottom), color); };
    if (isStart) {
        // A start edge casts a shadow outside to its left and darkens 20 pixels inside. An end
        // edge mirrors this, with an added glow to its right.
        c.FillRect4(box(x - 50, top, x, bottom), {0, 0x20000000, 0x20000000, 0});
        c.FillRect4(box(x, top, x + 20, bottom), {0x40000000, 0, 0, 0x40000000});
        line(x, 0xAA000000);
        line(x + 1, 0x66000000);
        line(x + 2, 0x33000000);
        line(x + 3, 0x15000000);
        line(x - 1, 0x28FFFFFF);
    } else {
        const uint32_t glow = ScaleAlpha(kHighlight, 0.15);
        c.FillRect4(box(x, top, x + 34, bottom), {glow, 0x00FFFFFF, 0x00FFFFFF, glow}, BlendMode::Additive);
        c.FillRect4(box(x - 20, top, x, bottom), {0, 0x30000000, 0x30000000, 0});
        line(x, 0xAA000000);
        line(x - 1, 0x66000000);
        line(x - 2, 0x33000000);
        line(x - 3, 0x15000000);
        line(x + 1, 0x35FFFFFF);
    }
}

void TTimelinePainter::DrawRowBackground(TFrame &f, const Pane &p, int y0, int y1) const
{
    kit::ICanvas &c = f.canvas;
    c.FillRect(box(p.left + 2, y0, p.right - 2, y1), 0x25000000);
    linesToMiddle(c, y0, p.left, p.right, 0x33FFFFFF, 0x33FFFFFF, 0x77FFFFFF);
    linesToMiddle(c, y0 - 1, p.left, p.right, 0x22000000, 0x22000000, 0x60000000);
    c.Line(QPointF(p.left, y1), QPointF(p.right, y1), 0x60000000, 0x50000000);
}

void TTimelinePainter::DrawTimeLine(TFrame &f, int row, int level, bool highlightPass, bool major,
                                    int currentLevel)
{
    const Pane p = PaneOf(f);
    kit::ICanvas &c = f.canvas;
    // Row 1 is the bottom one. Its row runs from p.bottom - 18 to p.bottom - 1, and row 2 sits 18
    // pixels higher.
    const int y0 = p.bottom - kRowHeight * row;
    const int y1 = y0 + 17;
    const int bodyTop = p.top + kBandHeight;
    if (!p.alone)
        c.SetClipRect(QRect(p.left, bodyTop, p.right - p.left, p.bottom - bodyTop));

    // A row fades out as the window's span nears its level's limit.
    const double span = m_timeline.VisibleSpan();
    // k is the level's threshold over the visible span. Level 9, or a span of zero, keeps the row
    // fully visible. With threshold 100 and a span of 80, k is 1.25 and fade is 0.25.
    const double k = level == 9 ? 3 : span > 0 ? fadeThreshold(level) / span : 3;
    const double fade = k < 2 ? std::max(0.0, k - 1) : 1;
    auto faded = [fade](uint32_t col) { return fade == 1 ? col : ScaleAlpha(col, fade); };
    const uint32_t label = faded(0xDD000000), dimmed = faded(0xBB000000), weekend = faded(0xFF000066);
    const uint32_t highlight = faded(kHighlight), evenWeek = faded(0x450053FF), oddWeek = faded(0x4500AAFF);
    const uint32_t weekStart = faded(0x70000000);
    const uint32_t grid = faded(major ? 0xF0000000 : 0x70000000);
    const uint32_t offHours = faded(major ? 0x60000000 : 0x20000000);

    if (!highlightPass)
        DrawRowBackground(f, p, y0, y1);

    const bool hasPeriods = level >= 2 && level <= 8;
    // The reference period's edges replace grid lines only in the highlight pass, or in the row
    // that shows the current level.
    const bool markReference = highlightPass || level == currentLevel;
    bool referenceFound = false;
    if (hasPeriods) {
        const kit::BitmapFont *font = fontAt(f, 0);
        // The width of a long sample label. It decides how far the first label may slide before
        // its period's end pushes it out.
        const double sample = textWidth(font, QStringLiteral("17 Сентября, воскресение   "));
        const int u = m_timeline.ScaleUnitPixels(level);
        // The + 2 covers the partial periods at both ends of the window.
        const int count = nearest(m_timeline.ScaleUnitsVisible(level)) + 2;
        const int firstWorkHour = m_timeline.FirstWorkHour;
        const int lastWorkHour = f.graph.Settings().LastWorkHour;
        const int firstDayOfWeek = f.graph.Settings().FirstDayOfWeek;
        const bool ref = m_timeline.ReferenceDate.has_value();
        const double reference = ref ? *m_timeline.ReferenceDate : 0;
        // Drawing starts at the beginning of the period containing the window's start, so the
        // first x is at or left of the pane.
        double start = StartOfPeriod(level, m_timeline.VisStartTime);
        bool previousWasReference = false;
        // Half the minimum keeps labelEnd + kLabelGap from overflowing.
        int labelEnd = std::numeric_limits<int>::min() / 2; // where the last drawn label ends
        for (int i = 0; i < count; ++i) {
            const double next = NextPeriodStart(level, start);
            const int x = p.left + m_timeline.DaysToPixels(false, start - m_timeline.VisStartTime);
            const bool isReference = ref && InPeriod(level, start, reference);
            // The reference period's two edges are drawn by the highlight, not as grid lines.
            const bool edge = markReference && (isReference || previousWasReference);
            previousWasReference = isReference;
            if (highlightPass) {
                if (isReference) {
                    referenceFound = true;
                    const int end = x + m_timeline.DaysToPixels(false, next - start);
                    // The reference period is lit in its row. The body above the row is shaded on
                    // both sides of it, and its edges are drawn only when they are within 30
                    // pixels of the pane.
                    c.FillRect(box(x + 1, y0, end + 1, y1), ScaleAlpha(kReferenceFill, 0.7), BlendMode::Additive);
                    if (x > p.left)
                        c.FillRect(box(p.left, bodyTop, x, y1), kBodyShade);
                    if (end < p.right)
                        c.FillRect(box(end, bodyTop, p.right, y1), kBodyShade);
                    if (x > p.left - 30)
                        DrawPeriodEdge(f, x, bodyTop, y1, true);
                    if (end < p.right + 30)
                        DrawPeriodEdge(f, end, bodyTop, y1, false);
                }
                start = next;
                continue;
            }
            // The first label stays in the pane while its period does and slides
            // out with it; measured from the pane's own left edge.
            int lx = x;
            // With the pane at 0, x at -40 and the next period at 150, a sample of 120 fits, so
            // the label stays at 10. If the next period were at 100, the label would be at 100 -
            // 120 + 10 = -10 and slide out with its period.
            if (major && x - p.left < 10) {
                lx = p.left + 10;
                const int nx = p.left + m_timeline.DaysToPixels(false, next - m_timeline.VisStartTime);
                if (sample >= nx - p.left)
                    lx = nx - nearest(sample) + 10;
            }
            uint32_t labelColor = label;
            bool gridLine = true;
            switch (level) {
            case 2: {
                const int hour = nearest((start - std::floor(start)) * 24) % 24;
                // Hours outside the working range get a dim label and a faint line instead of a
                // grid line.
                if (!IsWorkHour(hour, firstWorkHour, lastWorkHour)) {
                    gridLine = false;
                    labelColor = dimmed;
                    c.Line(QPointF(x, y0), QPointF(x, y1), offHours);
                }
                break;
            }
            case 3: {
                const int wd = isoWeekday(start);
                // Days are tinted by the parity of their ISO week number, so weeks alternate in
                // colour.
                c.FillRect(box(x + 1, y0, x + u + 1, y1), isoWeekNumber(start) % 2 ? oddWeek : evenWeek);
                if (Weekend[wd])
                    labelColor = weekend;
                // The first day of the week gets a heavy line, a shadow fading to its left and a
                // light line to its right. This is skipped when weeks are the current level, or
                // when the line is a reference edge.
                if (wd == firstDayOfWeek && currentLevel != 4) {
                    gridLine = false;
                    if (!edge) {
                        const double tail[] = {0.45, 0.3, 0.15, 0.08, 0.03};
                        c.Line(QPointF(x, bodyTop + 1), QPointF(x, y1), weekStart);
                        for (int j = 0; j < 5; ++j)
                            c.Line(QPointF(x - 1 - j, bodyTop + 1), QPointF(x - 1 - j, y1),
                                   ScaleAlpha(weekStart, tail[j]));
                        c.Line(QPointF(x + 1, bodyTop + 1), QPointF(x + 1, y1), highlight);
                    }
                }
                break;
            }
            default: break;
            }
            if (gridLine && !edge)
                DrawGridLine(f, x, p.top + 23, y1, major, grid);
            const QString text = ScaleLabel(font, level, start, u);
            // A label that would run into the one before it is left out, so
            // that narrow periods show every second or third label instead of
            // numbers run together.
            if (font && !text.isEmpty() && lx + 3 >= labelEnd + kLabelGap) {
                c.DrawText(*font, QPointF(lx + 3, y0 + 1), text, labelColor);
                labelEnd = lx + 3 + nearest(font->TextWidth(text));
            }
            start = next;
        }
    }
    // With no reference period in view, the whole body above the row is shaded.
    if (highlightPass && !referenceFound)
        c.FillRect(box(p.left, bodyTop, p.right, y1), kBodyShade);
    if (!p.alone)
        c.RestoreClip();
}

// ---------------------------------------------------------------- occurrences

void TTimelinePainter::LayoutOccurrences(const QRect &pane)
{
    TTimelineEvents &events = m_timeline.Events();
    TEventsArr &list = events.WindowList();
    const int left = pane.x(), top = pane.y(), bottom = pane.y() + pane.height();
    const int gridX = GridXTimeLine, gridY = GridYTimeLine;
    // The taken flags mean something only while stacking. They are cleared each time a new stack
    // begins.
    bool taken[kLayoutRows];
    bool stacking = false;
    bool havePrevious = false;
    int previousLeft = 0, previousRow = 0;
    for (TEvent &e : list) {
        // Nothing stays from an earlier frame: an entry without a place now is never hit.
        e.BarLeft = e.BarTop = e.BarRight = e.CaptionRow = 0;
        TSceneObject *o = e.Obj;
        if (!o)
            continue;
        // A person takes a place only when it is shown on the timeline and has a birth date.
        if (auto *person = AsPerson(*o);
            person && !(person->showontimeline && person->BirthDate() != 0))
            continue;
        // This year's birthday has no bar, icon or caption of its own: it takes no place.
        if (e.Kind == 3)
            continue;
        // A duration whose layout fade is not above zero takes no place.
        if (!(events.LayoutFade(e.Duration) > 0))
            continue;
        const int barLeft = left + m_timeline.DaysToPixels(false, e.Linear - m_timeline.VisStartTime);
        // Date2 is passed as the bar's length in days.
        const int barRight = m_objects.BarRight(barLeft, e.Date2);
        // Kind 4 always goes to row 0. Other kinds want their object's row, clamped to the layout
        // rows.
        const int wanted = e.Kind == 4 ? 0 : std::clamp(o->timelineY, 0, kLayoutRows - 1);
        int row = wanted;
        if (havePrevious) {
            // A stack is a run of occurrences, each starting within gridX pixels of the one
            // before. It begins only with a kind 0 occurrence whose bar is not entirely left of 0
            // and whose wanted row is not the last, and it ends when a start is farther away.
            if (std::abs(barLeft - previousLeft) <= gridX) {
                if (!stacking && e.Kind == 0 && (barLeft >= 0 || barRight >= 0) && wanted < kLayoutRows - 1) {
                    stacking = true;
                    std::fill(std::begin(taken), std::end(taken), false);
                    taken[previousRow] = true;
                }
            } else {
                stacking = false;
            }
        }
        if (stacking && e.Kind == 0) {
            if (taken[row]) {
                // The nearest free row is searched, trying the row below before the row above,
                // with the last row left out. Wanted 5, with 5 and 4 taken, gives 6. When every
                // row is taken, the wanted row is kept.
                for (int d = 0; d < kLayoutRows; ++d) {
                    if (wanted - d >= 0 && !taken[wanted - d]) {
                        row = wanted - d;
                        break;
                    }
                    if (wanted + d <= kLayoutRows - 2 && !taken[wanted + d]) {
                        row = wanted + d;
                        break;
                    }
                }
            }
            taken[row] = true;
        }
        havePrevious = true;
        previousLeft = barLeft;
        previousRow = row;
        // Rows start 21 pixels below the pane top, under the header band. An occurrence whose row
        // falls below the pane gets no place but still counts as the previous one for stacking.
        const int barTop = row * gridY + top + 21;
        if (barTop > bottom)
            continue;
        e.BarLeft = barLeft;
        e.BarTop = barTop;
        e.BarRight = barRight;
        e.CaptionRow = row;
    }
}

void TTimelinePainter::DrawOccurrences(TFrame &f)
{
    const Pane p = PaneOf(f);
    kit::ICanvas &c = f.canvas;
    f.graph.ClearDrawnThisFrame();
    TTimelineEvents &events = m_timeline.Events();
    // The window is set before the layout, so WindowList holds the occurrences in view.
    events.SetWindow(m_timeline.VisStartTime, m_timeline.VisEndTime);
    m_objects.RowHeight = GridYTimeLine;
    m_objects.PaneLeft = p.left;
    m_objects.PaneRight = p.right;
    if (!p.alone) {
        // Clipping stops above the scale rows: 19 pixels for one row and 37 for two.
        const int bottom = p.bottom - (m_timeline.ScaleLevel == 8 ? 19 : 37);
        c.SetClipRect(QRect(p.left, p.top, p.right - p.left, bottom - p.top));
    }
    LayoutOccurrences(QRect(p.left, p.top, p.right - p.left, p.bottom - p.top));

    TEventsArr &list = events.WindowList();
    const int n = int(list.size());
    std::vector<double> fades(size_t(n), 0.0);
    for (int i = 0; i < n; ++i) {
        const TEvent &e = list[size_t(i)];
        // Unplaced occurrences and kind 3 keep fade 0, and with it every later pass skips them.
        if (e.BarTop != 0 && e.Kind != 3)
            fades[size_t(i)] = events.DrawFade(e.Duration);
    }
    auto shown = [&](int i) { return fades[size_t(i)] > 0; };
    m_occurrencesDrawn = int(std::count_if(fades.begin(), fades.end(), [](double a) { return a > 0; }));

    // Bars come first in list order, so captions, icons and boxes lie on top. Done occurrences are
    // drawn at half alpha.
    for (int i = 0; i < n; ++i) {
        TEvent &e = list[size_t(i)];
        if (shown(i))
            m_objects.DrawTimelineBar(f, *e.Obj, e.BarLeft, e.BarTop, e.Kind,
                                      e.Done ? fades[size_t(i)] * 0.5 : fades[size_t(i)], e.BarRight);
    }
    // Later occurrences first, so each caption knows where the next one of its row starts.
    int rowLeft[kCaptionRows];
    bool rowUsed[kCaptionRows] = {};
    // Rows closer than the text is high: a caption that would cover one drawn
    // in a row nearby is left out, as the scale rows leave out their labels.
    if (m_drawnCaptions.size() < size_t(kCaptionRows))
        m_drawnCaptions.resize(size_t(kCaptionRows));
    for (std::vector<QRect> &r : m_drawnCaptions)
        r.clear();
    // reach is the number of rows a caption's height spans. A height of 14 on a grid of 18 checks
    // one row on each side, and a grid of 6 checks three.
    const int reach = GridYTimeLine > 0 ? 1 + captionHeight(f) / GridYTimeLine : 1;
    // The captions drawn last in a row nearby are the ones a caption further
    // left can reach: a few of them are looked at, not all.
    auto covers = [&](int row, const QRect &rect) {
        for (int r = std::max(0, row - reach); r <= std::min(kCaptionRows - 1, row + reach); ++r) {
            const std::vector<QRect> &drawn = m_drawnCaptions[size_t(r)];
            // Only the last 8 captions of each row are compared.
            const size_t from = drawn.size() > 8 ? drawn.size() - 8 : 0;
            for (size_t k = from; k < drawn.size(); ++k)
                if (drawn[k].intersects(rect))
                    return true;
        }
        return false;
    };
    for (int i = n - 1; i >= 0; --i) {
        TEvent &e = list[size_t(i)];
        if (!shown(i))
            continue;
        const int row = std::clamp(e.CaptionRow, 0, kCaptionRows - 1);
        // The room runs from this bar to the next caption's start in the row, minus 5. The first
        // caption met in a row, which is the rightmost, gets 0, meaning unlimited. A room of 0 or
        // less draws no caption.
        const int room = rowUsed[row] ? rowLeft[row] - e.BarLeft - 5 : 0;
        if (!rowUsed[row] || room > 0) {
            if (const auto place = m_objects.TimelineCaptionPlace(f, *e.Obj, e.BarLeft, e.BarTop, room, e.BarRight)) {
                if (!covers(row, place->rect)) {
                    m_objects.DrawTimelineCaptionAt(f, *place, e.Done ? fades[size_t(i)] * 0.65 : fades[size_t(i)]);
                    m_drawnCaptions[size_t(row)].push_back(place->rect);
                }
            }
        }
        // The row's left edge moves to this bar even when its caption was not drawn.
        rowLeft[row] = e.BarLeft;
        rowUsed[row] = true;
    }
    // Icons are drawn last, over the captions.
    for (int i = n - 1; i >= 0; --i) {
        TEvent &e = list[size_t(i)];
        if (shown(i))
            m_objects.DrawTimelineIcon(f, *e.Obj, e.BarLeft, e.BarTop,
                                       e.Done ? fades[size_t(i)] * 0.5 : fades[size_t(i)]);
    }
    const kit::KitImage *box = f.graph.Sprites.Image(kCheckBoxImage);
    const int boxHeight = box ? box->VisibleSize().height() : 0;
    for (int i = 0; i < n; ++i) {
        TEvent &e = list[size_t(i)];
        // Only tasks of kind 0 or 1 get a check box.
        if (!shown(i) || e.Kind > 1 || e.Obj->ClassKind() != TObjectKind::Task)
            continue;
        // The box picture is 0 for unchecked and 2 for done, plus 1 when the mouse is on this box.
        // The hot event either is unset or names this occurrence.
        int pattern = e.Done ? 2 : 0;
        if (m_mouse && m_mouse->HotObject() == e.Obj && m_mouse->HotPart() == mpCheckBox
            && (!m_mouse->HotEvent.IsSet() || m_mouse->HotEvent.Names(e)))
            pattern += 1;
        // The box sits 20 pixels left of the bar and is centred on the row.
        c.DrawImage(f.graph.Sprites, kCheckBoxImage,
                    QPointF(e.BarLeft - 20, e.BarTop + GridYTimeLine / 2 - boxHeight / 2 + 1), 1, pattern,
                    ScaleAlpha(0xFFFFFFFF, fades[size_t(i)]), BlendMode::Tinted);
    }
    if (!p.alone)
        c.RestoreClip();
}

int TTimelinePainter::captionHeight(TFrame &f) const
{
    const kit::BitmapFont *font = f.graph.Fonts.Font(f.graph.TimelineCaptionFont);
    // The height of "A" is used here, as for the captions themselves.
    return font ? nearest(font->TextHeight(QStringLiteral("A"))) : 0;
}
