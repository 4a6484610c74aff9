#pragma once
#include "scene/SceneObject.h"
#include <QStringList>
#include <string_view>

// An object with memo lines (usually rich text written by the memo page).
class TNotedObject : public TSceneObject {
public:
    using TSceneObject::TSceneObject;

    void LoadFromStrings(const NameValueRecord &record) override;
    void WriteXmlAttributes(XmlElementWriter &out) override;
    void LoadFromXML(const pugi::xml_node &element) override;
    QString SaveToStrings() override;
    const char *ClassName() const override { return "TNotedObject"; }

    // The memo as one text, lines joined with CR LF, and back.
    QString MemoText() const;
    void SetMemoText(const QString &text);
    // The same from UTF-8 text, as a project file holds it.
    void SetMemoTextUtf8(std::string_view text);

    QStringList memos;
    bool autoShowMemos = false;

protected:
    void ApplyNotedRecord(const NameValueRecord &record);
};
