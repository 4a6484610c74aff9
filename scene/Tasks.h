#pragma once
#include "scene/CompletionList.h"
#include "scene/Events.h"

class TPersonObject;

// A task, meeting or call: a repeated event that can be done. Without a rule it
// has one completion mark; with a rule every occurrence is completed on its own.
class TEventTask : public TRepeatedEvent {
public:
    enum Type : uint8_t { Board = 1, Meeting = 2, Call = 3 };
    enum Expiration : int { Leave = 0, MoveToNextDate = 1, MoveToNow = 2 };

    explicit TEventTask(TScene &scene, int taskType = Board);

    bool Create(const TCreateArgs &args) override;
    int GetTreeIconIndex() const override;
    void UpdateTreeIcon(const QString &name = QString()) override;
    TColor GetCaptionColor(int line, int listMode) const override;
    void LoadFromStrings(const NameValueRecord &record) override;
    void WriteXmlAttributes(XmlElementWriter &out) override;
    void LoadFromXML(const pugi::xml_node &element) override;
    QString SaveToStrings() override;
    bool PostToServer(TServerOp op, bool withoutChildren) override;
    const char *ClassName() const override { return "TEventTask"; }
    TObjectKind ClassKind() const override { return TObjectKind::Task; }
    TServerObjectType ServerTypeCode() const override { return TServerObjectType::EventTask; }

    void SetTaskType(int type);
    void SetCompletedFlag(bool done);
    void ToggleOccurrenceDone(double date);
    double NearestOccurrence(double date) const;
    // The occurrence that counts for a day (0 = today): for a rule, the one of
    // that day, week, month or year; 0 when there is none.
    double CountedOccurrence(double date) const;
    // Whether the task is done for the date (0 = today); with toggle, flips that first.
    bool IsCompleted(bool toggle, double date);
    bool IsCompletedAt(double date) const;
    void SetCompleted(bool done, double date);
    // The person the task was created in; nullptr when none (or it is gone).
    TPersonObject *TargetPerson() const;
    void SetTarget(TPersonObject *person);

    uint8_t taskType = Board;
    ObjectHandle Target;
    int CompletedIconIndex = 0;
    bool eventCompleted = false;
    CompletionList CompletedList;
    int ActionOnExpiration = Leave;

private:
    double Today() const;
};
