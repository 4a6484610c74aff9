#pragma once
#include <QPoint>
#include <QString>
#include <cstdint>
#include <vector>

// The rules of a reminder pop-up that need no window: its state colour and
// header, where a snooze moves the event, and where a new pop-up stands.

// The three looks of a pop-up.
enum class TReminderColor { Green, Red, Yellow };

// How soon (or how late) a reminder is, as the pop-up says it.
struct TReminderState {
    TReminderColor color = TReminderColor::Green;
    bool missed = false; // shown at least ten minutes late
    QString header;      // the header text, ending with ":"
};

// due and now are day counts; important is the event's importance mark.
TReminderState ReminderStateOf(double due, double now, bool important);

// The pictures and colours of a state (colours as Windows values $00BBGGRR).
struct TReminderLook {
    const char *back;           // background picture
    const char *laterPicture;   // ButtonLater
    const char *continuePicture; // ButtonContinue
    uint32_t dateColor;         // date, time and info text
    uint32_t headerColor;       // header and check box text
    uint32_t buttonTextColor;
    const char *radioImages;    // check box image list
    uint32_t iconBack;          // behind the event's icon
};
const TReminderLook &ReminderLook(TReminderColor color);

// The items of "Move to...", in menu order.
enum class TSnoozeItem {
    N5Minutes,
    N15Minutes,
    N30Minutes,
    N1Hour,
    N2Hours,
    NOnTomorrowMorning,
    NTomorrow,
    NAfterTomorrow,
    NOnWeek
};
struct TSnoozeItemInfo {
    TSnoozeItem item;
    const char *name;    // component name
    const char *caption;
    bool separatorAfter;
};
const std::vector<TSnoozeItemInfo> &SnoozeItems();

// What a snooze starts from.
struct TSnoozeInput {
    double now = 0;
    double start = 0;   // the event's start
    double due = 0;     // the moment the pop-up reminds of
    bool repeated = false; // the event has a repetition rule
    bool missed = false;
    int firstWorkHour = 9;
};

// The new reminder time of a snooze. A plain event moves its start there; a
// repeated event keeps its series and is reminded of this occurrence again
// then. A plain event snoozes from now when the reminder was missed, else
// from its start (minutes and hours from now when the reminder is for a whole
// day). A repeated event snoozes from the occurrence the pop-up reminds of,
// or from now when that is missed or a whole day: moving the series' start
// would move every occurrence.
double SnoozedTime(TSnoozeItem item, const TSnoozeInput &in);

// The top a new pop-up slides to: baseLine - height, moved up one window
// height at a time while an open pop-up stands within 50 pixels of it (both
// ways), until the top would be less than one window height.
int StackedTarget(int left, int baseLine, int height, const std::vector<QPoint> &openPopups);
