/*
 * Slides a pop-up window up from below the screen, one timer step every 20 ms. Each step moves the
 * window closer to its target and raises its opacity. Start pauses the renderer once per slide,
 * and Stop lets it draw again. The finished callback runs after the window is placed.
 */
#include "editors/SlideIn.h"

#include "editors/ReminderWindow.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cmath>

TSlideIn::TSlideIn(QWidget &window, const TReminderContext &context, int endMargin)
    : QObject(&window), m_window(window), m_context(context), m_endMargin(endMargin), m_timer(new QTimer(&window))
{
    // The timer is parented to the window and the object to the window, so both go away with it.
    m_timer->setObjectName(QStringLiteral("TimerSmoothPopup"));
    m_timer->setInterval(TFormReminder::kSlideMs);
    connect(m_timer, &QTimer::timeout, this, &TSlideIn::Step);
}

bool TSlideIn::Active() const { return m_timer->isActive(); }

// Example: shown 100 and next 103 keep 100, while next 104 gives 104.
int TSlideIn::FadedAlpha(int shown, int next) { return std::abs(next - shown) > 3 ? next : shown; }

void TSlideIn::Start(int target)
{
    const QRect area = m_context.WorkArea();
    // QRect::bottom() is the last row, so +1 is the first row below the screen.
    m_screenBottom = m_context.Screen().bottom() + 1;
    m_target = target;
    m_fade = true;
    if (!m_window.isVisible()) {
        m_window.setWindowOpacity(0);
        m_window.move(area.right() + 1 - m_window.width(), m_screenBottom);
    }
    // Whole values: the window keeps its opacity in 255ths, and a fraction
    // of one would make a difference of exactly 3 count as more.
    m_alpha = int(std::lround(m_window.windowOpacity() * 255));
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
    m_pos = m_window.y();
    // The renderer is paused only when no slide is running yet, which pairs each pause with
    // exactly one Stop.
    if (!Active() && m_context.pauseRendering)
        m_context.pauseRendering(true);
    m_timer->start();
}

void TSlideIn::Step()
{
    if (m_pos <= m_target + m_endMargin) {
        Stop();
        // The last step sets 254/255 whatever the fade reached, and puts the window exactly on the
        // target.
        m_window.setWindowOpacity(254.0 / 255);
        m_window.move(m_window.x(), m_target);
        m_window.raise();
        if (finished)
            finished();
        return;
    }
    // Each step covers an eighth of what is left. For example, 1080 toward 900 moves 22.5 to
    // 1057.5. The distance never reaches 0 this way, so endMargin is what ends the slide.
    m_pos -= (m_pos - m_target) / 8;
    m_window.move(m_window.x(), int(std::lround(m_pos)));
    // The floor of 1 keeps the division defined when the target lies at or below the screen
    // bottom. With a span of 180 at 1057.5, alpha is 22.5 / 180 × 250 = 31.
    const double span = std::max(1, m_screenBottom - m_target);
    const int alpha = int(std::lround((m_screenBottom - m_pos) / span * 250));
    if (m_fade && FadedAlpha(m_alpha, alpha) != m_alpha) {
        QElapsedTimer took;
        took.start();
        m_alpha = alpha;
        m_window.setWindowOpacity(alpha / 255.0);
        // A window system that blends slowly gets the slide without fading.
        if (took.elapsed() > 80)
            m_fade = false;
    }
}

void TSlideIn::Stop()
{
    // Calling Stop when no slide is running does nothing, so the renderer is not resumed twice.
    if (!Active())
        return;
    m_timer->stop();
    if (m_context.pauseRendering)
        m_context.pauseRendering(false);
}
