// The chat's lines as they are written: the nick split off at the first colon,
// its colour, the line of the pages and that of the history file byte for
// byte, and what a hostile nick or text becomes.
#include "collab/chat/ChatBrowser.h"
#include "collab/chat/ChatLines.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace ChatLines;

namespace {

// Opening of every nick block: the colour is pasted in bare, with no quotes, so each case gives
// six hex digits, and the macro stops at "[" so the time, or the date and time, follows at once.
#define NICK(colour) "<b><font face=\"Tahoma\" color=" colour " style=\"font-size:8pt;\">["
// Opening of the message part. It has no ";" after 8pt, unlike NICK, and the byte-for-byte
// compares depend on that difference.
#define TEXT "<font face=\"Tahoma\" style=\"font-size:8pt\">"

// One input line, whether it is the user's own, and the exact pane and history strings it must
// give.
struct LineCase {
    const char *name;
    const char *text;
    bool own;
    const char *pane;    // time 12:30:05
    const char *history; // date 17.12.2026, same time
};

class ChatLineForms : public ::testing::TestWithParam<LineCase> {};

// One TChatLine feeds both renderers with fixed time and date strings, so the output is stable.
// The history form puts the date before the time and adds a <br> after the nick block, so the text
// starts on its own line.
TEST_P(ChatLineForms, PaneAndHistoryLinesByteForByte)
{
    const LineCase &c = GetParam();
    // Per the cases, an own nick is 0000FF and a received one FF0000. Text with no colon, or with
    // nothing before the first colon, becomes a B200B2 "Service Message" line even when own is
    // true, and the leading colon is dropped ("odd").
    const TChatLine line = Split(QString::fromUtf8(c.text), c.own);
    EXPECT_EQ(PaneLine(line, "12:30:05", "/data/").toStdString(), c.pane);
    EXPECT_EQ(HistoryLine(line, "17.12.2026", "12:30:05", "/data/").toStdString(), c.history);
}

// In multiLine, CRLF and a lone LF each become one <br>, so "one\r\ntwo\nthree" gives exactly two
// breaks and no empty line. The name lambda makes each case's name part of the test name, so names
// must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Lines, ChatLineForms,
    ::testing::Values(
        LineCase{"received", "anna:hi", false,
                 NICK("FF0000") "12:30:05] anna: </font></b>" TEXT "hi</font><br>",
                 NICK("FF0000") "17.12.2026 12:30:05] anna: </font></b><br>" TEXT "hi</font><br>"},
        LineCase{"own", "me:hello", true,
                 NICK("0000FF") "12:30:05] me: </font></b>" TEXT "hello</font><br>",
                 NICK("0000FF") "17.12.2026 12:30:05] me: </font></b><br>" TEXT "hello</font><br>"},
        LineCase{"serviceWithoutColon", "User bob connected!", false,
                 NICK("B200B2") "12:30:05] Service Message: </font></b>" TEXT "User bob connected!</font><br>",
                 NICK("B200B2") "17.12.2026 12:30:05] Service Message: </font></b><br>" TEXT
                                "User bob connected!</font><br>"},
        LineCase{"emptyNickIsAServiceLine", ":odd", true,
                 NICK("B200B2") "12:30:05] Service Message: </font></b>" TEXT "odd</font><br>",
                 NICK("B200B2") "17.12.2026 12:30:05] Service Message: </font></b><br>" TEXT "odd</font><br>"},
        LineCase{"onlyTheFirstColonSplits", "anna:time is 10:30: late", false,
                 NICK("FF0000") "12:30:05] anna: </font></b>" TEXT "time is 10:30: late</font><br>",
                 NICK("FF0000") "17.12.2026 12:30:05] anna: </font></b><br>" TEXT "time is 10:30: late</font><br>"},
        LineCase{"multiLine", "anna:one\r\ntwo\nthree", false,
                 NICK("FF0000") "12:30:05] anna: </font></b>" TEXT "one<br>two<br>three</font><br>",
                 NICK("FF0000") "17.12.2026 12:30:05] anna: </font></b><br>" TEXT "one<br>two<br>three</font><br>"}),
    [](const auto &info) { return std::string(info.param.name); });

// Each byte becomes two upper-case hex digits, with leading zeros kept and the bytes left in
// order: 0x0A0B0C gives "0A0B0C", not "A0B0C" or "0C0B0A".
TEST(ChatLines, TheServiceColourIsFuchsiaAtSeventyPercent)
{
    // Must match the colour that the service-line cases above expect in their nick tags.
    EXPECT_EQ(ColourHex(kServiceColour).toStdString(), "B200B2");
    EXPECT_EQ(ColourHex(0x0A0B0C).toStdString(), "0A0B0C");
}

// What a peer puts into a nick or a text is shown, never obeyed.
struct HostileCase {
    const char *name;
    const char *text;
    const char *nickHtml;    // as it stands in the line
    const char *messageHtml; // as it stands in the line
};

class ChatEscaping : public ::testing::TestWithParam<HostileCase> {};

// The expected lines are built from parts, so each hostile case is checked against the same frame,
// and only the nick and message HTML change.
TEST_P(ChatEscaping, NickAndTextAreEscapedInPaneAndHistory)
{
    const HostileCase &c = GetParam();
    // Not own and every text has a colon, so the frame is always the FF0000 nick form.
    const TChatLine line = Split(QString::fromUtf8(c.text), false);
    // "t" and "d" stand in for time and date; they appear as given in the frame built below.
    const std::string pane = PaneLine(line, "t", "/data/").toStdString();
    const std::string history = HistoryLine(line, "d", "t", "/data/").toStdString();
    const std::string nick = std::string("t] ") + c.nickHtml + ": </font></b>";
    const std::string message = std::string(TEXT) + c.messageHtml + "</font><br>";
    EXPECT_EQ(pane, std::string(NICK("FF0000")) + nick + message);
    EXPECT_EQ(history, std::string(NICK("FF0000")) + "d " + nick + "<br>" + message);
    // A raw line break in the history line would split one entry across file lines.
    // lineBreakInNick shows that CR and LF in a nick each become a space ("a  b").
    EXPECT_EQ(history.find('\n'), std::string::npos) << "one line of the file";
}

// The split uses the first colon of the raw text, so a colon inside a later attribute stays in the
// message. "&amp;" in a nick is escaped again. Addresses are found in the already escaped text: in
// imageInText the link takes in "&quot;&gt;". In quoteInAddress the quote turns into &quot; in
// both href and label, so it cannot end the attribute.
INSTANTIATE_TEST_SUITE_P(
    Hostile, ChatEscaping,
    ::testing::Values(
        HostileCase{"scriptInNick", "<script>x</script>:hi", "&lt;script&gt;x&lt;/script&gt;", "hi"},
        HostileCase{"fontClosedInNick", "</font></b><a href=\"evil\">a:hi",
                    "&lt;/font&gt;&lt;/b&gt;&lt;a href=&quot;evil&quot;&gt;a", "hi"},
        HostileCase{"ampersandInNick", "a&amp;b:x", "a&amp;amp;b", "x"},
        HostileCase{"lineBreakInNick", "a\r\nb:x", "a  b", "x"},
        HostileCase{"linkInText", "anna:<a href=\"file:///etc/passwd\">click</a>", "anna",
                    "&lt;a href=&quot;file:///etc/passwd&quot;&gt;click&lt;/a&gt;"},
        HostileCase{"imageInText", "anna:<img src=\"http://x/y.png\">", "anna",
                    "&lt;img src=&quot;<a href=\"http://x/y.png&quot;&gt;\">http://x/y.png&quot;&gt;</a>"},
        HostileCase{"quoteInAddress", "anna:http://x\"onclick=\"y", "anna",
                    "<a href=\"http://x&quot;onclick=&quot;y\">http://x&quot;onclick=&quot;y</a>"},
        HostileCase{"styleInText", "anna:<style>body{display:none}</style>", "anna",
                    "&lt;style&gt;body{display:none}&lt;/style&gt;"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ChatLinks, OnlyWebAndMailAddressesOpen)
{
    struct Case {
        const char *url;
        bool opens;
    };
    const Case cases[] = {
        {"http://example.com/a", true},   {"https://example.com", true},  {"HTTPS://Example.com", true},
        {"mailto:me@example.org", true},  {"file:///etc/passwd", false},  {"ftp://host/x", false},
        {"javascript:alert(1)", false},   {"data:text/html,x", false},    {"relative/page.html", false},
        {"http:///nohost", false},        {"mailto:", false},             {"smb://host/share", false},
    };
    // The streamed url names the failing case in the message.
    for (const Case &c : cases)
        EXPECT_EQ(TChatBrowser::IsOpenableLink(QUrl(QString::fromLatin1(c.url))), c.opens) << c.url;
}

// Margin 2 yields lower-case leftmargin and topmargin, while margin 4 yields leftMargin and
// topMargin, and the compare is byte for byte. The window tag matches the margin-4 form but has no
// BgColor. The colour is written as six hex digits without "#".
TEST(ChatPages, BodyTagsOfThePaneAndTheBigWindow)
{
    // Shared tail of all three tags; its final ">" closes the body tag.
    const std::string style = "style=\"OVERFLOW-Y: auto; OVERFLOW-X: hidden; BORDER-TOP-STYLE: none; "
                              "BORDER-RIGHT-STYLE: none; BORDER-LEFT-STYLE: none; BORDER-BOTTOM-STYLE: none\">";
    EXPECT_EQ(PaneBodyTag(0xE8DAC8, 2).toStdString(),
              "<body BgColor=\"E8DAC8\" leftmargin=\"2\" topmargin=\"2\" marginwidth=\"2\" marginheight=\"2\" " + style);
    EXPECT_EQ(PaneBodyTag(0xE8DAC8, 4).toStdString(),
              "<body BgColor=\"E8DAC8\" leftMargin=\"4\" topMargin=\"4\" marginwidth=\"4\" marginheight=\"4\" " + style);
    EXPECT_EQ(WindowBodyTag().toStdString(),
              "<body leftMargin=\"4\" topMargin=\"4\" marginwidth=\"4\" marginheight=\"4\" " + style);
}

} // namespace
