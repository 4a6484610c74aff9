// The ini reader of settings and language files: every value it reads writes
// back and reads the same from memory, from the text and from the saved file.
#include "fuzz/FuzzSupport.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <QSet>

namespace {
// Each section by the name of its first copy (the one the reader uses).
template <class F> void forEachSection(const IniFile &ini, F f)
{
    QSet<QString> seen;
    for (const QString &s : ini.sections())
        if (!seen.contains(s.toLower())) {
            seen.insert(s.toLower());
            f(s);
        }
}

// Every section's values as read.
QStringList valuesOf(const IniFile &ini)
{
    QStringList out;
    forEachSection(ini, [&](const QString &s) {
        for (const auto &kv : ini.values(s))
            out << s + u'\x1f' + kv.first + u'\x1f' + kv.second;
    });
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    IniFile ini;
    ini.setText(TextCodec::decodeStored(input, "windows-1251"));
    const QStringList read = valuesOf(ini);

    // The text of the document reads as the document.
    IniFile again;
    again.setText(ini.text());
    Fuzz::checkSame(valuesOf(again), read, "text() reads back to the same values");

    // The same values written one by one into an empty document.
    IniFile written;
    forEachSection(ini, [&](const QString &s) {
        for (const auto &kv : ini.values(s)) {
            written.writeString(s, kv.first, kv.second);
            Fuzz::check(written.readString(s, kv.first) == kv.second,
                        "a written value reads back from memory", kv.first + '=' + kv.second);
        }
    });
    Fuzz::checkSame(valuesOf(written), read, "the values written read as the values read");

    // Memory and file agree, for the document as read and as written.
    const QString path = Fuzz::scratch() + QStringLiteral("fuzz.ini");
    Fuzz::check(ini.saveAs(path), "the document saves");
    Fuzz::checkSame(valuesOf(IniFile(path)), read, "the saved file reads as the document");
    Fuzz::check(written.saveAs(path), "the written document saves");
    Fuzz::checkSame(valuesOf(IniFile(path)), valuesOf(written), "memory and file agree after writes");

    // Numbers read back as written.
    for (const QString &line : read) {
        const QString v = line.section(u'\x1f', 2);
        if (auto f = IniFile::parseFloat(v))
            Fuzz::check(IniFile::parseFloat(IniFile::formatFloat(*f)) == *f, "a float reads back", v);
        if (auto n = IniFile::parseInteger(v))
            Fuzz::check(IniFile::parseInteger(QString::number(*n)) == *n, "an integer reads back", v);
    }
    return 0;
}
