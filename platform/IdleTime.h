#pragma once
#include <QObject>
#include <QtGlobal>
#include <memory>

// Milliseconds on a 64-bit monotonic clock: never goes back, never wraps.
class IMonotonicClock
{
public:
    virtual ~IMonotonicClock() = default;
    virtual qint64 nowMs() const = 0;
};

class SteadyClock : public IMonotonicClock
{
public:
    qint64 nowMs() const override;
};

// The clock the program runs on.
IMonotonicClock &SystemMonotonicClock();

// When the user last touched keyboard or mouse, on the monotonic clock it was
// made with; -1 when this source cannot tell.
class IIdleSource
{
public:
    virtual ~IIdleSource() = default;
    virtual qint64 lastInputMs() = 0;
};

// The X server's own idle counter (screensaver extension): sees input to every
// window of the display, not only ours.
class X11IdleSource : public IIdleSource
{
public:
    // Null when no X display can be opened or it lacks the extension.
    static std::unique_ptr<X11IdleSource> open(IMonotonicClock &clock);
    ~X11IdleSource() override;
    qint64 lastInputMs() override;

private:
    X11IdleSource(void *display, IMonotonicClock &clock);
    void *m_display; // Display*, kept out of this header (X11 macros)
    IMonotonicClock &m_clock;
};

// Fallback where the window system has no idle query (Wayland, offscreen): an
// application-wide event filter notes the time of every key, mouse, wheel and
// touch event the program receives. Counts from its creation, so a program that
// nobody touches still becomes idle.
class InputEventIdleSource : public QObject, public IIdleSource
{
public:
    explicit InputEventIdleSource(IMonotonicClock &clock, QObject *parent = nullptr);
    qint64 lastInputMs() override { return m_lastInput; }
    // Marks input now (the filter calls it; also usable by tests).
    void noteInput() { m_lastInput = m_clock.nowMs(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    IMonotonicClock &m_clock;
    qint64 m_lastInput;
};

// The X server's counter when there is one, otherwise the input filter.
std::unique_ptr<IIdleSource> CreateSystemIdleSource(IMonotonicClock &clock = SystemMonotonicClock());
