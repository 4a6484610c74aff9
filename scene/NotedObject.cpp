#include "scene/NotedObject.h"
#include "scene/XmlAttributes.h"

QString TNotedObject::MemoText() const { return memos.join(QStringLiteral("\r\n")); }

void TNotedObject::SetMemoText(const QString &text)
{
    // Lines end at CR LF, CR or LF (a project load splits every memo: no
    // regular expression here).
    memos.clear();
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    // The lines are counted first, so the list is allocated once.
    qsizetype lines = n > 0 ? 1 : 0;
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] == '\n' || (p[i] == '\r' && !(i + 1 < n && p[i + 1] == '\n')))
            ++lines;
    memos.reserve(lines);
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] != '\r' && p[i] != '\n')
            continue;
        memos.append(text.mid(start, i - start));
        if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (n > 0)
        memos.append(text.mid(start));
    // A final line break ends the last line; it does not start an empty one.
    if (!memos.isEmpty() && memos.last().isEmpty())
        memos.removeLast();
}

void TNotedObject::ApplyNotedRecord(const NameValueRecord &r)
{
    SetMemoText(r.text(QStringLiteral("memos")));
}

void TNotedObject::LoadFromStrings(const NameValueRecord &r)
{
    TSceneObject::LoadFromStrings(r);
    ApplyNotedRecord(r);
}

QString TNotedObject::SaveToStrings()
{
    TSceneObject::SaveToStrings();
    Record.set(QStringLiteral("memos"), MemoText());
    return Record.toCommaText();
}

void TNotedObject::SaveToXML(pugi::xml_node parent)
{
    TSceneObject::SaveToXML(parent);
    XmlAttr::writeText(XmlNode, "memos", MemoText());
    XmlAttr::writeBool(XmlNode, "autoShowMemos", autoShowMemos);
}

void TNotedObject::LoadFromXML(const pugi::xml_node &el)
{
    TSceneObject::LoadFromXML(el);
    SetMemoText(XmlAttr::readText(el, "memos"));
    autoShowMemos = XmlAttr::readBool(el, "autoShowMemos", false);
}
