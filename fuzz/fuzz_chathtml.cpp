// The chat's text-to-HTML (TextToHtml, every line of a project's chat): it
// ends on any line in a time linear in its length (Fuzz::checkTime); what it
// writes reads back as the line (the links' text, the smileys' codes, the
// rest unescaped) with nothing of the line left unescaped; and for lines
// short enough to afford it, it is what the plain reading makes of them,
// which looks every link up again in the rest of the line.
#include "foundation/Utils.h"
#include "fuzz/FuzzSupport.h"

#include <QHash>
#include <QUrl>
#include <algorithm>
#include <optional>

namespace {

namespace Plain {

bool isTerminator(QChar c)
{
    return QStringView(u" !#(),?[]{}").contains(c);
}

QString escape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        default: out += c; break;
        }
    }
    return out;
}

QString anchor(const QString &href, const QString &text)
{
    return QLatin1String("<a href=\"") + escape(href) + QLatin1String("\">") + escape(text) + QLatin1String("</a>");
}


// Plain text: smileys become images, everything else is escaped. Scanning once
// from the left keeps one smiley's tag from being read as part of the next code.
QString plainToHtml(const QString &text, const QString &imageRoot)
{
    QString root = imageRoot;
    if (!root.isEmpty() && !root.endsWith(u'/'))
        root += u'/';
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        const auto smileys = ChatSmileys();
        const auto hit = std::find_if(smileys.begin(), smileys.end(), [&](const TChatSmiley &s) {
            return QStringView(text).mid(i).startsWith(s.code);
        });
        if (hit == smileys.end()) {
            out += escape(QString(text[i]));
            ++i;
            continue;
        }
        const QString url = QUrl::fromLocalFile(root + QLatin1String("Images/Smiles/") + hit->image)
                                .toString(QUrl::FullyEncoded);
        out += QLatin1String("<img align=\"absmiddle\" src=\"") + escape(url) + QLatin1String("\">");
        i += hit->code.size();
    }
    return out;
}

struct Link {
    qsizetype start = -1;
    qsizetype end = -1; // one past the link
    QString href;
};

qsizetype terminatorFrom(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (isTerminator(text[i]))
            return i;
    return text.size();
}

std::optional<Link> firstWebLink(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1String("www."), 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    const qsizetype end = terminatorFrom(text, at + 4);
    return Link{at, end, QLatin1String("http://") + text.mid(at, end - at)};
}

// A mail address runs between terminators and needs something on both sides of the "@".
std::optional<Link> firstMailLink(const QString &text)
{
    for (qsizetype at = text.indexOf(u'@'); at >= 0; at = text.indexOf(u'@', at + 1)) {
        qsizetype start = at;
        while (start > 0 && !isTerminator(text[start - 1]))
            --start;
        const qsizetype end = terminatorFrom(text, at + 1);
        if (start < at && end > at + 1) {
            QString address = text.mid(start, end - start);
            if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
                address = address.mid(7);
            return Link{start, end, QLatin1String("mailto:") + address};
        }
    }
    return std::nullopt;
}

// The first link of a line. Addresses with a scheme are taken whole first, so
// neither the "www." of "ftp://www.host" nor the "@" of "http://user@host" is
// cut out of them; before such an address, the earlier of a "www." address and
// a mail address wins (so "me@www.host" stays one mail address).
std::optional<Link> firstLink(const QString &text)
{
    static const QLatin1String kSchemes[] = {QLatin1String("http://"), QLatin1String("https://"),
                                             QLatin1String("ftp://")};
    std::optional<Link> scheme;
    for (const QLatin1String &s : kSchemes) {
        const qsizetype at = text.indexOf(s, 0, Qt::CaseInsensitive);
        if (at >= 0 && (!scheme || at < scheme->start)) {
            const qsizetype end = terminatorFrom(text, at + s.size());
            scheme = Link{at, end, text.mid(at, end - at)};
        }
    }
    const QString before = scheme ? text.left(scheme->start) : text;
    const auto web = firstWebLink(before);
    const auto mail = firstMailLink(before);
    if (web && (!mail || web->start <= mail->start))
        return web;
    if (mail)
        return mail;
    return scheme;
}


QString textToHtml(const QString &text, const QString &imageRoot)
{
    QString out;
    QString rest = text;
    while (const auto link = firstLink(rest)) {
        out += plainToHtml(rest.left(link->start), imageRoot);
        out += anchor(link->href, rest.mid(link->start, link->end - link->start));
        rest = rest.mid(link->end);
    }
    return out + plainToHtml(rest, imageRoot);
}

} // namespace Plain

const QString kRoot = QStringLiteral("/data/");

QString unescaped(QStringView html)
{
    QString out;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        Fuzz::check(c != u'<' && c != u'>' && c != u'"', "the line's own text is escaped", html.toString());
        if (c != u'&') {
            out += c;
            continue;
        }
        static const struct { QLatin1String entity; char16_t c; } kEntities[] = {
            {QLatin1String("&amp;"), u'&'}, {QLatin1String("&lt;"), u'<'},
            {QLatin1String("&gt;"), u'>'}, {QLatin1String("&quot;"), u'"'}};
        bool known = false;
        for (const auto &e : kEntities) {
            if (html.sliced(i).startsWith(e.entity)) {
                out += QChar(e.c);
                i += e.entity.size() - 1;
                known = true;
                break;
            }
        }
        Fuzz::check(known, "an ampersand starts an entity", html.toString());
    }
    return out;
}

// The line the HTML shows: its tags read back.
QString lineOf(const QString &html)
{
    QHash<QString, QString> smileys;
    for (const TChatSmiley &s : ChatSmileys())
        smileys.insert(QLatin1String("<img align=\"absmiddle\" src=\"") +
                           QUrl::fromLocalFile(kRoot + QLatin1String("Images/Smiles/") + s.image).toString(QUrl::FullyEncoded) +
                           QLatin1String("\">"),
                       s.code);
    const QLatin1String open("<a href=\""), close("</a>");
    QString line;
    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype tag = html.indexOf(u'<', i);
        const qsizetype plainEnd = tag < 0 ? html.size() : tag;
        line += unescaped(QStringView(html).sliced(i, plainEnd - i));
        if (tag < 0)
            break;
        const qsizetype tagEnd = html.indexOf(u'>', tag);
        Fuzz::check(tagEnd > tag, "a tag ends", html);
        const QString t = html.mid(tag, tagEnd + 1 - tag);
        if (smileys.contains(t)) {
            line += smileys.value(t);
            i = tagEnd + 1;
            continue;
        }
        Fuzz::check(t.startsWith(open) && t.endsWith(QLatin1String("\">")), "only links and smileys are tags", t);
        const QString href = unescaped(QStringView(t).sliced(open.size(), t.size() - open.size() - 2));
        const qsizetype end = html.indexOf(close, tagEnd);
        Fuzz::check(end > tagEnd, "a link ends", html);
        const QString text = unescaped(QStringView(html).sliced(tagEnd + 1, end - tagEnd - 1));
        Fuzz::check(!text.isEmpty(), "a link has text", html);
        QString target = text;
        if (text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            target = QLatin1String("mailto:") + text.mid(7);
        Fuzz::check(href == target || href == QLatin1String("mailto:") + text || href == QLatin1String("http://") + text,
                    "a link goes where its text says", href + u' ' + text);
        line += text;
        i = end + close.size();
    }
    return line;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    TextToHtml(QStringLiteral("warm :) www.x a@b http://c"), kRoot); // the URL parser's first use
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = QString::fromUtf8(Fuzz::bytes(data, size));
    QString html;
    Fuzz::checkTime(size, "a chat line becomes HTML in linear time", [&] { html = TextToHtml(line, kRoot); });
    Fuzz::check(lineOf(html) == line, "the HTML shows the line", html);
    if (line.size() <= 2048)
        Fuzz::check(html == Plain::textToHtml(line, kRoot), "the HTML is what the plain reading makes", html);
    return 0;
}
