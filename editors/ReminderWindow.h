#pragma once
#include "editors/ReminderRules.h"
#include "scene/ObjectHandle.h"

#include <QRect>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QMenu;
class TSkinButton;
class QTimer;
class TEventObject;
class TScene;
class TSlideIn;
struct TIconSets;

// What the reminder pop-ups take from the program. Every entry may stay
// empty: the primary screen, its work area, 9 o'clock, no renderer.
struct TReminderContext {
    std::function<QRect()> screen;   // the screen the pop-ups slide onto
    std::function<QRect()> workArea; // its part not taken by panels
    std::function<int()> firstWorkHour;
    // Pauses the renderer while a pop-up slides (true) and lets it draw again.
    std::function<void(bool pause)> pauseRendering;
    // The new-version notice's click: the download page in the browser.
    std::function<void()> openDownloadPage;
    const TIconSets *icons = nullptr;

    QRect Screen() const;
    QRect WorkArea() const;
};

// One reminder window: the header that says how soon the event is due, the
// event's name, two memo lines, its date and time, Completed for tasks,
// Continue and "Move to...". It slides in from below the screen and plays the
// event's sound, again every 20 seconds while the reminder has a time of day.
// The event is held by its handle: once it is gone the window only closes.
class TFormReminder : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 260;
    static constexpr int kHeight = 170;
    static constexpr int kSlideMs = 20;
    static constexpr int kSoundRepeatMs = 20000;

    explicit TFormReminder(const TReminderContext &context, QWidget *parent = nullptr);
    ~TFormReminder() override;

    // Fills the window for a scene object's reminder; false (and nothing is
    // shown) when the number names no event or a task already completed
    // today. kind 1: the reminder at the start; due 0: the event's start
    // (kind 1) or end.
    bool Fill(TScene &scene, int objNum, int kind, double due);
    // Shows the window just below the screen and slides it up to target.
    void Popup(int target);

    TEventObject *Event() const;
    // Objects of the scene were freed: a window whose event is gone forgets
    // the scene and from then on only closes.
    void ObjectsFreed(TScene &scene);
    ObjectHandle EventHandle() const { return m_event; }
    double Due() const { return m_due; }
    bool Missed() const { return m_missed; }
    TReminderColor Color() const { return m_color; }
    int SlideTarget() const;
    bool Sliding() const;
    QMenu *LaterMenu() const { return m_laterMenu; }

    // The timers' steps and the buttons, as the window runs them.
    void TimerSmoothPopupTimer();
    void TimerProcessQueueTimer();
    void ButtonContinueClick();
    void ButtonLaterClick();
    void LabelTextClick();
    void Snooze(TSnoozeItem item);

signals:
    void Closed(TFormReminder *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void createControls();
    void createLaterMenu();
    void fillTexts(TEventObject &ev);
    void fitButtons();
    void applyLook();
    void layOutDates();
    void stopSound();
    bool isNewVersionNotice(const TEventObject &ev) const;

    const TReminderContext &m_context;
    TScene *m_scene = nullptr;
    ObjectHandle m_event;
    int m_kind = 0;
    double m_due = 0;
    bool m_missed = false;
    TReminderColor m_color = TReminderColor::Green;

    QLabel *m_back, *m_header, *m_icon, *m_text, *m_notes1, *m_notes2, *m_date, *m_time, *m_info;
    QCheckBox *m_completed;
    TSkinButton *m_continue, *m_later;
    QMenu *m_laterMenu = nullptr;
    TSlideIn *m_slide;
    QTimer *m_soundTimer;
};
