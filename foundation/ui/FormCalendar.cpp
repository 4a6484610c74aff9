/*
 * A pop-up month calendar window with two uses: a date picker placed under a line edit, and a
 * timeline calendar placed at a screen point and usually faded in. Each opening method sets the
 * shared state first (m_timelineMode, m_target, m_closeMode, the grid's bounds and date) and then
 * shows the window. Picking (Today, Enter, double-click) either sets the Write close mode and
 * hides, so hideEvent writes the date into the field once, or, in timeline use, hides and passes
 * the day to the showDay hook. Every outside effect goes through CalendarHooks, and an empty hook
 * means nothing happens or the built-in date functions are used.
 */
#include "foundation/ui/FormCalendar.h"

#include "foundation/DateFormats.h"
#include "foundation/DayCount.h"
#include "foundation/ProgramTexts.h"
#include "foundation/Utils.h"
#include "foundation/ui/FormTranslator.h"
#include "foundation/ui/GlobalWindow.h"
#include "foundation/ui/MonthGrid.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/SkinFiles.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

using namespace CalendarRules;

namespace {

constexpr int kBottomHeight = 34;
constexpr int kButtonTop = 6;
const QColor kFrame(0xC5, 0xD0, 0xDC);

// Falls back to the primary screen and then to a fixed rectangle when no screen can be found;
// `available` chooses the area without desktop panels over the full screen.
QRect screenRectAt(const QPoint &point, bool available)
{
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 0, 1920, 1080};
    return available ? screen->availableGeometry() : screen->geometry();
}

// Every button is 80 wide; the constructor relies on that width when it right-aligns the close
// button.
void setButtonSkin(TSkinButton *button)
{
    button->SkinAFileNormal = QStringLiteral("Calendar/ButtonNormal.bmp");
    button->SkinAFileOver = QStringLiteral("Calendar/ButtonOver.bmp");
    button->SkinAFilePushed = QStringLiteral("Calendar/ButtonPushed.bmp");
    button->SkinAFileFocus = QStringLiteral("Calendar/ButtonFocus.bmp");
    button->SkinAFileDisabled = QStringLiteral("Calendar/ButtonDisabled.bmp");
    button->resize(80, 22);
}

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

TFormCalendar::TFormCalendar(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormCalendar"));
    m_calendar = new TMonthGrid(this);
    m_calendar->move(0, 0);
    m_imageBottom = new QLabel(this);
    m_imageBottom->setObjectName(QStringLiteral("ImageBottom"));
    m_imageBottom->setGeometry(0, TMonthGrid::kHeight, TMonthGrid::kWidth, kBottomHeight);
    m_imageBottom->setAutoFillBackground(true);
    m_imageBottom->setStyleSheet(QStringLiteral("background-color: %1").arg(kFrame.name()));

    m_buttonToday = new TSkinButton(this);
    m_buttonToday->setObjectName(QStringLiteral("ButtonToday"));
    m_buttonToday->setText(QStringLiteral("Today"));
    m_buttonClose = new TSkinButton(this);
    m_buttonClose->setObjectName(QStringLiteral("ButtonClose"));
    for (TSkinButton *b : {m_buttonToday, m_buttonClose})
        setButtonSkin(b);
    m_buttonToday->move(8, TMonthGrid::kHeight + kButtonTop);
    // Right-aligned with the same 8 pixel margin as Today: kWidth - 8 - 80.
    m_buttonClose->move(TMonthGrid::kWidth - 8 - 80, TMonthGrid::kHeight + kButtonTop);
    // Must come after both buttons exist, because applyLanguage also sets the close button's
    // caption.
    applyLanguage(Langs().CalendarNames());

    // The grid on top and the bottom strip with the buttons below it.
    setFixedSize(TMonthGrid::kWidth, TMonthGrid::kHeight + kBottomHeight);
    m_timer.setObjectName(QStringLiteral("TimerSmoothPopup"));
    m_timer.setInterval(kFadeIntervalMs);

    connect(&m_timer, &QTimer::timeout, this, &TFormCalendar::TimerSmoothPopupTimer);
    connect(m_buttonToday, &QPushButton::clicked, this, &TFormCalendar::ButtonTodayClick);
    connect(m_buttonClose, &QPushButton::clicked, this, &TFormCalendar::ButtonCloseClick);
    connect(m_calendar, &TMonthGrid::daySelected, this, &TFormCalendar::CalendarDaySelect);
    connect(m_calendar, &TMonthGrid::doubleClicked, this, &TFormCalendar::CalendarDblClick);
    // The window sees Enter and Esc before its controls do.
    for (QWidget *w : {static_cast<QWidget *>(m_calendar), static_cast<QWidget *>(m_buttonToday),
                       static_cast<QWidget *>(m_buttonClose)})
        w->installEventFilter(this);
}

TFormCalendar::~TFormCalendar() = default;

void TFormCalendar::setHooks(const CalendarHooks &hooks) { m_hooks = hooks; }

void TFormCalendar::applyCalendarNames(const QStringList &daysOfWeek, const QStringList &monthsFull)
{
    m_calendar->setWeekdayNames(gridWeekdayNames(daysOfWeek));
    m_calendar->setMonthNames(monthsFull);
}

void TFormCalendar::applyLanguage(const TCalendarNames &names)
{
    applyCalendarNames(QStringList(names.weekdays.begin(), names.weekdays.end()),
                       QStringList(names.months.begin(), names.months.end()));
    setCloseCaption(m_timelineMode);
}

void TFormCalendar::setFirstDayOfWeek(int isoDay) { m_calendar->setFirstDayOfWeek(isoDay); }

void TFormCalendar::setMainWindowColour(const QColor &colour) { m_calendar->setGradientColour(colour); }

void TFormCalendar::setCloseCaption(bool timeline)
{
    m_buttonClose->setText(timeline ? Texts().LNG_CalendarClose : Texts().LNG_CalendarCancel);
}

// --- opening -----------------------------------------------------------------

void TFormCalendar::CalendarPopup(QLineEdit *edit, QLineEdit *minDateEdit, double maxDate, int flag)
{
    Q_UNUSED(flag)
    if (!edit)
        return;
    // The field's global rectangle, so placeUnderField can put the window below it.
    move(placeUnderField(QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size())));
    setCloseCaption(false);
    m_timelineMode = false;
    m_target = edit;
    // Leave means a hide without a pick keeps the field's text as it is.
    m_closeMode = CloseMode::Leave;
    const double today = DayCount::datePart(DayCount::today());
    // An unreadable minimum field gives no date, but pickerBounds still learns that a minimum
    // field was given.
    const std::optional<double> minDate = minDateEdit ? parseDate(minDateEdit->text()) : std::nullopt;
    const DateBounds bounds = pickerBounds(minDateEdit != nullptr, minDate, maxDate, today);
    m_calendar->setToday(today);
    m_calendar->setBounds(bounds);
    // The field's own date, or today when it holds none, is clamped into the bounds so the grid
    // never opens on a day outside them.
    m_calendar->setDate(bounds.clamp(DayCount::datePart(parseDate(edit->text()).value_or(today))));
    // Shown over the property window without taking the focus from it.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    raise();
}

void TFormCalendar::CalendarPopupXY(int x, int y, double date)
{
    // Rendering is stopped before showing; allowRenderingIfShown restarts it on hiding or at the
    // end of a whole fade.
    if (m_hooks.forbidRendering)
        m_hooks.forbidRendering();
    move(placeAtPoint(QPoint(x, y), size(), screenRectAt(QPoint(x, y), false)));
    showForTimeline(date);
    if (minimized() && m_hooks.hideTaskbarButtonIfTrayed)
        m_hooks.hideTaskbarButtonIfTrayed();
}

void TFormCalendar::showForTimeline(double day)
{
    setCloseCaption(true);
    m_timelineMode = true;
    m_target = nullptr;
    m_closeMode = CloseMode::Leave;
    // Bounds left over from an earlier picker use are replaced with default-constructed ones.
    m_calendar->setBounds({});
    m_calendar->setToday(DayCount::today());
    m_calendar->setDate(day);
    // Unlike the picker, the timeline calendar may take activation, which the focus handling in
    // CalendarPopupSmoothlyXY and the hide-on-deactivation in changeEvent depend on.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    show();
}

void TFormCalendar::CalendarPopupSmoothlyXY(int x, int y, double date)
{
    // Only a hidden window starts a fade: opacity 0 is set before showing so the window does not
    // flash at full strength, and the step clock is read after showing. When the window is already
    // visible, x, y and date are ignored and it is only raised and refocused.
    if (!isVisible()) {
        m_alpha = 0;
        setWindowOpacity(0);
        if (m_hooks.bringApplicationToFront)
            m_hooks.bringApplicationToFront();
        CalendarPopupXY(x, y, date);
        m_lastFadeStep = clockMs();
        m_timer.start();
    }
    raise();
    activateWindow();
    // Focus, away and back, so the button shows its focus mark.
    m_buttonToday->setFocus();
    m_buttonToday->clearFocus();
    m_buttonToday->setFocus();
}

void TFormCalendar::CalendarPopupInMousePos(double date)
{
    // A visible window keeps its place; CalendarPopupSmoothlyXY then only raises it.
    if (isVisible()) {
        CalendarPopupSmoothlyXY(x(), y(), date);
        return;
    }
    const QPoint pointer = QCursor::pos();
    const QRect screen = screenRectAt(pointer, false);
    // The taskbar edge comes from comparing the screen's full and available areas, so the window
    // can avoid the panel next to the pointer.
    const QPoint at = pointNearPointer(pointer, size(), screen, taskbarEdge(screen, screenRectAt(pointer, true)));
    CalendarPopupSmoothlyXY(at.x(), at.y(), date);
}

void TFormCalendar::TimerSmoothPopupTimer()
{
    const qint64 now = clockMs();
    // Read before this step, so it tells whether earlier ticks had already brought the alpha to
    // kFadeDone.
    const bool wholeFade = m_alpha >= kFadeDone;
    // The fade takes the milliseconds since the last tick, so its speed follows the clock and not
    // the number of timer ticks.
    const FadeStep step = fadeStep(m_alpha, now - m_lastFadeStep);
    m_lastFadeStep = now;
    m_alpha = step.alpha;
    if (!step.stop) {
        // Alpha 0..255 mapped to opacity 0..1, for example 128 gives about 0.50.
        setWindowOpacity(m_alpha / 255.0);
        return;
    }
    m_timer.stop();
    setWindowOpacity(1.0);
    // Rendering comes back at the end of a whole fade; a fade cut short by a slow
    // step leaves it to the hiding.
    if (wholeFade)
        allowRenderingIfShown();
}

// --- picking and closing -----------------------------------------------------

void TFormCalendar::ButtonTodayClick()
{
    const double today = DayCount::datePart(DayCount::today());
    // In picker use the clamped day is only put on the grid; hideEvent writes it into the field
    // because the mode is Write.
    if (!m_timelineMode) {
        m_closeMode = CloseMode::Write;
        m_calendar->setDate(m_calendar->bounds().clamp(today));
        hide();
        return;
    }
    m_calendar->setDate(today);
    m_target = nullptr;
    closeOntoTimeline();
}

void TFormCalendar::ButtonCloseClick()
{
    // Closing without picking keeps the field's date: emptying it would lose a
    // date the user never meant to remove.
    m_closeMode = CloseMode::Leave;
    hide();
}

void TFormCalendar::CalendarDblClick(const QPoint &posInGrid) { confirm(&posInGrid); }

void TFormCalendar::CalendarEnter() { confirm(nullptr); }

void TFormCalendar::confirm(const QPoint *posInGrid)
{
    // confirmActs decides from whether this is Enter or a double-click (and its height in the
    // grid) and from whether a double-click already acted in this showing; showEvent resets that
    // mark.
    if (!confirmActs(posInGrid == nullptr, posInGrid ? posInGrid->y() : 0, m_dblClickDone))
        return;
    m_dblClickDone = true;
    if (!m_timelineMode) {
        m_closeMode = CloseMode::Write;
        hide();
        return;
    }
    closeOntoTimeline();
}

void TFormCalendar::closeOntoTimeline()
{
    // Hiding comes first, so hideEvent has run before the program is restored and the timeline is
    // moved.
    hide();
    if (minimized() && m_hooks.restoreFromTray)
        m_hooks.restoreFromTray();
    const bool locked = m_hooks.programLocked && m_hooks.programLocked();
    if (!locked && m_hooks.bringApplicationToFront)
        m_hooks.bringApplicationToFront();
    if (m_hooks.showDay)
        m_hooks.showDay(m_calendar->date());
}

void TFormCalendar::CalendarDaySelect(double day)
{
    // In timeline use each day selection moves the timeline at once, except while minimized;
    // picker use writes only on closing.
    if (m_timelineMode && !minimized() && m_hooks.showDay)
        m_hooks.showDay(day);
}

// --- window events -------------------------------------------------------------

void TFormCalendar::showEvent(QShowEvent *event)
{
    // Loaded once, on the first showing, and not again for later ones.
    loadSkin();
    // As every window: the interface fonts and the language's window texts
    // (the Today button); the close button keeps the language's own text for
    // the use at hand.
    PrepareWindowOnShow(this);
    setCloseCaption(m_timelineMode);
    // Each showing starts without a finished double-click and with an empty wheel sum.
    m_dblClickDone = false;
    m_wheel.reset();
    QWidget::showEvent(event);
}

void TFormCalendar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hide during a fade stops it and leaves the window fully opaque.
    m_timer.stop();
    m_alpha = 255;
    setWindowOpacity(1.0);
    // m_target is a QPointer, so a field destroyed while the calendar was open is skipped.
    if (QLineEdit *field = m_target) {
        // Applied once per showing: a later hide (the window manager's) changes nothing.
        m_target = nullptr;
        // fieldTextOnHide decides from the close mode whether there is text to write; when it
        // gives none the field keeps its text.
        if (const std::optional<QString> text = fieldTextOnHide(m_closeMode, formatDate(m_calendar->date())))
            field->setText(*text);
        if (field->parentWidget())
            field->parentWidget()->setFocus();
    }
    // Reset so the next showing starts in Leave unless an opening method or a pick changes it.
    m_closeMode = CloseMode::Leave;
    allowRenderingIfShown();
}

void TFormCalendar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Losing activation while visible closes the calendar like a click outside it.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        hide();
}

void TFormCalendar::keyPressEvent(QKeyEvent *event)
{
    // Esc closes without picking, Enter confirms; every other key goes to the base class.
    if (event->key() == Qt::Key_Escape) {
        ButtonCloseClick();
    } else if (isEnter(event->key())) {
        CalendarEnter();
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool TFormCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter and Esc are taken from the grid and the buttons on both press and release, but
        // only the press acts.
        if (key->key() == Qt::Key_Escape || isEnter(key->key())) {
            // Swallowed, so a focused button does not click on the same key.
            if (event->type() == QEvent::KeyPress)
                keyPressEvent(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormCalendar::wheelEvent(QWheelEvent *event)
{
    // Wheel deltas add up in m_wheel until they make whole notches, so small touchpad steps move
    // nothing until enough have gathered; each notch moves the view by one month through
    // wheelMonths.
    const int notches = m_wheel.add(event->angleDelta().y());
    if (notches != 0)
        m_calendar->setView(wheelMonths(m_calendar->view(), notches));
    event->accept();
}

// --- helpers -----------------------------------------------------------------

void TFormCalendar::loadSkin()
{
    if (m_skinLoaded)
        return;
    // Set before loading, so a missing image is not looked for again at the next showing.
    m_skinLoaded = true;
    const QImage background = LoadSkinImage(QStringLiteral("Calendar/Background.jpg"));
    if (!background.isNull())
        m_calendar->setBackground(background);
    const QImage bottom = LoadSkinImage(QStringLiteral("Calendar/Bottom.bmp"));
    if (!bottom.isNull())
        m_imageBottom->setPixmap(QPixmap::fromImage(bottom).scaled(m_imageBottom->size()));
}

bool TFormCalendar::minimized() const
{
    // With no hook the application counts as not minimized.
    return m_hooks.applicationMinimized && m_hooks.applicationMinimized();
}

void TFormCalendar::allowRenderingIfShown()
{
    if (!minimized() && m_hooks.allowRendering)
        m_hooks.allowRendering();
}

QString TFormCalendar::formatDate(double day) const
{
    return m_hooks.formatDate ? m_hooks.formatDate(day) : DateToStrSafe(day);
}

std::optional<double> TFormCalendar::parseDate(const QString &text) const
{
    // Without a hook the text is trimmed before the program's date parsing.
    return m_hooks.parseDate ? m_hooks.parseDate(text) : TryStrToDate(text.trimmed());
}

qint64 TFormCalendar::clockMs() const
{
    if (m_hooks.clock)
        return m_hooks.clock();
    // One timer shared by every calendar, started on the first call without a clock hook; the
    // values count from that start.
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

std::function<void(TFormCalendar *)> TFormCalendar::MadeHook;

TFormCalendar *FormCalendar()
{
    // Checked before GlobalWindow makes the window, so MadeHook runs only for the call that
    // creates it.
    const bool made = ExistingGlobalWindow<TFormCalendar>() != nullptr;
    TFormCalendar *calendar = GlobalWindow<TFormCalendar>();
    if (!made && TFormCalendar::MadeHook)
        TFormCalendar::MadeHook(calendar);
    return calendar;
}

TFormCalendar *ExistingFormCalendar() { return ExistingGlobalWindow<TFormCalendar>(); }

void InstallCalendarLanguage(TFormCalendar *calendar, TLangs &langs)
{
    if (!calendar)
        return;
    calendar->applyLanguage(langs.CalendarNames());
    // The language hook may outlive the calendar; the QPointer makes it do nothing once the
    // calendar is gone.
    const QPointer<TFormCalendar> target(calendar);
    langs.SetCalendarNamesHook([target](const TCalendarNames &names) {
        if (target)
            target->applyLanguage(names);
    });
}
