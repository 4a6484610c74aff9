#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <pugixml.hpp>
#include <string>
#include <vector>

// The XML document of the project file: a DOM that keeps attributes in the order
// they were set. The saved form has no XML declaration (so a plain project file
// starts with its root element), is UTF-8, and carries no character that XML
// forbids: such characters in texts and attribute values are replaced before
// writing, so the file always reads back.
class XmlDocument {
public:
    pugi::xml_document &Doc() { return m_doc; }
    const pugi::xml_document &Doc() const { return m_doc; }

    void Clear() { m_doc.reset(); }
    // The first element of the document (not a comment or declaration).
    pugi::xml_node Root() const;

    // The encoding is taken from the content (byte-order mark or declaration;
    // UTF-8 otherwise). False with a message naming the place of the fault.
    bool LoadFromBytes(const QByteArray &bytes, QString *error);
    bool LoadFromFile(const QString &path, QString *error);

    // Replaces the characters XML forbids, then serialises the document.
    QByteArray SaveToBytes();
    // The same, handing the text to the writer piece by piece.
    void SaveTo(pugi::xml_writer &writer);
    // Writes the document; any write error fails the save.
    bool SaveToFile(const QString &path, QString *error);

    // Replaces characters XML 1.0 forbids (controls other than tab, line feed and
    // carriage return; U+FFFE, U+FFFF) in every text and attribute value with
    // U+FFFD. Returns how many values changed.
    int ReplaceForbiddenCharacters();
    static bool HasForbiddenCharacters(const char *utf8);
    static std::string WithoutForbiddenCharacters(const char *utf8);

private:
    pugi::xml_document m_doc;
};

// The attributes of one start tag, read where the tag's text lies: a small
// table of names and values, with no document built. The values come out as
// the document parser gives them (entities and character references decoded,
// tab, line feed and carriage return each a blank, CR LF one blank), each
// ending in a zero byte written into the text; names are given by size. Only
// the plain form is taken: a tag with anything else (a name outside ASCII, an
// unusual entity, a "<" or a zero byte in a value, no blank between
// attributes...) is refused and left as it was, for the document parser to
// read or to refuse with its message.
class XmlStartTag {
public:
    struct Attribute {
        const char *name;  // nameSize bytes
        const char *value; // zero-terminated
        uint32_t nameSize;
        uint32_t valueSize;
    };

    enum class Result {
        Read,    // of the plain form: the table holds it
        Refused, // of another form, or no tag: nothing written
        Cut,     // the text ends before the tag does: nothing written
    };
    // Reads the start tag whose "<" is at text, in a text that goes on to
    // end, where a zero byte must stand (the text's own end, or one put
    // there): the tag ends at the first ">" outside its values, and size is
    // its length up to there.
    Result Scan(char *text, const char *end, size_t &size);

    // Whether the tag ends its element ("/>").
    bool Closed() const { return m_closed; }
    // The element's name, zero-terminated in the text.
    const char *Name() const { return m_name; }
    size_t NameSize() const { return m_nameSize; }
    size_t Count() const { return m_count; }
    const Attribute &At(size_t i) const { return m_attributes[i]; }
    // False when no attribute has this name (true does not say one has):
    // a look-up for an attribute the element lacks ends here.
    bool MayHave(const char *name, size_t size) const
    {
        const unsigned slot = NameSlot(name, size);
        return (m_names[slot >> 6] >> (slot & 63u)) & 1u;
    }

    // One of 256 places for a name (of at least one byte), from its size
    // and its first and last two bytes. An event's tag has some forty
    // attributes, so fewer places let most names it lacks pass as present
    // and be looked for among all of them.
    static unsigned NameSlot(const char *name, size_t size)
    {
        auto byte = [name](size_t i) { return uint32_t(static_cast<unsigned char>(name[i])); };
        const size_t second = size > 1 ? 1 : 0;
        const uint32_t ends = byte(0) | byte(second) << 8 | byte(size - 1 - second) << 16 | byte(size - 1) << 24;
        return (ends * 0x9E3779B1u + uint32_t(size) * 0x85EBCA77u) >> 24;
    }

private:
    Result scanPlain(char *text, const char *end, size_t &size);
    Attribute &added();
    void endInPlace();

    const char *m_name = "";
    size_t m_nameSize = 0;
    uint64_t m_names[4] = {}; // the NameSlot of every attribute, a bit each
    bool m_closed = false;
    uint32_t m_count = 0; // the attributes in the table, read for every look-up
    std::vector<Attribute> m_attributes; // kept between tags: only the first m_count are the tag's
    std::vector<uint32_t> m_toDecode; // the attributes whose values have references or blanks to convert
};

// Writes a document element by element, in document order: an element's
// attributes, then its child elements, then its end. Setting an attribute a
// second time on the same element keeps its first place and takes the new
// value, as a DOM does.
class XmlElementWriter {
public:
    virtual ~XmlElementWriter() = default;
    // The name must stay valid until the element ends.
    virtual void StartElement(const char *name) = 0;
    // A UTF-8 value of size bytes, with a NUL at value[size]; the value ends
    // at its first NUL, as a C string given to the DOM does.
    virtual void Attribute(const char *name, const char *value, size_t size) = 0;
    virtual void EndElement() = 0;

    // A short hash of an attribute name, for writers that look for names
    // already set on an element.
    static uint32_t NameHash(const char *name);
};

// The document's text written straight as elements come, without a tree in
// memory: byte for byte what XmlDocument::SaveTo writes for the same
// elements (characters XML forbids replaced, no declaration, no indentation),
// handed to the sink in pieces of about flushSize bytes.
class XmlStreamWriter final : public XmlElementWriter {
public:
    using Sink = std::function<void(const char *data, size_t size)>;
    explicit XmlStreamWriter(Sink sink, size_t flushSize = size_t(1) << 18);
    ~XmlStreamWriter() override;
    XmlStreamWriter(const XmlStreamWriter &) = delete;
    XmlStreamWriter &operator=(const XmlStreamWriter &) = delete;

    void StartElement(const char *name) override;
    void Attribute(const char *name, const char *value, size_t size) override;
    void EndElement() override;
    // Hands what is left to the sink; every element must have ended.
    void Finish();

private:
    void closeStartTag();
    void flushIfFull();
    void append(const char *data, size_t size);
    void appendEscaped(const char *value, size_t size);
    char *room(size_t size);
    bool replaceAttribute(const char *name, const char *value, size_t size);

    Sink m_sink;
    size_t m_flushSize;
    char *m_buf = nullptr;
    size_t m_len = 0, m_capacity = 0;
    std::vector<const char *> m_open; // names of the elements not yet ended
    bool m_tagOpen = false;           // the innermost element's start tag still takes attributes
    size_t m_tagStart = 0;            // where that tag starts in the buffer
    std::vector<uint32_t> m_names;    // hashes of the attribute names it has
};
