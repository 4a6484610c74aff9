#include "RecordsHooks.h"

#include "foundation/DayCount.h"
#include "platform/FileOperations.h"
#include "platform/SoundPlayer.h"

#include <cmath>

namespace {

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); }

// The disk stays untouched until the program gives real file operations.
class NoFileOperations final : public IFileOperations {
public:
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

QString IRecordSettings::ShortDate(double dt) const
{
    const DayCount::CivilDate d = DayCount::decodeDate(dt);
    return two(d.day) + u'.' + two(d.month) + u'.' + QStringLiteral("%1").arg(d.year, 4, 10, QChar(u'0'));
}

QString IRecordSettings::DayMonth(double dt) const
{
    const DayCount::CivilDate d = DayCount::decodeDate(dt);
    return two(d.day) + u'.' + two(d.month);
}

QString IRecordSettings::HourMinute(double dt) const
{
    const DayCount::TimeOfDay t = DayCount::decodeTime(dt);
    return two(t.hour) + u':' + two(t.minute);
}

RecordsHooks::RecordsHooks()
{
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
    static RecordsHooks hooks;
    return hooks;
}

TColor BlendListColors(TColor c1, TColor c2, double w)
{
    auto channel = [&](int shift) {
        const double a = std::trunc(double((c1 >> shift) & 0xFF) * w);
        const double b = std::trunc(double((c2 >> shift) & 0xFF) * (1 - w));
        return uint32_t(std::min(255.0, a + b)) << shift;
    };
    return (c1 & 0xFF000000u) | channel(0) | channel(8) | channel(16);
}
