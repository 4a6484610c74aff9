/*
 * Turns a memo into plain lines by running the shared parser with a sink that takes no formats and
 * only gathers text, each paragraph break and each U+2028 line break closing a line. A false
 * return from the sink stops the parser, so plainLines reads no further than maxLines lines.
 * documentLines gets the same lines from a built document by splitting each block at U+2028.
 */
#include "platform/richtext/PlainLines.h"

#include "platform/richtext/RtfParser.h"

#include <QTextBlock>
#include <QTextDocument>

namespace RichText {

namespace {

class LinesSink : public RtfSink
{
public:
    explicit LinesSink(int maxLines) : m_max(maxLines) {}

    // Tells the parser that formats are not wanted, so runs may merge across format changes and no
    // run limit is counted.
    bool formatted() const override { return false; }

    bool text(const QString &text, const RunFormat &) override
    {
        qsizetype from = 0;
        // Each U+2028 inside the span ends the current line; for example "a", U+2028, "b" appends
        // "a" as a line and leaves "b" waiting for the next break or the end.
        for (qsizetype i = text.indexOf(QChar(0x2028)); i >= 0; i = text.indexOf(QChar(0x2028), from)) {
            m_line += QStringView(text).sliced(from, i - from);
            from = i + 1;
            if (!endLine())
                return false;
        }
        m_line += QStringView(text).sliced(from);
        return true;
    }

    bool paragraph(const ParagraphFormat &) override
    {
        m_broken = true;
        return endLine();
    }

    void finish(const ParagraphFormat &) override
    {
        // At the cap already: the waiting line would be one more than asked for.
        if (m_max >= 0 && m_lines.size() >= m_max)
            return;
        // An empty memo gives no lines, but once any line has ended the last line counts even when
        // it is empty.
        if (m_broken || !m_line.isEmpty())
            m_lines.append(m_line);
    }

    // Moves the lines out, leaving the sink empty.
    QStringList take() { return std::move(m_lines); }

private:
    bool endLine()
    {
        m_broken = true;
        m_lines.append(m_line);
        m_line.clear();
        // False once maxLines lines are held, which makes the parser stop; with maxLines 2 the
        // second ended line returns false.
        return m_max < 0 || m_lines.size() < m_max;
    }

    const int m_max;
    QStringList m_lines;
    QString m_line;
    bool m_broken = false; // a line has ended: the last one counts even when empty
};

} // namespace

QStringList plainLines(QStringView memoText, int maxLines, const Limits &limits)
{
    // Zero lines asked for: the parser is not run at all.
    if (maxLines == 0)
        return {};
    LinesSink sink(maxLines);
    parse(memoText, false, sink, limits);
    return sink.take();
}

QStringList documentLines(const QTextDocument &doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out += b.text().split(QChar(0x2028));
    // A document of one empty block reads as an empty memo, as plainLines does for empty text.
    if (out == QStringList{QString()})
        return {};
    return out;
}

} // namespace RichText
