/*
 * Checks the text format spoken between client and server: Wire::Frame writes fields as
 * comma-separated text ended by one zero byte, Wire::DecodeFields reads such text back, and the
 * Parse functions check single values. Framing and decoding cases run as table-driven parameter
 * suites; the other checks are single tests. TMessageFramer cuts a byte stream into messages at
 * zero bytes: bytes go in with Append or AppendFrom, Next is called until it stops returning
 * Message, and Buffered tells how many bytes still wait for their zero. A cap bounds how much it
 * will hold for one message.
 */
#include "collab/protocol/MessageFramer.h"
#include "collab/protocol/WireFormat.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QLocale>
#include <clocale>

namespace {

// The expected texts contain a zero byte, which a plain C string would stop at, so each length is
// passed explicitly: "1,-1,2.5,\"a b\"\0" is 14 characters plus the zero, 15 bytes.
QByteArray bytes(const char *s, size_t n) { return QByteArray(s, qsizetype(n)); }

// sent is framed when the suite is instantiated; name is printed when the comparison fails.
struct FrameCase {
    const char *name;
    QByteArray sent;
    QByteArray expected;
};

class WireFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(WireFrame, WritesTheFieldsAsCommaTextAndOneZeroByte)
{
    EXPECT_EQ(GetParam().sent, GetParam().expected) << GetParam().name;
}

QString ab() { return QStringLiteral("a b"); }

// The cases show the rules. true is written -1 and false 0. Reals keep 15 significant digits, so
// 46004.123456789012345 becomes 46004.1234567890 and the trailing zero is dropped. A field
// containing a comma, quote, space or control character is quoted with inner quotes doubled. An
// empty field among others is written as nothing, but a lone empty field as "". U+0000 is removed,
// even inside quotes.
INSTANTIATE_TEST_SUITE_P(
    Values, WireFrame,
    ::testing::Values(
        FrameCase{"int, bool, real, two words",
                  Wire::Frame({1, true, 2.5, ab()}), bytes("1,-1,2.5,\"a b\"\0", 15)},
        FrameCase{"false and negatives", Wire::Frame({false, -7, int64_t(-1) << 40}),
                  bytes("0,-7,-1099511627776\0", 20)},
        FrameCase{"fifteen significant digits", Wire::Frame({46004.123456789012345}),
                  bytes("46004.123456789\0", 16)},
        FrameCase{"comma and quote quoted, inner quotes doubled",
                  Wire::Frame({QStringLiteral("a,b"), QStringLiteral("say \"hi\"")}),
                  bytes("\"a,b\",\"say \"\"hi\"\"\"\0", 19)},
        FrameCase{"empty field between others",
                  Wire::Frame({QStringLiteral("1"), QString(), QStringLiteral("x")}),
                  bytes("1,,x\0", 5)},
        FrameCase{"one empty field", Wire::Frame({QString()}), bytes("\"\"\0", 3)},
        FrameCase{"control character quoted", Wire::Frame({QStringLiteral("a\tb")}),
                  bytes("\"a\tb\"\0", 6)},
        FrameCase{"U+0000 inside a field dropped", Wire::Frame({QString(QStringLiteral("a")) + QChar(0) + "b"}),
                  bytes("ab\0", 3)},
        FrameCase{"U+0000 inside a quoted field dropped",
                  Wire::Frame({QStringLiteral("x"), QString(QStringLiteral("a ")) + QChar(0) + "\"b\""}),
                  bytes("x,\"a \"\"b\"\"\"\0", 12)},
        FrameCase{"UTF-8 text", Wire::Frame({QStringLiteral("Проект")}),
                  QStringLiteral("Проект").toUtf8() + QByteArray(1, '\0')},
        FrameCase{"a single character", Wire::Frame({QChar('x')}), bytes("x\0", 2)}));

// The German locale writes decimals with a comma. Both the Qt default and the C locale are
// switched, so neither may leak into Frame or ParseReal, and both are put back so later tests run
// unchanged.
TEST(WireFormat, NumbersIgnoreTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char *old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(Wire::Frame({1, true, 2.5, ab()}), bytes("1,-1,2.5,\"a b\"\0", 15));
    EXPECT_EQ(Wire::ParseReal(u"2.5"), 2.5);
    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(before);
}

struct DecodeCase {
    const char *text;
    QStringList fields;
};

class WireDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(WireDecode, ReadsTheFields)
{
    EXPECT_EQ(Wire::DecodeFields(QByteArrayView(GetParam().text)), GetParam().fields) << GetParam().text;
}

// Unquoted spaces split fields and are trimmed around commas. A trailing comma adds an empty
// field, and empty text gives no field. An unclosed quote reads to the end. A closing quote
// followed by more text ends the field, so "a"""b gives a" and then b.
INSTANTIATE_TEST_SUITE_P(
    Texts, WireDecode,
    ::testing::Values(DecodeCase{"1,-1,2.5,\"a b\"", {"1", "-1", "2.5", "a b"}},
                      DecodeCase{"\"a,b\",\"say \"\"hi\"\"\"", {"a,b", "say \"hi\""}},
                      DecodeCase{"1,,x", {"1", "", "x"}},
                      DecodeCase{"a b", {"a", "b"}},
                      DecodeCase{"  4 , 1 ,", {"4", "1", ""}},
                      DecodeCase{"\"\"", {""}},
                      DecodeCase{"", {}},
                      DecodeCase{"\"unclosed", {"unclosed"}},
                      DecodeCase{"\"a\"\"b", {"a\"b"}},
                      DecodeCase{"\"x\"\"\"", {"x\""}},
                      DecodeCase{"\"\"\"\"", {"\""}},
                      DecodeCase{"\"n=\"\"a, b\"\",m=\"\"c\"\"\",2", {"n=\"a, b\",m=\"c\"", "2"}},
                      DecodeCase{"\"a\"\"\"b", {"a\"", "b"}}));

// Bytes that were not cut at each byte 0 (a replay of a read) still give
// fields without it, plain or quoted.
TEST(WireFormat, AZeroByteInsideAReadFieldIsDropped)
{
    // Each case holds a zero byte inside a field (plain, in quotes, and between doubled quotes),
    // and each zero byte is removed without splitting the field.
    const std::pair<QByteArray, QStringList> cases[] = {
        {bytes("4,a\0b", 6), {"4", "ab"}},
        {bytes("\"a\0 b\",x", 8), {"a b", "x"}},
        {bytes("\"say \"\"h\0i\"\"\"", 13), {"say \"hi\""}},
    };
    for (const auto &[text, fields] : cases)
        EXPECT_EQ(Wire::DecodeFields(text), fields) << text.toStdString();
}

TEST(WireFormat, EncodedFieldsReadBack)
{
    // The fields cover a comma, quotes, CR LF, an empty field and non-ASCII letters, which must
    // all survive encoding and decoding unchanged.
    const QStringList fields = {"4", "1", "id=5,name=\"a, b\",memos=x\r\ny", "", "Ёё"};
    EXPECT_EQ(Wire::DecodeFields(Wire::EncodeFields(fields)), fields);
}

// Ids must lie in 1..2147483647. 4294967297 is 2^32 + 1, which would wrap to 1 if cut to 32 bits,
// so it must be refused whole, like zero, negatives and trailing letters.
TEST(WireFormat, IdsAtTwoToTheThirtyFirstAreRefused)
{
    EXPECT_EQ(Wire::ParseId(u"2147483647"), 2147483647);
    EXPECT_FALSE(Wire::ParseId(u"2147483648"));
    EXPECT_FALSE(Wire::ParseId(u"4294967297"));
    EXPECT_FALSE(Wire::ParseId(u"0"));
    EXPECT_FALSE(Wire::ParseId(u"-5"));
    EXPECT_FALSE(Wire::ParseId(u"12x"));
}

TEST(WireFormat, ValueReaders)
{
    // A bool is accepted as -1, 0 or True but not as yes. A level of 3 passes and 4 is refused,
    // and a non-ASCII digit or nan is no number.
    EXPECT_EQ(Wire::ParseBool(u"-1"), true);
    EXPECT_EQ(Wire::ParseBool(u"0"), false);
    EXPECT_EQ(Wire::ParseBool(u"True"), true);
    EXPECT_FALSE(Wire::ParseBool(u"yes"));
    EXPECT_EQ(Wire::ParseLevel(u"3"), 3);
    EXPECT_FALSE(Wire::ParseLevel(u"4"));
    EXPECT_FALSE(Wire::ParseInt32(u"٣")); // a digit of another script is no number
    EXPECT_FALSE(Wire::ParseReal(u"nan"));
}

TEST(MessageFramer, TwoMessagesInOneRead)
{
    TMessageFramer f;
    // One Append carries two messages: Next hands them out in order, without their zero bytes, and
    // then reports None.
    f.Append(bytes("0,hello\0" "25\0", 11));
    QByteArray m;
    ASSERT_EQ(f.Next(m), TMessageFramer::Result::Message);
    EXPECT_EQ(m, "0,hello");
    ASSERT_EQ(f.Next(m), TMessageFramer::Result::Message);
    EXPECT_EQ(m, "25");
    EXPECT_EQ(f.Next(m), TMessageFramer::Result::None);
}

// Reads straight from a socket: thousands of messages, the last of the first
// read cut in two, come out whole and in order.
TEST(MessageFramer, ReadsFromADeviceMessagesCutBetweenReads)
{
    QByteArray stream;
    for (int i = 0; i < 5000; ++i)
        stream += Wire::Frame({4, 0, QStringLiteral("id=%1,name=\"note %1\"").arg(i)});
    // Each half is read through its own QBuffer. bytesAvailable 0 after AppendFrom shows the
    // framer drains the device. The message cut across the halves comes out whole on the second
    // pass, and nothing is left buffered.
    const qsizetype cut = stream.size() / 2 + 3;
    TMessageFramer f;
    QByteArray m;
    int next = 0;
    for (QByteArray piece : {stream.left(cut), stream.mid(cut)}) {
        QBuffer device(&piece);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        f.AppendFrom(device);
        EXPECT_EQ(device.bytesAvailable(), 0);
        while (f.Next(m) == TMessageFramer::Result::Message)
            ASSERT_EQ(Wire::DecodeFields(m).value(2), QStringLiteral("id=%1,name=\"note %1\"").arg(next++));
    }
    EXPECT_EQ(next, 5000);
    EXPECT_EQ(f.Buffered(), 0);
}

TEST(MessageFramer, AMessageInPiecesWaitsForItsEnd)
{
    TMessageFramer f;
    QByteArray m;
    // Neither piece has a zero byte, so Next waits. Once the zero arrives the message comes out,
    // and the "2" after it stays as 1 buffered byte.
    f.Append("4,1,\"id=1");
    EXPECT_EQ(f.Next(m), TMessageFramer::Result::None);
    f.Append(",oid=2\"");
    EXPECT_EQ(f.Next(m), TMessageFramer::Result::None);
    f.Append(bytes("\0" "2", 2));
    ASSERT_EQ(f.Next(m), TMessageFramer::Result::Message);
    EXPECT_EQ(m, "4,1,\"id=1,oid=2\"");
    EXPECT_EQ(f.Next(m), TMessageFramer::Result::None);
    EXPECT_EQ(f.Buffered(), 1);
}

TEST(MessageFramer, AnEmptyMessageDoesNotHoldBackTheOnesBehindIt)
{
    TMessageFramer f;
    // Two zero bytes in a row make an empty message; Next skips it and returns 0,b instead of
    // stopping there.
    f.Append(bytes("0,a\0\0" "0,b\0", 9));
    QByteArray m;
    ASSERT_EQ(f.Next(m), TMessageFramer::Result::Message);
    EXPECT_EQ(m, "0,a");
    ASSERT_EQ(f.Next(m), TMessageFramer::Result::Message);
    EXPECT_EQ(m, "0,b");
}

TEST(MessageFramer, AMessagePastTheCapIsRefused)
{
    // With a cap of 64, 40 unfinished bytes wait, but 80 exceed the cap: Next reports TooLong and
    // drops them, leaving 0 buffered.
    TMessageFramer f(64);
    QByteArray m;
    f.Append(QByteArray(40, 'x'));
    EXPECT_EQ(f.Next(m), TMessageFramer::Result::None);
    f.Append(QByteArray(40, 'x'));
    EXPECT_EQ(f.Next(m), TMessageFramer::Result::TooLong);
    EXPECT_EQ(f.Buffered(), 0);
    // A complete message past the cap is refused too.
    f.Append(QByteArray(70, 'y') + QByteArray(1, '\0'));
    // 70 bytes before the zero are also over the 64-byte cap, although the message is complete.
    EXPECT_EQ(f.Next(m), TMessageFramer::Result::TooLong);
}

TEST(MessageFramer, TheDefaultCapIsSixteenMebibytes)
{
    EXPECT_EQ(Wire::kMaxMessageBytes, 16 * 1024 * 1024);
    TMessageFramer f;
    QByteArray m;
    const QByteArray chunk(1 << 20, 'z');
    // Fifteen 1 MiB chunks without a zero wait. The sixteenth brings the buffer to 16,777,216
    // bytes, the cap itself, and that is refused.
    for (int i = 0; i < 15; ++i) {
        f.Append(chunk);
        ASSERT_EQ(f.Next(m), TMessageFramer::Result::None);
    }
    f.Append(chunk);
    EXPECT_EQ(f.Next(m), TMessageFramer::Result::TooLong);
}

TEST(WireFormat, PasswordsOfSentLoginsAndRegistrationsAreMaskedWhereShown)
{
    struct Case {
        QStringList fields;
        QStringList shown;
    };
    // Only the third field of types 1 and 8 becomes ***. Type 7 and the chat text of type 26 are
    // left as they are, even when the text looks like name:secret, and short or empty lists pass
    // through.
    const Case cases[] = {
        {{"1", "anna", "secret", ""}, {"1", "anna", "***", ""}},
        {{"8", "anna", "secret", "English", "A", "B", "a@b"}, {"8", "anna", "***", "English", "A", "B", "a@b"}},
        {{"7", "anna"}, {"7", "anna"}},                    // a name check has none
        {{"26", "7", "anna:secret"}, {"26", "7", "anna:secret"}},
        {{"1"}, {"1"}},
        {{}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Wire::MaskPasswords(c.fields), c.shown) << c.fields.join(',').toStdString();
}

} // namespace
