#pragma once
#include "scene/SceneTypes.h"
#include <QString>

class IFileOperations;
class ISoundPlayer;

// What the dated items, persons and links need from outside the scene beyond the
// scene's own hooks: a few settings and colours, date texts in the user's
// format, the sound player, the disk and a yes/no question. The program sets
// them once at start (RecordHooks()); every pointer stays valid, unset ones
// point at do-nothing defaults. Not owned.

class IRecordSettings {
public:
    virtual ~IRecordSettings() = default;
    virtual TColor ColorListEventImportant() const { return 0x000000B3; }
    virtual TColor ColorListContactWOLastname() const { return 0x0050575D; }
    virtual bool SortLastNameFirst() const { return true; }
    virtual bool SortSeparateNamesAndLastnames() const { return false; }
    virtual QString DefaultReminderSoundPath() const { return QString(); }
    virtual int TimelineScaleLevel() const { return 0; }
    virtual int TimelineGridY() const { return 20; }
    // Folders ending with "/"; empty: none.
    virtual QString ProgramFolder() const { return QString(); }
    virtual QString DataFolder() const { return QString(); }
    // Date texts in the user's formats: by default the program's format set
    // (foundation/DateFormats.h), its day-month form and "hh:nn".
    virtual QString ShortDate(double dt) const;
    virtual QString DayMonth(double dt) const;
    virtual QString HourMinute(double dt) const;
};

class IQuestionBox {
public:
    virtual ~IQuestionBox() = default;
    // True for Yes. The default answers No, so nothing risky runs unasked.
    virtual bool AskYesNo(const QString &text) { return false; }
};

struct RecordsHooks {
    RecordsHooks();
    IRecordSettings *settings;
    IFileOperations *files;
    ISoundPlayer *sound;
    IQuestionBox *question;
};

RecordsHooks &RecordHooks();
