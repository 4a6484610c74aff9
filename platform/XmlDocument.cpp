#include "platform/XmlDocument.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// ---------------------------------------------------------------- start tags

namespace {

// Byte classes of the plain form of a start tag.
enum : uint8_t { kNameStart = 1, kNameChar = 2, kBlank = 4, kValueMark = 8, kValueBytes = 16 };

struct TagBytes {
    uint8_t cls[256] = {};
    constexpr TagBytes()
    {
        for (int c = 'a'; c <= 'z'; ++c)
            cls[c] = kNameStart | kNameChar;
        for (int c = 'A'; c <= 'Z'; ++c)
            cls[c] = kNameStart | kNameChar;
        cls[int('_')] = cls[int(':')] = kNameStart | kNameChar;
        for (int c = '0'; c <= '9'; ++c)
            cls[c] = kNameChar;
        cls[int('-')] = cls[int('.')] = kNameChar;
        cls[int(' ')] = kBlank;
        for (int c : {'\t', '\n', '\r'})
            cls[c] = kBlank | kValueMark;
        for (int c : {'"', '\'', '&', '<', '\0'})
            cls[c] = kValueMark;
        for (uint8_t &c : cls)
            if (!(c & kValueMark))
                c |= kValueBytes;
    }
};
constexpr TagBytes kTagBytes;

inline uint8_t classOf(char c) { return kTagBytes.cls[static_cast<unsigned char>(c)]; }

constexpr ptrdiff_t kLongestReference = 11; // "&#x010FFFF;"

// The reference at p ("&..."), before limit: its length, and the character
// it stands for in cp; 0 for any form but the five named entities and a
// decimal or "x" hexadecimal reference to a character from U+0001 to
// U+10FFFF (the parser's reading of other forms is left to the parser).
size_t referenceAt(const char *p, const char *limit, uint32_t &cp)
{
    const std::string_view rest(p, size_t(limit - p));
    struct Named {
        std::string_view text;
        char c;
    };
    static constexpr Named kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    if (rest.size() < 2)
        return 0;
    if (rest[1] != '#') {
        for (const Named &n : kNamed)
            if (rest[1] == n.text[1] && rest.substr(0, n.text.size()) == n.text) {
                cp = uint32_t(n.c);
                return n.text.size();
            }
        return 0;
    }
    const bool hex = rest.size() > 2 && rest[2] == 'x';
    size_t i = hex ? 3 : 2;
    const size_t first = i;
    uint32_t v = 0;
    for (; i < rest.size() && i - first < 7; ++i) {
        const unsigned char c = static_cast<unsigned char>(rest[i]);
        unsigned d;
        if (unsigned(c - '0') < 10)
            d = unsigned(c - '0');
        else if (hex && unsigned((c | 0x20) - 'a') < 6)
            d = unsigned((c | 0x20) - 'a' + 10);
        else
            break;
        v = v * (hex ? 16 : 10) + d;
    }
    if (i == first || i >= rest.size() || rest[i] != ';' || v == 0 || v > 0x10FFFF)
        return 0;
    cp = v;
    return i + 1;
}

// The character as the parser writes it (surrogates included, as they come).
char *putUtf8(char *out, uint32_t cp)
{
    if (cp < 0x80) {
        *out++ = char(cp);
    } else if (cp < 0x800) {
        *out++ = char(0xC0 | (cp >> 6));
        *out++ = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = char(0xE0 | (cp >> 12));
        *out++ = char(0x80 | ((cp >> 6) & 0x3F));
        *out++ = char(0x80 | (cp & 0x3F));
    } else {
        *out++ = char(0xF0 | (cp >> 18));
        *out++ = char(0x80 | ((cp >> 12) & 0x3F));
        *out++ = char(0x80 | ((cp >> 6) & 0x3F));
        *out++ = char(0x80 | (cp & 0x3F));
    }
    return out;
}

// The first byte from p on, before last, that a value's scan must look at:
// a quote, "&", "<", or a control character (a zero byte, or a blank to
// convert among them); last when there is none.
const char *nextValueMark(const char *p, const char *last)
{
#if defined(__SSE2__)
    const __m128i dq = _mm_set1_epi8('"'), sq = _mm_set1_epi8('\''), amp = _mm_set1_epi8('&'),
                  lt = _mm_set1_epi8('<'), below = _mm_set1_epi8(0x1F);
    for (; last - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i marks =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, dq), _mm_cmpeq_epi8(v, sq)),
                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, lt)),
                                      _mm_cmpeq_epi8(_mm_max_epu8(v, below), below)));
        if (const unsigned m = unsigned(_mm_movemask_epi8(marks)))
            return p + __builtin_ctz(m);
    }
#endif
    for (; p < last; ++p)
        if (classOf(*p) & kValueMark || static_cast<unsigned char>(*p) < 0x20)
            return p;
    return last;
}

// Runs of bytes of a class: the text ends in a byte of none of the classes
// (see Scan), so no bound is looked at. Four at a time,
// as most runs here are longer than that.
template <uint8_t Class>
inline char *runEnd(char *p)
{
    for (;; p += 4) {
        if (!(classOf(p[0]) & Class))
            return p;
        if (!(classOf(p[1]) & Class))
            return p + 1;
        if (!(classOf(p[2]) & Class))
            return p + 2;
        if (!(classOf(p[3]) & Class))
            return p + 3;
    }
}

// The end of the value bytes at p, before end (see runEnd): most values are
// a few bytes (numbers, flags) and are passed as runEnd passes them; the rest
// of a longer one (a name, a memo) sixteen bytes at a time.
inline char *valueBytesEnd(char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i dq = _mm_set1_epi8('"'), sq = _mm_set1_epi8('\''), amp = _mm_set1_epi8('&'),
                  lt = _mm_set1_epi8('<'), tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'),
                  cr = _mm_set1_epi8('\r'), zero = _mm_setzero_si128();
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i quotes = _mm_or_si128(_mm_cmpeq_epi8(v, dq), _mm_cmpeq_epi8(v, sq));
        const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, lt));
        const __m128i blanks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf)),
                                            _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, zero)));
        if (const unsigned m = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quotes, marks), blanks))))
            return p + __builtin_ctz(m);
    }
#else
    (void)end;
#endif
    return runEnd<kValueBytes>(p);
}

// The end of the blanks at p: mostly one.
inline char *blanksEnd(char *p)
{
    if (*p == ' ' && !(classOf(p[1]) & kBlank))
        return p + 1;
    return runEnd<kBlank>(p);
}

#if defined(__SSE2__)
// The sixteen bytes that are in [low, low + count).
inline __m128i inRange(__m128i v, char low, int count)
{
    const __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(char(128 - static_cast<unsigned char>(low))));
    return _mm_cmplt_epi8(shifted, _mm_set1_epi8(char(count - 128)));
}

inline __m128i bytesOf(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }

inline unsigned bitsOf(__m128i is) { return unsigned(_mm_movemask_epi8(is)); }

// The bytes that end a double-quoted value's plain bytes: the quote, "&",
// "<" and control characters.
inline unsigned valueStops(__m128i v)
{
    return bitsOf(_mm_or_si128(_mm_or_si128(bytesOf(v, '"'), bytesOf(v, '&')),
                               _mm_or_si128(bytesOf(v, '<'), inRange(v, '\0', 0x20))));
}

// Letters, digits, "_", ":", "-" and ".".
inline unsigned nameChars(__m128i v)
{
    const __m128i letters = inRange(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 26);
    const __m128i digitsAndColons = inRange(v, '0', 11);
    const __m128i marks = _mm_or_si128(inRange(v, '-', 2), bytesOf(v, '_')); // "-", "." and "_"
    return bitsOf(_mm_or_si128(_mm_or_si128(letters, digitsAndColons), marks));
}
#endif

// The end of the name bytes at p, before end (see runEnd): sixteen at a
// time where the text goes on that far.
inline char *nameBytesEnd(char *p, const char *end)
{
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16)
        if (const unsigned m = ~nameChars(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))) & 0xFFFFu)
            return p + std::countr_zero(m);
#else
    (void)end;
#endif
    return runEnd<kNameChar>(p);
}

// A name in ASCII at p: its end, or p when there is none.
inline char *nameEnd(char *p, const char *end)
{
    return classOf(*p) & kNameStart ? nameBytesEnd(p + 1, end) : p;
}

// The common ` name="value` at p (a name shorter than sixteen bytes), read
// from one window of 32 bytes: where the value's plain bytes end (its
// closing quote mostly, else the byte to look at, or the window's end), or
// null for any other form (or too near the text's end), which is read byte
// by byte.
inline char *writtenAttribute(char *p, const char *end, size_t &nameSize, char *&value)
{
#if defined(__SSE2__)
    if (*p != ' ' || end - p < 33 || !(classOf(p[1]) & kNameStart))
        return nullptr;
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 17));
    const unsigned equals = bitsOf(bytesOf(low, '=')) | bitsOf(bytesOf(high, '=')) << 16;
    const unsigned names = nameChars(low);
    const unsigned before = (equals & (0u - equals)) - 1; // all bits when there is no "="
    if ((names & before) != before) // (and so the "=" comes within sixteen bytes)
        return nullptr;
    nameSize = size_t(std::countr_zero(equals));
    if (p[nameSize + 2] != '"')
        return nullptr;
    value = p + nameSize + 3;
    // The window's stops from the value on, and one past the window.
    const uint64_t stops = (uint64_t(valueStops(low)) | uint64_t(valueStops(high)) << 16 | uint64_t(1) << 32) >>
                           (nameSize + 2);
    return value + std::countr_zero(stops);
#else
    (void)p;
    (void)end;
    (void)nameSize;
    (void)value;
    return nullptr;
#endif
}

} // namespace

XmlStartTag::Result XmlStartTag::Scan(char *text, const char *end, size_t &size)
{
    m_toDecode.clear();
    std::fill(std::begin(m_names), std::end(m_names), 0);
    m_closed = false;
    m_count = 0;
    size = 0;
    const Result r = text < end && text[0] == '<' ? scanPlain(text, end, size) : Result::Refused;
    if (r != Result::Read) {
        // The values were ended as they came: their closing quotes go back
        // (each the same as the value's opening one).
        for (uint32_t i = 0; i < m_count; ++i) {
            const Attribute &a = m_attributes[i];
            const_cast<char *>(a.value)[a.valueSize] = a.value[-1];
        }
        m_count = 0;
        m_toDecode.clear();
        std::fill(std::begin(m_names), std::end(m_names), 0);
        m_name = "";
        m_nameSize = 0;
        size = 0;
        return r;
    }
    endInPlace();
    return r;
}

// The tag from its element's name on; nothing is written but a zero byte
// in place of each closing quote (which Scan puts back when it refuses the
// tag). The zero byte at end ends every run of name bytes, blanks or value
// bytes, so no run looks at a bound; a stop at it means the text ends
// before the tag does.
XmlStartTag::Result XmlStartTag::scanPlain(char *text, const char *end, size_t &size)
{
    auto stop = [end](const char *at) { return at == end ? Result::Cut : Result::Refused; };
    char *const name = text + 1;
    char *p = nameEnd(name, end);
    if (p == name)
        return stop(p);
    m_name = name;
    m_nameSize = size_t(p - name);
    for (;;) {
        // Mostly as this program writes it: one blank, a short name, "=" and a
        // double quote, read at once; anything else byte by byte.
        char *attributeName = p + 1;
        size_t nameSize = 0;
        char quote = '"';
        char *value = nullptr;
        if (char *const plainEnd = writtenAttribute(p, end, nameSize, value)) {
            p = plainEnd;
        } else {
            const char *const before = p;
            p = blanksEnd(p);
            if (*p == '>' || (*p == '/' && p[1] == '>')) {
                m_closed = *p == '/';
                size = size_t(p - text) + (m_closed ? 2 : 1);
                return Result::Read;
            }
            if (*p == '/')
                return stop(p + 1);
            if (p == before) // attributes are set apart by blanks
                return stop(p);
            attributeName = p;
            p = nameEnd(p, end);
            if (p == attributeName)
                return stop(p);
            nameSize = size_t(p - attributeName);
            p = blanksEnd(p);
            if (*p != '=')
                return stop(p);
            p = blanksEnd(p + 1);
            if (*p != '"' && *p != '\'')
                return stop(p);
            quote = *p++;
            value = p;
        }
        bool plain = true;
        for (; *p != quote; ++p) {
            p = valueBytesEnd(p, end);
            const char c = *p;
            if (c == quote)
                break;
            if (c == '"' || c == '\'')
                continue;
            plain = false;
            if (c == '&') {
                uint32_t cp = 0;
                const size_t n = referenceAt(p, end, cp);
                if (n == 0) // (perhaps one the text's end cuts short)
                    return end - p <= kLongestReference ? Result::Cut : Result::Refused;
                p += n - 1;
            } else if (c != '\t' && c != '\n' && c != '\r') {
                return stop(p); // "<" or a zero byte
            }
        }
        if (!plain)
            m_toDecode.push_back(m_count);
        added() = {attributeName, value, uint32_t(nameSize), uint32_t(p - value)};
        const unsigned slot = NameSlot(attributeName, nameSize);
        m_names[slot >> 6] |= uint64_t(1) << (slot & 63u);
        *p++ = 0; // the value ends here (put back should the tag be refused)
    }
}

// The next place in the table, which is kept between tags (it grows by
// half and more).
XmlStartTag::Attribute &XmlStartTag::added()
{
    if (m_count == m_attributes.size())
        m_attributes.resize(m_attributes.size() * 3 / 2 + 16);
    return m_attributes[m_count++];
}

// The tag is plain: the element's name is ended in place too (where a
// blank, "/" or ">" stood), and values with references or blanks to convert
// are decoded.
void XmlStartTag::endInPlace()
{
    const_cast<char *>(m_name)[m_nameSize] = 0;
    for (uint32_t i : m_toDecode) {
        Attribute &a = m_attributes[i];
        char *const from = const_cast<char *>(a.value);
        const char *const end = from + a.valueSize;
        char *out = from;
        for (const char *in = from; in < end;) {
            const char *const run = nextValueMark(in, end);
            if (run > in) {
                std::memmove(out, in, size_t(run - in));
                out += run - in;
                in = run;
                continue;
            }
            const char c = *in;
            if (c == '&') {
                uint32_t cp = 0;
                in += referenceAt(in, end, cp);
                out = putUtf8(out, cp);
            } else if (c == '\r') {
                *out++ = ' ';
                in += in + 1 < end && in[1] == '\n' ? 2 : 1;
            } else {
                *out++ = c == '\t' || c == '\n' ? ' ' : c;
                ++in;
            }
        }
        *out = 0;
        a.valueSize = uint32_t(out - from);
    }
}
