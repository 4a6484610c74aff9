#pragma once
#include "scene/NotedObject.h"
#include "scene/Repetition.h"

// Base of every dated item: start, optional end, final date, the reminder time
// and the marks of reminders already given, importance and whole-day marks,
// the bar colour and the reminder sound.
class TEventObject : public TNotedObject {
public:
    explicit TEventObject(TScene &scene);

    // Virtual operations added after those of TSceneObject.
    // The date shown and sorted for the event; 0 = today.
    virtual double NextDate(double date) const;
    // 0 = now.
    virtual bool IsPast(double date) const;

    QString GetCaptionLine(int line, int listMode) const override;
    TColor GetCaptionColor(int line, int listMode) const override;
    void LoadFromStrings(const NameValueRecord &record) override;
    void WriteXmlAttributes(XmlElementWriter &out) override;
    void LoadFromXML(const pugi::xml_node &element) override;
    QString SaveToStrings() override;
    const char *ClassName() const override { return "TEventObject"; }
    bool FeedsEventLists() const override { return true; }

    // Snapped setters used when an event is dragged; both notify a modification.
    void SetStart(int snapMode, double date);
    void SetEnd(int snapMode, double date);
    void SetStartRaw(double date);
    void SetEndRaw(double date);
    bool HasReminder() const { return RemindOn != 0; }
    double Duration() const { return EndDate != 0 ? EndDate - StartDate : 0; }
    // The file PlaySound would play: the event's sound, else the default bell;
    // empty when neither exists.
    QString SoundFileToPlay() const;
    void PlaySound() const;

    QString more;
    TColor barColor = 0xAA005500;
    double StartDate = 0;
    double EndDate = 0;
    double FinalDate = 0;
    uint8_t DaysOfWeekFlag = 0;
    bool EventCelebrate = false;
    bool EventImportant = false;
    double RemindOn = 0;
    QString SoundFilePath;
    uint8_t EventRepeating = 0;
    bool EventRoughtTime = false;
    bool RemindedEarlier = false;
    bool RemindedOnStart = false;
    bool RemindedOnEnd = false;
    // The occurrence of a repeating event the three marks were given for;
    // 0 = not known (older files): the marks belong to the occurrence the
    // reminder scan meets first.
    double RemindedOccurrence = 0;
    // A snoozed occurrence of a repeating event is reminded of again at this
    // moment, the series keeping its start; 0 = nothing snoozed.
    double SnoozedUntil = 0;
    bool VisibleOnTimeLine = true;

protected:
    // The rule type that limits the end (0 for plain events).
    virtual uint8_t EndLimitRule() const { return 0; }
    // Called by SetStart after the start moved (a yearly-by-week rule follows it).
    virtual void StartMoved() {}
    // Whether the caption of line 1 carries the repetition mark.
    virtual bool ShowsRepetitionMark() const { return false; }
    double Now() const;
    TColor PastAwareColor(bool past) const;

private:
    void UpdateStartMarks(double newStart);
    void UpdateEndMark(double newEnd);
};

// An event with a repetition rule.
class TRepeatedEvent : public TEventObject {
public:
    explicit TRepeatedEvent(TScene &scene);

    double NextDate(double date) const override;
    bool IsPast(double date) const override;
    void LoadFromStrings(const NameValueRecord &record) override;
    void WriteXmlAttributes(XmlElementWriter &out) override;
    void LoadFromXML(const pugi::xml_node &element) override;
    QString SaveToStrings() override;
    const char *ClassName() const override { return "TRepeatedEvent"; }

    bool IsRepeating() const { return Repetition::IsRepeating(rule); }
    // The next occurrence at or after the date; 0 = none. A yearly rule for
    // 29 February is kept as 28 February from the first search on.
    double NextOccurrence(double date);
    // Changes the rule when an occurrence at oldDate is dragged to newDate.
    void MoveToDate(int snapMode, double newDate, double oldDate);
    Repetition::Schedule Schedule() const;

    Repetition::TRecurrenceRule rule;

protected:
    // The end of the final classes' creation: the base creation, the class's
    // icon and the created notification.
    static bool FinishCreate(TRepeatedEvent &o, const TCreateArgs &args, const QString &icon);
    uint8_t EndLimitRule() const override { return rule.ruleType; }
    void StartMoved() override;
    bool ShowsRepetitionMark() const override { return IsRepeating(); }
};

// A reminder.
class TEventPrompt : public TRepeatedEvent {
public:
    explicit TEventPrompt(TScene &scene);
    bool Create(const TCreateArgs &args) override;
    bool PostToServer(TServerOp op, bool withoutChildren) override;
    const char *ClassName() const override { return "TEventPrompt"; }
    TObjectKind ClassKind() const override { return TObjectKind::Reminder; }
    TServerObjectType ServerTypeCode() const override { return TServerObjectType::EventPrompt; }
};

// A holiday.
class TEventHoliday : public TRepeatedEvent {
public:
    explicit TEventHoliday(TScene &scene);
    bool Create(const TCreateArgs &args) override;
    bool PostToServer(TServerOp op, bool withoutChildren) override;
    const char *ClassName() const override { return "TEventHoliday"; }
    TObjectKind ClassKind() const override { return TObjectKind::Holiday; }
    TServerObjectType ServerTypeCode() const override { return TServerObjectType::EventHoliday; }
};

// A flag: a holiday whose caption is never greyed.
class TEventFlag : public TRepeatedEvent {
public:
    explicit TEventFlag(TScene &scene);
    bool Create(const TCreateArgs &args) override;
    TColor GetCaptionColor(int line, int listMode) const override;
    void LoadFromXML(const pugi::xml_node &element) override;
    bool PostToServer(TServerOp op, bool withoutChildren) override;
    const char *ClassName() const override { return "TEventFlag"; }
    TObjectKind ClassKind() const override { return TObjectKind::Flag; }
    TServerObjectType ServerTypeCode() const override { return TServerObjectType::EventFlag; }
};

// Posts the object's own record as one message 4, without its children (the
// final classes' posting; a person's children are not posted with it).
bool SendRecord(TSceneObject &o, TServerOp op, bool withoutChildren);
