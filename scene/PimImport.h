#pragma once
#include "scene/Repetition.h"
#include <QString>
#include <QStringList>
#include <vector>

class TScene;
class TContainerObject;

// Import of contacts, notes, appointments and tasks from a personal information
// store. The items carry the values the import reads, under the store's own
// names; dates are day counts, 0 = none.

struct PimContact {
    QString FirstName, LastName, MiddleName;
    double BirthDay = 0;
    QString Email1Address, Email2Address, Email3Address, FTPSite, WebPage;
    QString HomeTelephoneNumber, HomeFaxNumber;
    int Gender = 0; // 0 unspecified, 1 female, 2 male
    QString Title;
    QString MobileTelephoneNumber, PrimaryTelephoneNumber, BusinessTelephoneNumber;
};

struct PimNote {
    QString Body;
};

struct PimAppointment {
    double Start = 0;
    QStringList RecipientNames;
    QString RequiredAttendees, OptionalAttendees;
    QString Subject, Body;
    bool ReminderSet = false;
    int ReminderMinutesBeforeStart = 0;
};

// The store's recurrence pattern: types 0 daily, 1 weekly, 2 monthly, 3 monthly
// on the Nth weekday, 5 yearly, 6 yearly on the Nth weekday; weekday bits
// Sunday bit 0 to Saturday bit 6; Instance 1..4, 5 = last.
struct PimRecurrence {
    int RecurrenceType = 0;
    int Interval = 0;
    int DayOfWeekMask = 0;
    int DayOfMonth = 0;
    int MonthOfYear = 0;
    int Instance = 0;
    double PatternEndDate = 0; // 0 = no end
};

struct PimTask {
    double DueDate = 0;
    bool IsRecurring = false;
    PimRecurrence Pattern;
    QString Subject, Body;
    double StartDate = 0;
    bool ReminderSet = false;
    double ReminderTime = 0;
};

enum class PimFolder { Calendar = 9, Contacts = 10, Notes = 12, Tasks = 13 };

// The store. Items are numbered from 0; reading one may fail (false), and the
// import then skips it and counts it.
class IPimSource {
public:
    virtual ~IPimSource() = default;
    // False (with error) when the store cannot be opened.
    virtual bool Logon(QString *error) { return true; }
    virtual void Logoff() {}
    virtual int Count(PimFolder folder) const = 0;
    virtual bool Contact(int i, PimContact *out) = 0;
    virtual bool Note(int i, PimNote *out) = 0;
    virtual bool Appointment(int i, PimAppointment *out) = 0;
    virtual bool Task(int i, PimTask *out) = 0;
};

// Items held in memory; indexes in `broken` fail when read. Serves as the test
// double and as the base of the desktop source.
class MemoryPimSource : public IPimSource {
public:
    int Count(PimFolder folder) const override;
    bool Contact(int i, PimContact *out) override;
    bool Note(int i, PimNote *out) override;
    bool Appointment(int i, PimAppointment *out) override;
    bool Task(int i, PimTask *out) override;

    std::vector<PimContact> contacts;
    std::vector<PimNote> notes;
    std::vector<PimAppointment> appointments;
    std::vector<PimTask> tasks;
    std::vector<int> brokenContacts, brokenNotes, brokenAppointments, brokenTasks;
};

// The desktop's store: vCard (.vcf) and iCalendar (.ics) files the user picks.
// vCards give contacts; iCalendar events appointments, to-dos tasks and
// journal entries notes.
class DesktopPimSource : public MemoryPimSource {
public:
    explicit DesktopPimSource(QStringList files) : m_files(std::move(files)) {}
    bool Logon(QString *error) override;
    // Entries of the files that could not be read at all.
    int UnreadableEntries() const { return m_unreadable; }

private:
    QStringList m_files;
    int m_unreadable = 0;
};

// What an import did.
struct PimImportResult {
    int imported = 0;
    int failed = 0; // items that could not be read or placed
    QString error;  // the store could not be opened
};

// Kinds of import (the object kinds): 2 contacts, 5 notes, 7 appointments and
// tasks. x, y are cells in the container; either -1: the displayed container.
// The whole import is one batch update; a failing item is skipped and counted.
PimImportResult ImportFromPim(TScene &scene, IPimSource &source, TContainerObject *container,
                              int kind, double x, double y);

// "Outlook's none": any date from the year 4501 on means no date.
double PimDate(double dayCount);

// The repetition rule of a recurring task. initialStart is the start of the new
// reminder before the task's own start is applied (a yearly rule without a day
// of month takes its day from it).
Repetition::TRecurrenceRule MapRecurrence(const PimRecurrence &p, double dueDate,
                                          double initialStart);

// The contact entry text (comma text of letter + value) of a contact.
QString PimContactEntries(const PimContact &c);
