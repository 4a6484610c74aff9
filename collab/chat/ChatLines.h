#pragma once
#include <QString>
#include <cstdint>

// How a chat line is written: split into nick and message, coloured, and put
// into the HTML of the chat pages and of the history file. No widgets here.
namespace ChatLines {

// Nick colours as RGB.
constexpr uint32_t kOwnColour = 0x0000FF;
constexpr uint32_t kOtherColour = 0xFF0000;
// Fuchsia at 70 % brightness.
constexpr uint32_t kServiceColour = 0xB200B2;

struct TChatLine {
    QString nick;    // as received; "Service Message" for a line without ":"
    QString message; // everything after the first ":"
    uint32_t colour = kOtherColour;
};

// The longest message a line shows; the rest is cut, with a mark saying so.
constexpr int kMaxMessageChars = 4000;
// Splits "nick:message" at its first colon; a text without one is a service
// line. A nick or message beyond its length is cut.
TChatLine Split(const QString &text, bool isOwn);
// Six hexadecimal digits, red green blue, without "#".
QString ColourHex(uint32_t rgb);
// The message as HTML: escaped, addresses as links, smileys as pictures below
// imageRoot, each line break as "<br>".
QString MessageHtml(const QString &message, const QString &imageRoot);
// One line of the chat pane and the big window. The nick is escaped.
QString PaneLine(const TChatLine &line, const QString &time, const QString &imageRoot);
// One line of "Chat.log" (without its line break). The nick is escaped.
QString HistoryLine(const TChatLine &line, const QString &date, const QString &time, const QString &imageRoot);

// The opening body tags of the pages: the pane's (list colour as RGB, margins
// of 2 or, after "Clear log", of 4) and the big window's.
QString PaneBodyTag(uint32_t listRgb, int margin);
QString WindowBodyTag();
// The centred notice the big window shows in place of the history.
QString NoticeBlock(const QString &text);

} // namespace ChatLines
