/*
 * Draws a vertical scroll bar from twelve skin pictures, while TScrollBarModel holds the range,
 * the position, the areas and the hot area. Qt events are passed on to the model: size and enabled
 * changes update it, and mouse moves and presses go to it. When MousePress returns true, the
 * repeat timer calls RepeatStep on each tick until the button is released. The model's
 * OnPositionChanged callback emits Scroll and Change and repaints. Painting asks the model for
 * each area's rectangle and picks the normal or hot picture for it. A test can put its own
 * IRepeatTimer in place through SetRepeatTimer.
 */
#include "SkinScrollBar.h"

#include "SkinFileNames.h"
#include "SkinFiles.h"
#include "foundation/ProgramLog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <exception>

namespace {

class QtRepeatTimer : public IRepeatTimer
{
public:
    explicit QtRepeatTimer(QObject *owner)
        : m_timer(owner)
    {
        // The connection exists from construction, before Start has supplied a callback, hence the
        // check for an empty m_tick.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_tick)
                m_tick();
        });
    }
    void Start(int intervalMs, std::function<void()> tick) override
    {
        // Each Start replaces the previous callback; QTimer::start restarts a running timer with
        // the new interval.
        m_tick = std::move(tick);
        m_timer.start(intervalMs);
    }
    void Stop() override { m_timer.stop(); }
    bool Active() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_tick;
};

// Picture slots (0-based): thumb 0..2, hot thumb 3..5, track 6..8, hot track 9..11.
constexpr int kThumbTop = 0, kThumbMid = 1, kThumbBottom = 2;
// Track slots; the hot version of any slot is the slot plus 3, as Slot() computes.
constexpr int kPadTop = 6, kPadMid = 7, kPadBottom = 8;
// The end pieces are drawn this far above an area's bottom.
constexpr int kEndHeight = 13;
// Stretched middles are drawn at this width whatever the widget's width.
constexpr int kMiddleWidth = 16;

} // namespace

std::unique_ptr<IRepeatTimer> MakeQtRepeatTimer(QObject *owner)
{
    return std::make_unique<QtRepeatTimer>(owner);
}

TALScrollBar::TALScrollBar(QWidget *parent)
    : QWidget(parent)
    , m_timer(MakeQtRepeatTimer(this))
{
    // Tracking lets mouse moves reach the model without a button held, so hover can change the hot
    // area.
    setMouseTracking(true);
    resize(16, 150);
    // resizeEvent keeps the model's size in step after this.
    m_model.SetSize(width(), height());
    // Position changes emit Scroll with kScrollPosition first, then repaint, then emit Change.
    m_model.OnPositionChanged = [this] {
        emit Scroll(kScrollPosition, m_model.Position());
        update();
        emit Change();
    };
    // The pictures are loaded only here.
    LoadPictures();
}

TALScrollBar::~TALScrollBar()
{
    try {
        // The timer is destroyed inside the try so that an exception from it is logged and does
        // not leave the destructor.
        m_timer.reset();
    } catch (const std::exception &e) {
        ProgramLog().Add(QStringLiteral("Error Scrollbar 1 Destroy: ") + QString::fromUtf8(e.what()));
    }
}

void TALScrollBar::LoadPictures()
{
    m_complete = true;
    // m_complete stays true only when all twelve pictures loaded; slots 0, 2, 3 and 5 are the
    // thumb's ends, normal and hot.
    for (int i = 0; i < 12; ++i) {
        // The thumb's ends are drawn over the track with their key colour left out.
        const bool transparent = i == 0 || i == 2 || i == 3 || i == 5;
        const QString name = SkinNames::ScrollBar[i];
        m_pictures[i] = transparent ? LoadSkinImageTransparent(name) : LoadSkinImage(name);
        m_complete = m_complete && !m_pictures[i].isNull();
    }
}

void TALScrollBar::SetRepeatTimer(std::unique_ptr<IRepeatTimer> timer)
{
    m_timer = std::move(timer);
}

void TALScrollBar::SetMax(int value)
{
    m_model.SetMax(value);
    update();
}
void TALScrollBar::SetMin(int value)
{
    m_model.SetMin(value);
    update();
}
void TALScrollBar::SetPageSize(int value)
{
    m_model.SetPageSize(value);
    update();
}
void TALScrollBar::SetPosition(int value)
{
    // No update() here: a position change repaints through OnPositionChanged, and the change sizes
    // do not affect drawing.
    m_model.SetPosition(value);
}
void TALScrollBar::SetButtonWidth(int value)
{
    m_model.SetButtonWidth(value);
    update();
}
void TALScrollBar::SetLargeChange(int value)
{
    m_model.SetLargeChange(value);
}
void TALScrollBar::SetSmallChange(int value)
{
    m_model.SetSmallChange(value);
}
void TALScrollBar::SetScrollerWidth(int value)
{
    m_model.SetScrollerWidth(value);
    update();
}

bool TALScrollBar::event(QEvent *e)
{
    // An error in one event must not take the list beside the bar down with it.
    try {
        return QWidget::event(e);
    } catch (const std::exception &ex) {
        ProgramLog().Add(QStringLiteral("Error AlScrollBar 2 WndProc: ") + QString::fromUtf8(ex.what()));
        // The exception is logged and the event counted as handled.
        return true;
    }
}

void TALScrollBar::resizeEvent(QResizeEvent *)
{
    m_model.SetSize(width(), height());
}

void TALScrollBar::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange) {
        m_model.SetEnabled(isEnabled());
        update();
    }
    QWidget::changeEvent(e);
}

void TALScrollBar::mouseMoveEvent(QMouseEvent *e)
{
    // Repaints only when the model reports a change.
    if (m_model.MouseMove(e->position().toPoint()))
        update();
}

void TALScrollBar::Press(QPoint pos, bool doubleClick)
{
    // Single and double clicks take the same path; the timer runs only when the model asks for
    // repeat.
    if (m_model.MousePress(pos, doubleClick))
        m_timer->Start(TScrollBarModel::kRepeatMs, [this] { m_model.RepeatStep(); });
    update();
}

void TALScrollBar::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        Press(e->position().toPoint(), false);
}

void TALScrollBar::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        Press(e->position().toPoint(), true);
}

void TALScrollBar::mouseReleaseEvent(QMouseEvent *e)
{
    // The timer stops before the model hears of the release, so no repeat step follows it.
    m_timer->Stop();
    m_model.MouseRelease(e->position().toPoint());
    update();
}

void TALScrollBar::enterEvent(QEnterEvent *)
{
    m_mouseIn = true;
    update();
    emit MouseIn();
}

void TALScrollBar::leaveEvent(QEvent *)
{
    m_model.MouseLeave();
    m_mouseIn = false;
    update();
    emit MouseOut();
}

void TALScrollBar::DrawAt(QPainter &p, int slot, int y)
{
    if (!m_pictures[slot].isNull())
        p.drawImage(QPoint(0, y), m_pictures[slot]);
}

void TALScrollBar::DrawStretched(QPainter &p, int slot, int top, int bottom)
{
    // Nothing is drawn for a missing picture or an area with no height.
    if (!m_pictures[slot].isNull() && bottom > top)
        p.drawImage(QRect(0, top, kMiddleWidth, bottom - top), m_pictures[slot]);
}

void TALScrollBar::PaintArea(QPainter &p, TALScrollbarArea area)
{
    const QRect r = m_model.AreaRect(area);
    const int top = r.y(), bottom = r.y() + r.height();
    // The area's own pictures follow its hot state, while the thumb ends drawn within track areas
    // follow the thumb's.
    const bool hot = m_model.HotArea() == area;
    const bool thumbHot = m_model.HotArea() == saScroller;
    const bool thumb = m_model.ThumbShown();
    switch (area) {
    case saTrackDown: // above the thumb
        DrawAt(p, Slot(kPadTop, hot), top);
        if (thumb) {
            // Example: for an area from 13 to 60, the track middle runs from 20 to 63, 3 px under
            // the thumb's top end drawn at 60.
            DrawStretched(p, Slot(kPadMid, hot), top + 7, bottom + 3);
            DrawAt(p, Slot(kThumbTop, thumbHot), bottom);
        }
        break;
    case saTrackUp: { // below the thumb
        // A disabled bar covers the thumb's place with the track.
        const int from = thumb && !isEnabled() ? top - m_model.ScrollerWidth() : top;
        DrawAt(p, Slot(kPadBottom, hot), bottom - kEndHeight);
        if (thumb) {
            DrawStretched(p, Slot(kPadMid, hot), from - 4, bottom - kEndHeight);
            if (isEnabled())
                DrawAt(p, Slot(kThumbBottom, thumbHot), top - kEndHeight);
        } else {
            // With no thumb, the track middle runs from just below the area's top to the bottom
            // end.
            DrawStretched(p, Slot(kPadMid, hot), top + 3, bottom - kEndHeight);
        }
        break;
    }
    case saScroller:
        if (thumb && isEnabled()) {
            DrawAt(p, Slot(kThumbTop, hot), top);
            DrawStretched(p, Slot(kThumbMid, hot), top + 7, bottom - kEndHeight);
            DrawAt(p, Slot(kThumbBottom, hot), bottom - kEndHeight);
        }
        break;
    default: // the arrow areas only take space and presses
        break;
    }
}

void TALScrollBar::paintEvent(QPaintEvent *)
{
    // An incomplete picture set or a non-vertical bar draws nothing; presses still reach the
    // model.
    if (!m_complete || m_model.GetKind() != TScrollBarModel::Kind::Vertical)
        return;
    QPainter p(this);
    // The scroller comes last in this order, so the thumb is drawn over the track pieces.
    for (int a = saBtnArrowDown; a <= saScroller; ++a) {
        bool paint = true;
        // OnPaint can set paint to false to skip an area.
        if (OnPaint)
            OnPaint(TALScrollbarArea(a), paint);
        if (paint)
            PaintArea(p, TALScrollbarArea(a));
    }
}
