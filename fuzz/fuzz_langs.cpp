// Language folders: one of the four files replaced by the input, the others
// English. A folder that does not load changes no text; one that loads gives
// the same texts again from the files as read and saved.
//
// Input: one byte choosing the file (by its remainder of 4: Service, Forms,
// Menus, Internal), then the file's bytes.
#include "foundation/Langs.h"
#include "foundation/ProgramTexts.h"
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>

namespace {
const char *const kFiles[] = {"Service.ini", "Forms.ini", "Menus.ini", "Internal.ini"};
QByteArray g_english[4];

QStringList texts()
{
    QStringList out;
    TProgramTexts &t = Texts();
    for (const TProgramTextKey &k : ProgramTextKeys())
        out << k.section + '/' + k.key + '=' + k.text(t);
    const TCalendarNames &c = Langs().CalendarNames();
    for (const QString &s : c.weekdays)
        out << s;
    for (const QString &s : c.months)
        out << s;
    out << QString::number(Langs().CurrentCharset()) << Langs().FontName() << Langs().WebMainPage();
    return out;
}

QString folder(const char *name)
{
    const QString dir = Fuzz::scratch() + QLatin1String(name) + '/';
    QDir().mkpath(dir);
    return dir;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    const QString english = Fuzz::sourceDir() + QStringLiteral("/data/Langs/English/");
    for (int i = 0; i < 4; ++i) {
        g_english[i] = Fuzz::readFile(english + QLatin1String(kFiles[i]));
        Fuzz::check(!g_english[i].isEmpty(), "the English language files are found", english);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int which = data[0] % 4;
    const QString in = folder("lang");
    for (int i = 0; i < 4; ++i)
        Fuzz::writeFile(in + QLatin1String(kFiles[i]),
                        i == which ? Fuzz::bytes(data + 1, size - 1) : g_english[i]);

    Langs().Reset();
    const QStringList defaults = texts();
    if (!Langs().LoadLanguage(in, QStringLiteral("Fuzz"))) {
        Fuzz::checkSame(texts(), defaults, "a language that does not load changes no text");
        return 0;
    }
    const QStringList loaded = texts();

    // The files as read, saved (as UTF-8) and loaded again.
    const auto files = ReadLanguageFolder(in);
    Fuzz::check(files.has_value(), "a loaded folder reads again");
    const QString out = folder("saved");
    const IniFile *inis[] = {&files->service, &files->forms, &files->menus, &files->internal};
    for (int i = 0; i < 4; ++i)
        Fuzz::writeFile(out + QLatin1String(kFiles[i]), inis[i]->text().toUtf8());
    Langs().Reset();
    Fuzz::check(Langs().LoadLanguage(out, QStringLiteral("Fuzz")), "a saved language loads");
    Fuzz::checkSame(texts(), loaded, "a saved language gives the same texts");
    return 0;
}
