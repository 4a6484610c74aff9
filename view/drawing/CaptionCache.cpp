#include "view/drawing/CaptionCache.h"

#include <QHash>

namespace CaptionWrap {
namespace {

const QString kEllipsis = QStringLiteral("...");

bool endsWithBlank(const QString &s) { return !s.isEmpty() && s.back() == u' '; }

// The longest start of s (one character shorter at least) that fits in width
// with "..." after it; empty when none does. Widths grow with the length, so
// the search halves the range instead of dropping one character at a time.
QString cutToFit(const QString &s, int width, const Measure &measure)
{
    qsizetype lo = 0, hi = s.size() - 1; // answer in [0, hi]
    if (hi <= 0)
        return QString();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (measure(s.left(mid) + kEllipsis) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return s.left(lo);
}

// Line 2 wider than width: cut, its trailing blank removed, "..." appended.
void cutSecondLine(QString &line2, int width, const Measure &measure)
{
    if (line2.isEmpty() || measure(line2) <= width)
        return;
    line2 = cutToFit(line2, width, measure);
    if (endsWithBlank(line2))
        line2.chop(1);
    line2 += kEllipsis;
}

// Fills line 1 word by word; the rest goes to line 2.
TCaptionLines split(const QString &text, int width1, const Measure &measure)
{
    TCaptionLines out;
    const QString t = text + u' ';
    qsizetype blank = t.indexOf(u' ');
    out.line1 = t.left(blank + 1);
    qsizetype pos = blank + 1;
    while (pos < t.size()) {
        const qsizetype next = t.indexOf(u' ', pos);
        if (next < 0)
            break;
        const QString word = t.mid(pos, next - pos + 1);
        if (!(measure(out.line1 + word) < width1))
            break;
        out.line1 += word;
        pos = next + 1;
    }
    if (pos < t.size()) {
        out.line2 = t.mid(pos);
        out.line2.chop(1);
    }
    return out;
}

} // namespace

TCaptionLines WrapCaption(const QString &text, int width, const Measure &measure)
{
    if (measure(text) <= width)
        return {text, QString()};
    TCaptionLines out = split(text, width, measure);
    if (measure(out.line1) <= width) {
        if (out.line1.size() > 1 && endsWithBlank(out.line1))
            out.line1.chop(1);
    } else {
        // A first word wider than the line. Nothing of it may fit at all
        // (a tiny zoom): the cut then stops at the empty start.
        out.line1 = cutToFit(out.line1, width, measure) + kEllipsis;
    }
    cutSecondLine(out.line2, width, measure);
    return out;
}

TCaptionLines WrapCaptionWide(const QString &text, int width1, int width2, const Measure &measure)
{
    if (measure(text) <= width1)
        return {text, QString()};
    TCaptionLines out = split(text, width1, measure);
    if (out.line1.size() > 1 && endsWithBlank(out.line1))
        out.line1.chop(1);
    cutSecondLine(out.line2, width2, measure);
    return out;
}

} // namespace CaptionWrap

size_t TCaptionCache::KeyHash::operator()(const Key &k) const noexcept
{
    size_t h = qHash(k.text);
    for (int v : {k.width1, k.width2, k.fontKey, int(k.wide)})
        h = h * 1000003u ^ size_t(uint32_t(v));
    return h;
}

const TCaptionLines &TCaptionCache::lookup(Key key, const CaptionWrap::Measure &measure)
{
    if (auto it = m_map.find(key); it != m_map.end())
        return it->second;
    if (m_map.size() >= kLimit)
        m_map.clear();
    ++m_computed;
    TCaptionLines lines = key.wide
        ? CaptionWrap::WrapCaptionWide(key.text, key.width1, key.width2, measure)
        : CaptionWrap::WrapCaption(key.text, key.width1, measure);
    return m_map.emplace(std::move(key), std::move(lines)).first->second;
}

const TCaptionLines &TCaptionCache::Wrap(const QString &text, int width, int fontKey,
                                         const CaptionWrap::Measure &measure)
{
    return lookup(Key{text, width, width, fontKey, false}, measure);
}

const TCaptionLines &TCaptionCache::WrapWide(const QString &text, int width1, int width2,
                                             int fontKey, const CaptionWrap::Measure &measure)
{
    return lookup(Key{text, width1, width2, fontKey, true}, measure);
}
