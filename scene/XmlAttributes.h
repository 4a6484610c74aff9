#pragma once
#include "platform/XmlDocument.h"
#include "scene/CommaText.h"
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <pugixml.hpp>

// Attribute values of project-file elements: integers as decimal text, floating
// values with "." (at most 15 significant digits), Booleans "True"/"False",
// colours as unsigned decimals, dates in the fixed format ("dd.MM.yyyy", plus
// " hh:nn:ss" unless exactly midnight). Text is UTF-8.
//
// Reading uses the formats in force; the project reader puts the ones a file
// records in force for the time it reads it (XmlFormatScope).
struct XmlFormats {
    QChar dateSeparator = '.';
    QString shortDateFormat = QStringLiteral("dd.MM.yyyy");
    QString longDateFormat = QStringLiteral("dd.MM.yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QChar decimalSeparator = '.';
};

const XmlFormats &XmlFormatsInForce();

class XmlFormatScope {
public:
    explicit XmlFormatScope(const XmlFormats &f);
    ~XmlFormatScope();
    XmlFormatScope(const XmlFormatScope &) = delete;
    XmlFormatScope &operator=(const XmlFormatScope &) = delete;

private:
    XmlFormats m_prev;
};

namespace XmlAttr {
// Marks the element whose attributes are read until the scope ends, so the
// readers below find them quickly. The element must not change meanwhile.
// Scopes nest (a container reading its children); outside any scope the
// readers work the same, only slower.
class ReadScope
{
public:
    explicit ReadScope(const pugi::xml_node &el);
    ~ReadScope();
    ReadScope(const ReadScope &) = delete;
    ReadScope &operator=(const ReadScope &) = delete;

private:
    pugi::xml_node m_prevNode;
    pugi::xml_attribute m_prevHint;
    pugi::xml_attribute m_prevLast;
    const XmlStartTag *m_prevTag;
    uint32_t m_prevTagHint, m_prevTagLast;
};

// While it lives, the readers find the attributes of el (an element that
// holds only the name) in tag, a start tag scanned where the document's text
// lies: the project reader reads a streamed document so, without a document
// built for each element. Lookups give what they give for the same element
// parsed into a document, in scopes and outside them.
class ScannedElement
{
public:
    ScannedElement(const pugi::xml_node &el, const XmlStartTag &tag);
    ~ScannedElement();
    ScannedElement(const ScannedElement &) = delete;
    ScannedElement &operator=(const ScannedElement &) = delete;

private:
    const void *m_prevNode;
    const XmlStartTag *m_prevTag;
};

// Elements written through the element writer into a DOM, below parent.
class DomWriter final : public XmlElementWriter {
public:
    explicit DomWriter(pugi::xml_node parent) : m_node(parent) {}
    void StartElement(const char *name) override { m_node = m_node.append_child(name); }
    void Attribute(const char *name, const char *value, size_t size) override;
    void EndElement() override { m_node = m_node.parent(); }

private:
    pugi::xml_node m_node;
};

// The same values through an element writer (a DOM or the streamed text).
void writeText(XmlElementWriter &w, const char *name, const QString &v);
void writeInt(XmlElementWriter &w, const char *name, int64_t v);
void writeColor(XmlElementWriter &w, const char *name, uint32_t v);
void writeBool(XmlElementWriter &w, const char *name, bool v);
void writeDouble(XmlElementWriter &w, const char *name, double v);
void writeDate(XmlElementWriter &w, const char *name, double dayCount);

void writeText(pugi::xml_node el, const char *name, const QString &v);
void writeInt(pugi::xml_node el, const char *name, int64_t v);
void writeColor(pugi::xml_node el, const char *name, uint32_t v);
void writeBool(pugi::xml_node el, const char *name, bool v);
void writeDouble(pugi::xml_node el, const char *name, double v);
void writeDate(pugi::xml_node el, const char *name, double dayCount);

// The name of an attribute to read, with its size: counted by the compiler
// for a literal (as nearly every reader is given), so a look-up compares
// sizes first and then the bytes a few at a time.
class Name {
public:
    template <size_t N>
    consteval Name(const char (&text)[N]) : m_text(text), m_size(N - 1)
    {
    }
    explicit Name(const char *text) : m_text(text), m_size(std::char_traits<char>::length(text)) {}
    const char *text() const { return m_text; } // ends in a zero byte
    size_t size() const { return m_size; }

private:
    const char *m_text;
    size_t m_size;
};

// An empty attribute counts as absent, unless it is one that holds text (a
// name, a memo, a path...): another writer may leave a number blank.
bool has(const pugi::xml_node &el, Name name);
// The attribute's text; def when absent (an empty text attribute gives "").
QString readText(const pugi::xml_node &el, Name name, const QString &def = QString());
// The attribute's UTF-8 text as the document holds it, valid while the element
// is; empty when absent.
std::string_view readBytes(const pugi::xml_node &el, Name name);
// Absent: def. Present but not convertible: raises TRecordError, which abandons
// the reading of the element (the project reader reports it).
int64_t readInt(const pugi::xml_node &el, Name name, int64_t def);
uint32_t readColor(const pugi::xml_node &el, Name name, uint32_t def);
bool readBool(const pugi::xml_node &el, Name name, bool def);
double readDouble(const pugi::xml_node &el, Name name, double def);
// 0 when absent or empty.
double readDate(const pugi::xml_node &el, Name name);

QString formatDate(double dayCount);
std::optional<double> parseDate(const QString &text);
QString formatDouble(double v);
} // namespace XmlAttr
