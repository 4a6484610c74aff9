#include "platform/XmlDocument.h"

#include <QFile>
#include <QSaveFile>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

namespace {

constexpr unsigned kParseFlags = pugi::parse_default;
constexpr unsigned kFormatFlags = pugi::format_raw | pugi::format_no_declaration;
const char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

// The length of the forbidden sequence at p, or 0 when the character is allowed.
inline size_t forbiddenAt(const unsigned char *p)
{
    const unsigned char c = p[0];
    if (c < 0x20)
        return (c == '\t' || c == '\n' || c == '\r') ? 0 : 1;
    // U+FFFE and U+FFFF are EF BF BE / EF BF BF.
    if (c == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF))
        return 3;
    return 0;
}

struct ByteWriter : pugi::xml_writer {
    QByteArray out;
    void write(const void *data, size_t size) override
    {
        out.append(static_cast<const char *>(data), qsizetype(size));
    }
};

} // namespace

pugi::xml_node XmlDocument::Root() const
{
    return m_doc.document_element();
}

bool XmlDocument::LoadFromBytes(const QByteArray &bytes, QString *error)
{
    m_doc.reset();
    const pugi::xml_parse_result r =
        m_doc.load_buffer(bytes.constData(), size_t(bytes.size()), kParseFlags, pugi::encoding_auto);
    if (r)
        return true;
    if (error)
        *error = QStringLiteral("%1 at byte %2").arg(QString::fromUtf8(r.description())).arg(r.offset);
    m_doc.reset();
    return false;
}

bool XmlDocument::LoadFromFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return LoadFromBytes(f.readAll(), error);
}

bool XmlDocument::HasForbiddenCharacters(const char *utf8)
{
    for (auto p = reinterpret_cast<const unsigned char *>(utf8); *p; ++p)
        if ((*p < 0x20 || *p == 0xEF) && forbiddenAt(p))
            return true;
    return false;
}

std::string XmlDocument::WithoutForbiddenCharacters(const char *utf8)
{
    std::string out;
    for (auto p = reinterpret_cast<const unsigned char *>(utf8); *p;) {
        const size_t n = forbiddenAt(p);
        if (n) {
            out += kReplacement;
            p += n;
        } else {
            out += char(*p++);
        }
    }
    return out;
}

int XmlDocument::ReplaceForbiddenCharacters()
{
    int changed = 0;
    struct Walker : pugi::xml_tree_walker {
        int *changed;
        bool for_each(pugi::xml_node &node) override
        {
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata ||
                node.type() == pugi::node_comment) {
                if (HasForbiddenCharacters(node.value())) {
                    node.set_value(WithoutForbiddenCharacters(node.value()).c_str());
                    ++*changed;
                }
            }
            for (pugi::xml_attribute a : node.attributes()) {
                if (HasForbiddenCharacters(a.value())) {
                    a.set_value(WithoutForbiddenCharacters(a.value()).c_str());
                    ++*changed;
                }
            }
            return true;
        }
    } walker;
    walker.changed = &changed;
    m_doc.traverse(walker);
    return changed;
}

void XmlDocument::SaveTo(pugi::xml_writer &writer)
{
    ReplaceForbiddenCharacters();
    m_doc.save(writer, "", kFormatFlags, pugi::encoding_utf8);
}

QByteArray XmlDocument::SaveToBytes()
{
    ReplaceForbiddenCharacters();
    ByteWriter w;
    m_doc.save(w, "", kFormatFlags, pugi::encoding_utf8);
    return std::move(w.out);
}

bool XmlDocument::SaveToFile(const QString &path, QString *error)
{
    const QByteArray bytes = SaveToBytes();
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- streaming

namespace {

// How the DOM's serializer writes each ASCII byte inside an attribute value,
// learnt from it once: the streamed text then agrees with it byte for byte
// whatever its version escapes. Empty: the byte is written as it is.
struct AttributeEscapes {
    std::array<std::string, 128> text;
    // 1: the byte needs a look (escaped, forbidden, the start of U+FFFE or
    // U+FFFF, or the NUL that ends the value); 0: copied as it is.
    std::array<unsigned char, 256> special{};

    AttributeEscapes()
    {
        for (int c = 1; c < 128; ++c) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                continue; // replaced before writing, never escaped
            pugi::xml_document doc;
            const char value[2] = {char(c), 0};
            doc.append_child("e").append_attribute("a").set_value(value);
            ByteWriter w;
            doc.save(w, "", kFormatFlags, pugi::encoding_utf8);
            // <e a="..."/>
            const qsizetype from = w.out.indexOf('"') + 1, to = w.out.lastIndexOf('"');
            const std::string written(w.out.constData() + from, size_t(to - from));
            if (written != std::string(1, char(c)))
                text[size_t(c)] = written;
        }
        for (int c = 0; c < 128; ++c)
            special[size_t(c)] = (c < 0x20 || !text[size_t(c)].empty()) ? 1 : 0;
        special[0xEF] = 1;
    }
};

const AttributeEscapes &attributeEscapes()
{
    static const AttributeEscapes e;
    return e;
}

} // namespace

XmlStreamWriter::XmlStreamWriter(Sink sink, size_t flushSize)
    : m_sink(std::move(sink)), m_flushSize(flushSize)
{
    attributeEscapes();
    m_open.reserve(16);
    m_names.reserve(64);
}

XmlStreamWriter::~XmlStreamWriter() { std::free(m_buf); }

char *XmlStreamWriter::room(size_t size)
{
    if (m_len + size > m_capacity) {
        const size_t capacity = std::max(m_len + size, std::max(m_capacity * 2, m_flushSize + 65536));
        char *grown = static_cast<char *>(std::realloc(m_buf, capacity));
        if (!grown)
            throw std::bad_alloc();
        m_buf = grown;
        m_capacity = capacity;
    }
    return m_buf + m_len;
}

void XmlStreamWriter::append(const char *data, size_t size)
{
    std::memcpy(room(size), data, size);
    m_len += size;
}

void XmlStreamWriter::flushIfFull()
{
    if (m_len >= m_flushSize && !m_tagOpen) {
        m_sink(m_buf, m_len);
        m_len = 0;
    }
}

void XmlStreamWriter::closeStartTag()
{
    if (m_tagOpen) {
        append(">", 1);
        m_tagOpen = false;
    }
}

void XmlStreamWriter::StartElement(const char *name)
{
    closeStartTag();
    flushIfFull();
    m_tagStart = m_len;
    const size_t n = std::strlen(name);
    char *p = room(n + 1);
    p[0] = '<';
    std::memcpy(p + 1, name, n);
    m_len += n + 1;
    m_open.push_back(name);
    m_tagOpen = true;
    m_names.clear();
}

void XmlStreamWriter::appendEscaped(const char *value, size_t size)
{
    const AttributeEscapes &esc = attributeEscapes();
    static const char kReplacementChar[] = "\xEF\xBF\xBD";
    const auto *p = reinterpret_cast<const unsigned char *>(value);
    const auto *const end = p + size;
    while (p < end) {
        const unsigned char *run = p;
        while (p < end && !esc.special[*p])
            ++p;
        if (p > run)
            append(reinterpret_cast<const char *>(run), size_t(p - run));
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c == 0)
            break; // the value ends at its first NUL
        if (c == 0xEF) {
            // U+FFFE and U+FFFF are forbidden; other characters of this lead byte pass.
            const size_t n = forbiddenAt(p);
            if (n && p + n <= end) {
                append(kReplacementChar, 3);
                p += n;
            } else {
                append(reinterpret_cast<const char *>(p), 1);
                ++p;
            }
            continue;
        }
        const std::string &e = esc.text[c];
        if (!e.empty())
            append(e.data(), e.size());
        else
            append(kReplacementChar, 3); // a control XML forbids
        ++p;
    }
}

bool XmlStreamWriter::replaceAttribute(const char *name, const char *value, size_t size)
{
    // The tag so far: <name a="..." b="...": values hold no raw quote.
    const std::string_view tag(m_buf + m_tagStart, m_len - m_tagStart);
    const std::string key = std::string(" ") + name + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string_view::npos)
        return false;
    const size_t from = m_tagStart + at + key.size();
    const size_t to = m_tagStart + tag.find('"', at + key.size());
    // The rest of the tag is moved aside, the value written anew, the rest put back.
    const std::string rest(m_buf + to, m_len - to);
    m_len = from;
    appendEscaped(value, size);
    append(rest.data(), rest.size());
    return true;
}

void XmlStreamWriter::Attribute(const char *name, const char *value, size_t size)
{
    // The start tag is out once a child began: a late attribute would be lost.
    if (!m_tagOpen)
        throw std::logic_error("an attribute after the element's children");
    const uint32_t h = NameHash(name);
    for (uint32_t seen : m_names)
        if (seen == h && replaceAttribute(name, value, size))
            return;
    m_names.push_back(h);
    const size_t n = std::strlen(name);
    char *p = room(n + 3);
    p[0] = ' ';
    std::memcpy(p + 1, name, n);
    p[n + 1] = '=';
    p[n + 2] = '"';
    m_len += n + 3;
    appendEscaped(value, size);
    append("\"", 1);
}

void XmlStreamWriter::EndElement()
{
    const char *name = m_open.back();
    m_open.pop_back();
    if (m_tagOpen) {
        append("/>", 2);
        m_tagOpen = false;
    } else {
        const size_t n = std::strlen(name);
        char *p = room(n + 3);
        p[0] = '<';
        p[1] = '/';
        std::memcpy(p + 2, name, n);
        p[n + 2] = '>';
        m_len += n + 3;
    }
    flushIfFull();
}

void XmlStreamWriter::Finish()
{
    closeStartTag();
    if (m_len > 0)
        m_sink(m_buf, m_len);
    m_len = 0;
}

uint32_t XmlElementWriter::NameHash(const char *name)
{
    uint32_t h = 2166136261u;
    for (const char *p = name; *p; ++p)
        h = (h ^ uint8_t(*p)) * 16777619u;
    return h;
}
