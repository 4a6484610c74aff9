#include "platform/XmlDocument.h"

#include <QTemporaryDir>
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
