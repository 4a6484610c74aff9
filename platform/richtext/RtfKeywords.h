#pragma once
#include <cstdint>
#include <string_view>

// The control words the reader acts on. Everything else is read past.
namespace RichText {

enum class Keyword : uint8_t {
    Unknown,
    // document
    Rtf, Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Uc, U, Bin,
    // destinations
    FontTable, ColorTable, Pn, PnText, Skipped, ListTable, ListOverrideTable,
    // tables
    Font, FontCharset, Red, Green, Blue,
    List, ListLevel, ListId, LevelNfc, LevelStartAt, ListOverride,
    // character
    Plain, Bold, Italic, Underline, UnderlineNone, Strike, FontSize, Color,
    // paragraph
    Pard, AlignLeft, AlignCenter, AlignRight, AlignJustify,
    PnBullet, PnBody, PnContinue, PnOutline, PnDecimal, PnLowerLetter, PnUpperLetter,
    PnLowerRoman, PnUpperRoman, PnStart, Ls, Ilvl,
    // text
    Par, Line, Tab, Char, // Char: a character of its own, see keywordChar()
};

struct KeywordInfo {
    Keyword keyword = Keyword::Unknown;
    char16_t ch = 0; // the character a Keyword::Char word stands for
};

// What a control word (its letters, without the parameter) means.
KeywordInfo lookupKeyword(std::string_view word);

} // namespace RichText
