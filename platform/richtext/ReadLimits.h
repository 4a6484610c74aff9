#pragma once
#include <QtGlobal>

// What one memo may make the reader hold. Memos arrive from the server and in
// projects from others, so every count the input controls is capped; past a
// cap the reader goes on in linear time and reports the memo as cut.
namespace RichText {

struct Limits {
    qsizetype maxInput = 32 << 20;  // characters of stored text read at all
    qsizetype maxText = 8 << 20;    // characters of memo text
    int maxDepth = 256;             // nested groups; deeper groups are skipped
    int maxRuns = 200000;           // changes of character format; later text keeps the last
    int maxParagraphs = 200000;     // later paragraph breaks become line breaks
    int maxFonts = 1000;            // entries of the font table
    int maxColors = 1000;           // entries of the colour table
    int maxLists = 1000;            // entries of the list table, and of the list override table
    int maxFontName = 256;          // characters of one font name
};

struct ReadReport {
    bool rich = false;      // the text was RTF (else it was read as plain text)
    bool truncated = false; // a cap of Limits was reached
};

} // namespace RichText
