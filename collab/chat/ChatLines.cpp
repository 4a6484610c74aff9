/*
 * Turns raw chat text into the HTML that the chat pages and the history file hold. Split separates
 * nick and message and picks the colour; PaneLine and HistoryLine join that colour, the time, the
 * escaped nick and MessageHtml's output between fixed font tags, with colours as bare six-digit
 * hex. Body tags and the notice are fixed strings around given colours, margins or text.
 */
#include "collab/chat/ChatLines.h"

#include <algorithm>

#include "foundation/Utils.h"

namespace ChatLines {

namespace {
const QString kFontOpen = QStringLiteral("<b><font face=\"Tahoma\" color=");
const QString kFontStyle = QStringLiteral(" style=\"font-size:8pt;\">[");
const QString kTextOpen = QStringLiteral("<font face=\"Tahoma\" style=\"font-size:8pt\">");
const QString kBodyStyle = QStringLiteral(
    "style=\"OVERFLOW-Y: auto; OVERFLOW-X: hidden; "
    "BORDER-TOP-STYLE: none; BORDER-RIGHT-STYLE: none; BORDER-LEFT-STYLE: none; BORDER-BOTTOM-STYLE: none\">");

// A nick never breaks the line of the history file.
QString nickHtml(const TChatLine &line)
{
    // Escaping comes before line breaks turn into spaces, so a nick holding a line break cannot
    // split a line of the history file, which is read back by splitting on LF.
    QString nick = line.nick.toHtmlEscaped();
    nick.replace(QLatin1Char('\r'), QLatin1Char(' '));
    nick.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return nick;
}
} // namespace

TChatLine Split(const QString &text, bool isOwn)
{
    TChatLine line;
    constexpr qsizetype kMaxNick = 64; // the server's names are far shorter
    // The colon of a nick is near the start: a long text without one is all message.
    const qsizetype colon = QStringView(text).left(kMaxNick + 1).indexOf(u':');
    if (colon >= 0)
        line.nick = text.left(colon);
    const qsizetype start = colon + 1;
    const qsizetype length = text.size() - start;
    // For a 4,010-character message, 4,000 are kept and " [… 10 characters cut]" is appended.
    line.message = text.mid(start, std::min<qsizetype>(length, kMaxMessageChars));
    if (length > kMaxMessageChars)
        line.message += QStringLiteral(" [… %1 characters cut]").arg(length - kMaxMessageChars);
    if (line.nick.isEmpty()) {
        line.nick = QStringLiteral("Service Message");
        line.colour = kServiceColour;
    } else {
        line.colour = isOwn ? kOwnColour : kOtherColour;
    }
    return line;
}

// Only the low 24 bits count and the value is zero-padded: 0x0000FF gives 0000FF.
QString ColourHex(uint32_t rgb) { return QStringLiteral("%1").arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper(); }

QString MessageHtml(const QString &message, const QString &imageRoot)
{
    QString html = TextToHtml(message, imageRoot);
    // A line break typed here is LF alone; one from a peer may be CR LF or CR.
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    html.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    return html;
}

QString PaneLine(const TChatLine &line, const QString &time, const QString &imageRoot)
{
    return kFontOpen + ColourHex(line.colour) + kFontStyle + time + QLatin1String("] ") + nickHtml(line) +
           QLatin1String(": </font></b>") + kTextOpen + MessageHtml(line.message, imageRoot) +
           QLatin1String("</font><br>");
}

QString HistoryLine(const TChatLine &line, const QString &date, const QString &time, const QString &imageRoot)
{
    // Unlike the pane line, this one puts the date before the time and breaks after the nick, so
    // the message starts on a row of its own.
    return kFontOpen + ColourHex(line.colour) + kFontStyle + date + QLatin1Char(' ') + time + QLatin1String("] ") +
           nickHtml(line) + QLatin1String(": </font></b><br>") + kTextOpen + MessageHtml(line.message, imageRoot) +
           QLatin1String("</font><br>");
}

QString PaneBodyTag(uint32_t listRgb, int margin)
{
    const QString m = QString::number(margin);
    const QString margins = margin == 2
                                ? QStringLiteral("leftmargin=\"2\" topmargin=\"2\" marginwidth=\"2\" marginheight=\"2\" ")
                                : QStringLiteral("leftMargin=\"%1\" topMargin=\"%1\" marginwidth=\"%1\" marginheight=\"%1\" ").arg(m);
    return QLatin1String("<body BgColor=\"") + ColourHex(listRgb) + QLatin1String("\" ") + margins + kBodyStyle;
}

QString WindowBodyTag()
{
    return QLatin1String("<body leftMargin=\"4\" topMargin=\"4\" marginwidth=\"4\" marginheight=\"4\" ") + kBodyStyle;
}

QString NoticeBlock(const QString &text)
{
    return QLatin1String("<div style=\"text-align:center; font-family:Tahoma; font-size:16pt; color:#E0D0C5\">") +
           text + QLatin1String("</div>");
}

} // namespace ChatLines
