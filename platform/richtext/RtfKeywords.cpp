/*
 * Maps RTF control words to the Keyword values the parser acts on, through a fixed-size
 * open-addressing hash table built once on first use. The table takes the skipped destinations
 * first and the real entries after, and add overwrites the slot of an equal word, so a word in
 * both lists would take its meaning from kEntries. A look-up hashes the word, probes forward
 * linearly and stops at the first empty slot, which gives Keyword::Unknown.
 */
#include "platform/richtext/RtfKeywords.h"


namespace RichText {

namespace {

struct Entry {
    std::string_view word;
    Keyword keyword;
    // Only Keyword::Char entries set ch; every other entry leaves it 0.
    char16_t ch = 0;
};

// Destinations whose text is no part of the memo. Written with "\*" they are
// skipped anyway; these are the ones older writers give without it.
constexpr std::string_view kSkipped[] = {
    "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf",
    "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "filetbl", "revtbl",
    "rsidtbl", "xmlnstbl", "mmathPr", "themedata",
    "colorschememapping", "latentstyles", "datastore", "generator", "author", "operator",
    "title", "subject", "comment", "keywords", "company", "doccomm", "nonshppict", "shppict",
    "shpinst", "sp", "sn", "sv", "bkmkstart", "bkmkend", "pntxta", "pntxtb", "xe", "tc",
    "txe", "template", "userprops", "docvar", "blipuid", "do", "atnid", "atnauthor",
    "annotation", "atrfstart", "atrfend", "atnref", "atntime", "atndate", "fchars",
    "lchars", "pgdsctbl", "listpicture", "fontemb", "fontfile", "falt", "panose",
    "protusertbl", "background", "shp", "objdata", "buptim", "creatim", "printim",
    "revtim", "hlinkbase", "manager", "category", "passwordhash",
    // In the list tables: the label templates (the reader makes its own
    // labels from the number format), list names and per-override levels.
    "leveltext", "levelnumbers", "listname", "lfolevel",
};

// Several words share one keyword: every underline style reads as plain underline, \strikedl as
// strike, \sect, \page and \row as a paragraph end, \cell as a tab, \listtext like \pntext, and
// \levelnfcn like \levelnfc.
constexpr Entry kEntries[] = {
    {"rtf", Keyword::Rtf}, {"ansi", Keyword::Ansi}, {"mac", Keyword::Mac}, {"pc", Keyword::Pc},
    {"pca", Keyword::Pca}, {"ansicpg", Keyword::AnsiCpg}, {"deff", Keyword::Deff},
    {"uc", Keyword::Uc}, {"u", Keyword::U}, {"bin", Keyword::Bin},
    {"fonttbl", Keyword::FontTable}, {"colortbl", Keyword::ColorTable}, {"pn", Keyword::Pn},
    {"pntext", Keyword::PnText}, {"listtext", Keyword::PnText},
    {"f", Keyword::Font}, {"fcharset", Keyword::FontCharset}, {"red", Keyword::Red},
    {"green", Keyword::Green}, {"blue", Keyword::Blue},
    {"plain", Keyword::Plain}, {"b", Keyword::Bold}, {"i", Keyword::Italic},
    {"ul", Keyword::Underline}, {"uld", Keyword::Underline}, {"uldash", Keyword::Underline},
    {"uldashd", Keyword::Underline}, {"uldashdd", Keyword::Underline}, {"uldb", Keyword::Underline},
    {"ulhwave", Keyword::Underline}, {"ulldash", Keyword::Underline}, {"ulth", Keyword::Underline},
    {"ulthd", Keyword::Underline}, {"ulthdash", Keyword::Underline}, {"ulthdashd", Keyword::Underline},
    {"ulthdashdd", Keyword::Underline}, {"ulthldash", Keyword::Underline},
    {"ululdbwave", Keyword::Underline}, {"ulw", Keyword::Underline}, {"ulwave", Keyword::Underline},
    {"ulnone", Keyword::UnderlineNone}, {"strike", Keyword::Strike}, {"strikedl", Keyword::Strike},
    {"fs", Keyword::FontSize}, {"cf", Keyword::Color},
    {"pard", Keyword::Pard}, {"ql", Keyword::AlignLeft}, {"qc", Keyword::AlignCenter},
    {"qr", Keyword::AlignRight}, {"qj", Keyword::AlignJustify},
    {"pnlvlblt", Keyword::PnBullet}, {"pnlvlbody", Keyword::PnBody}, {"pnlvlcont", Keyword::PnContinue},
    {"pnlvl", Keyword::PnOutline}, {"pndec", Keyword::PnDecimal}, {"pnlcltr", Keyword::PnLowerLetter},
    {"pnucltr", Keyword::PnUpperLetter}, {"pnlcrm", Keyword::PnLowerRoman},
    {"pnucrm", Keyword::PnUpperRoman}, {"pnstart", Keyword::PnStart}, {"ls", Keyword::Ls},
    {"ilvl", Keyword::Ilvl},
    {"listtable", Keyword::ListTable}, {"listoverridetable", Keyword::ListOverrideTable},
    {"list", Keyword::List}, {"listlevel", Keyword::ListLevel}, {"listid", Keyword::ListId},
    {"levelnfc", Keyword::LevelNfc}, {"levelnfcn", Keyword::LevelNfc},
    {"levelstartat", Keyword::LevelStartAt}, {"listoverride", Keyword::ListOverride},
    {"par", Keyword::Par}, {"sect", Keyword::Par}, {"page", Keyword::Par}, {"row", Keyword::Par},
    {"line", Keyword::Line}, {"tab", Keyword::Tab}, {"cell", Keyword::Tab},
    {"emdash", Keyword::Char, 0x2014}, {"endash", Keyword::Char, 0x2013},
    {"bullet", Keyword::Char, 0x2022}, {"lquote", Keyword::Char, 0x2018},
    {"rquote", Keyword::Char, 0x2019}, {"ldblquote", Keyword::Char, 0x201C},
    {"rdblquote", Keyword::Char, 0x201D}, {"emspace", Keyword::Char, 0x2003},
    {"enspace", Keyword::Char, 0x2002}, {"qmspace", Keyword::Char, 0x2005},
    {"zwj", Keyword::Char, 0x200D}, {"zwnj", Keyword::Char, 0x200C},
    {"ltrmark", Keyword::Char, 0x200E}, {"rtlmark", Keyword::Char, 0x200F},
};

// Open addressing over a power of two: the look-up runs once per control
// word, so it hashes a few letters only.
constexpr size_t kSlots = 1024;

// Seeds the hash with the length times 131, folds in each byte with multiplier 31, and keeps the
// low ten bits as the slot index.
size_t slotOf(std::string_view w)
{
    size_t h = w.size() * 131;
    for (size_t i = 0; i < w.size(); ++i)
        h = h * 31 + static_cast<unsigned char>(w[i]);
    // kSlots is a power of two, so the mask is the same as taking the hash modulo 1024.
    return h & (kSlots - 1);
}

// An empty word marks an empty slot; both word lists together are far smaller than kSlots, so
// probing always reaches an empty slot and ends.
struct Table {
    Entry slots[kSlots] = {};

    void add(const Entry &e)
    {
        size_t i = slotOf(e.word);
        // Linear probe with wrap-around; a slot holding the same word is reused, so a later add
        // replaces an earlier entry for that word.
        while (!slots[i].word.empty() && slots[i].word != e.word)
            i = (i + 1) & (kSlots - 1);
        slots[i] = e;
    }
};

// Words are a few letters long: a loop beats a call of memcmp.
bool sameWord(std::string_view a, std::string_view b)
{
    // Comparing lengths first turns most probe collisions away at once.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

const Table &table()
{
    // A function-local static: built once, on the first look-up, with its initialisation guarded
    // by the language.
    static const Table t = [] {
        Table m;
        // Skipped destinations go in first so that an entry of kEntries with the same word would
        // replace them.
        for (std::string_view w : kSkipped)
            m.add(Entry{w, Keyword::Skipped});
        for (const Entry &e : kEntries)
            m.add(e);
        return m;
    }();
    return t;
}

} // namespace

// Words that are not in the table give KeywordInfo{}, that is Unknown with ch 0, which the parser
// reads past.
KeywordInfo lookupKeyword(std::string_view word)
{
    const Table &t = table();
    // The loop has no bound of its own; it ends because the table always keeps empty slots.
    for (size_t i = slotOf(word);; i = (i + 1) & (kSlots - 1)) {
        const Entry &e = t.slots[i];
        // An empty slot ends the probe chain: the word was never added.
        if (e.word.empty())
            return KeywordInfo{};
        if (sameWord(e.word, word))
            return KeywordInfo{e.keyword, e.ch};
    }
}

} // namespace RichText
