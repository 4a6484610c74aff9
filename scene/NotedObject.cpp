#include "scene/NotedObject.h"
#include "scene/XmlAttributes.h"
#include <QRegularExpression>

QString TNotedObject::MemoText() const { return memos.join(QStringLiteral("\r\n")); }

void TNotedObject::SetMemoText(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    memos = text.isEmpty() ? QStringList() : text.split(breaks);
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
