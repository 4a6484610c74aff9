#pragma once
#include <QString>

#include <cstddef>
#include <functional>
#include <unordered_map>

// The two lines an object's caption is split into under its icon.
struct TCaptionLines {
    QString line1;
    QString line2;
    bool operator==(const TCaptionLines &) const = default;
};

// Caption splitting. Widths are pixels of the caption font; measure gives a
// text's width in it.
namespace CaptionWrap {

using Measure = std::function<double(const QString &)>;

// Line 1 filled word by word against width and cut with "..." when its first
// word alone is too wide; line 2 the rest, cut with "..." likewise.
TCaptionLines WrapCaption(const QString &text, int width, const Measure &measure);
// Line 1 filled against width1 and never cut (a long first word stays whole);
// line 2 the rest, cut to width2.
TCaptionLines WrapCaptionWide(const QString &text, int width1, int width2, const Measure &measure);

} // namespace CaptionWrap

// Wrapped captions kept per (text, widths, font), so a frame measures only the
// captions it has not met before: every frame draws the same captions at the
// same few zooms. The cache forgets everything once it holds kLimit entries.
class TCaptionCache {
public:
    static constexpr size_t kLimit = 16384;

    // fontKey tells fonts apart (their number in the font list).
    const TCaptionLines &Wrap(const QString &text, int width, int fontKey,
                              const CaptionWrap::Measure &measure);
    const TCaptionLines &WrapWide(const QString &text, int width1, int width2, int fontKey,
                                  const CaptionWrap::Measure &measure);

    size_t Size() const { return m_map.size(); }
    // Captions split so far (cache misses).
    int Computed() const { return m_computed; }
    void Clear() { m_map.clear(); }

private:
    struct Key {
        QString text;
        int width1, width2, fontKey;
        bool wide;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key &k) const noexcept;
    };
    const TCaptionLines &lookup(Key key, const CaptionWrap::Measure &measure);

    std::unordered_map<Key, TCaptionLines, KeyHash> m_map;
    int m_computed = 0;
};
