/*
 * Builds and runs one reminder pop-up. Fill ties the window to an event through a scene handle,
 * works out its state with ReminderStateOf, writes the texts, paints the state's look and lays out
 * the dates and buttons. Popup then slides the window in and plays the event's sound, and for a
 * timed reminder the sound timer repeats it once the slide ends. The buttons, the snooze menu and
 * clicks on the texts look up the event through the handle each time, so after the event is freed
 * they do nothing. Closing stops the timer and the slide and emits Closed for the owning list.
 */
#include "editors/ReminderWindow.h"

#include "editors/IconPreview.h"
#include "editors/SlideIn.h"
#include "foundation/DateFormats.h"
#include "foundation/DayCount.h"
#include "foundation/ProgramTexts.h"
#include "foundation/Utils.h"
#include "foundation/ui/FormTranslator.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/TextFit.h"
#include "platform/SoundPlayer.h"
#include "platform/WorkArea.h"
#include "platform/richtext/PlainLines.h"
#include "scene/Events.h"
#include "scene/RecordsHooks.h"
#include "scene/Scene.h"
#include "scene/Tasks.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <cmath>

QRect TReminderContext::Screen() const
{
    // Hooks in the context may replace the screen and the work area. Without a screen hook the
    // primary screen is used, and without any screen a fixed 1024×768 rectangle.
    if (screen)
        return screen();
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QRect TReminderContext::WorkArea() const { return workArea ? workArea() : platform::WorkArea(); }

namespace {

// Sets the alpha byte so the colour value is opaque before converting it.
QString colorName(uint32_t windowsColor) { return ToQColor(0xFF000000u | windowsColor).name(); }

// The state's background: its colour lit towards the top, with a darker rim.
QPixmap backPicture(TReminderColor color)
{
    const QColor base = ToQColor(0xFF000000u | ReminderLook(color).iconBack);
    QPixmap pm(TFormReminder::kWidth, TFormReminder::kHeight);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(1, base);
    p.fillRect(pm.rect(), g);
    p.setPen(base.darker(150));
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return pm;
}

// A button picture of the pop-up: "Green…" or "Yellow…" by name, the "1"
// pictures ("Move to...") a shade lighter than the "2" ones (Continue). The
// hovered face is lit, the pressed one darkened, the focused one framed.
QImage buttonPicture(const char *name, SkinGeometry::ButtonImage face, QSize size)
{
    // A name starting with "Green" takes the green look; every other name takes the yellow one.
    const bool green = qstrncmp(name, "Green", 5) == 0;
    const TReminderLook &look = ReminderLook(green ? TReminderColor::Green : TReminderColor::Yellow);
    QColor base = ToQColor(0xFF000000u | look.iconBack);
    if (name[qstrlen(name) - 1] == '1')
        base = base.lighter(112);
    if (face == SkinGeometry::ButtonImage::Over)
        base = base.lighter(115);
    else if (face == SkinGeometry::ButtonImage::Pushed)
        base = base.darker(118);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    // The pressed face reverses the gradient, so it looks sunken.
    g.setColorAt(0, face == SkinGeometry::ButtonImage::Pushed ? base : base.lighter(130));
    g.setColorAt(1, face == SkinGeometry::ButtonImage::Pushed ? base.lighter(120) : base);
    p.setBrush(g);
    p.setPen(base.darker(165));
    p.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    if (face == SkinGeometry::ButtonImage::Focus) {
        p.setPen(QPen(base.darker(220), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(image.rect()).adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
    }
    return image;
}

TSkinButton *button(QWidget *parent, const char *name, const QRect &place)
{
    auto *b = new TSkinButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetAutoSize(false);
    b->setGeometry(place);
    return b;
}

QLabel *label(QWidget *parent, const char *name, const QRect &place)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(place);
    return l;
}

bool hasTimeOfDay(double dt) { return DayCount::timePart(dt) != 0; }

} // namespace

TFormReminder::TFormReminder(const TReminderContext &context, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), m_context(context)
{
    setObjectName(QStringLiteral("FormReminder"));
    // Closing deletes the window; closeEvent emits Closed before that, so the owning list forgets
    // it first.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setFixedSize(kWidth, kHeight);
    createControls();
    createLaterMenu();
    // TSlideIn moves the window in; its finished callback starts the sound timer.
    m_slide = new TSlideIn(*this, m_context, 2);
    // The sound comes again only for a moment of the day; a whole-day
    // reminder's window then runs no timer at all.
    m_slide->finished = [this] {
        if (hasTimeOfDay(m_due))
            m_soundTimer->start();
    };
    // The callback above reads m_soundTimer only when a slide finishes, which is after this line
    // has set it.
    m_soundTimer = new QTimer(this);
    m_soundTimer->setObjectName(QStringLiteral("TimerProcessQueue"));
    m_soundTimer->setInterval(kSoundRepeatMs);
    connect(m_soundTimer, &QTimer::timeout, this, &TFormReminder::TimerProcessQueueTimer);
}

// Freed without closing only when the program's parts go, after the main
// window: nothing is called back then.
TFormReminder::~TFormReminder() = default;

void TFormReminder::createControls()
{
    m_back = label(this, "ImageBack", rect());
    m_header = label(this, "LabelHeader_notranslate", QRect(10, 6, 240, 18));
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    m_icon = label(this, "ImageIcon", QRect(8, 28, 32, 32));
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setAutoFillBackground(true);
    m_text = label(this, "LabelText_notranslate", QRect(46, 26, 206, 36));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_notes1 = label(this, "Notes1", QRect(46, 64, 206, 16));
    m_notes2 = label(this, "Notes2", QRect(46, 80, 206, 16));
    for (QLabel *l : {m_text, m_notes1, m_notes2})
        l->setCursor(Qt::PointingHandCursor);
    m_date = label(this, "LabelDate", QRect(10, 122, 130, 16));
    m_time = label(this, "LabelTime", QRect(10, 141, 130, 16));
    // The info line sits above the date; layOutDates places it.
    m_info = label(this, "LabelInfo", QRect(10, 106, 130, 16));
    m_info->hide();
    m_completed = new QCheckBox(this);
    m_completed->setObjectName(QStringLiteral("CheckboxCompleted"));
    // The check box shares the time's row; layOutDates moves the time up when the box shows.
    m_completed->setGeometry(10, 141, 130, 18);
    m_later = button(this, "ButtonLater", QRect(150, 112, 100, 23));
    m_continue = button(this, "ButtonContinue", QRect(150, 139, 100, 23));
    connect(m_continue, &QPushButton::clicked, this, &TFormReminder::ButtonContinueClick);
    connect(m_later, &QPushButton::clicked, this, &TFormReminder::ButtonLaterClick);
    // A right click anywhere closes the window; a left click on the name or
    // a memo line opens the event.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void TFormReminder::createLaterMenu()
{
    m_laterMenu = new QMenu(this);
    m_laterMenu->setObjectName(QStringLiteral("PopupMenuLater"));
    for (const TSnoozeItemInfo &info : SnoozeItems()) {
        QAction *a = m_laterMenu->addAction(tr(info.caption));
        a->setObjectName(QString::fromLatin1(info.name));
        // Each action captures its own item.
        connect(a, &QAction::triggered, this, [this, item = info.item] { Snooze(item); });
        if (info.separatorAfter)
            m_laterMenu->addSeparator();
    }
}

TEventObject *TFormReminder::Event() const
{
    // The handle is resolved again on every call; the result is null once the scene is dropped or
    // the object is gone.
    return m_scene ? dynamic_cast<TEventObject *>(m_scene->Resolve(m_event)) : nullptr;
}

void TFormReminder::ObjectsFreed(TScene &scene)
{
    // Only if this window's event is among the freed objects are the scene and the handle dropped;
    // Event then returns null.
    if (m_scene == &scene && !Event()) {
        m_scene = nullptr;
        m_event = {};
    }
}

bool TFormReminder::Sliding() const { return m_slide->Active(); }

bool TFormReminder::isNewVersionNotice(const TEventObject &ev) const
{
    return ev.name.contains(Texts().LNG_NewVersionOnline);
}

bool TFormReminder::Fill(TScene &scene, int objNum, int kind, double due)
{
    // Reset before any early return, so a failed fill leaves no event behind.
    m_event = {};
    m_missed = false;
    auto *ev = dynamic_cast<TEventObject *>(scene.Object(objNum));
    if (!ev)
        return false;
    // A task already completed gets no window.
    if (auto *task = dynamic_cast<TEventTask *>(ev); task && task->IsCompletedAt(0))
        return false;
    m_scene = &scene;
    m_event = scene.HandleOf(ev);
    m_kind = kind;
    // An explicit due time wins; otherwise a non-zero kind uses the event's start and kind 0 its
    // end.
    m_due = due != 0 ? due : kind != 0 ? ev->StartDate : ev->EndDate;
    const TReminderState state = ReminderStateOf(m_due, scene.Hooks().clock->Now(), ev->EventImportant);
    m_color = state.color;
    m_missed = state.missed;
    m_header->setText(state.header);
    setWindowTitle(ev->name);
    fillTexts(*ev);
    applyLook();
    layOutDates();
    // The buttons and the snooze menu in the current language.
    TranslateWindow(this);
    // Run after the translation, since the translated texts decide the buttons' widths.
    fitButtons();
    return true;
}

void TFormReminder::fitButtons()
{
    // The two buttons as wide as the longer of their texts, growing to the
    // left; the dates beside them give up the room.
    constexpr int kRight = 250, kLeast = 100, kPadding = 8;
    // Example: texts needing 120 and 90 pixels give a width of 128. The buttons then span x 122 to
    // 250, and the date column, starting at x 10, ends at 112.
    const int width = std::max({kLeast, TextWidthNeeded(m_later) + kPadding, TextWidthNeeded(m_continue) + kPadding});
    // Both buttons always share one width, so comparing one of them is enough.
    if (width == m_later->width())
        return;
    for (TSkinButton *b : {m_later, m_continue})
        b->setGeometry(kRight - width, b->y(), width, b->height());
    for (QWidget *w : {static_cast<QWidget *>(m_date), static_cast<QWidget *>(m_time),
                       static_cast<QWidget *>(m_info), static_cast<QWidget *>(m_completed)})
        w->resize(kRight - width - 10 - w->x(), w->height());
    applyLook(); // the buttons' pictures for their new size
}

void TFormReminder::fillTexts(TEventObject &ev)
{
    m_text->setText(ev.more.isEmpty() ? ev.name : ev.name + QLatin1Char(' ') + ev.more);
    // Up to three plain lines are read; the third only signals that more follows.
    const QStringList lines = RichText::plainLines(ev.MemoText(), 3);
    // The new-version notice shows its first line with an ellipsis and a press-here hint below it.
    if (isNewVersionNotice(ev)) {
        m_notes1->setText(lines.value(0) + QStringLiteral("..."));
        m_notes2->setText(QLatin1Char('(') + Texts().LNG_REMINDER_PRESS_HERE + QLatin1Char(')'));
    } else {
        m_notes1->setText(lines.value(0));
        m_notes2->setText(lines.value(1) + (lines.size() >= 3 ? QStringLiteral("...") : QString()));
    }
    // The date is hidden when due is 0, and the time shows only when due has a time of day.
    m_date->setVisible(m_due != 0);
    m_date->setText(DateToStrSafe(m_due));
    m_time->setVisible(hasTimeOfDay(m_due));
    m_time->setText(FormatDateTime(FormatSettings().LongTimeFormat, m_due));
    // The completed check box shows only for tasks and always starts unchecked.
    m_completed->setVisible(dynamic_cast<TEventTask *>(&ev) != nullptr);
    m_completed->setChecked(false);
    m_completed->setText(Texts().LNG_Properties_Completed);
    m_later->setText(tr("Move to..."));
    m_continue->setText(tr("Continue"));
    ShowIconPreview(m_icon, m_context.icons, ev.iconName);
}

void TFormReminder::applyLook()
{
    const TReminderLook &look = ReminderLook(m_color);
    m_back->setPixmap(backPicture(m_color));
    m_back->setProperty("picture", QString::fromLatin1(look.back));
    QPalette iconPalette = m_icon->palette();
    iconPalette.setColor(QPalette::Window, ToQColor(0xFF000000u | look.iconBack));
    m_icon->setPalette(iconPalette);
    const QString header = colorName(look.headerColor), date = colorName(look.dateColor);
    m_header->setStyleSheet(QStringLiteral("color: %1;").arg(header));
    m_completed->setStyleSheet(QStringLiteral("color: %1;").arg(header));
    m_completed->setProperty("images", QString::fromLatin1(look.radioImages));
    for (QLabel *l : {m_text, m_notes1, m_notes2})
        l->setStyleSheet(QStringLiteral("color: %1;").arg(header));
    for (QLabel *l : {m_date, m_time, m_info})
        l->setStyleSheet(QStringLiteral("color: %1;").arg(date));
    // The buttons' pictures and their text colour.
    const QColor text = ToQColor(0xFF000000u | look.buttonTextColor);
    // All four faces are painted at the button's current size, which is why fitButtons reapplies
    // the look.
    auto style = [&](TSkinButton *b, const char *picture) {
        b->setProperty("picture", QString::fromLatin1(picture));
        b->SetSkinNormal(buttonPicture(picture, SkinGeometry::ButtonImage::Normal, b->size()));
        b->SetSkinOver(buttonPicture(picture, SkinGeometry::ButtonImage::Over, b->size()));
        b->SetSkinPushed(buttonPicture(picture, SkinGeometry::ButtonImage::Pushed, b->size()));
        b->SetSkinFocus(buttonPicture(picture, SkinGeometry::ButtonImage::Focus, b->size()));
        b->FontColor = b->FontHotColor = text;
        b->update();
    };
    style(m_later, look.laterPicture);
    style(m_continue, look.continuePicture);
}

// From the bottom up: the check box, then the time and the date where shown.
void TFormReminder::layOutDates()
{
    // Example: with the check box and the time shown, the time goes to 122, the date to 106 and
    // the info line to 90; without the check box they go to 141, 125 and 109. isVisibleTo works
    // before the window is shown.
    m_completed->move(m_completed->x(), 141);
    int y = m_completed->isVisibleTo(this) ? 122 : 141;
    m_time->move(m_time->x(), y);
    if (m_time->isVisibleTo(this))
        y -= 16;
    m_date->move(m_date->x(), y);
    if (m_date->isVisibleTo(this))
        y -= 16;
    m_info->move(m_info->x(), y);
}

void TFormReminder::Popup(int target)
{
    // The sound plays once here; the timer repeats it after the slide ends.
    m_slide->Start(target);
    if (TEventObject *ev = Event())
        ev->PlaySound();
}

void TFormReminder::TimerSmoothPopupTimer() { m_slide->Step(); }

int TFormReminder::SlideTarget() const { return m_slide->Target(); }

void TFormReminder::TimerProcessQueueTimer()
{
    TEventObject *ev = Event();
    // Repeats only while the window shows, the reminder has a time of day and the event still
    // exists.
    if (isVisible() && hasTimeOfDay(m_due) && ev)
        ev->PlaySound();
}

void TFormReminder::stopSound()
{
    ISoundPlayer &player = *RecordHooks().sound;
    if (player.isPlaying())
        player.stop();
}

void TFormReminder::ButtonContinueClick()
{
    stopSound();
    // Acts only when the check box differs from the task's state; the task is then marked
    // completed and the view repainted.
    if (auto *task = dynamic_cast<TEventTask *>(Event()); task && task->IsCompletedAt(0) != m_completed->isChecked()) {
        task->IsCompleted(true, 0);
        m_scene->Hooks().view->RequestRepaint();
    }
    close();
}

void TFormReminder::ButtonLaterClick()
{
    stopSound();
    const QPoint topLeft = m_later->mapToGlobal(QPoint(0, 0));
    const int items = int(SnoozeItems().size());
    // The menu opens below the button when about 25 pixels per item fit between the button and the
    // screen's bottom (nine items need 225). Otherwise it opens above, raised by its size hint.
    const bool roomBelow = topLeft.y() < m_context.Screen().bottom() + 1 - 25 * items;
    const QPoint at = roomBelow ? QPoint(topLeft.x(), topLeft.y() + m_later->height() - 2)
                                : QPoint(topLeft.x(), topLeft.y() - m_laterMenu->sizeHint().height());
    m_laterMenu->popup(at);
}

void TFormReminder::LabelTextClick()
{
    TEventObject *ev = Event();
    if (!ev)
        return;
    // The new-version notice opens the download page if the context provides one, then closes as
    // Continue would.
    if (isNewVersionNotice(*ev)) {
        if (m_context.openDownloadPage)
            m_context.openDownloadPage();
        ButtonContinueClick();
        return;
    }
    ev->ShowDetails(false);
}

void TFormReminder::Snooze(TSnoozeItem item)
{
    TEventObject *ev = Event();
    if (!ev)
        return;
    auto *rep = dynamic_cast<TRepeatedEvent *>(ev);
    TSnoozeInput in;
    in.now = m_scene->Hooks().clock->Now();
    in.start = ev->StartDate;
    in.due = m_due;
    // The event counts as repeated only when its rule actually repeats.
    in.repeated = rep && rep->IsRepeating();
    in.missed = m_missed;
    // The first work hour defaults to 9 when the context has no hook for it.
    in.firstWorkHour = m_context.firstWorkHour ? m_context.firstWorkHour() : 9;
    const double when = SnoozedTime(item, in);
    if (in.repeated) {
        // Only this occurrence comes again; the series keeps its start.
        ev->SnoozedUntil = when;
        ev->Changed(TChangeKind::Modified);
    } else {
        ev->SetStart(2, when);
    }
    m_scene->Hooks().view->RequestRepaint();
    close();
}

bool TFormReminder::eventFilter(QObject *watched, QEvent *event)
{
    // A right click on the window or any watched child closes it, and the click is consumed.
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            close();
            return true;
        }
        if (mouse->button() == Qt::LeftButton && (watched == m_text || watched == m_notes1 || watched == m_notes2)) {
            LabelTextClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormReminder::hideEvent(QHideEvent *event)
{
    // A hidden window reminds of nothing: no sound repeat, inert buttons.
    m_event = {};
    // The timer is stopped so a hidden window plays no more sound.
    m_soundTimer->stop();
    QWidget::hideEvent(event);
}

void TFormReminder::closeEvent(QCloseEvent *event)
{
    m_soundTimer->stop();
    m_slide->Stop();
    // Closed is emitted before the base close handling, while the window still exists, so the list
    // can drop it.
    emit Closed(this);
    QWidget::closeEvent(event);
}
