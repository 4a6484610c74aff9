#include "platform/XmlDocument.h"

#include <QFile>
#include <QSaveFile>
#include <cstring>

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
