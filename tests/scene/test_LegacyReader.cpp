/*
 * Tests the reader for the older binary project format by building such files byte by byte. A file
 * has a header starting with MapD and a version, then an index of number and offset pairs, then
 * records. Each record is a prefix holding the body length and a CRC-16 of the body, followed by
 * fixed fields and length-prefixed strings. Low-level tests call Crc16, the rule and contact
 * converters, ParseFile and ParseRecord directly. Scene tests load a built file through LoadLegacy
 * or ProjectFile with a fake host that supplies passwords, then look up the created objects by
 * name.
 */
#include "scene/LegacyReader.h"

#include "foundation/DayCount.h"
#include "platform/TextCodec.h"
#include "scene/CommaText.h"
#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/Persons.h"
#include "scene/ProjectFile.h"
#include "scene/Tasks.h"
#include "scene_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <limits>
#include <gtest/gtest.h>

using namespace LegacyFormat;
using scene_test::SceneFixture;

namespace {

// One record of a test file, in the stored layout.
struct StoredRecord {
    uint32_t number = 0;
    uint32_t parent = 0;
    uint8_t kind = kNote;
    uint8_t subtype = 0;
    uint16_t flags = 0;
    double dates[6] = {46000, 46001, 46002, 0, 0, 0}; // create, modify, view, date1, date2, final
    uint16_t bits = 0;
    uint8_t daysOfWeek = 0;
    int16_t timelineY = 0, x = 0, y = 0, sizeX = 3, sizeY = 3;
    uint8_t face[4] = {0, 2, 1, 1};
    uint32_t personColor = 0, color = 0;
    int32_t scrollX = 0, scrollY = 0;
    uint8_t state = 1;
    QString name = "item", path;
    // Eight strings, always written in order after the path; a contact takes its entries from
    // them.
    QStringList strings = QStringList(8, QString());
    QString memo; // empty: none
    bool flipByte = false;  // damages the body after the CRC is taken
    int32_t lengthDelta = 0; // a stored length that lies
};

template <class T> void put(QByteArray &b, qsizetype at, T v)
{
    if (b.size() < at + qsizetype(sizeof v))
        b.resize(at + sizeof v, '\0');
    std::memcpy(b.data() + at, &v, sizeof v);
}

void putString(QByteArray &b, const QString &s)
{
    // The 2-byte length counts encoded bytes, which in this single-byte code page is one per
    // character.
    const QByteArray t = TextCodec::encodeCodePage(s, "windows-1251");
    QByteArray len(2, '\0');
    put<uint16_t>(len, 0, uint16_t(t.size()));
    b += len + t;
}

QByteArray body(const StoredRecord &r)
{
    // The fixed part is zero-filled first, so bytes that no field covers stay zero; each put then
    // writes a field at its stored offset.
    QByteArray b(kFixedPartSize, '\0');
    put<uint32_t>(b, 0, r.number);
    put<uint32_t>(b, 4, r.parent);
    put<uint8_t>(b, 8, r.kind);
    put<uint8_t>(b, 9, r.subtype);
    put<uint16_t>(b, 10, r.flags);
    // Six 8-byte doubles fill offsets 12 to 59.
    for (int i = 0; i < 6; ++i)
        put<double>(b, 12 + 8 * i, r.dates[i]);
    put<uint16_t>(b, 60, r.bits);
    put<uint8_t>(b, 62, r.daysOfWeek);
    put<int16_t>(b, 63, r.timelineY);
    put<int16_t>(b, 65, r.x);
    put<int16_t>(b, 67, r.y);
    put<int16_t>(b, 69, r.sizeX);
    put<int16_t>(b, 71, r.sizeY);
    for (int i = 0; i < 4; ++i)
        put<uint8_t>(b, 75 + i, r.face[i]);
    put<uint32_t>(b, 79, r.personColor);
    put<uint32_t>(b, 83, r.color);
    put<int32_t>(b, 90, r.scrollX);
    put<int32_t>(b, 94, r.scrollY);
    put<uint8_t>(b, 102, r.state);
    // After the fixed part come the name, the path and the eight strings, each as a 2-byte length
    // and its bytes.
    putString(b, r.name);
    putString(b, r.path);
    for (const QString &s : r.strings)
        putString(b, s);
    // The memo has a 1-byte presence flag and no length of its own; it runs to the end of the
    // body, whose length the prefix holds.
    b += char(r.memo.isEmpty() ? 0 : 1);
    b += TextCodec::encodeCodePage(r.memo, "windows-1251");
    return b;
}

struct StoredFile {
    QByteArray version = " ver.01 ";
    uint32_t highest = 100;
    float zoom = 0;
    int32_t displayed = 0;
    uint16_t maxX = 0, maxY = 0;
    QByteArray masked; // 16 bytes; empty: no password
    std::vector<StoredRecord> records;
};

QByteArray build(const StoredFile &f)
{
    // The zero-filled header takes the magic, the 8-byte version, the record count, the highest
    // number, the zoom, the displayed folder and the window maxima at fixed offsets. The 16 masked
    // password bytes go at 284 only when given.
    QByteArray out(kHeaderSize, '\0');
    std::memcpy(out.data(), "MapD", 4);
    std::memcpy(out.data() + 4, f.version.constData(), 8);
    put<uint32_t>(out, 16, uint32_t(f.records.size()));
    put<uint32_t>(out, 20, f.highest);
    put<float>(out, 30, f.zoom);
    put<int32_t>(out, 34, f.displayed);
    put<uint16_t>(out, 58, f.maxX);
    put<uint16_t>(out, 60, f.maxY);
    if (!f.masked.isEmpty())
        std::memcpy(out.data() + 284, f.masked.constData(), 16);
    // The index follows the header, with one entry per record in listing order. Each entry holds
    // the record's number and the offset where its prefix begins.
    const qsizetype indexAt = out.size();
    out.resize(indexAt + qsizetype(f.records.size()) * kIndexEntrySize, '\0');
    for (size_t i = 0; i < f.records.size(); ++i) {
        const StoredRecord &r = f.records[i];
        QByteArray b = body(r);
        QByteArray prefix(kPrefixSize, '\0');
        // The stored length is the body size plus lengthDelta, so a test can make it claim more
        // than is there.
        put<uint32_t>(prefix, 0, uint32_t(b.size() + r.lengthDelta));
        // The CRC is taken before flipByte changes a body byte, so a damaged record fails its CRC
        // check.
        put<uint16_t>(prefix, 12, Crc16(b.constData(), b.size()));
        if (r.flipByte)
            b[20] = char(b[20] ^ 0x01);
        put<uint32_t>(out, indexAt + qsizetype(i) * 8, r.number);
        // out.size() before appending is exactly where this record's prefix will start.
        put<uint32_t>(out, indexAt + qsizetype(i) * 8 + 4, uint32_t(out.size()));
        out += prefix + b;
    }
    return out;
}

StoredRecord rec(uint32_t number, uint32_t parent, uint8_t kind, int16_t x, int16_t y,
               const QString &name)
{
    StoredRecord r;
    r.number = number;
    r.parent = parent;
    r.kind = kind;
    r.x = x;
    r.y = y;
    r.name = name;
    return r;
}

StoredRecord rootRecord()
{
    // Number 0 with kind kRoot; the scroll values let tests see them reach the scene's root.
    StoredRecord r = rec(0, 0, kRoot, 0, 0, "root");
    r.scrollX = 30;
    r.scrollY = 40;
    return r;
}

// Fake host. AskPassword hands out the typed entries one per call, counts the calls, and reports a
// cancel once none are left. UnmaskPassword returns stored whatever bytes it gets, and LockProgram
// only counts.
struct LegacyHost : IProjectFileHost {
    bool canUnmask = false;
    QString stored = "abc";
    QStringList typed;
    int asked = 0, locks = 0;
    bool hidden = false;
    QByteArray maskedSet;
    bool CanUnmaskPasswords() const override { return canUnmask; }
    QString UnmaskPassword(const QByteArray &) const override { return stored; }
    bool AskPassword(const QString &, QString *pw) override
    {
        ++asked;
        if (typed.isEmpty())
            return false;
        *pw = typed.takeFirst();
        return true;
    }
    bool StartsHidden() const override { return hidden; }
    void LockProgram() override { ++locks; }
    void SetMaskedPassword(const QByteArray &m) override { maskedSet = m; }
};

class LegacyReaderTest : public SceneFixture {
protected:
    QString write(const StoredFile &f)
    {
        // Each call truncates and rewrites the same file, so one test can load several built files
        // in turn.
        const QString path = dir.filePath("old.map");
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(build(f));
        return path;
    }
    // The scene object made for a stored name (numbers may be remapped).
    TSceneObject *named(const QString &name) const
    {
        // Walks numbers 1 to MaxObjNum because the reader may number objects differently from the
        // file, and matches either name or GetName().
        for (int n = 1; n <= scene->MaxObjNum(); ++n)
            if (TSceneObject *o = scene->Object(n); o && (o->name == name || o->GetName() == name))
                return o;
        return nullptr;
    }
    bool load(const StoredFile &f, bool atStartup = false)
    {
        return LoadLegacy(*scene, host, write(f), atStartup);
    }
    QTemporaryDir dir;
    LegacyHost host;
};

} // namespace

TEST(LegacyFormatTest, Crc16IsTheUsbForm)
{
    // 0xB4C8 is the check value expected for the nine ASCII digits; no bytes give 0.
    EXPECT_EQ(Crc16("123456789", 9), 0xB4C8);
    EXPECT_EQ(Crc16("", 0), 0x0000);
}

TEST(LegacyFormatTest, WeekPatternAndRuleType)
{
    // Stored bit 0 moves to bit 6, and bit 1 moves down to bit 0; with all seven bits set the
    // pattern is unchanged.
    EXPECT_EQ(RuleWeekPattern(0b0000001), 0b1000000); // bit 0 becomes bit 6
    EXPECT_EQ(RuleWeekPattern(0b0000010), 0b0000001); // bit 1 becomes bit 0
    EXPECT_EQ(RuleWeekPattern(0b1111111), 0b1111111);
    // When bits 2 and 3 are both set, the lower bit decides the type; bit 5 alone gives 0.
    EXPECT_EQ(RuleType(1 << 2 | 1 << 3), 2);
    EXPECT_EQ(RuleType(1 << 3 | 1 << 4), 3);
    EXPECT_EQ(RuleType(1 << 4), 4);
    EXPECT_EQ(RuleType(1 << 5), 0);
}

TEST(LegacyFormatTest, ContactEntriesFromTheEightStrings)
{
    // All eight strings empty give "?". Otherwise each non-empty string becomes a quoted item
    // whose first letter depends on its slot: o for slot 0, i for slot 2, b for slot 7.
    EXPECT_EQ(ContactEntries(QStringList(8, QString())), "?");
    QStringList s(8, QString());
    s[0] = "icq 1";
    s[2] = "a@b.c";
    s[7] = "+7 900";
    EXPECT_EQ(ContactEntries(s), "\"oicq 1\",\"ia@b.c\",\"b+7 900\"");
}

TEST(LegacyFormatTest, HeaderChecks)
{
    StoredFile f;
    f.records = {rootRecord()};
    QString error;
    // A one-record file parses; changing only the version makes the same file fail.
    EXPECT_TRUE(ParseFile(build(f), &error));
    f.version = " ver.02 ";
    EXPECT_FALSE(ParseFile(build(f), &error));
    EXPECT_FALSE(ParseFile(QByteArray("MapD ver.01 "), &error)); // shorter than the header
    f.version = " ver.01 ";
    QByteArray lying = build(f);
    // A count of 1000000 makes the index run far past the end of the data, which must fail.
    put<uint32_t>(lying, 16, 1000000); // an index far past the end
    EXPECT_FALSE(ParseFile(lying, &error));
}

TEST(LegacyFormatTest, RecordsOutsideTheFileOrTheirLengthAreRefused)
{
    StoredFile f;
    StoredRecord r = rec(2, 0, kNote, 1, 1, "n");
    f.records = {r};
    const QByteArray good = build(f);
    Record out;
    // The single record starts right after the header and its one index entry.
    const uint32_t at = kHeaderSize + kIndexEntrySize;
    EXPECT_EQ(ParseRecord(good, at, "windows-1251", &out), RecordStatus::Ok);
    // With 4 bytes left there is no room for a record, and an offset near the top of the 32-bit
    // range is refused the same way.
    EXPECT_EQ(ParseRecord(good, uint32_t(good.size()) - 4, "windows-1251", &out), RecordStatus::OutsideFile);
    EXPECT_EQ(ParseRecord(good, 0xFFFFFFF0u, "windows-1251", &out), RecordStatus::OutsideFile);
    // A prefix claiming 1000 more bytes than the body holds is refused as well.
    r.lengthDelta = 1000;
    f.records = {r};
    EXPECT_EQ(ParseRecord(build(f), at, "windows-1251", &out), RecordStatus::OutsideFile);

    // A string whose length runs past the record (CRC made to match).
    QByteArray b = body(rec(2, 0, kNote, 1, 1, "n"));
    // The name's length field sits right after the fixed part, and 60000 runs past the record.
    // Because the CRC is recomputed over the altered body, only the string check can reject it.
    put<uint16_t>(b, kFixedPartSize, 60000);
    // No header is needed: ParseRecord reads at the given offset, with zeros padding the space
    // before it.
    QByteArray file(at, '\0');
    QByteArray prefix(kPrefixSize, '\0');
    put<uint32_t>(prefix, 0, uint32_t(b.size()));
    put<uint16_t>(prefix, 12, Crc16(b.constData(), b.size()));
    file += prefix + b;
    EXPECT_EQ(ParseRecord(file, at, "windows-1251", &out), RecordStatus::BadString);
}

TEST_F(LegacyReaderTest, EveryKindWithItsFields)
{
    StoredFile f;
    f.zoom = 1.25f;
    f.maxX = 120;
    f.maxY = 90;
    StoredRecord folderRec = rec(5, 0, kFolder, 2, 2, "Папка");
    // State 2 loads as an expanded folder; the Cyrillic name checks the code-page decoding.
    folderRec.state = 2;
    folderRec.sizeX = 6;
    folderRec.sizeY = 5;
    folderRec.color = 0xAA112233;
    StoredRecord noteRec = rec(6, 5, kNote, 1, 2, "note in folder"); // listed before its parent
    noteRec.memo = "первая строка\r\nsecond";
    StoredRecord contactRec = rec(7, 0, kContact, 10, 1, "Ivan");
    contactRec.flags = 0; // bit 0 clear: female
    contactRec.dates[3] = 30000;
    // Bit 5 puts the contact on the timeline; the meeting below lacks it and loads as not visible,
    // while the reminder has it.
    contactRec.bits = 1 << 5;
    contactRec.face[0] = 4;
    contactRec.personColor = 0xFF0000FF;
    contactRec.strings[1] = "ivan@example.org";
    StoredRecord indRec = rec(8, 0, kIndividuality, 14, 1, "Pushkin");
    indRec.flags = 1;
    indRec.dates[3] = -36000;
    indRec.dates[4] = -22000;
    StoredRecord meeting = rec(9, 0, kEvent, 1, 8, "Meeting");
    meeting.subtype = kMeeting;
    meeting.dates[3] = 46010.5;
    meeting.dates[4] = 46010.75;
    // These bits give the completed, important, rough-time, reminded-earlier and reminded-on-end
    // states checked below, while RemindedOnStart stays false.
    meeting.bits = 1 << 1 | 1 << 7 | 1 << 6 | 1 << 8 | 1 << 10;
    meeting.timelineY = 3;
    StoredRecord reminder = rec(10, 0, kEvent, 3, 8, "Weekly");
    reminder.subtype = kReminder;
    // The fraction .25 of the start becomes the rule time, and dates[5] becomes the rule's final
    // date.
    reminder.dates[3] = 46011.25;
    reminder.dates[5] = 46100;
    reminder.bits = 1 << 2 | 1 << 5;
    // The stored days 0b0000011 become the pattern 0b1000001 through RuleWeekPattern.
    reminder.daysOfWeek = 0b0000011;
    StoredRecord holiday = rec(11, 0, kEvent, 5, 8, "Holiday");
    holiday.subtype = kHoliday;
    StoredRecord flag = rec(12, 0, kEvent, 7, 8, "Flag");
    flag.subtype = kFlag;
    StoredRecord link = rec(13, 0, kShortCut, 9, 8, "link");
    link.path = "/usr/share/doc";
    // Kind 42 matches no known kind, so no object is made.
    StoredRecord unknown = rec(14, 0, 42, 11, 8, "unknown kind");
    f.records = {rootRecord(), noteRec, folderRec, contactRec, indRec, meeting, reminder,
                 holiday, flag, link, unknown};
    ASSERT_TRUE(load(f));

    EXPECT_DOUBLE_EQ(scene->Scale, 1.25);
    EXPECT_EQ(scene->MaxWindowSizeX, 120);
    EXPECT_EQ(scene->MaxWindowSizeY, 90);
    EXPECT_EQ(root()->scrollX, 30);
    EXPECT_DOUBLE_EQ(scene->TargetScrollY, 40);

    auto *folderObj = dynamic_cast<TArea *>(named(QStringLiteral("Папка")));
    ASSERT_TRUE(folderObj);
    EXPECT_TRUE(folderObj->expanded);
    EXPECT_EQ(folderObj->sizeX, 6);
    EXPECT_EQ(folderObj->color, 0xAA112233u);
    EXPECT_EQ(folderObj->objNum(), 5);

    auto *noteObj = dynamic_cast<TNote *>(named("note in folder"));
    ASSERT_TRUE(noteObj);
    EXPECT_EQ(noteObj->parent(), folderObj);
    EXPECT_EQ(noteObj->MemoText(), QStringLiteral("первая строка\r\nsecond"));
    EXPECT_DOUBLE_EQ(noteObj->createDate, 46000);
    EXPECT_DOUBLE_EQ(noteObj->ViewDate, 46002);

    auto *contact = dynamic_cast<TContact *>(named("Ivan"));
    ASSERT_TRUE(contact);
    EXPECT_FALSE(contact->sex);
    EXPECT_DOUBLE_EQ(contact->birthdate, 30000);
    EXPECT_TRUE(contact->showontimeline);
    EXPECT_EQ(contact->iconHat, 4);
    EXPECT_EQ(contact->PColor, 0xFF0000FFu);
    EXPECT_EQ(contact->contacts, "\"iivan@example.org\"");

    auto *ind = dynamic_cast<TIndividuality *>(named("Pushkin"));
    ASSERT_TRUE(ind);
    EXPECT_TRUE(ind->sex);
    EXPECT_DOUBLE_EQ(ind->deathdate, -22000);

    auto *task = dynamic_cast<TEventTask *>(named("Meeting"));
    ASSERT_TRUE(task);
    EXPECT_EQ(task->taskType, TEventTask::Meeting);
    EXPECT_TRUE(task->eventCompleted);
    EXPECT_TRUE(task->EventImportant);
    EXPECT_TRUE(task->EventRoughtTime);
    EXPECT_TRUE(task->RemindedEarlier);
    EXPECT_FALSE(task->RemindedOnStart);
    EXPECT_TRUE(task->RemindedOnEnd);
    EXPECT_FALSE(task->VisibleOnTimeLine);
    EXPECT_DOUBLE_EQ(task->EndDate, 46010.75);
    EXPECT_EQ(task->timelineY, 3);

    auto *weekly = dynamic_cast<TEventPrompt *>(named("Weekly"));
    ASSERT_TRUE(weekly);
    EXPECT_EQ(weekly->rule.ruleType, Repetition::rtWeekly);
    EXPECT_EQ(weekly->rule.rrweekPattern, 0b1000001);
    EXPECT_DOUBLE_EQ(weekly->rule.rrrTime, 0.25);
    EXPECT_DOUBLE_EQ(weekly->rule.rrRfinalDate, 46100);
    EXPECT_TRUE(weekly->VisibleOnTimeLine);

    EXPECT_TRUE(dynamic_cast<TEventHoliday *>(named("Holiday")));
    EXPECT_TRUE(dynamic_cast<TEventFlag *>(named("Flag")));
    auto *sc = dynamic_cast<TShortCut *>(named("/usr/share/doc"));
    ASSERT_TRUE(sc) << "a shortcut is named after its path";
    EXPECT_EQ(sc->path, "/usr/share/doc");
    EXPECT_FALSE(named("unknown kind"));
    // Loading leaves the project unmodified.
    EXPECT_FALSE(fakes.project.modified);
}

TEST_F(LegacyReaderTest, ABadRecordIsSkippedWithItsSubtree)
{
    StoredFile f;
    StoredRecord bad = rec(5, 0, kFolder, 2, 2, "damaged folder");
    // The damaged folder fails its CRC, and its child goes with it. The grandchild, listed before
    // its parent, the good folder, still finds that parent.
    bad.flipByte = true;
    StoredRecord child = rec(6, 5, kNote, 0, 1, "child of damaged");
    StoredRecord grandChildOfGood = rec(8, 7, kNote, 0, 1, "grandchild");
    StoredRecord good = rec(7, 0, kFolder, 6, 2, "good folder");
    f.records = {rootRecord(), bad, child, grandChildOfGood, good, rec(9, 0, kNote, 9, 1, "top")};
    ASSERT_TRUE(load(f));
    EXPECT_FALSE(named("damaged folder"));
    EXPECT_FALSE(named("child of damaged"));
    ASSERT_TRUE(named("grandchild"));
    EXPECT_EQ(named("grandchild")->parent(), named("good folder"));
    EXPECT_TRUE(named("top"));
}

TEST_F(LegacyReaderTest, NumbersAreMappedSoNoneCollidesWithTheRoot)
{
    StoredFile f;
    // Number 1 is our root's number: the folder gets another one, and its
    // child still finds it.
    f.records = {rootRecord(), rec(2, 1, kNote, 0, 1, "inside one"), rec(1, 0, kFolder, 2, 2, "one"),
                 rec(1, 0, kNote, 5, 5, "repeated number")};
    // The second record numbered 1 is a duplicate and is dropped.
    ASSERT_TRUE(load(f));
    TSceneObject *one = named("one");
    ASSERT_TRUE(one);
    EXPECT_NE(one, root());
    EXPECT_NE(one->objNum(), root()->objNum());
    ASSERT_TRUE(named("inside one"));
    EXPECT_EQ(named("inside one")->parent(), one);
    EXPECT_FALSE(named("repeated number"));
}

TEST_F(LegacyReaderTest, NumbersAboveTheHighestAndIndexOutsideTheFile)
{
    StoredFile f;
    // Number 11 is above the stored highest of 10 and is skipped.
    f.highest = 10;
    f.records = {rootRecord(), rec(11, 0, kNote, 1, 1, "too high"), rec(3, 0, kNote, 2, 1, "ok"),
                 rec(4, 0, kNote, 3, 1, "far away")};
    QByteArray bytes = build(f);
    // Points the fourth index entry, the one for "far away", past the end of the file; the load
    // still succeeds with the other records.
    put<uint32_t>(bytes, kHeaderSize + 3 * kIndexEntrySize + 4, 0x7FFFFFF0u); // past the end
    const QString path = dir.filePath("old.map");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    ASSERT_TRUE(LoadLegacy(*scene, host, path, false));
    EXPECT_FALSE(named("too high"));
    EXPECT_FALSE(named("far away"));
    EXPECT_TRUE(named("ok"));
}

TEST_F(LegacyReaderTest, WrongVersionFails)
{
    StoredFile f;
    f.version = "ver 1.0 ";
    f.records = {rootRecord()};
    EXPECT_FALSE(load(f));
}

TEST_F(LegacyReaderTest, APasswordWeCannotUnmaskIsRefusedClearly)
{
    StoredFile f;
    // Sixteen masked bytes mark the file as protected. This host cannot unmask them, so loading
    // stops with a notice and creates nothing.
    f.masked = QByteArray("\x03xyz", 4) + QByteArray(12, '\0');
    f.records = {rootRecord(), rec(3, 0, kNote, 1, 1, "secret")};
    EXPECT_FALSE(load(f));
    ASSERT_FALSE(fakes.notices.shown.empty());
    EXPECT_TRUE(fakes.notices.last().contains("password"));
    EXPECT_FALSE(named("secret"));
}

TEST_F(LegacyReaderTest, PasswordAskedAndCompared)
{
    StoredFile f;
    f.masked = QByteArray("\x03xyz", 4) + QByteArray(12, '\0');
    f.records = {rootRecord(), rec(3, 0, kNote, 1, 1, "secret")};
    host.canUnmask = true;
    // The first load is given only a wrong entry and fails; the second is given the stored abc.
    host.typed = {"wrong"};
    EXPECT_FALSE(load(f));
    host.typed = {"abc"};
    EXPECT_TRUE(load(f));
    EXPECT_EQ(host.ProjectPassword(), "abc");
    // On success the host receives the password and the 16 masked bytes from the header.
    EXPECT_EQ(host.maskedSet, f.masked);
}

TEST_F(LegacyReaderTest, HiddenStartupLocksInsteadOfAsking)
{
    StoredFile f;
    f.masked = QByteArray("\x03xyz", 4) + QByteArray(12, '\0');
    f.records = {rootRecord()};
    host.canUnmask = true;
    host.hidden = true;
    // At a hidden startup the protected file loads and the program is locked once instead of
    // asking for a password.
    EXPECT_TRUE(load(f, true));
    EXPECT_EQ(host.locks, 1);
    EXPECT_EQ(host.asked, 0);
}

TEST_F(LegacyReaderTest, TheProjectLoaderRecognisesTheFormat)
{
    StoredFile f;
    // displayed 5 names folder number 5 as the one shown, and that folder's scrollX becomes the
    // scene's target scroll.
    f.displayed = 5;
    StoredRecord folderRec = rec(5, 0, kFolder, 2, 2, "shown");
    folderRec.scrollX = 12;
    f.records = {rootRecord(), folderRec};
    const QString path = write(f);
    // The general project loader accepts the legacy file.
    ASSERT_TRUE(ProjectFile(*scene, host).LoadFromFile(path, false));
    ASSERT_TRUE(named("shown"));
    EXPECT_EQ(scene->TopContainer(), named("shown"));
    EXPECT_DOUBLE_EQ(scene->TargetScrollX, 12);
}

TEST(LegacyFormatTest, SaturdayStaysInTheWeekPattern)
{
    // 130 has bits 1 and 7 set: bit 1 goes to bit 0 and bit 7, like bit 0, goes to bit 6, giving
    // 65.
    EXPECT_EQ(RuleWeekPattern(130), 65);        // stored bits 1 and 7
    EXPECT_EQ(RuleWeekPattern(0b10000000), 64); // bit 7 becomes bit 6
    EXPECT_EQ(RuleWeekPattern(0xFF), 0x7F);
}

TEST(LegacyFormatTest, ContactEntriesReadBackExactlyThroughTheCommaText)
{
    QStringList s(8, QString());
    s[0] = "say \"hi\"";
    s[1] = "a,b@c.d";
    s[4] = "\"";
    s[6] = "plain";
    const QString text = ContactEntries(s);
    // Quotes, a comma and a lone quote survive ContactEntries and CommaText::decode unchanged,
    // each item keeping its slot letter.
    EXPECT_EQ(CommaText::decode(text), (QStringList{"osay \"hi\"", "ia,b@c.d", "a\"", "bplain"})) << text.toStdString();
}

TEST_F(LegacyReaderTest, TheRootRecordGivesTheRootItsFields)
{
    StoredFile f;
    StoredRecord r = rootRecord();
    r.name = "Старый проект";
    r.sizeX = 20;
    r.sizeY = 15;
    r.dates[0] = 40000.25;
    r.dates[1] = 40001.5;
    r.dates[2] = 40002;
    r.color = 0xAA445566;
    // State 2 expands the root just as it does a folder.
    r.state = 2;
    f.records = {r, rec(3, 0, kNote, 1, 1, "child")};
    ASSERT_TRUE(load(f));
    TContainerObject *root = scene->RootContainer();
    EXPECT_EQ(root->name, "Старый проект");
    EXPECT_EQ(root->sizeX, 20);
    EXPECT_EQ(root->sizeY, 15);
    EXPECT_EQ(root->createDate, 40000.25);
    EXPECT_EQ(root->ModifyDate, 40001.5);
    EXPECT_EQ(root->ViewDate, 40002);
    EXPECT_EQ(root->color, 0xAA445566u);
    EXPECT_TRUE(root->expanded);
    EXPECT_EQ(root->scrollX, 30);
    EXPECT_EQ(root->scrollY, 40);
    // The root keeps its ProjectRoot system kind after taking the stored fields.
    EXPECT_EQ(root->SystemKind(), int(TSystemFolderKind::ProjectRoot));
    ASSERT_TRUE(named("child"));
    EXPECT_EQ(named("child")->parent(), root);
}

TEST_F(LegacyReaderTest, RootSizesOfADamagedRecordStayBounded)
{
    StoredFile f;
    StoredRecord r = rootRecord();
    r.sizeX = 32767;
    r.sizeY = -5; // not stored: the root keeps its own
    f.records = {r};
    const int before = scene->RootContainer()->sizeY;
    ASSERT_TRUE(load(f));
    // A width of 32767 is capped at 1000 or less.
    EXPECT_LE(scene->RootContainer()->sizeX, 1000);
    EXPECT_EQ(scene->RootContainer()->sizeY, before);
}

TEST_F(LegacyReaderTest, APasswordOfTheOlderProgramIsUnmaskedByTheSettings)
{
    // "abc" as the older program masked it; the default host unmasks it the
    // way the program settings do.
    StoredFile f;
    f.masked = QByteArray("\x03\x9a\xda\x1e", 4) + QByteArray(12, '\0');
    f.records = {rootRecord(), rec(3, 0, kNote, 1, 1, "secret")};
    // This host overrides only asking and storing the masked bytes, so unmasking uses
    // IProjectFileHost's own version. Every ask gets the typed text.
    struct TypingHost : IProjectFileHost {
        QString typed;
        QByteArray masked;
        bool AskPassword(const QString &, QString *pw) override
        {
            *pw = typed;
            return true;
        }
        void SetMaskedPassword(const QByteArray &m) override { masked = m; }
    } typing;
    typing.typed = "wrong";
    EXPECT_FALSE(LoadLegacy(*scene, typing, write(f), false));
    typing.typed = "abc";
    ASSERT_TRUE(LoadLegacy(*scene, typing, write(f), false));
    EXPECT_TRUE(named("secret"));
    EXPECT_EQ(typing.ProjectPassword(), "abc");
    EXPECT_EQ(typing.masked, f.masked);
}

TEST_F(LegacyReaderTest, DatesOutsideTheSupportedRangeAreBroughtIntoIt)
{
    StoredFile f;
    StoredRecord task = rec(3, 0, kEvent, 1, 1, "task");
    task.subtype = kTask;
    // Each date is brought into range on load: 1e300 and infinity become kMaxSupported, -1e300
    // becomes kMinSupported, and NaN becomes 0.
    task.dates[0] = 1e300;
    task.dates[1] = -1e300;
    task.dates[2] = std::numeric_limits<double>::quiet_NaN();
    task.dates[3] = std::numeric_limits<double>::infinity();
    f.records = {rootRecord(), task};
    ASSERT_TRUE(load(f));
    auto *t = dynamic_cast<TEventTask *>(named("task"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->createDate, DayCount::kMaxSupported);
    EXPECT_EQ(t->ModifyDate, DayCount::kMinSupported);
    EXPECT_EQ(t->ViewDate, 0);
    EXPECT_EQ(t->StartDate, DayCount::kMaxSupported);

    // The project saves in a form that loads again.
    IProjectFileHost plain;
    const QString saved = dir.filePath("saved.qvx");
    // Saving and then loading into a fresh scene checks that the clamped dates give a file the
    // loader accepts.
    ASSERT_TRUE(ProjectFile(*scene, plain).SaveToFile(saved, "1.0.0.0", true));
    TScene again(fakes.hooks());
    EXPECT_TRUE(ProjectFile(again, plain).LoadFromFile(saved, false));
}
