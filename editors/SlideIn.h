#pragma once
#include <QObject>
#include <functional>

class QTimer;
class QWidget;
struct TReminderContext;

// The slide-in of the pop-up windows (reminders, the today window): shown just
// below the screen at the right edge of the work area, the window rises every
// 20 ms by an eighth of the way left and fades in; the renderer rests
// meanwhile. Nothing runs once the window stands.
class TSlideIn : public QObject {
    Q_OBJECT
public:
    // endMargin: how near the target the slide ends.
    TSlideIn(QWidget &window, const TReminderContext &context, int endMargin);

    // Shows the window below the screen (a shown one rises from where it is)
    // and starts the slide to the target top.
    void Start(int target);
    // One step of the timer.
    void Step();
    // Stops a slide under way; the renderer draws again.
    void Stop();
    bool Active() const;
    int Target() const { return m_target; }

    // The window's alpha (0..255) after a step of the fade that reaches
    // `next`: it changes only when it differs by more than 3, as blending a
    // window anew costs the window system more than a step it cannot see.
    static int FadedAlpha(int shown, int next);

    // Run when the window has reached its place.
    std::function<void()> finished;

private:
    QWidget &m_window;
    const TReminderContext &m_context;
    int m_endMargin;
    int m_target = 0;
    double m_pos = 0;
    int m_screenBottom = 0;
    bool m_fade = true;
    int m_alpha = 0; // the whole alpha last given to the window
    QTimer *m_timer;
};
