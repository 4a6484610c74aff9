#include "platform/richtext/RtfReader.h"

#include "platform/richtext/ListItems.h"
#include "platform/richtext/MemoFormat.h"
#include "platform/richtext/RtfParser.h"
#include "platform/TextCodec.h"

#include <QHash>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace RichText {

namespace {

QTextCharFormat charFormat(const RunFormat &r)
{
    QTextCharFormat f;
    if (r.plain)
        return f;
    if (!r.family.isEmpty())
        f.setFontFamilies(QStringList{r.family});
    f.setFontPointSize(r.halfPoints / 2.0);
    if (r.bold)
        f.setFontWeight(QFont::Bold);
    if (r.italic)
        f.setFontItalic(true);
    if (r.underline)
        f.setFontUnderline(true);
    if (r.strike)
        f.setFontStrikeOut(true);
    if (r.color)
        f.setForeground(QColor::fromRgb(*r.color));
    f.setProperty(CharsetProperty, r.charset);
    return f;
}

// Builds the document at a cursor that stays at its end.
class DocumentSink : public RtfSink
{
public:
    // One edit block for the whole memo: the document tells its layout and
    // cursors once, and no cursor asks for a layout while the text grows.
    explicit DocumentSink(QTextDocument &doc) : m_cursor(&doc) { m_cursor.beginEditBlock(); }
    ~DocumentSink() override { m_cursor.endEditBlock(); }

    bool text(const QString &text, const RunFormat &format) override
    {
        if (!m_haveFormat || !(format == m_run)) {
            m_run = format;
            m_format = formatFor(format);
            m_haveFormat = true;
        }
        m_cursor.insertText(text, m_format);
        return true;
    }

    bool paragraph(const ParagraphFormat &format) override
    {
        finish(format);
        m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        return true;
    }

    void finish(const ParagraphFormat &format) override
    {
        if (format.align != Align::Left) {
            QTextBlockFormat b;
            switch (format.align) {
            case Align::Center: b.setAlignment(Qt::AlignHCenter); break;
            case Align::Right: b.setAlignment(Qt::AlignRight); break;
            default: b.setAlignment(Qt::AlignJustify); break;
            }
            m_cursor.setBlockFormat(b);
        }
        if (format.list == ListKind::None) {
            m_list = nullptr;
            return;
        }
        QTextList *list = nullptr;
        if (format.listKey == 0) {
            // A \pn list: neighbouring items of one format make one list.
            if (m_list && m_listKey == 0 && sameList(m_listFormat, format))
                list = m_list;
        } else {
            // Items of one list override make one list wherever they stand,
            // one for each level; an item ends the lists of the levels below
            // its own, whose numbers start again after it.
            if (int &deepest = m_deepest[format.listKey]; deepest > format.level) {
                for (int l = format.level + 1; l <= deepest; ++l)
                    m_keyed.remove(keyOf(format.listKey, l));
                deepest = format.level;
            }
            const auto k = m_keyed.constFind(keyOf(format.listKey, format.level));
            if (k != m_keyed.constEnd() && sameList(k->format, format))
                list = k->list;
        }
        if (list) {
            appendListItem(*list, m_cursor.block());
        } else {
            QTextListFormat l;
            l.setStyle(listStyle(format.list));
            l.setIndent(format.level + 1);
            if (format.start != 1) {
                l.setProperty(ListStartProperty, format.start);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
                l.setStart(format.start); // shown from it; older Qt shows every list from 1
#endif
            }
            list = m_cursor.createList(l);
            if (format.listKey != 0) {
                m_keyed.insert(keyOf(format.listKey, format.level), Keyed{list, format});
                int &deepest = m_deepest[format.listKey];
                deepest = std::max(deepest, format.level);
            }
        }
        m_list = list;
        m_listKey = format.listKey;
        m_listFormat = format;
    }

private:
    // A memo uses a few formats many times over.
    QTextCharFormat formatFor(const RunFormat &r)
    {
        const auto it = m_formats.constFind(r);
        if (it != m_formats.constEnd())
            return *it;
        QTextCharFormat f = charFormat(r);
        if (m_formats.size() < 1024)
            m_formats.insert(r, f);
        return f;
    }

    QTextCursor m_cursor;
    QHash<RunFormat, QTextCharFormat> m_formats;
    RunFormat m_run;
    QTextCharFormat m_format;
    bool m_haveFormat = false;
    static bool sameList(const ParagraphFormat &a, const ParagraphFormat &b)
    {
        return a.list == b.list && a.level == b.level && a.start == b.start;
    }

    struct Keyed {
        QTextList *list = nullptr;
        ParagraphFormat format;
    };

    QTextList *m_list = nullptr; // the list of the paragraph before, if any
    int m_listKey = 0;
    ParagraphFormat m_listFormat;
    static quint64 keyOf(int listKey, int level) { return quint64(quint32(listKey)) << 4 | quint64(level); }
    QHash<quint64, Keyed> m_keyed; // the lists of the overrides, by override and level
    QHash<int, int> m_deepest;     // by override: the deepest level that may have a list
};

ReadReport read(QStringView text, bool fromBytes, QTextDocument &doc, const Limits &limits)
{
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    ReadReport report;
    {
        DocumentSink sink(doc);
        report = parse(text, fromBytes, sink, limits);
    }
    doc.setUndoRedoEnabled(undo);
    doc.setModified(false);
    return report;
}

} // namespace

ReadReport readRtf(const QByteArray &rtf, QTextDocument &doc, const Limits &limits)
{
    const QString text = QString::fromLatin1(rtf);
    if (isRtf(text))
        return read(text, true, doc, limits);
    // A plain text file: stored text rules (BOM, UTF-8, the legacy page).
    return read(TextCodec::decodeStored(rtf), false, doc, limits);
}

ReadReport readRtf(QStringView rtf, QTextDocument &doc, const Limits &limits)
{
    return read(rtf, false, doc, limits);
}

} // namespace RichText
