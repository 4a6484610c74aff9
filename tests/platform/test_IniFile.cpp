/*
 * Tests IniFile, which reads INI text given by setText or loaded from disk. The parameterised
 * cases fix the reading rules. Section and key names compare without regard to case, and values
 * are trimmed and lose one surrounding pair of quotes. The first matching section and key win, and
 * ';' starts a comment only at the start of a line. Writing keeps comments, blank lines and key
 * order, ends lines in CRLF, and must read back the same from memory and after saveAs. The number
 * readers fall back to the default for anything that is not a whole number.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ReadCase {
    const char *text;
    const char *section;
    const char *key;
    const char *expected; // nullptr: the key is absent
};

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FollowsProfileRules)
{
    const ReadCase &c = GetParam();
    IniFile ini;
    ini.setText(QString::fromUtf8(c.text));
    // value returns an optional: an absent key gives nullopt, and an empty value gives an empty
    // string.
    const auto v = ini.value(c.section, c.key);
    if (!c.expected) {
        EXPECT_FALSE(v.has_value());
    } else {
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->toStdString(), c.expected);
    }
}

// Two traced cases: in "[A] k=1 [A] k=2 j=3", j is looked up only in the first [A], so it is
// absent. A key such as "k=orphan" that comes before any section belongs to no section.
INSTANTIATE_TEST_SUITE_P(Cases, IniRead, ::testing::Values(
    ReadCase{"[A]\r\nk=v\r\n", "A", "k", "v"},
    ReadCase{"[a]\nK=v\n", "A", "k", "v"},                 // case-insensitive
    ReadCase{"[A]\n  k  =  spaced value  \n", "A", "k", "spaced value"},
    ReadCase{"[A]\nk=\"quoted \"\n", "A", "k", "quoted "},  // one pair of quotes goes
    ReadCase{"[A]\nk='x'\n", "A", "k", "x"},
    ReadCase{"[A]\nk=\"half\n", "A", "k", "\"half"},
    ReadCase{"[A]\nk=first\nk=second\n", "A", "k", "first"}, // first match wins
    ReadCase{"[A]\nk=1\n[A]\nk=2\nj=3\n", "A", "j", nullptr}, // first section wins
    ReadCase{"[A]\n;k=comment\n", "A", "k", nullptr},
    ReadCase{"k=orphan\n[A]\n", "A", "k", nullptr},
    ReadCase{"[ A ]\nk=v\n", "A", "k", "v"},
    ReadCase{"[A]\nk=a=b\n", "A", "k", "a=b"},
    ReadCase{"[A]\nk=\n", "A", "k", ""},
    ReadCase{"[A]\n=v\nnokey\n", "A", "", nullptr},
    ReadCase{"[A]\nk=v ; not a comment\n", "A", "k", "v ; not a comment"}));

struct NumberCase {
    const char *value;
    int def;
    int expected;
};

class IniInteger : public ::testing::TestWithParam<NumberCase> {};

TEST_P(IniInteger, ReadsDecimalAndHex)
{
    IniFile ini;
    // Each case's text is placed after "v=" in section S.
    ini.setText(QStringLiteral("[S]\nv=") + QString::fromUtf8(GetParam().value));
    EXPECT_EQ(ini.readInteger("S", "v", GetParam().def), GetParam().expected);
}

// "$FFFFFFFF" is read as 32 unsigned bits and stored as int, which gives -1. 99999999999 needs
// more than 32 bits, so it falls back to the default.
INSTANTIATE_TEST_SUITE_P(Cases, IniInteger, ::testing::Values(
    NumberCase{"42", 0, 42},
    NumberCase{"-7", 0, -7},
    NumberCase{"$FF", 0, 255},
    NumberCase{"0x10", 0, 16},
    NumberCase{"0X1f", 0, 31},
    NumberCase{"$FFFFFFFF", 0, -1},          // colours above $7FFFFFFF
    NumberCase{"$80FF0000", 0, int(0x80FF0000u)},
    NumberCase{"True", 5, 5},                // words are not numbers
    NumberCase{"12abc", 5, 5},
    NumberCase{"", 5, 5},
    NumberCase{"$", 5, 5},
    NumberCase{"99999999999", 5, 5}));

TEST(IniFile, BooleansReadAsIntegers)
{
    IniFile ini;
    // readBool goes through the integer reader: any non-zero number is true, 0 is false, and a
    // word gives the default.
    ini.setText("[S]\na=1\nb=0\nc=2\nd=True\n");
    EXPECT_TRUE(ini.readBool("S", "a", false));
    EXPECT_FALSE(ini.readBool("S", "b", true));
    EXPECT_TRUE(ini.readBool("S", "c", false));
    EXPECT_FALSE(ini.readBool("S", "d", false));
    EXPECT_TRUE(ini.readBool("S", "d", true));
    EXPECT_TRUE(ini.readBool("S", "missing", true));
}

TEST(IniFile, FloatsAcceptPointOrCommaAndWriteWithPoint)
{
    IniFile ini;
    ini.setText("[S]\na=1.5\nb=2,25\nc=x\n");
    EXPECT_DOUBLE_EQ(ini.readFloat("S", "a", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.readFloat("S", "b", 0), 2.25);
    EXPECT_DOUBLE_EQ(ini.readFloat("S", "c", 9), 9);
    // writeFloat rounds to the given number of decimals and drops trailing zeros: 0.1234 with 3
    // decimals gives "0.123", and 2.0 gives "2".
    ini.writeFloat("S", "d", 0.1234, 3);
    EXPECT_EQ(ini.readString("S", "d"), "0.123");
    ini.writeFloat("S", "e", 2.0, 3);
    EXPECT_EQ(ini.readString("S", "e"), "2");
}

TEST(IniFile, WritesKeepCommentsOrderAndUnknownKeys)
{
    IniFile ini;
    ini.setText("; head\n[A]\nOld=1\n; inside\nKeep=x\n\n[B]\nz=1\n");
    ini.writeString("a", "old", "2");
    ini.writeString("A", "New", "n");
    ini.writeString("C", "k", "v");
    // Old is updated in place even though it is written as "a"/"old". New goes after A's last key,
    // before the blank line, and the new section C is added at the end. Every line ends in CRLF.
    EXPECT_EQ(ini.text(), QString("; head\r\n[A]\r\nOld=2\r\n; inside\r\nKeep=x\r\nNew=n\r\n\r\n[B]\r\nz=1\r\n[C]\r\nk=v\r\n"));
}

TEST(IniFile, ValueWithLineBreakStaysOneLine)
{
    IniFile ini;
    ini.writeString("A", "k", "one\r\ntwo\nthree");
    ini.writeString("A", "j", "after");
    IniFile back;
    back.setText(ini.text());
    // Each line break, "\r\n" and "\n" alike, is replaced by one space.
    EXPECT_EQ(back.readString("A", "k"), "one two three");
    EXPECT_EQ(back.readString("A", "j"), "after");
}

// A written value reads back the same from memory and from the saved file,
// also when it starts and ends with a quote (reading takes one pair off).
TEST(IniFile, WrittenValuesReadTheSameFromMemoryAndFromTheFile)
{
    // Blanks at a value's ends are kept too: reading trims, so they go
    // inside quotes of their own.
    const QStringList values{"\"quoted\"", "'single'", "  \"padded\"  ", "\"\"", "''",
                             "\"half", "a \"b\" c", "\"x'", "\"\"twice\"\"", "plain",
                             "quoted ", " lead", "   ", "\t tab"};
    QTemporaryDir dir;
    const QString path = dir.path() + "/q.ini";
    IniFile ini;
    for (int i = 0; i < values.size(); ++i)
        ini.writeString("S", QString("k%1").arg(i), values[i]);
    ini.writeString("S", "k0", values[0]); // over an existing key too
    ASSERT_TRUE(ini.saveAs(path));
    // back reads the saved file, so the quoting must also survive the file's encoding and line
    // ends.
    const IniFile back(path);
    for (int i = 0; i < values.size(); ++i) {
        const QString key = QString("k%1").arg(i);
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(ini.readString("S", key), values[i]);
        EXPECT_EQ(back.readString("S", key), values[i]);
    }
}

TEST(IniFile, DeleteAndEraseRemoveEveryCopy)
{
    IniFile ini;
    ini.setText("[A]\nk=1\nk=2\n[B]\nx=1\n[A]\ny=1\n");
    // deleteKey removes both k lines in A, and eraseSection removes both [A] sections, leaving
    // only B.
    ini.deleteKey("A", "k");
    EXPECT_FALSE(ini.valueExists("A", "k"));
    ini.eraseSection("A");
    EXPECT_EQ(ini.sections(), QStringList{"B"});
}

TEST(IniFile, SaveRoundTripsAndDecodesLegacyText)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/t.ini";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[A]\r\nname=\xCF\xF0\xE8\xE2\xE5\xF2\r\n"); // "Привет" in windows-1251
    }
    IniFile ini(path);
    // The bytes are not valid UTF-8, yet they read back as the expected Cyrillic word because the
    // reader decodes them with the legacy code page.
    ASSERT_TRUE(ini.existed());
    EXPECT_EQ(ini.readString("A", "name"), QString::fromUtf8("Привет"));
    ini.writeString("A", "other", "ü");
    // save writes back to the path the object was loaded from. Reloading must return both the old
    // word and the newly written non-ASCII value.
    ASSERT_TRUE(ini.save());
    IniFile back(path);
    EXPECT_EQ(back.readString("A", "name"), QString::fromUtf8("Привет"));
    EXPECT_EQ(back.readString("A", "other"), QString::fromUtf8("ü"));
}

TEST(IniFile, FailedSaveLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/ro/t.ini";
    IniFile ini;
    ini.setText("[A]\nk=1\n");
    ASSERT_TRUE(ini.saveAs(path));
    // Taking away write permission on the folder should make save fail. The old file must then
    // still hold k=1.
    QFile::setPermissions(dir.path() + "/ro", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ini.writeString("A", "k", "2");
    if (ini.save()) {
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
    IniFile back(path);
    EXPECT_EQ(back.readString("A", "k"), "1");
    // Write permission is restored so QTemporaryDir can delete the folder.
    QFile::setPermissions(dir.path() + "/ro", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(IniFile, MissingFileIsEmpty)
{
    IniFile ini("/nonexistent/dir/x.ini");
    EXPECT_FALSE(ini.existed());
    // A missing file gives an empty IniFile, so every read returns its default.
    EXPECT_EQ(ini.readInteger("A", "k", 3), 3);
}

} // namespace
