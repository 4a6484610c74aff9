// The comma-text codec and the name=value record of server records, the undo
// list and the clipboard: decoding ends on any text, and what it gives
// encodes and decodes back to itself.
#include "fuzz/FuzzSupport.h"
#include "scene/CommaText.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(Fuzz::bytes(data, size));
    const QStringList items = CommaText::decode(text);
    Fuzz::check(items.size() <= text.size() + 1, "decode makes at most one item per character");
    Fuzz::checkSame(CommaText::decode(CommaText::encode(items)), items, "decode(encode(items)) == items");

    // The record over the same text; changes by name touch every item of it.
    NameValueRecord r = NameValueRecord::fromCommaText(text);
    Fuzz::checkSame(NameValueRecord::fromCommaText(r.toCommaText()).items(), r.items(),
                    "a record reads back its own comma text");
    if (!r.isEmpty()) {
        const QString name = r.nameAt(0);
        NameValueRecord cleared = r;
        cleared.set(name, QString());
        Fuzz::check(!cleared.contains(name), "set(name, \"\") leaves no item of the name", name);
        NameValueRecord removed = r;
        removed.remove(name);
        Fuzz::check(!removed.contains(name), "remove(name) leaves no item of the name", name);
        NameValueRecord changed = r;
        changed.set(name, QStringLiteral("v"));
        changed.remove(QStringLiteral("other"));
        const NameValueRecord back = NameValueRecord::fromCommaText(changed.toCommaText());
        if (!name.contains(u'='))
            Fuzz::check(back.value(name) == QLatin1String("v"), "a set value survives the comma text", name);
        for (int i = 0; i < r.count(); ++i) {
            const QString v = r.valueAt(i);
            if (auto d = RecordValues::parseDouble(v))
                Fuzz::check(RecordValues::parseDouble(RecordValues::formatDouble(*d)) == *d,
                            "a real reads back as written", v);
            if (auto n = RecordValues::parseInt(v))
                Fuzz::check(RecordValues::parseInt(QString::number(*n)) == *n,
                            "an integer reads back as written", v);
        }
    }
    return 0;
}
