#include "platform/XmlDocument.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

TEST(XmlDocument, KeepsAttributeOrderAndWritesNoDeclaration)
{
    XmlDocument d;
    auto scene = d.Doc().append_child("scene");
    for (const char *name : {"Progname", "VerMajor", "GridX", "Alpha", "Zeta", "Beta"})
        scene.append_attribute(name).set_value("1");
    scene.append_child("TNote").append_attribute("name").set_value("a<b&\"c\"");
    const QByteArray out = d.SaveToBytes();
    EXPECT_TRUE(out.startsWith("<scene Progname=\"1\" VerMajor=\"1\" GridX=\"1\" Alpha=\"1\" Zeta=\"1\" Beta=\"1\">"))
        << out.constData();

    XmlDocument back;
    QString error;
    ASSERT_TRUE(back.LoadFromBytes(out, &error)) << qPrintable(error);
    QStringList names;
    for (auto a : back.Root().attributes())
        names << a.name();
    EXPECT_EQ(names.join(','), "Progname,VerMajor,GridX,Alpha,Zeta,Beta");
    EXPECT_STREQ(back.Root().child("TNote").attribute("name").value(), "a<b&\"c\"");
}

TEST(XmlDocument, ForbiddenCharactersAreReplacedSoTheFileReadsBack)
{
    XmlDocument d;
    auto scene = d.Doc().append_child("scene");
    const std::string bad = std::string("a\x01" "b\x1F" "c\tline\r\nend") + "\xEF\xBF\xBE";
    scene.append_attribute("memos").set_value(bad.c_str());
    scene.append_child(pugi::node_pcdata).set_value("x\x0By");
    const QByteArray out = d.SaveToBytes();
    for (char c : out)
        EXPECT_FALSE((unsigned char)c < 0x20 && c != '\t' && c != '\n' && c != '\r');
    EXPECT_FALSE(out.contains("&#1;"));

    XmlDocument back;
    ASSERT_TRUE(back.LoadFromBytes(out, nullptr));
    EXPECT_EQ(QString::fromUtf8(back.Root().attribute("memos").value()),
              QString::fromUtf8("a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\tline\r\nend\xEF\xBF\xBD"));
    EXPECT_EQ(QString::fromUtf8(back.Root().text().get()), QString::fromUtf8("x\xEF\xBF\xBDy"));
}

TEST(XmlDocument, EncodingComesFromTheContent)
{
    XmlDocument d;
    // UTF-16 LE with a byte-order mark.
    const QString text = QStringLiteral("<scene name=\"Проект\"/>");
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    ASSERT_TRUE(d.LoadFromBytes(utf16, nullptr));
    EXPECT_EQ(QString::fromUtf8(d.Root().attribute("name").value()), QStringLiteral("Проект"));
    // Without a mark the content is UTF-8.
    ASSERT_TRUE(d.LoadFromBytes(QStringLiteral("<scene name=\"Ёж\"/>").toUtf8(), nullptr));
    EXPECT_EQ(QString::fromUtf8(d.Root().attribute("name").value()), QStringLiteral("Ёж"));
}

TEST(XmlDocument, MalformedInputFailsWithAPlace)
{
    XmlDocument d;
    QString error;
    EXPECT_FALSE(d.LoadFromBytes("<scene><TNote></scene>", &error));
    EXPECT_TRUE(error.contains("byte"));
    EXPECT_FALSE(d.Root());
}

TEST(XmlDocument, WriteErrorFailsTheSave)
{
    XmlDocument d;
    d.Doc().append_child("scene");
    QString error;
    EXPECT_FALSE(d.SaveToFile("/nonexistent-folder/x.xml", &error));
    EXPECT_FALSE(error.isEmpty());
    QTemporaryDir dir;
    EXPECT_TRUE(d.SaveToFile(dir.filePath("x.xml"), &error));
}

namespace {

// The same elements written into a DOM and saved, and streamed.
struct BothWriters {
    XmlDocument doc;
    pugi::xml_node node = doc.Doc();
    QByteArray streamed;
    size_t pieces = 0;
    XmlStreamWriter stream{[this](const char *data, size_t size) {
                               streamed.append(data, qsizetype(size));
                               ++pieces;
                           },
                           64};

    void start(const char *name)
    {
        node = node.append_child(name);
        stream.StartElement(name);
    }
    void attr(const char *name, const std::string &value)
    {
        pugi::xml_attribute a = node.attribute(name);
        if (!a)
            a = node.append_attribute(name);
        a.set_value(value.c_str());
        stream.Attribute(name, value.c_str(), value.size());
    }
    void end()
    {
        node = node.parent();
        stream.EndElement();
    }
};

} // namespace

TEST(XmlStreamWriter, WritesWhatTheDocumentWritesByteForByte)
{
    BothWriters w;
    std::string everyAscii;
    for (int c = 1; c < 128; ++c)
        everyAscii += char(c);
    w.start("scene");
    w.attr("Progname", "Quorvane");
    w.attr("every", everyAscii);
    w.attr("empty", "");
    w.start("TArea");
    w.attr("name", "a<b>&\"c\" 'd'\tе\r\nж");
    w.attr("sizeX", "5");
    // Set again: keeps its place, takes the new value.
    w.attr("name", "Папка & \"new\"");
    w.attr("memos", std::string("x\x01y\x1Fz") + "\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD\xEF\xBC\x81 \xF0\x9F\x98\x80");
    w.start("TNote");
    w.attr("name", "empty element");
    w.end();
    w.start("TArea");
    w.end();
    w.end();
    w.start("TNote");
    w.attr("name", std::string(5000, 'n') + "&");
    w.end();
    w.end();
    w.stream.Finish();
    EXPECT_EQ(w.streamed.toStdString(), w.doc.SaveToBytes().toStdString());
    EXPECT_GT(w.pieces, size_t(2)); // handed on in pieces as it goes
}

TEST(XmlStreamWriter, AValueEndsAtItsFirstNul)
{
    BothWriters w;
    const std::string withNul("before\0after", 12);
    w.start("scene");
    w.node.append_attribute("a").set_value(withNul.c_str());
    w.stream.Attribute("a", withNul.data(), withNul.size());
    w.end();
    w.stream.Finish();
    EXPECT_EQ(w.streamed.toStdString(), "<scene a=\"before\"/>");
    EXPECT_EQ(w.streamed.toStdString(), w.doc.SaveToBytes().toStdString());
}

TEST(XmlStreamWriter, AnAttributeAfterTheChildrenIsRefused)
{
    XmlStreamWriter stream([](const char *, size_t) {});
    stream.StartElement("scene");
    stream.StartElement("TNote");
    stream.EndElement();
    EXPECT_THROW(stream.Attribute("late", "1", 1), std::logic_error);
}

namespace {

// What the document parser makes of one start tag, read as the project
// reader read every tag before: closed as a whole element and parsed alone.
struct ParsedTag {
    bool ok = false;
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
};

ParsedTag parsedByTheDocument(std::string text)
{
    if (text.size() >= 2 && text[text.size() - 2] != '/') {
        text.back() = '/';
        text += '>';
    }
    ParsedTag out;
    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8))
        return out;
    const pugi::xml_node el = doc.document_element();
    out.ok = true;
    out.name = el.name();
    for (const pugi::xml_attribute a : el.attributes())
        out.attributes.emplace_back(a.name(), a.value());
    return out;
}

// The first ">" outside quoted values after text[0], as the project reader
// finds the end of a tag it does not read as it lies; npos when none.
size_t tagEnd(const std::string &text)
{
    char quote = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string::npos;
}

// The scanner's reading of a tag agrees with the parser's, or it leaves the
// tag untouched for the parser; true when it read it. The tag is read where
// it lies in a longer text too, and in every text cut short of its end.
bool scansAsTheDocumentParses(const std::string &text, const std::string &after = "<TNext a=\"1\"/>")
{
    const ParsedTag parsed = parsedByTheDocument(text);
    std::string inPlace = text + after;
    XmlStartTag tag;
    size_t size = 0;
    const XmlStartTag::Result r = tag.Scan(inPlace.data(), inPlace.data() + inPlace.size(), size);
    if (r != XmlStartTag::Result::Read) {
        EXPECT_EQ(inPlace, text + after) << "a refused tag must stay whole";
        EXPECT_EQ(tag.Count(), 0u);
        EXPECT_EQ(size, 0u);
        return false;
    }
    EXPECT_EQ(size, text.size()) << "the tag ends where the reader finds its end: " << text;
    EXPECT_EQ(inPlace.substr(text.size()), after);
    EXPECT_TRUE(parsed.ok) << "scanned a tag the parser refuses: " << text;
    EXPECT_EQ(tag.Closed(), text.size() >= 2 && text[text.size() - 2] == '/') << text;
    EXPECT_EQ(tag.Name(), parsed.name) << text;
    EXPECT_EQ(tag.NameSize(), parsed.name.size()) << text;
    std::vector<std::pair<std::string, std::string>> scanned;
    for (size_t i = 0; i < tag.Count(); ++i) {
        const XmlStartTag::Attribute &a = tag.At(i);
        EXPECT_EQ(std::strlen(a.value), a.valueSize) << text;
        EXPECT_TRUE(tag.MayHave(a.name, a.nameSize)) << text;
        scanned.emplace_back(std::string(a.name, a.nameSize), std::string(a.value, a.valueSize));
    }
    EXPECT_EQ(scanned, parsed.attributes) << text;
    // Cut anywhere before its ">" (every place of a short tag, and the last
    // ones, where a reference may be cut short): never read, nothing written.
    const size_t step = std::max<size_t>(1, text.size() / 40);
    for (size_t cut = 0; cut < text.size(); cut += cut + 16 >= text.size() ? 1 : step) {
        std::string part = text.substr(0, cut);
        const std::string whole = part;
        XmlStartTag again;
        size_t n = 0;
        const XmlStartTag::Result c = again.Scan(part.data(), part.data() + part.size(), n);
        EXPECT_NE(c, XmlStartTag::Result::Read) << part;
        EXPECT_EQ(part, whole);
        if (::testing::Test::HasFailure())
            break;
    }
    return true;
}

// A text that may not be a whole tag: tried as the reader would hand it out,
// up to the first ">" outside values.
bool scansAsTheDocumentParsesUpToItsEnd(const std::string &text)
{
    const size_t end = tagEnd(text);
    if (end == std::string::npos) {
        std::string inPlace = text;
        XmlStartTag tag;
        size_t size = 0;
        EXPECT_NE(tag.Scan(inPlace.data(), inPlace.data() + inPlace.size(), size), XmlStartTag::Result::Read) << text;
        EXPECT_EQ(inPlace, text);
        return false;
    }
    return scansAsTheDocumentParses(text.substr(0, end + 1), text.substr(end + 1));
}

} // namespace

TEST(XmlStartTag, ReadsAttributesAsTheDocumentParserDoes)
{
    struct Case {
        const char *text;
        bool scanned; // of the plain form (else left to the parser)
    };
    const Case cases[] = {
        {"<TNote/>", true},
        {"<TNote>", true},
        {"<TNote />", true},
        {"<TNote objNum=\"3\" x1=\"1\" y1=\"2\"/>", true},
        {"<TNote objNum=\"3\" x1=\"1\" y1=\"2\">", true},
        {"<TNote name='single \"quotes\" inside'/>", true},
        {"<TNote name=\"double 'quotes' inside\"/>", true},
        {"<TNote name=\"a > b\" memos='x>y'>", true},
        {"<TNote name = \"blanks\"\t\r\n x1\n=\n'2' />", true},
        {"<TNote name=\"\" memos=''/>", true},
        {"<TNote name=\"&amp;&lt;&gt;&quot;&apos;\"/>", true},
        {"<TNote name=\"&#65;&#x42;&#X43;&#x4a;&#x4A;&#0067;\"/>", false},
        {"<TNote name=\"&#65;&#x42;&#x4a;&#x4A;&#0067;\"/>", true},
        {"<TNote name=\"&#10;&#13;&#9;&#13;&#10;\"/>", true},
        {"<TNote name=\"&#1078;&#x416;&#x20AC;&#xFFFD;\"/>", true},
        {"<TNote name=\"&#x1F600;&#128512;&#x10FFFF;&#xD800;\"/>", true},
        {"<TNote name=\"&#x110000;\"/>", false},
        {"<TNote name=\"&#0;\"/>", false},
        {"<TNote name=\"&#;\"/>", false},
        {"<TNote name=\"&#x;\"/>", false},
        {"<TNote name=\"&#65\"/>", false},
        {"<TNote name=\"&#99999999999;\"/>", false},
        {"<TNote name=\"&nbsp;\"/>", false},
        {"<TNote name=\"&amp\"/>", false},
        {"<TNote name=\"a & b\"/>", false},
        {"<TNote name=\"tab\there\"/>", true},
        {"<TNote name=\"cr\rlf\nboth\r\nend\r\"/>", true},
        {"<TNote name=\"\r\n\r\r\n\n\"/>", true},
        {"<TNote name=\"\xD0\x96\xD0\xB8\xD0\xB2\xD0\xBE\xD0\xB9 \xF0\x9F\x98\x80\"/>", true},
        {"<TNote name=\"control \x01\x1F chars\"/>", true},
        {"<TNote name=\"not UTF-8: \xFF\xFE \x80 \xC3 \x7F\"/>", true},
        {"<TNote name=\"lt < inside\"/>", false},
        {"<TNote a=\"1\" a=\"2\" b=\"3\" a=\"4\"/>", true},
        {"<TNote a=\"1\"b=\"2\"/>", false},
        {"<TNote a=\"1\"/ >", false},
        {"<TNote a/>", false},
        {"<TNote a=1/>", false},
        {"<TNote a=\"1/>", false},
        {"<TNote =\"1\"/>", false},
        {"<TNote 1a=\"1\"/>", false},
        {"<1TNote/>", false},
        {"< TNote/>", false},
        {"<TNote a-b.c_d:e=\"1\" _x=\"2\" :y=\"3\"/>", true},
        {"<ns:T-1.x/>", true},
        {"<T\xD0\x96/>", false},
        {"<TNote \xD0\x96=\"1\"/>", false},
        {"<TNote a=\"1\" / >", false},
        {"<TNote a=\"1\" //>", false},
        {"<TNote a=\"1\" ?>", false},
    };
    // Each alone at the text's end, and with more text after it, so that
    // the reading of the written form in windows of 32 bytes takes it too.
    const std::string more = "<TNext objNum=\"1\" parent=\"2\" name=\"long enough for a window\"/>";
    for (const Case &c : cases) {
        EXPECT_EQ(scansAsTheDocumentParses(c.text), c.scanned) << c.text;
        EXPECT_EQ(scansAsTheDocumentParses(c.text, more), c.scanned) << c.text;
    }
    // A zero byte in a value (the tag has one inside, so not from a C string).
    EXPECT_FALSE(scansAsTheDocumentParses(std::string("<TNote name=\"a\0b\"/>", 19)));
    // The tag's end is the first ">" outside values.
    EXPECT_TRUE(scansAsTheDocumentParses("<TNote a=\"1\">", "x=\"2\">"));
    EXPECT_TRUE(scansAsTheDocumentParses("<TNote a=\"1\"/>", "/>"));
}

TEST(XmlStartTag, TheWrittenFormReadsAsTheParserReadsItAtEveryPlaceOfItsWindow)
{
    // Names of every length about the sixteen bytes a window takes of a
    // name, values whose closing quote falls at every place about the end
    // of the window, and in them (or in the name) a byte that makes the
    // value one to decode, keeps it, or refuses the tag, at every place.
    const std::string more(40, ' ');
    const std::string odd[] = {"&amp;", "&#13;&#10;", "&nbsp;", "&#", "<", ">", "=", "'", "\t", "\r\n", "\x01",
                               std::string(1, '\0'), "\xD0\x96", " ", "/", "\"", "1", "-"};
    int scanned = 0;
    for (size_t nameSize = 1; nameSize <= 18; ++nameSize) {
        std::string name = "n" + std::string(nameSize - 1, 'a');
        if (nameSize > 3)
            name.replace(1, 3, "-.:");
        for (size_t valueSize = 0; valueSize <= 34; ++valueSize) {
            const std::string value(valueSize, '7');
            const std::string text = "<TNote x=\"1\" " + name + "=\"" + value + "\" y=\"2\"/>";
            EXPECT_TRUE(scansAsTheDocumentParses(text, more)) << text;
            EXPECT_TRUE(scansAsTheDocumentParses(text)) << text;
            for (size_t at = 0; at <= valueSize && !::testing::Test::HasFailure(); at += valueSize > 8 ? 3 : 1)
                for (const std::string &mark : odd) {
                    const std::string inValue = "<TNote x=\"1\" " + name + "=\"" + value.substr(0, at) + mark +
                                                value.substr(at) + "\" y=\"2\"/>";
                    scanned += scansAsTheDocumentParsesUpToItsEnd(inValue + more);
                    std::string inName = text;
                    inName.insert(13 + std::min(at, nameSize), mark); // from before the name to its "="
                    scanned += scansAsTheDocumentParsesUpToItsEnd(inName + more);
                }
        }
    }
    EXPECT_GT(scanned, 5000);
}

TEST(XmlStartTag, RandomTagsReadAsTheDocumentParserReadsThem)
{
    // Tags put together from the pieces the cases above take apart, many
    // thousands of them: every one the scanner takes agrees with the parser.
    const char *const pieces[] = {"<", "T", "TNote", " ", "\t", "\r\n", "\n", "\r", "a", "b", "x1", "=", "\"",
                                  "a value of some length, longer than a step of the scan takes",
                                  "'", "1", "&amp;", "&lt;", "&#10;", "&#x1F600;", "&#13;", "&#0;", "&#",
                                  "&", ";", "x", ">", "/", "\xD0\x96", "\x01", "<", "-", ".", ":", "_"};
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    int scanned = 0;
    for (int round = 0; round < 60000; ++round) {
        std::string text = "<TNote";
        const int attributes = int(next() % 9);
        for (int i = 0; i < attributes; ++i) {
            // Mostly well-formed attributes with something odd thrown in.
            text += next() % 8 ? " " : pieces[next() % std::size(pieces)];
            text += next() % 2 ? "a" : "x1";
            if (next() % 10 == 0)
                text += pieces[next() % std::size(pieces)];
            text += next() % 6 ? "=" : " = ";
            const char quote = next() % 3 ? '"' : '\'';
            text += quote;
            const int n = int(next() % 6);
            for (int k = 0; k < n; ++k)
                text += pieces[next() % std::size(pieces)];
            if (next() % 12)
                text += quote;
        }
        text += next() % 7 ? (next() % 2 ? "/>" : ">") : (next() % 2 ? " />" : " >");
        scanned += scansAsTheDocumentParsesUpToItsEnd(text);
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(scanned, 10000); // the plain form is common among them
}

TEST(XmlStartTag, TagsOfTheWrittenFormWithOneByteChangedReadAsTheParserReadsThem)
{
    // Long tags as this program writes them (values across the 64-byte steps
    // the scan takes), each with one byte put in, taken out or replaced at
    // any place: whatever the scanner takes agrees with the parser.
    uint32_t seed = 987;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    const char *const values[] = {"", "0", "17.12.2026 19:29:01", "True", "turori rot &amp; &lt;b&gt;",
                                  "line&#10;next&#13;&#10;end", "\xD0\x96\xD0\xB8 'apostrophes' > and more text",
                                  "a long memo of some length that crosses the words of the scan, and more of it"};
    const char *const names[] = {"objNum", "x1", "name", "createDate", "a", "memos", "CompletedList", "p-q.r_s:t"};
    const char odd[] = {'"', '\'', '=', ' ', '\t', '\n', '\r', '/', '>', '<', '&', ';', '#', 'x', '0', '-', '.',
                        ':', '_', 'A', '\x01', '\xD0', '\0'};
    int scanned = 0;
    for (int round = 0; round < 20000 && !::testing::Test::HasFailure(); ++round) {
        std::string text = next() % 10 ? "<TNote" : "<TAreaWithAVeryLongElementNameThatGoesOnAndOnPastSixtyFourBytes";
        const int attributes = int(next() % 14);
        for (int i = 0; i < attributes; ++i)
            text += std::string(" ") + names[next() % std::size(names)] + "=\"" + values[next() % std::size(values)] + "\"";
        text += next() % 2 ? "/>" : ">";
        const std::string whole = text;
        if (round % 5) {
            const size_t at = 1 + next() % (text.size() - 1);
            const char c = odd[next() % std::size(odd)];
            switch (next() % 3) {
            case 0: text.insert(text.begin() + long(at), c); break;
            case 1: text.erase(at, 1); break;
            default: text[at] = c;
            }
        }
        scanned += scansAsTheDocumentParsesUpToItsEnd(text);
        if (text == whole) {
            EXPECT_TRUE(scansAsTheDocumentParses(text)) << text;
        }
    }
    EXPECT_GT(scanned, 5000);
}
