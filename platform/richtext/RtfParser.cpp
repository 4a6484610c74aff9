/*
 * Reads RTF, or any other text as plain text, in one linear pass and hands it to an RtfSink as
 * text spans with their run formats and paragraph breaks. A stack of Group records carries the
 * character state, the paragraph state and the current destination: '{' copies the top, '}' pops
 * it and, when a \pn group closes, folds what it said into the enclosing paragraph state. Text is
 * gathered as raw bytes and decoded characters, decoded with the code page of the run's font, and
 * given to the sink when the format or page changes, at a paragraph break or at the end. The font,
 * colour and list tables are collected as they are read and looked up when runs and paragraphs are
 * formatted. Every count the input controls is capped by Limits, and a reached cap marks the
 * report as truncated.
 */
#include "platform/richtext/RtfParser.h"

#include "platform/richtext/CodePages.h"
#include "platform/richtext/RtfKeywords.h"

#include <algorithm>
#include <array>
#include <string>

namespace RichText {

namespace {

// The character a \line becomes inside a paragraph; PlainLines and the sinks split lines at it.
constexpr char16_t kLineBreak = 0x2028;
// Longer control words are still read past whole, but are looked up as Unknown.
constexpr int kMaxWord = 32;       // letters of a control word kept for the look-up
// Digits past these are consumed but ignored, so a parameter stays below ten to the tenth before
// it is clamped to int.
constexpr int kMaxDigits = 10;     // digits of a parameter that count
constexpr int kMaxFallback = 255;  // \ucN
// Font numbers from 0 to 1023 get a direct vector slot; any other number goes through the hash.
constexpr int kSmallFontNumbers = 1024;
// Upper bound for \pnstart and \levelstartat; the lower bound is 0.
constexpr int kMaxListStart = 32767;

// Where the keywords and plain text of the current group go.
enum class Dest : uint8_t { Text, FontTable, ColorTable, Pn, ListTable, ListOverrideTable };

struct CharState {
    int font = -1; // font number; -1: the default font (\deff)
    // Half-points: 24 is 12 pt, which \fs without a parameter and \plain restore.
    int halfPoints = 24;
    int color = 0; // colour table index; 0: automatic
    bool bold = false, italic = false, underline = false, strike = false;
    bool operator==(const CharState &) const = default;
};

struct ParaState {
    Align align = Align::Left;
    ListKind list = ListKind::None; // as \pn gave it
    // The first number a \pn list gives; paragraphFormat uses it only for numbered kinds.
    int pnStart = 1;
    int ls = 0; // \lsN: the list override of the list table, 0: none
    // From \ilvl, clamped to 0 to kListLevels - 1; it picks the level of the list-table list.
    int level = 0;
};

// What a \pn destination says, decided when it closes.
enum class PnLevel : uint8_t { Unset, Bullet, Body, Continue };

// One entry per open group. A new group starts as a copy of its parent, so formats and
// destinations set inside end with the closing brace.
struct Group {
    CharState ch;
    ParaState para;
    Dest dest = Dest::Text;
    uint8_t uc = 1;
    // These three gather one \pn destination and are reset whenever a group opens, so they
    // describe only the group that set them.
    PnLevel pnLevel = PnLevel::Unset;
    ListKind pnStyle = ListKind::None;
    int pnStart = 1;
};

// A level of a list of the list table: its number format and first number.
struct ListLevelDef {
    ListKind kind = ListKind::Decimal;
    int start = 1;
};

struct ListDef {
    std::vector<ListLevelDef> levels; // at most kListLevels
};

// What \levelnfcN names.
ListKind kindOfNfc(int nfc)
{
    // For example \levelnfc4 gives LowerLetter and \levelnfc23 a bullet.
    switch (nfc) {
    case 1: return ListKind::UpperRoman;
    case 2: return ListKind::LowerRoman;
    case 3: return ListKind::UpperLetter;
    case 4: return ListKind::LowerLetter;
    case 23: return ListKind::Bullet;
    case 255: return ListKind::None; // no label: a plain paragraph here
    default: return ListKind::Decimal; // 0, and ordinals, words, leading zeros and the Asian forms
    }
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

struct FontEntry {
    int number = 0;
    int charset = -1; // -1: none given
    QString name;
    const CodePage *page = nullptr; // the charset's page; none: the document's
};

bool isLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }

// ASCII characters that end a run of plain text.
constexpr auto kStops = [] {
    std::array<bool, 128> t{};
    t['\\'] = t['{'] = t['}'] = t['\r'] = t['\n'] = t[0] = true;
    return t;
}();

// Gives -1 for a character that is not a hex digit; callers test for >= 0 before using the value.
int hexValue(char16_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Parser
{
public:
    // Input past maxInput is never looked at: m_end stops there. The document's page starts as the
    // one \ansi selects, until \ansi, \mac, \pc, \pca or \ansicpg says otherwise.
    Parser(QStringView text, bool fromBytes, RtfSink &sink, const Limits &limits)
        : m_p(text.utf16()), m_end(text.utf16() + std::min(text.size(), limits.maxInput)),
          m_fromBytes(fromBytes), m_sink(sink), m_formatted(sink.formatted()), m_limits(limits),
          m_docPage(&CodePage::byNumber(1252)), m_page(m_docPage)
    {
        m_report.truncated = text.size() > limits.maxInput;
        // Room for maxDepth groups plus the root and one more, so pushes below the depth cap never
        // reallocate the stack.
        m_stack.reserve(size_t(std::max(limits.maxDepth, 1)) + 2);
        // The root group sits below the document's own group and is never popped.
        m_stack.push_back(Group{});
    }

    ReadReport readRtf();
    ReadReport readPlain();

private:
    // groups
    Group &top() { return m_stack.back(); }
    void openGroup();
    void closeGroup();
    bool skipRest();
    void skipDestination();
    // tokens
    bool hexEscapeAt(const char16_t *p) const
    {
        // True when p starts a complete \'hh escape: backslash, quote and two hex digits, all
        // inside the input.
        return m_end - p >= 4 && p[1] == '\'' && hexValue(p[2]) >= 0 && hexValue(p[3]) >= 0;
    }
    void controlOrSymbol();
    void controlWord();
    void textRun();
    void keyword(const KeywordInfo &kw, bool hasParam, int param);
    void textKeyword(const KeywordInfo &kw, bool hasParam, int param);
    void fontTableKeyword(Keyword kw, bool hasParam, int param);
    void colorTableKeyword(Keyword kw, int param);
    void pnKeyword(Keyword kw, int param);
    void listKeyword(Keyword kw, bool hasParam, int param);
    void overrideKeyword(Keyword kw, bool hasParam, int param);
    const ListLevelDef *listLevel(int ls, int level) const;
    bool fallbackSkipped();
    // text
    void appendBytes(const char16_t *from, const char16_t *to); // prepareText() done
    void addByte(char byte);
    void addChar(char16_t c);
    void endSurrogate();
    void prepareText();
    void decodeBytes();
    void flushRun();
    void emitText(QString &text);
    void emitSpan(const QString &text, qsizetype from, qsizetype to);
    void breakParagraph();
    bool resolveBreak();
    ParagraphFormat paragraphFormat() const;
    RunFormat runFormat(const CharState &state) const;
    const FontEntry *font(int number) const;
    const CodePage &pageOf(const CharState &state) const;
    void setDocumentPage(int number);
    // tables
    void fontText(char16_t c, bool isByte);
    void finishFont();
    void colorText(char16_t c);

    const char16_t *m_p;
    const char16_t *m_end;
    // The text came from bytes, one per character: characters below 0x100 are then code-page bytes
    // to decode, not Unicode.
    const bool m_fromBytes;
    RtfSink &m_sink;
    // A copy of sink.formatted(); a sink that takes no formats lets runs merge across format
    // changes and counts no runs.
    const bool m_formatted;
    const Limits m_limits;
    ReadReport m_report;
    // Set once the sink refuses input or maxText is reached; the read loop, emitText and emitSpan
    // stop then.
    bool m_stop = false;

    std::vector<Group> m_stack;
    bool m_star = false;    // "\*" seen: the next control word opens a destination
    bool m_fresh = false;   // nothing read since the last group opened
    bool m_atGroupStart = false; // the token being read is the first of its group
    int m_fallback = 0;     // characters still to skip after \uN
    // The font a run uses when its own font number is -1; set by \deff.
    int m_deff = 0;

    const CodePage *m_docPage;
    // The run being gathered: text decoded so far, bytes not yet decoded, and
    // the state and code page they were read in.
    QString m_text;
    std::string m_bytes;
    CharState m_runState;
    const CodePage *m_page;
    // The top group's character state may differ from m_runState; prepareText compares them only
    // when this is set.
    bool m_stateDirty = true;
    bool m_pageStale = true;  // the fonts or the document's page changed
    bool m_special = false;   // the run may hold characters emitText() acts on
    // What the sink has been given.
    RunFormat m_lastFormat;
    bool m_haveLast = false;
    // Distinct run formats given so far, counted against maxRuns.
    int m_runs = 0;
    qsizetype m_textSize = 0;
    int m_paragraphs = 0;
    // A paragraph break read but not yet given: it goes out with m_breakFormat only when more text
    // follows.
    bool m_pendingBreak = false;
    ParagraphFormat m_breakFormat;
    // The paragraph format when the document's group closed, or at the end of input; finish() gets
    // it unless a break is still pending.
    ParagraphFormat m_endFormat;
    bool m_high = false; // m_text ends in a high surrogate that waits for its low one
    bool m_ended = false; // the document's group has closed

    std::vector<FontEntry> m_fonts;
    QHash<int, qsizetype> m_fontIndex;
    std::vector<int> m_fontBySmallNumber; // the same for the usual numbers
    bool m_fontOpen = false;
    int m_fontDepth = 0; // the groups open when the entry began
    FontEntry m_font;
    // Name bytes not yet decoded; they are decoded with the entry's charset page when a Unicode
    // character arrives or the entry ends.
    QByteArray m_fontBytes;

    // Colour table entries in order; nullopt for an entry with no \red, \green or \blue, which
    // leaves a run's colour unset.
    std::vector<std::optional<QRgb>> m_colors;
    // The components of the entry being read; reset after each ';'.
    int m_rgb[3] = {0, 0, 0};
    bool m_rgbGiven = false;

    // The list table by \listid, and the overrides (their list ids) by \lsN;
    // the first entry of a number counts.
    std::vector<ListDef> m_lists;
    QHash<int, qsizetype> m_listById;
    bool m_listOpen = false, m_levelOpen = false;
    // For each \listoverride, the \listid it names; 0 until one is given.
    std::vector<int> m_overrides;
    QHash<int, qsizetype> m_overrideByLs;
    bool m_overrideOpen = false;
};

// ---- groups ---------------------------------------------------------------

void Parser::openGroup()
{
    m_fallback = 0;
    if (m_star) {
        // "{\*{": no control word names the destination; the group just
        // opened and the rest of the destination are skipped.
        m_star = false;
        if (skipRest())
            skipDestination();
        return;
    }
    // Past maxDepth the whole group is read past rather than pushed, so the stack stays bounded;
    // its text is lost.
    if (int(m_stack.size()) > m_limits.maxDepth) {
        m_report.truncated = true;
        skipRest();
        return;
    }
    // A copy of the parent: the formats and the destination carry into the child.
    m_stack.push_back(m_stack.back());
    Group &g = top();
    // The \pn fields start clean in each group, so a \pn group does not take over its parent's
    // settings.
    g.pnLevel = PnLevel::Unset;
    g.pnStyle = ListKind::None;
    g.pnStart = 1;
    m_fresh = true;
}

void Parser::closeGroup()
{
    // Leftover fallback counts and a pending "\*" do not carry past the end of a group.
    m_fallback = 0;
    m_star = false;
    // The root group is never popped, so a stray '}' is ignored.
    if (m_stack.size() <= 1)
        return;
    const Group closed = m_stack.back();
    // The group that held the entry's \f is closing: the entry ends even without its ';'.
    if (m_fontOpen && int(m_stack.size()) <= m_fontDepth)
        finishFont();
    if (m_stack.size() == 2) {
        // The document's own group ends: nothing after it counts.
        m_endFormat = paragraphFormat();
        m_ended = true;
    }
    m_stack.pop_back();
    Group &g = top();
    // A \pn group nested in another \pn group leaves nothing behind; only the outermost one's
    // close sets the list.
    if (closed.dest == Dest::Pn && g.dest != Dest::Pn) {
        // \pnlvlcont gives no list; \pnlvlbody or \pnlvlN gives its style, decimal when none; no
        // level word takes the style if any, else a bullet; \pnlvlblt gives a bullet. For example
        // {\pn\pnlvlbody\pnlcltr} gives LowerLetter and {\pn\pnlvlbody} Decimal.
        ListKind kind = ListKind::Bullet;
        if (closed.pnLevel == PnLevel::Continue)
            kind = ListKind::None;
        else if (closed.pnLevel == PnLevel::Body)
            kind = closed.pnStyle == ListKind::None ? ListKind::Decimal : closed.pnStyle;
        else if (closed.pnLevel == PnLevel::Unset && closed.pnStyle != ListKind::None)
            kind = closed.pnStyle;
        g.para.list = kind;
        g.para.pnStart = closed.pnStart;
    }
    // The top group changed, so the next text must compare its state again.
    m_stateDirty = true;
}

// Reads past the rest of the current group and its closing brace; false when
// the text ends first. Escaped braces and \bin data do not count as braces.
bool Parser::skipRest()
{
    // Depth starts at 1 because the group's own '{' has already been read.
    int depth = 1;
    while (m_p < m_end) {
        const char16_t c = *m_p++;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0)
                return true;
        } else if (c == '\\' && m_p < m_end) {
            if (!isLetter(*m_p)) {
                ++m_p;
                continue;
            }
            const char16_t *w = m_p;
            while (m_p < m_end && isLetter(*m_p))
                ++m_p;
            // \binN: its N characters are raw data that may hold braces, so they are jumped over.
            const bool bin = m_p - w == 3 && w[0] == 'b' && w[1] == 'i' && w[2] == 'n';
            qint64 n = 0;
            int digits = 0;
            while (m_p < m_end && isDigit(*m_p)) {
                if (++digits <= kMaxDigits)
                    n = n * 10 + (*m_p - '0');
                ++m_p;
            }
            if (m_p < m_end && *m_p == ' ')
                ++m_p;
            // The jump is capped at the end of the input.
            if (bin)
                m_p += std::min<qint64>(n, m_end - m_p);
        }
    }
    return false;
}

// Reads past the rest of a group already on the stack and then pops it, so its state changes and
// its text vanish together; input that ends first leaves it open.
void Parser::skipDestination()
{
    if (skipRest())
        closeGroup();
}

// ---- tokens ---------------------------------------------------------------

ReadReport Parser::readRtf()
{
    // Set even when the text later turns out empty or broken: the input began with "{\rtf".
    m_report.rich = true;
    // Anything before the first '{' is ignored.
    while (m_p < m_end && *m_p != '{')
        ++m_p;
    // Reading ends at the end of input, when the sink stops it, or when the document's group
    // closes; text after the closing brace is not read.
    while (m_p < m_end && !m_stop && !m_ended) {
        const char16_t c = *m_p;
        // Raw CR and LF between tokens are layout of the file, not text.
        if (c == '\r' || c == '\n') {
            ++m_p;
            continue;
        }
        // Only the first token after a '{' may be "\*".
        m_atGroupStart = m_fresh;
        m_fresh = false;
        if (c == '{') {
            ++m_p;
            openGroup();
        } else if (c == '}') {
            ++m_p;
            closeGroup();
        } else if (c == '\\' && !m_star && m_fallback == 0 && top().dest == Dest::Text && hexEscapeAt(m_p)) {
            textRun();
        } else if (c == '\\') {
            ++m_p;
            controlOrSymbol();
        } else {
            // Plain text right after "\*": no control word names the destination, so the whole
            // group is skipped.
            if (m_star) {
                m_star = false;
                skipDestination();
                continue;
            }
            textRun();
        }
    }
    // Input that ends inside the font table may leave an entry open; it is ended so the last run
    // can still use it.
    if (m_stack.size() > 1)
        finishFont();
    // The last gathered run goes out before finish.
    flushRun();
    if (!m_ended)
        m_endFormat = paragraphFormat();
    // A trailing pending break is never given as a paragraph; its format becomes the last
    // paragraph's, so "a\par" at the end reads as one paragraph formatted as at the \par.
    const ParagraphFormat last = m_pendingBreak ? m_breakFormat : m_endFormat;
    m_sink.finish(last);
    return m_report;
}

ReadReport Parser::readPlain()
{
    // The whole input is one run, copied and marked special so emitText splits it at line ends and
    // drops NULs.
    m_text = QStringView(m_p, m_end - m_p).toString();
    m_special = true;
    // The single format every span is given with: plain set, every other field default.
    m_lastFormat.plain = true;
    m_runs = 1;
    m_haveLast = true;
    emitText(m_text);
    // Plain text has no paragraph format, so finish gets a default one.
    m_sink.finish(ParagraphFormat{});
    return m_report;
}

bool Parser::fallbackSkipped()
{
    if (m_fallback <= 0)
        return false;
    --m_fallback;
    return true;
}

void Parser::controlOrSymbol()
{
    // A backslash at the very end of the input is dropped.
    if (m_p >= m_end)
        return;
    const char16_t c = *m_p;
    if (isLetter(c)) {
        controlWord();
        return;
    }
    ++m_p;
    // "\*" anywhere else is ignored.
    if (c == '*') {
        // Only the first thing in a group marks a destination.
        if (m_atGroupStart)
            m_star = true;
        return;
    }
    // A control symbol right after "\*" cannot name a destination either, so the group is skipped.
    if (m_star) {
        m_star = false;
        skipDestination();
        return;
    }
    if (c == '\'') {
        // Two hexadecimal digits make a byte; "\'" with fewer is a broken
        // escape, read past with its one digit.
        int value = -1;
        if (m_end - m_p >= 2 && hexValue(m_p[0]) >= 0 && hexValue(m_p[1]) >= 0) {
            value = hexValue(m_p[0]) * 16 + hexValue(m_p[1]);
            m_p += 2;
        } else if (m_p < m_end && hexValue(*m_p) >= 0) {
            ++m_p;
        }
        // A broken escape still counts as one fallback character, since fallbackSkipped is asked
        // first.
        if (fallbackSkipped() || value < 0)
            return;
        // Inside the font table the byte belongs to the name; in the other tables it is ignored.
        if (top().dest == Dest::FontTable)
            fontText(char16_t(value), true);
        else if (top().dest == Dest::Text)
            addByte(char(value));
        return;
    }
    if (fallbackSkipped())
        return;
    switch (c) {
    // Escaped braces and backslash are literal ASCII, taken as bytes so they stay in order with
    // the bytes around them.
    case '\\': case '{': case '}':
        if (top().dest == Dest::FontTable)
            fontText(c, true);
        else if (top().dest == Dest::Text)
            addByte(char(c));
        break;
    // These three give a no-break space, a non-breaking hyphen and a soft hyphen, and only in body
    // text.
    case '~': if (top().dest == Dest::Text) addChar(0x00A0); break;
    case '_': if (top().dest == Dest::Text) addChar(0x2011); break;
    case '-': if (top().dest == Dest::Text) addChar(0x00AD); break; // optional hyphen
    // A backslash before a raw line end acts as \par.
    case '\r': case '\n':
        if (top().dest == Dest::Text)
            textKeyword(KeywordInfo{Keyword::Par, 0}, false, 0);
        break;
    default: break; // \: \| and anything unknown
    }
}

void Parser::controlWord()
{
    // Letters past kMaxWord are read but make the word Unknown.
    char word[kMaxWord + 1];
    int len = 0;
    bool tooLong = false;
    while (m_p < m_end && isLetter(*m_p)) {
        if (len < kMaxWord)
            word[len++] = char(*m_p);
        else
            tooLong = true;
        ++m_p;
    }
    bool hasParam = false;
    bool negative = false;
    qint64 value = 0;
    // A '-' is a sign only when a digit follows; otherwise it stays for the next token.
    if (m_p + 1 < m_end && *m_p == '-' && isDigit(m_p[1])) {
        negative = true;
        ++m_p;
    }
    int digits = 0;
    while (m_p < m_end && isDigit(*m_p)) {
        hasParam = true;
        if (++digits <= kMaxDigits)
            value = value * 10 + (*m_p - '0');
        ++m_p;
    }
    // One space after a control word is its delimiter and is consumed; any other character stays.
    if (m_p < m_end && *m_p == ' ')
        ++m_p;
    if (negative)
        value = -value;
    const int param = int(std::clamp<qint64>(value, -2147483647, 2147483647));
    const KeywordInfo kw = tooLong ? KeywordInfo{} : lookupKeyword(std::string_view(word, size_t(len)));

    // After "\*", only the destinations this reader understands are entered; every other starred
    // destination is skipped whole, whether its word is known or not.
    if (m_star) {
        m_star = false;
        if (kw.keyword != Keyword::Pn && kw.keyword != Keyword::FontTable && kw.keyword != Keyword::ColorTable &&
            kw.keyword != Keyword::ListTable && kw.keyword != Keyword::ListOverrideTable) {
            skipDestination();
            return;
        }
    }
    // \bin is handled before the fallback check so its data is always jumped over; it then counts
    // as one fallback character.
    if (kw.keyword == Keyword::Bin) {
        // Binary data is no text, whatever destination it is in.
        if (hasParam && param > 0)
            m_p += std::min<qint64>(param, m_end - m_p);
        fallbackSkipped();
        return;
    }
    if (fallbackSkipped())
        return;
    keyword(kw, hasParam, param);
}

void Parser::keyword(const KeywordInfo &kw, bool hasParam, int param)
{
    // Document words and destination words act whatever the current destination; every other word
    // goes to the handler of the destination the group is in.
    Group &g = top();
    switch (kw.keyword) {
    case Keyword::Unknown: return;
    case Keyword::Rtf: return;
    case Keyword::Ansi: setDocumentPage(1252); return;
    case Keyword::Mac: setDocumentPage(10000); return;
    case Keyword::Pc: setDocumentPage(437); return;
    case Keyword::Pca: setDocumentPage(850); return;
    case Keyword::AnsiCpg: if (hasParam) setDocumentPage(param); return;
    case Keyword::Deff:
        if (hasParam) {
            m_deff = param;
            m_stateDirty = m_pageStale = true;
        }
        return;
    case Keyword::Uc: g.uc = uint8_t(std::clamp(hasParam ? param : 1, 0, kMaxFallback)); return;
    case Keyword::Skipped: skipDestination(); return;
    case Keyword::PnText:
        // The label as text, for readers that know neither \pn nor \ls: the
        // paragraph's list comes from those alone.
        skipDestination();
        return;
    // Setting dest on the top group sends the rest of this group, and the groups inside it, to
    // that table's handler.
    case Keyword::ListTable: g.dest = Dest::ListTable; return;
    case Keyword::ListOverrideTable: g.dest = Dest::ListOverrideTable; return;
    case Keyword::FontTable: g.dest = Dest::FontTable; return;
    case Keyword::ColorTable:
        g.dest = Dest::ColorTable;
        // A new colour table begins with no component given.
        m_rgbGiven = false;
        return;
    case Keyword::Pn:
        g.dest = Dest::Pn;
        g.pnLevel = PnLevel::Unset;
        g.pnStyle = ListKind::None;
        return;
    default: break;
    }
    switch (g.dest) {
    case Dest::Text: textKeyword(kw, hasParam, param); break;
    case Dest::FontTable: fontTableKeyword(kw.keyword, hasParam, param); break;
    case Dest::ColorTable: colorTableKeyword(kw.keyword, param); break;
    // A \pn word without a parameter counts as 1; only \pnstart reads it.
    case Dest::Pn: pnKeyword(kw.keyword, hasParam ? param : 1); break;
    case Dest::ListTable: listKeyword(kw.keyword, hasParam, param); break;
    case Dest::ListOverrideTable: overrideKeyword(kw.keyword, hasParam, param); break;
    }
}

void Parser::textKeyword(const KeywordInfo &kw, bool hasParam, int param)
{
    Group &g = top();
    // A toggle turns on with no parameter or a non-zero one; \b0 turns bold off.
    const bool on = !hasParam || param != 0;
    CharState &ch = g.ch;
    switch (kw.keyword) {
    // \plain resets character formatting to the defaults, font -1 and 24 half-points included.
    case Keyword::Plain: ch = CharState{}; break;
    case Keyword::Bold: ch.bold = on; break;
    case Keyword::Italic: ch.italic = on; break;
    case Keyword::Underline: ch.underline = on; break;
    case Keyword::UnderlineNone: ch.underline = false; break;
    case Keyword::Strike: ch.strike = on; break;
    // \fs alone restores 12 pt; \fs0 or a negative value leaves the size as it is; others clamp to
    // 2 to 3276 half-points, so \fs5000 gives 3276.
    case Keyword::FontSize:
        if (!hasParam)
            ch.halfPoints = 24;
        else if (param > 0)
            ch.halfPoints = std::clamp(param, 2, 3276);
        break;
    case Keyword::Color: ch.color = hasParam ? std::max(param, 0) : 0; break;
    case Keyword::Font: ch.font = hasParam ? param : -1; break;
    // Paragraph words return before m_stateDirty: they leave the character state alone, so no new
    // run is needed.
    case Keyword::Pard: g.para = ParaState{}; return;
    case Keyword::AlignLeft: g.para.align = Align::Left; return;
    case Keyword::AlignCenter: g.para.align = Align::Center; return;
    case Keyword::AlignRight: g.para.align = Align::Right; return;
    case Keyword::AlignJustify: g.para.align = Align::Justify; return;
    case Keyword::Ls: g.para.ls = hasParam ? std::max(param, 0) : 0; return;
    case Keyword::Ilvl: g.para.level = std::clamp(hasParam ? param : 0, 0, kListLevels - 1); return;
    // The run goes out before the break so its text ends the paragraph.
    case Keyword::Par:
        flushRun();
        breakParagraph();
        return;
    case Keyword::Line: addChar(kLineBreak); return;
    case Keyword::Tab: addChar('\t'); return;
    case Keyword::Char: addChar(kw.ch); return;
    case Keyword::U: {
        if (!hasParam)
            return;
        const int v = param < 0 ? param + 65536 : param;
        addChar(v >= 0 && v <= 0xFFFF ? char16_t(v) : char16_t(0xFFFD));
        // The next uc characters or tokens are the character's fallback and are skipped.
        m_fallback = g.uc;
        return;
    }
    default: return;
    }
    // Only character words reach this line: the run state may have changed.
    m_stateDirty = true;
}

void Parser::fontTableKeyword(Keyword kw, bool hasParam, int param)
{
    if (kw == Keyword::Font) {
        // A new \f ends the entry before it, so entries need not close with ';'.
        finishFont();
        m_fontOpen = true;
        m_font = FontEntry{};
        m_font.number = hasParam ? param : 0;
        // Remembered so that closing the entry's group ends the entry.
        m_fontDepth = int(m_stack.size());
    } else if (kw == Keyword::FontCharset && m_fontOpen && hasParam) {
        // Charsets clamp to 0 to 255, so -1 keeps meaning none was given.
        m_font.charset = std::clamp(param, 0, 255);
    } else if (kw == Keyword::U && m_fontOpen && hasParam) {
        const int v = param < 0 ? param + 65536 : param;
        fontText(v >= 0 && v <= 0xFFFF ? char16_t(v) : char16_t(0xFFFD), false);
        m_fallback = top().uc;
    }
}

void Parser::colorTableKeyword(Keyword kw, int param)
{
    // Components clamp to 0 to 255; a word without a parameter sets 0, since param is 0 then.
    const int v = std::clamp(param, 0, 255);
    switch (kw) {
    case Keyword::Red: m_rgb[0] = v; break;
    case Keyword::Green: m_rgb[1] = v; break;
    case Keyword::Blue: m_rgb[2] = v; break;
    default: return;
    }
    m_rgbGiven = true;
}

void Parser::pnKeyword(Keyword kw, int param)
{
    Group &g = top();
    switch (kw) {
    // Each \pn word sets the top group, which is the \pn group itself or a group inside it.
    case Keyword::PnStart: g.pnStart = std::clamp(param, 0, kMaxListStart); break;
    case Keyword::PnBullet: g.pnLevel = PnLevel::Bullet; break;
    case Keyword::PnBody: case Keyword::PnOutline: g.pnLevel = PnLevel::Body; break;
    case Keyword::PnContinue: g.pnLevel = PnLevel::Continue; break;
    case Keyword::PnDecimal: g.pnStyle = ListKind::Decimal; break;
    case Keyword::PnLowerLetter: g.pnStyle = ListKind::LowerLetter; break;
    case Keyword::PnUpperLetter: g.pnStyle = ListKind::UpperLetter; break;
    case Keyword::PnLowerRoman: g.pnStyle = ListKind::LowerRoman; break;
    case Keyword::PnUpperRoman: g.pnStyle = ListKind::UpperRoman; break;
    default: break;
    }
}

void Parser::listKeyword(Keyword kw, bool hasParam, int param)
{
    switch (kw) {
    // Each \list begins a new list; past maxLists, later lists and their levels are read past.
    case Keyword::List:
        m_levelOpen = false;
        m_listOpen = int(m_lists.size()) < m_limits.maxLists;
        if (m_listOpen)
            m_lists.emplace_back();
        else
            m_report.truncated = true;
        break;
    case Keyword::ListLevel:
        // Levels beyond kListLevels in one list are ignored, as are levels outside an open list.
        m_levelOpen = m_listOpen && m_lists.back().levels.size() < size_t(kListLevels);
        if (m_levelOpen)
            m_lists.back().levels.emplace_back();
        break;
    case Keyword::LevelNfc:
        if (m_levelOpen && hasParam)
            m_lists.back().levels.back().kind = kindOfNfc(param);
        break;
    case Keyword::LevelStartAt:
        if (m_levelOpen && hasParam)
            m_lists.back().levels.back().start = std::clamp(param, 0, kMaxListStart);
        break;
    case Keyword::ListId:
        // The id maps to the list just begun.
        if (m_listOpen && hasParam && !m_listById.contains(param))
            m_listById.insert(param, qsizetype(m_lists.size()) - 1);
        break;
    default: break;
    }
}

void Parser::overrideKeyword(Keyword kw, bool hasParam, int param)
{
    switch (kw) {
    case Keyword::ListOverride:
        m_overrideOpen = int(m_overrides.size()) < m_limits.maxLists;
        if (m_overrideOpen)
            m_overrides.push_back(0);
        else
            m_report.truncated = true;
        break;
    case Keyword::ListId:
        // The id is stored even when no list has it; listLevel then finds nothing for this
        // override.
        if (m_overrideOpen && hasParam)
            m_overrides.back() = param;
        break;
    case Keyword::Ls:
        if (m_overrideOpen && hasParam && !m_overrideByLs.contains(param))
            m_overrideByLs.insert(param, qsizetype(m_overrides.size()) - 1);
        break;
    default: break;
    }
}

// The level of the list that override ls names; none when the tables do not
// say.
const ListLevelDef *Parser::listLevel(int ls, int level) const
{
    // Two steps: \lsN to the override, then the override's list id to the list.
    const auto o = m_overrideByLs.constFind(ls);
    if (o == m_overrideByLs.constEnd())
        return nullptr;
    const auto l = m_listById.constFind(m_overrides[size_t(*o)]);
    if (l == m_listById.constEnd())
        return nullptr;
    const std::vector<ListLevelDef> &levels = m_lists[size_t(*l)].levels;
    if (levels.empty())
        return nullptr;
    // A level deeper than the list defines takes its deepest level; \ilvl4 in a list of two levels
    // gives the second.
    return &levels[std::min(size_t(level), levels.size() - 1)];
}

// Plain characters up to the next brace, backslash or line end.
void Parser::textRun()
{
    // Used only when the text is not a control word or group brace; the destination decides where
    // the characters go.
    const Dest dest = top().dest;
    if (dest == Dest::Text && m_fallback == 0) {
        // The common case in one sweep: bytes of the code page until a
        // character that is not one. The format cannot change inside.
        prepareText();
        const char16_t *from = m_p;
        // From a byte source, characters in the Latin-1 range are bytes too; otherwise only ASCII
        // is.
        const char16_t limit = m_fromBytes ? 0x100 : 0x80;
        while (m_p < m_end) {
            const char16_t c = *m_p;
            // Plain ASCII stays in the span, copied in one go by appendBytes.
            if (c < 0x80 && !kStops[c]) {
                ++m_p;
                continue;
            }
            if (c == '\\' && hexEscapeAt(m_p)) {
                // \'hh, the form of every letter of a Cyrillic memo.
                appendBytes(from, m_p);
                endSurrogate();
                const char b = char(hexValue(m_p[2]) * 16 + hexValue(m_p[3]));
                // A NUL, CR or LF from an escape must be seen by emitText, so the run is marked.
                if (b == 0 || b == '\r' || b == '\n')
                    m_special = true;
                m_bytes.push_back(b);
                m_p += 4;
                from = m_p;
                continue;
            }
            if (c < 0x80 && c != 0)
                break; // a brace, a backslash or a line end
            if (c == 0) {
                m_special = true;
                ++m_p;
                continue;
            }
            // A character no code-page byte can be: the bytes so far are taken, then the character
            // is added as Unicode.
            if (c >= limit) {
                appendBytes(from, m_p);
                addChar(c);
                from = ++m_p;
                continue;
            }
            // From a byte source, 0x80 to 0xFF stays in the span as a code-page byte.
            ++m_p;
        }
        appendBytes(from, m_p);
        return;
    }
    while (m_p < m_end) {
        const char16_t c = *m_p;
        if (c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n')
            return;
        ++m_p;
        if (fallbackSkipped())
            continue;
        const bool isByte = c < 0x80 || (m_fromBytes && c < 0x100);
        switch (dest) {
        case Dest::Text:
            if (isByte)
                addByte(char(c));
            else
                addChar(c);
            break;
        case Dest::FontTable:
            // In the font table ';' ends the entry.
            if (c == ';')
                finishFont();
            else
                fontText(c, isByte);
            break;
        case Dest::ColorTable: colorText(c); break;
        // Text in these destinations carries nothing the reader uses.
        case Dest::Pn: case Dest::ListTable: case Dest::ListOverrideTable: break;
        }
    }
}

// ---- text -----------------------------------------------------------------

void Parser::prepareText()
{
    // Cheap exit: nothing that could change the run state has happened.
    if (!m_stateDirty)
        return;
    m_stateDirty = false;
    const CharState &now = top().ch;
    // A change of the fonts or of the document's page may change the run's page even when the
    // states compare equal.
    const bool samePage = now.font == m_runState.font && !m_pageStale;
    if (now == m_runState && samePage)
        return;
    // A pair split by a change of format is no pair, whether the sink takes
    // formats or not.
    endSurrogate();
    // The page is looked up again only when the font or the tables changed.
    const CodePage *page = samePage ? m_page : &pageOf(now);
    m_pageStale = false;
    // A formatted sink needs one run per format, and any sink needs a new run when the page
    // changes, since m_bytes must decode with one page.
    if (m_formatted || page != m_page)
        flushRun();
    else if (!m_page->isSingleByte())
        decodeBytes(); // a format change ends a byte sequence, formats wanted or not
    m_runState = now;
    m_page = page;
}

void Parser::appendBytes(const char16_t *from, const char16_t *to)
{
    if (from == to)
        return;
    endSurrogate();
    const size_t at = m_bytes.size();
    m_bytes.resize(at + size_t(to - from));
    char *d = m_bytes.data() + at;
    // Narrowing to char keeps the low byte; the spans passed here hold only characters below
    // 0x100.
    for (const char16_t *s = from; s < to; ++s)
        *d++ = char(*s);
}

// Bytes wait in m_bytes so that multi-byte sequences decode together.
void Parser::addByte(char byte)
{
    prepareText();
    endSurrogate();
    if (byte == 0 || byte == '\r' || byte == '\n')
        m_special = true;
    m_bytes.push_back(byte);
}

void Parser::addChar(char16_t c)
{
    prepareText();
    // Bytes before the character are decoded first, so the text keeps its order.
    decodeBytes();
    // The document holds well-formed text only: a surrogate without its
    // partner becomes U+FFFD. A high one waits at the end of the run for the
    // next character.
    if (isLowSurrogate(c)) {
        if (m_high) {
            m_high = false;
            m_text.append(QChar(c));
            return;
        }
        c = 0xFFFD;
    } else {
        endSurrogate();
        if (isHighSurrogate(c)) {
            m_high = true;
            m_text.append(QChar(c));
            return;
        }
    }
    // Characters emitText must split on, drop or replace mark the run for its slow scan.
    if (c == 0 || c == '\r' || c == '\n' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC)
        m_special = true;
    m_text.append(QChar(c));
}

void Parser::endSurrogate()
{
    if (!m_high)
        return;
    m_high = false;
    // The waiting high surrogate is always the last character of m_text.
    m_text.back() = QChar(0xFFFD);
}

void Parser::decodeBytes()
{
    if (m_bytes.empty())
        return;
    // Output of a multi-byte page is not screened byte by byte, so emitText must scan the run.
    if (!m_page->isSingleByte())
        m_special = true;
    m_page->appendDecoded(m_text, QByteArrayView(m_bytes.data(), qsizetype(m_bytes.size())));
    m_bytes.clear();
}

void Parser::flushRun()
{
    endSurrogate();
    decodeBytes();
    if (m_text.isEmpty())
        return;
    // A sink without formats gets text with no run accounting.
    if (!m_formatted) {
        emitText(m_text);
        m_text.resize(0);
        return;
    }
    RunFormat format = runFormat(m_runState);
    // Only a change of format counts toward maxRuns; past the cap, text keeps the last format
    // given.
    if (!m_haveLast || !(format == m_lastFormat)) {
        if (m_runs >= m_limits.maxRuns)
            m_report.truncated = true;
        else {
            ++m_runs;
            m_lastFormat = std::move(format);
            m_haveLast = true;
        }
    }
    emitText(m_text);
    m_text.resize(0); // keeps the buffer for the next run
}

// Gives text to the sink in the last run format, paragraph breaks found in it
// (CR, LF, CR LF, U+2029) as paragraph ends; characters the document keeps for
// its own structure are replaced, NULs dropped.
void Parser::emitText(QString &text)
{
    // Fast path: nothing in the run needs splitting or replacing.
    if (!m_special) {
        emitSpan(text, 0, text.size());
        return;
    }
    m_special = false;
    qsizetype from = 0;
    const qsizetype n = text.size();
    QChar *d = text.data();
    for (qsizetype i = 0; i < n && !m_stop; ++i) {
        const char16_t c = d[i].unicode();
        // Everything from space up to U+2028 needs no action, U+2028 itself included; tabs and
        // other controls fall through unchanged.
        if (c >= 0x20 && c < 0x2029)
            continue;
        if (c == '\r' || c == '\n' || c == 0x2029) {
            emitSpan(text, from, i);
            // CR LF is one break, not two.
            if (c == '\r' && i + 1 < n && d[i + 1] == u'\n')
                ++i;
            from = i + 1;
            breakParagraph();
        } else if (c == 0) {
            emitSpan(text, from, i);
            from = i + 1;
        } else if (c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC) {
            // Replaced in place, inside the span still to be given.
            d[i] = QChar(0xFFFD);
        }
    }
    if (!m_stop)
        emitSpan(text, from, n);
}

void Parser::emitSpan(const QString &text, qsizetype from, qsizetype to)
{
    // A pending paragraph break goes out first, now that text follows it.
    if (from >= to || m_stop || !resolveBreak())
        return;
    qsizetype len = to - from;
    // Cut at maxText: what still fits is given, then reading stops; with 10 characters left and a
    // span of 25, 10 are given.
    if (m_textSize + len > m_limits.maxText) {
        len = m_limits.maxText - m_textSize;
        m_report.truncated = true;
        m_stop = true;
        if (len <= 0)
            return;
    }
    m_textSize += len;
    // No copy is made when the span is the whole run.
    const bool whole = from == 0 && len == text.size();
    if (!m_sink.text(whole ? text : text.mid(from, len), m_lastFormat))
        m_stop = true;
}

void Parser::breakParagraph()
{
    // A break pending from before goes out first, so two \par in a row make an empty paragraph.
    if (m_stop || !resolveBreak())
        return;
    // Past maxParagraphs a break becomes a U+2028 line break inside the current paragraph.
    if (m_paragraphs >= m_limits.maxParagraphs) {
        m_report.truncated = true;
        QString line(1, QChar(kLineBreak));
        emitSpan(line, 0, 1);
        return;
    }
    // The break is given once something follows it: a final \par ends the
    // last paragraph, as the rich-edit control reads it.
    m_pendingBreak = true;
    m_breakFormat = paragraphFormat();
}

bool Parser::resolveBreak()
{
    if (!m_pendingBreak)
        return true;
    m_pendingBreak = false;
    // Counted only when given, so pending breaks that are never resolved do not use up the cap.
    ++m_paragraphs;
    if (!m_sink.paragraph(m_breakFormat))
        m_stop = true;
    return !m_stop;
}

ParagraphFormat Parser::paragraphFormat() const
{
    const ParaState &p = m_stack.back().para;
    ParagraphFormat f{p.align, p.list};
    // Bullets and plain paragraphs keep the default start.
    if (f.list != ListKind::Bullet && f.list != ListKind::None)
        f.start = p.pnStart;
    if (p.ls > 0) {
        // The list table rules where it names the list; an override it does
        // not know keeps the \pn reading, or makes a bullet.
        if (const ListLevelDef *level = listLevel(p.ls, p.level)) {
            f.list = level->kind;
            f.start = level->kind == ListKind::Bullet ? 1 : level->start;
        } else if (f.list == ListKind::None) {
            f.list = ListKind::Bullet;
        }
        // listKey and level are set only for list-table lists that show a label.
        if (f.list != ListKind::None) {
            f.listKey = p.ls;
            f.level = p.level;
        }
    }
    return f;
}

const FontEntry *Parser::font(int number) const
{
    // The direct table covers small numbers; a slot of -1 is a number with no entry.
    if (number >= 0 && size_t(number) < m_fontBySmallNumber.size()) {
        const int i = m_fontBySmallNumber[size_t(number)];
        return i < 0 ? nullptr : &m_fonts[size_t(i)];
    }
    const auto it = m_fontIndex.constFind(number);
    return it == m_fontIndex.constEnd() ? nullptr : &m_fonts[size_t(*it)];
}

const CodePage &Parser::pageOf(const CharState &state) const
{
    const FontEntry *f = font(state.font < 0 ? m_deff : state.font);
    // A font without a charset page of its own, or no font at all, uses the document's page.
    return f && f->page ? *f->page : *m_docPage;
}

RunFormat Parser::runFormat(const CharState &state) const
{
    RunFormat r;
    const FontEntry *f = font(state.font < 0 ? m_deff : state.font);
    if (f)
        r.family = f->name;
    // A run whose font names no charset gets the charset of the document's page.
    r.charset = f && f->charset >= 0 ? f->charset : m_docPage->charset();
    r.halfPoints = state.halfPoints;
    // Colour 0 and indexes past the table leave the colour unset.
    if (state.color > 0 && size_t(state.color) < m_colors.size())
        r.color = m_colors[size_t(state.color)];
    r.bold = state.bold;
    r.italic = state.italic;
    r.underline = state.underline;
    r.strike = state.strike;
    return r;
}

void Parser::setDocumentPage(int number)
{
    m_docPage = &CodePage::byNumber(number);
    // Every run's page may change, so the next text looks it up again.
    m_stateDirty = m_pageStale = true;
}

// ---- tables ---------------------------------------------------------------

void Parser::fontText(char16_t c, bool isByte)
{
    if (!m_fontOpen)
        return;
    // A name stops growing at maxFontName characters, undecoded bytes counted.
    if (m_font.name.size() + m_fontBytes.size() >= m_limits.maxFontName) {
        m_report.truncated = true;
        return;
    }
    if (isByte) {
        m_fontBytes.append(char(c));
        return;
    }
    // Bytes waiting before a Unicode character are decoded first, with the entry's charset page or
    // else the document's, so the name keeps its order.
    const CodePage &page = m_font.charset >= 0 ? CodePage::byCharset(m_font.charset, *m_docPage) : *m_docPage;
    page.appendDecoded(m_font.name, m_fontBytes);
    m_fontBytes.clear();
    m_font.name.append(QChar(c));
}

void Parser::finishFont()
{
    if (!m_fontOpen)
        return;
    m_fontOpen = false;
    const CodePage &page = m_font.charset >= 0 ? CodePage::byCharset(m_font.charset, *m_docPage) : *m_docPage;
    page.appendDecoded(m_font.name, m_fontBytes);
    m_fontBytes.clear();
    // Control characters are no part of a name; the writer trims names too.
    QChar *name = m_font.name.data();
    for (qsizetype i = 0, n = m_font.name.size(); i < n; ++i) {
        const char16_t u = name[i].unicode();
        if (u < 0x20 || u == 0x2028 || u == 0x2029)
            name[i] = QChar(u' ');
        else if (u == 0xFDD0 || u == 0xFDD1 || u == 0xFFFC)
            name[i] = QChar(0xFFFD); // as in the text: the document's own marks
        else if (isHighSurrogate(u) && i + 1 < n && isLowSurrogate(name[i + 1].unicode()))
            ++i;
        else if (isHighSurrogate(u) || isLowSurrogate(u))
            name[i] = QChar(0xFFFD);
    }
    // Spaces that control characters became at either end are trimmed away here.
    m_font.name = m_font.name.trimmed();
    // The page runs in this font decode with.
    if (m_font.charset >= 0)
        m_font.page = CodePage::ofCharset(m_font.charset);
    // Past maxFonts an entry is dropped, so runs that name it use the document's page and no
    // family.
    if (int(m_fonts.size()) >= m_limits.maxFonts) {
        m_report.truncated = true;
        return;
    }
    if (m_fontIndex.contains(m_font.number))
        return; // the first entry of a number counts
    // Small numbers also get a direct slot, filled with -1 up to the new number.
    if (m_font.number >= 0 && m_font.number < kSmallFontNumbers) {
        if (size_t(m_font.number) >= m_fontBySmallNumber.size())
            m_fontBySmallNumber.resize(size_t(m_font.number) + 1, -1);
        m_fontBySmallNumber[size_t(m_font.number)] = int(m_fonts.size());
    }
    m_fontIndex.insert(m_font.number, qsizetype(m_fonts.size()));
    m_fonts.push_back(std::move(m_font));
    // Runs may now decode or be formatted differently.
    m_stateDirty = m_pageStale = true;
}

void Parser::colorText(char16_t c)
{
    if (c != ';')
        return;
    if (int(m_colors.size()) >= m_limits.maxColors) {
        m_report.truncated = true;
        return;
    }
    // Each ';' closes one entry, so a table that starts with ';' gets an unset entry 0, which runs
    // treat as automatic.
    m_colors.push_back(m_rgbGiven ? std::optional<QRgb>(qRgb(m_rgb[0], m_rgb[1], m_rgb[2])) : std::nullopt);
    m_rgb[0] = m_rgb[1] = m_rgb[2] = 0;
    m_rgbGiven = false;
}

} // namespace

size_t qHash(const RunFormat &f, size_t seed)
{
    // An unset colour hashes as 0x1000000, which no qRgb value equals, since those carry full
    // alpha.
    return qHashMulti(seed, f.plain, f.family, f.charset, f.halfPoints, f.color.value_or(0x1000000), f.bold,
                      f.italic, f.underline, f.strike);
}

bool isRtf(QStringView text)
{
    qsizetype i = 0;
    // A leading byte-order mark and blanks may come before "{\rtf".
    if (i < text.size() && text[i] == QChar(0xFEFF))
        ++i;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n'))
        ++i;
    // A prefix test only: "{\rtf" followed by anything counts as RTF.
    return text.sliced(i).startsWith(u"{\\rtf");
}

ReadReport parse(QStringView text, bool fromBytes, RtfSink &sink, const Limits &limits)
{
    Parser parser(text, fromBytes, sink, limits);
    // One Parser serves both kinds of input; plain text goes through emitText, which splits it
    // into paragraphs.
    return isRtf(text) ? parser.readRtf() : parser.readPlain();
}

} // namespace RichText
