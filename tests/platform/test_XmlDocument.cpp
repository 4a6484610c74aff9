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
