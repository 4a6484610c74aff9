#include "scene/CommaText.h"
#include <gtest/gtest.h>

struct Coded {
    QStringList items;
    QString text;
};

class CommaTextCodec : public ::testing::TestWithParam<Coded> {};

TEST_P(CommaTextCodec, EncodesAndDecodesBothWays)
{
    EXPECT_EQ(CommaText::encode(GetParam().items), GetParam().text);
    EXPECT_EQ(CommaText::decode(GetParam().text), GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(
    Items, CommaTextCodec,
    ::testing::Values(Coded{{"a=1", "b=2"}, "a=1,b=2"},
                      Coded{{"name=hello world"}, "\"name=hello world\""},
                      Coded{{"t=say \"hi\""}, "\"t=say \"\"hi\"\"\""},
                      Coded{{"c=a,b"}, "\"c=a,b\""},
                      Coded{{"m=l1\r\nl2", "x=1"}, "\"m=l1\r\nl2\",x=1"},
                      Coded{{"n=Проект"}, "n=Проект"},
                      Coded{{""}, "\"\""}));

TEST(CommaText, UnquotedBlankEndsAnItem)
{
    EXPECT_EQ(CommaText::decode("a=1 b=2,c"), (QStringList{"a=1", "b=2", "c"}));
    EXPECT_EQ(CommaText::decode("  a , b ,"), (QStringList{"a", "b", ""}));
}

// A NUL outside quotes once kept the decoder in place, appending empty items
// until memory ran out; inside quotes it is part of the item.
TEST(CommaText, NulOutsideQuotesIsABlankAndTheDecoderMovesOn)
{
    const QChar nul(u'\0');
    EXPECT_EQ(CommaText::decode(QString("a=1") + nul + "b=2"), (QStringList{"a=1", "b=2"}));
    EXPECT_EQ(CommaText::decode(QString(nul) + nul), QStringList{});
    EXPECT_EQ(CommaText::decode(QString("a,") + nul + ",b"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(CommaText::decode(QString("\"x") + nul + "\"" + nul), (QStringList{QString("x") + nul}));
    const QStringList withNul{QString("m=") + nul + "z"};
    EXPECT_EQ(CommaText::decode(CommaText::encode(withNul)), withNul);
}

TEST(NameValueRecord, LookupIgnoresCaseAndTakesTheFirst)
{
    auto r = NameValueRecord::fromCommaText("Name=a,name=b,x=");
    EXPECT_EQ(r.value("NAME"), "a");
    EXPECT_TRUE(r.contains("x"));
    EXPECT_EQ(r.value("x"), "");
    EXPECT_EQ(r.value("missing"), "");
}

// Lookups before and after changes: names of one length and first letter,
// a first letter outside ASCII in either case, an item without "=", and a
// name that holds "=" (which names nothing).
TEST(NameValueRecord, LookupsFollowEveryChange)
{
    auto r = NameValueRecord::fromCommaText(QStringLiteral("ab=1,ac=2,Ёж=3,flag,a=b=4"));
    EXPECT_EQ(r.value("AC"), "2");
    EXPECT_EQ(r.value(QStringLiteral("ёЖ")), "3");
    EXPECT_TRUE(r.contains("flag"));
    EXPECT_EQ(r.value("a"), "b=4");
    EXPECT_FALSE(r.contains("a=b"));
    r.set("ad", "5");
    r.set("AB", "6");
    EXPECT_EQ(r.value("ab"), "6");
    EXPECT_EQ(r.value("ad"), "5");
    r.remove("ac");
    EXPECT_FALSE(r.contains("ac"));
    EXPECT_EQ(r.value("ad"), "5");
    r.set("x=y", "7"); // kept under the name "x", as the record is read back
    EXPECT_EQ(r.value("x"), "y=7");
    EXPECT_EQ(r.indexOf(QLatin1StringView("ad")), r.indexOf(QStringLiteral("AD")));
    r.clear();
    EXPECT_FALSE(r.contains("ab"));
    r.set("ab", "8");
    EXPECT_EQ(r.value("AB"), "8");
}

TEST(NameValueRecord, EmptyValuesAreLeftOut)
{
    NameValueRecord r;
    r.set("a", "1");
    r.set("b", "");
    r.set("A", "2");
    EXPECT_EQ(r.toCommaText(), "A=2"); // replaced in place, under the name given
    r.set("a", "");
    EXPECT_TRUE(r.isEmpty());
}

// A duplicate name (as a server record may carry) must not bring a value back
// after it was cleared or removed, nor outlive a new value.
TEST(NameValueRecord, SetAndRemoveActOnEveryItemOfTheName)
{
    auto r = NameValueRecord::fromCommaText("a=1,b=2,A=3,x=9,a=4");
    r.set("a", "");
    EXPECT_FALSE(r.contains("a"));
    EXPECT_EQ(r.toCommaText(), "b=2,x=9");

    r = NameValueRecord::fromCommaText("a=1,b=2,A=3");
    r.remove("A");
    EXPECT_EQ(r.value("a"), "");
    EXPECT_EQ(r.toCommaText(), "b=2");

    r = NameValueRecord::fromCommaText("a=1,b=2,A=3");
    r.set("a", "7");
    EXPECT_EQ(r.toCommaText(), "a=7,b=2");
    r.remove("a");
    EXPECT_FALSE(r.contains("a"));
}

TEST(NameValueRecord, TypedValuesUseTheRecordForms)
{
    NameValueRecord r;
    r.setBool("b", true);
    r.setDouble("d", 46004.5);
    r.setColor("c", 0xFF0000FFu);
    r.setInt("i", -12);
    EXPECT_EQ(r.toCommaText(), "b=True,d=46004.5,c=4278190335,i=-12");
    EXPECT_TRUE(r.boolean("b"));
    EXPECT_EQ(r.real("d"), 46004.5);
    EXPECT_EQ(r.color("c"), 0xFF0000FFu);
    EXPECT_EQ(r.integer("i"), -12);
}

TEST(NameValueRecord, ReadKeyFirstThenWrittenKeyThenDefault)
{
    auto r = NameValueRecord::fromCommaText("x=3,x1=,timeline_y=7");
    EXPECT_EQ(r.integer("x1", "x", 0), 3);
    EXPECT_EQ(r.integer("timeliney", "timeline_y", 0), 7);
    EXPECT_EQ(r.integer("nothing", "none", 5), 5);
}

TEST(NameValueRecord, MissingRequiredOrBadValuesRaise)
{
    auto r = NameValueRecord::fromCommaText("n=abc,b=maybe,f=1.5e");
    EXPECT_THROW(r.integer("flags"), TRecordError);
    EXPECT_THROW(r.integer("n"), TRecordError);
    EXPECT_THROW(r.boolean("b"), TRecordError);
    EXPECT_THROW(r.real("f"), TRecordError);
    EXPECT_THROW(r.integer("n", QString(), 0), TRecordError); // present but bad
}

TEST(RecordValues, BooleansAcceptTextAndNumbers)
{
    EXPECT_EQ(RecordValues::parseBool("TRUE"), true);
    EXPECT_EQ(RecordValues::parseBool("false"), false);
    EXPECT_EQ(RecordValues::parseBool("-1"), true);
    EXPECT_EQ(RecordValues::parseBool("0"), false);
    EXPECT_EQ(RecordValues::parseBool("yes"), std::nullopt);
    EXPECT_EQ(RecordValues::parseDouble("1,25"), 1.25);
}

TEST(RecordValues, NumbersAreTheWholeTextBlanksAside)
{
    const QString longZeros = QString(200, u'0') + "42";
    const struct {
        QString text;
        std::optional<int64_t> integer;
        std::optional<double> real;
    } cases[] = {
        {" 12\t", 12, 12.0},      {"+7", 7, 7.0},          {"-3", -3, -3.0},
        {"1.5", std::nullopt, 1.5}, {"1,5", std::nullopt, 1.5}, {"12x", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt}, {"  ", std::nullopt, std::nullopt},
        {QStringLiteral("١٢"), std::nullopt, std::nullopt}, {QStringLiteral("1²"), std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt}, {longZeros, 42, 42.0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RecordValues::parseInt(c.text), c.integer) << c.text.toStdString();
        EXPECT_EQ(RecordValues::parseDouble(c.text), c.real) << c.text.toStdString();
    }
}
