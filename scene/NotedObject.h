#pragma once
#include "scene/SceneObject.h"
#include <QByteArray>
#include <QStringList>
#include <string_view>

// The lines of a memo, kept as the file keeps them: one UTF-8 text, the lines
// joined with CR LF. A big project holds tens of thousands of memos, mostly
// of Latin text: as one block each they take less than half of what a list
// of UTF-16 lines takes, and a save writes them as they stand.
class TMemoLines {
public:
    TMemoLines() = default;
    TMemoLines &operator=(const QStringList &lines);

    qsizetype size() const { return m_lines; }
    bool isEmpty() const { return m_lines == 0; }
    QStringList toList() const;
    operator QStringList() const { return toList(); }
    // Appends one line.
    TMemoLines &operator<<(const QString &line);
    bool operator==(const QStringList &lines) const { return toList() == lines; }
    bool operator==(const TMemoLines &o) const { return m_lines == o.m_lines && m_text == o.m_text; }

    // The lines joined with CR LF, and the text split at every CR LF, CR or
    // LF (a final line break ends the last line; it starts no empty one).
    QString text() const { return QString::fromUtf8(m_text); }
    void setText(const QString &text);
    // The same in UTF-8: the joined lines, and a text as a project file holds
    // it (a broken sequence decodes as in the whole text).
    const QByteArray &utf8() const { return m_text; }
    void setUtf8(std::string_view text);

private:
    void keepValidUtf8();

    QByteArray m_text; // valid UTF-8; lines joined with CR LF
    int m_lines = 0;
};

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

    TMemoLines memos;
    bool autoShowMemos = false;

protected:
    void ApplyNotedRecord(const NameValueRecord &record);
};
