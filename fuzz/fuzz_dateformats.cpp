// Date formats: the user's custom format and the texts typed into date and
// time fields. Whatever date the program writes with a format it reads back,
// and whatever it reads it writes and reads again to the same value.
//
// Input: the custom date format, a line break, the text to read.
#include "foundation/DateFormats.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>

namespace {
QString show(double v) { return QString::number(v, 'g', 17); }

void readsBackAsDate(double day, const TFormatSettings &fs, const QString &format)
{
    const QString text = DateToStr(day, fs);
    if (text.isEmpty())
        return;
    const auto back = TryStrToDate(text, fs);
    Fuzz::check(back && *back == std::floor(day), "a written date reads back",
                format + " -> " + fs.ShortDateFormat + ": " + show(day) + " -> \"" + text + '"');
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(Fuzz::bytes(data, size));
    const qsizetype nl = input.indexOf(u'\n');
    const QString format = nl < 0 ? input : input.left(nl);
    const QString text = nl < 0 ? QString() : input.mid(nl + 1);

    InitDateFormats(true, format, QLocale::c());
    const TFormatSettings fs = FormatSettings();
    // 1 January 1, a leap day, today's range, 31 December 9999.
    for (double day : {-693593.0, 1.0, 36585.0, 46000.75, 2958465.0})
        readsBackAsDate(day, fs, format);
    // Any pattern formats without harm.
    (void)FormatDateTime(format, 46000.5, fs);

    for (const TFormatSettings *set : {&fs, &FixedFormatSettings()}) {
        if (const auto d = TryStrToDate(text, *set)) {
            Fuzz::check(std::isfinite(*d), "a read date is a number", text);
            readsBackAsDate(*d, *set, text);
        }
        if (const auto t = TryStrToTime(text, *set)) {
            const QString once = TimeToStr(*t, *set);
            const auto back = TryStrToTime(once, *set);
            Fuzz::check(back.has_value(), "a written time reads back", text + " -> " + once);
            Fuzz::check(TimeToStr(*back, *set) == once, "a time writes the same after reading back",
                        text + " -> " + once);
        }
        if (const auto dt = TryStrToDateTime(text, *set)) {
            const QString once = DateTimeToStr(*dt, *set);
            if (!once.isEmpty()) {
                const auto back = TryStrToDateTime(once, *set);
                Fuzz::check(back.has_value(), "a written date and time reads back",
                            text + " -> " + once);
                Fuzz::check(DateTimeToStr(*back, *set) == once,
                            "a date and time writes the same after reading back", text + " -> " + once);
            }
        }
    }
    return 0;
}
