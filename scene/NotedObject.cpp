#include "scene/NotedObject.h"
#include "scene/XmlAttributes.h"

#include <algorithm>
#include <cstring>

QString TNotedObject::MemoText() const { return memos.join(QStringLiteral("\r\n")); }

namespace {
// Lines end at CR LF, CR or LF (a project load splits every memo: no regular
// expression here). line(from, length) makes one line of the text.
template <typename Char, typename Line>
void splitLines(const Char *p, qsizetype n, QStringList &out, Line line)
{
    out.clear();
    // The lines are counted first, so the list is allocated once.
    qsizetype lines = n > 0 ? 1 : 0;
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] == '\n' || (p[i] == '\r' && !(i + 1 < n && p[i + 1] == '\n')))
            ++lines;
    out.reserve(lines);
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] != '\r' && p[i] != '\n')
            continue;
        out.append(line(start, i - start));
        if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (n > 0)
        out.append(line(start, n - start));
    // A final line break ends the last line; it does not start an empty one.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
}
} // namespace

void TNotedObject::SetMemoText(const QString &text)
{
    splitLines(text.constData(), text.size(), memos,
               [&text](qsizetype from, qsizetype n) { return text.mid(from, n); });
}

void TNotedObject::SetMemoTextUtf8(std::string_view text)
{
    // Line breaks are single bytes that never occur inside a UTF-8 sequence,
    // so each line is found with a byte search and decoded once: a project
    // load splits every memo it holds.
    memos.clear();
    if (text.empty())
        return;
    const char *const end = text.data() + text.size();
    auto next = [end](const char *from, char c) {
        const void *hit = std::memchr(from, c, size_t(end - from));
        return hit ? static_cast<const char *>(hit) : end;
    };
    const char *start = text.data();
    const char *cr = next(start, '\r'), *lf = next(start, '\n');
    for (;;) {
        const char *const brk = std::min(cr, lf);
        memos.append(QString::fromUtf8(start, qsizetype(brk - start)));
        if (brk == end)
            break;
        start = brk + 1;
        if (*brk == '\r' && start < end && *start == '\n')
            ++start;
        if (cr < start)
            cr = next(start, '\r');
        if (lf < start)
            lf = next(start, '\n');
    }
    // A final line break ends the last line; it does not start an empty one.
    if (memos.last().isEmpty())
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

void TNotedObject::WriteXmlAttributes(XmlElementWriter &out)
{
    TSceneObject::WriteXmlAttributes(out);
    XmlAttr::writeText(out, "memos", MemoText());
    XmlAttr::writeBool(out, "autoShowMemos", autoShowMemos);
}

void TNotedObject::LoadFromXML(const pugi::xml_node &el)
{
    TSceneObject::LoadFromXML(el);
    SetMemoTextUtf8(XmlAttr::readBytes(el, "memos"));
    autoShowMemos = XmlAttr::readBool(el, "autoShowMemos", false);
}
