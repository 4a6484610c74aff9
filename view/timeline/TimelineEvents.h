#pragma once
#include <cstdint>
#include <vector>

class IClock;
class IReminderPopups;
class TPersonObject;
class TScene;
class TSceneObject;
class TTimeline;

// One occurrence on the timeline or in the day list.
struct TEvent {
    double Date = 0;     // stored day count of the occurrence's start
    double Date2 = 0;    // its length in days (age in days for persons); never negative
    uint8_t Kind = 0;    // 0 the object's own entry, 1 a repetition, 3 this year's birthday
    double Duration = 0; // display length in days that decides the fade
    TSceneObject *Obj = nullptr; // not owned; the lists are rebuilt on every deletion
    int BarLeft = 0, BarTop = 0, BarRight = 0, CaptionRow = 0; // written by the layout pass
    bool Done = false;   // a task completed for this occurrence
    double Linear = 0;   // Date as a linear day number (the sort key)
};

using TEventsArr = std::vector<TEvent>;

// Turns the scene's dated objects into occurrences: the window list for three
// times the visible window, read by the timeline drawing and hit tests, and
// the day list of the today lists and the reminder scan. The 5-second reminder
// scan also carries overdue tasks forward, as a real change of the task;
// collecting a list never changes the model.
class TTimelineEvents {
public:
    // A list holds at most this many occurrences, the ones nearest to the
    // middle of its window; one object's repetitions at most kMaxPerObject.
    static constexpr int kMaxEntries = 1001;
    static constexpr int kMaxPerObject = 100;

    TTimelineEvents(const TTimeline &timeline, IClock &clock);

    void SetScene(TScene *scene) { m_scene = scene; }
    void SetPopups(IReminderPopups *popups) { m_popups = popups; }

    void SetWindow(double start, double end);
    void Rebuild();
    void CollectDay(double day); // 0 = today; [midnight, next midnight)
    int GetWindowLastIndex() const { return WindowLastIndex; }
    int GetDayLastIndex() const { return DayLastIndex; }
    TEventsArr &WindowList() { return m_window; }
    const TEventsArr &WindowList() const { return m_window; }
    TEventsArr &DayList() { return m_day; }
    const TEventsArr &DayList() const { return m_day; }
    double DrawFade(double length) const;
    double LayoutFade(double length) const;
    void CheckReminders();
    // Both lists emptied (a reset or a new project).
    void Clear();

    double WindowStart = 0, WindowEnd = 0;
    double CutStartTime = 0, CutEndTime = 0;
    int WindowLastIndex = -1;
    int DayLastIndex = -1;

private:
    struct Dated;
    struct Slot {
        TSceneObject *obj = nullptr;
        uint32_t generation = 0;
        uint8_t category = 0;
        uint16_t birthday = 0; // 1 + the slot's entry in m_birthdays; 0: none yet
    };
    // This year's birthday of a person, as the slot worked it out last: the
    // same birth date in the same year gives the same day, pass after pass.
    struct Birthday {
        double birth = 0;
        int year = 0;
        double day = 0;
    };
    double BirthdayInYear(int objNum, const TPersonObject &person, double date, int year);
    bool Classify(int objNum, Dated &d);
    bool KnownUndated(int objNum) const;
    void Prefetch(int objNum) const;
    // The visitor sees every dated object of the walk; a template, so that the
    // per-object call of the 5-second scan is inlined.
    template <class Visit>
    void Collect(TEventsArr &list, int &lastIndex, double start, double end, bool endOpen, Visit &&visit);
    template <class Visit> void CollectDayVisiting(double day, Visit &&visit);
    std::vector<Slot> m_slots;
    std::vector<Birthday> m_birthdays; // one per slot asked for a birthday: persons only
    const TTimeline &m_timeline;
    IClock &m_clock;
    TScene *m_scene = nullptr;
    IReminderPopups *m_popups = nullptr;
    TEventsArr m_window, m_day;
};
