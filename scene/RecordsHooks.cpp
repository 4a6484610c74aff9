/*
 * Supplies the do-nothing defaults behind the record hooks and the default date texts. The single
 * RecordsHooks, made on the first call to RecordHooks(), starts with every pointer aimed at
 * function-local statics: settings that format dates through the program's format set, a disk that
 * reports nothing and refuses every change, a silent player and a question box that answers No.
 */
#include "RecordsHooks.h"

#include "foundation/DateFormats.h"
#include "foundation/DayCount.h"
#include "platform/FileOperations.h"
#include "platform/SoundPlayer.h"

#include <cmath>

namespace {

// The disk stays untouched until the program gives real file operations.
class NoFileOperations final : public IFileOperations {
public:
    // Every query reports nothing present and every change reports failure; only isExecutable
    // answers true, and open reports Failed.
    bool fileExists(const QString &) const override { return false; }
    bool dirExists(const QString &) const override { return false; }
    bool isExecutable(const QString &) const override { return true; }
    bool makePath(const QString &) override { return false; }
    bool copy(const QString &, const QString &) override { return false; }
    bool move(const QString &, const QString &) override { return false; }
    bool rename(const QString &, const QString &) override { return false; }
    bool moveToTrash(const QString &) override { return false; }
    OpenResult open(const QString &) override { return OpenResult::Failed; }
};

class SilentPlayer final : public ISoundPlayer {
public:
    bool play(const QString &) override { return false; }
    void stop() override {}
    bool isPlaying() const override { return false; }
};

} // namespace

QString IRecordSettings::ShortDate(double dt) const { return DateToStr(dt); }

QString IRecordSettings::DayMonth(double dt) const { return FormatDateTime(DayMonthFormat(), dt); }

QString IRecordSettings::HourMinute(double dt) const
{
    return FormatDateTime(QStringLiteral("hh:nn"), dt);
}

RecordsHooks::RecordsHooks()
{
    // Function-local statics live until program exit, so these pointers never dangle, and every
    // RecordsHooks constructed shares the same four defaults.
    static IRecordSettings defaultSettings;
    static NoFileOperations noFiles;
    static SilentPlayer silent;
    static IQuestionBox no;
    settings = &defaultSettings;
    files = &noFiles;
    sound = &silent;
    question = &no;
}

RecordsHooks &RecordHooks()
{
    // Built on the first call and returned by reference after that, so a pointer the program sets
    // here is seen by every caller.
    static RecordsHooks hooks;
    return hooks;
}
