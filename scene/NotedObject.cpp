#include "scene/NotedObject.h"
#include "scene/XmlAttributes.h"

#include <algorithm>
#include <cstring>

TMemoLines &TMemoLines::operator=(const QStringList &lines)
{
    m_text = lines.join(QStringLiteral("\r\n")).toUtf8();
    m_lines = int(lines.size());
    return *this;
}

QStringList TMemoLines::toList() const
{
    QStringList out;
    out.reserve(m_lines);
    const char *p = m_text.constData();
    const char *const end = p + m_text.size();
    for (int i = 0; i < m_lines; ++i) {
        const char *brk = p;
        while (brk + 1 < end && !(brk[0] == '\r' && brk[1] == '\n'))
            ++brk;
        if (brk + 1 >= end)
            brk = end;
        out.append(QString::fromUtf8(p, qsizetype(brk - p)));
        p = std::min(end, brk + 2);
    }
    return out;
}

TMemoLines &TMemoLines::operator<<(const QString &line)
{
    if (m_lines > 0)
        m_text.append("\r\n", 2);
    m_text.append(line.toUtf8());
    ++m_lines;
    return *this;
}

void TMemoLines::setText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    setUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

namespace {
// The number of line breaks in [begin, end) when every one is a CR LF pair
// (as this program writes memos); -1 when there is a lone CR or LF. Two
// byte searches, so a memo of long lines costs little more than a copy.
int crLfBreaks(const char *begin, const char *end)
{
    int breaks = 0;
    for (const char *p = begin; (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))); ++p) {
        if (p == begin || p[-1] != '\r')
            return -1;
        ++breaks;
    }
    for (const char *p = begin; (p = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)))); ++p)
        if (p + 1 == end || p[1] != '\n')
            return -1;
    return breaks;
}
} // namespace

void TMemoLines::setUtf8(std::string_view text)
{
    // Line breaks are single bytes that never occur inside a UTF-8 sequence:
    // the lines are found with a byte search, counted first so the text is
    // allocated once, then copied with CR LF between them.
    m_text = QByteArray();
    m_lines = 0;
    if (text.empty())
        return;
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    if (const int breaks = crLfBreaks(begin, end); breaks >= 0) {
        // Joined with CR LF again they are the text itself, less a final
        // break (which ends the last line, not starts an empty one).
        const bool finalBreak = end[-1] == '\n';
        m_lines = breaks + 1 - int(finalBreak);
        m_text = QByteArray(qsizetype(text.size()) - (finalBreak ? 2 : 0), Qt::Uninitialized);
        std::memcpy(m_text.data(), begin, size_t(m_text.size()));
        keepValidUtf8();
        return;
    }
    // Each line as [from, to), visited in order.
    auto eachLine = [begin, end](auto &&visit) {
        const char *start = begin;
        for (;;) {
            const char *brk = start;
            while (brk < end && *brk != '\r' && *brk != '\n')
                ++brk;
            visit(start, brk);
            if (brk == end)
                break;
            start = brk + 1;
            if (*brk == '\r' && start < end && *start == '\n')
                ++start;
        }
    };
    qsizetype bytes = 0;
    int lines = 0;
    const char *lastFrom = begin, *lastTo = begin;
    eachLine([&](const char *from, const char *to) {
        bytes += (lines ? 2 : 0) + (to - from);
        ++lines;
        lastFrom = from;
        lastTo = to;
    });
    // A final line break ends the last line; it does not start an empty one.
    if (lastFrom == lastTo) {
        --lines;
        bytes -= lines ? 2 : 0;
    }
    if (lines == 0) {
        m_text = QByteArray();
        return;
    }
    m_text = QByteArray(bytes, Qt::Uninitialized);
    char *out = m_text.data();
    int written = 0;
    eachLine([&](const char *from, const char *to) {
        if (written == lines)
            return;
        if (written++)
            *out++ = '\r', *out++ = '\n';
        out = std::copy(from, to, out);
    });
    m_lines = lines;
    keepValidUtf8();
}

void TMemoLines::keepValidUtf8()
{
    // Broken sequences decode as in the whole text, and stay decoded so.
    if (!QByteArrayView(m_text).isValidUtf8())
        m_text = QString::fromUtf8(m_text).toUtf8();
}

QString TNotedObject::MemoText() const { return memos.text(); }

void TNotedObject::SetMemoText(const QString &text) { memos.setText(text); }

void TNotedObject::SetMemoTextUtf8(std::string_view text) { memos.setUtf8(text); }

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

void TNotedObject::WriteXmlAttributes(XmlElementWriter &out)
{
    TSceneObject::WriteXmlAttributes(out);
    // The joined lines are the attribute's UTF-8 text already.
    out.Attribute("memos", memos.utf8().constData(), size_t(memos.utf8().size()));
    XmlAttr::writeBool(out, "autoShowMemos", autoShowMemos);
}

void TNotedObject::LoadFromXML(const pugi::xml_node &el)
{
    TSceneObject::LoadFromXML(el);
    SetMemoTextUtf8(XmlAttr::readBytes(el, "memos"));
    autoShowMemos = XmlAttr::readBool(el, "autoShowMemos", false);
}
