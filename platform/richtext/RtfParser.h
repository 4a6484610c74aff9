#pragma once
#include "platform/richtext/ReadLimits.h"

#include <QHash>
#include <QRgb>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

// The reading machine shared by the document reader and the plain-line
// extraction: a loop over the stored text with an explicit stack of groups (no
// recursion), feeding text runs and paragraph ends to a sink.
namespace RichText {

class CodePage;

enum class Align : uint8_t { Left, Center, Right, Justify };
enum class ListKind : uint8_t { None, Bullet, Decimal, LowerLetter, UpperLetter, LowerRoman, UpperRoman };

constexpr int kListLevels = 9;

struct ParagraphFormat {
    Align align = Align::Left;
    ListKind list = ListKind::None;
    // The list override (\lsN) the item belongs to, 0 for a list given by
    // \pn: items of one override make one list wherever they stand, items of
    // \pn only with their neighbours.
    int listKey = 0;
    int level = 0;  // 0 to kListLevels - 1
    int start = 1;  // the number of the list's first item
    bool operator==(const ParagraphFormat &) const = default;
};

// The character format of a run as the RTF gave it, fonts and colours looked up.
struct RunFormat {
    bool plain = false;   // text of a plain-text memo: no format of its own
    QString family;       // empty: the document's default font
    int charset = 0;
    int halfPoints = 24;
    std::optional<QRgb> color; // none: automatic
    bool bold = false, italic = false, underline = false, strike = false;
    bool operator==(const RunFormat &) const = default;
};

size_t qHash(const RunFormat &f, size_t seed = 0);

class RtfSink
{
public:
    virtual ~RtfSink() = default;
    // Whether the sink wants the runs' formats; one that does not gets its
    // text in longer pieces.
    virtual bool formatted() const { return true; }
    // Text of one format, never empty; it holds no paragraph break (tabs and
    // U+2028 line breaks stay in it). False stops the reading.
    virtual bool text(const QString &text, const RunFormat &format) = 0;
    // A paragraph ends and another follows. False stops the reading.
    virtual bool paragraph(const ParagraphFormat &format) = 0;
    // The last paragraph ends.
    virtual void finish(const ParagraphFormat &format) = 0;
};

// Whether stored text is RTF: "{\rtf" after optional blanks.
bool isRtf(QStringView text);

// Feeds text to sink, as RTF when it is RTF, else as plain lines. In byte
// form (fromBytes), characters 0x80-0xFF are bytes of the document's code
// page; otherwise they are the characters themselves.
ReadReport parse(QStringView text, bool fromBytes, RtfSink &sink, const Limits &limits);

} // namespace RichText
