/*
 * Tests the kit asset archive: AssetArchiveWriter builds archives in memory or on disk, and
 * AssetArchive opens them from a path or from bytes, lists their records and loads images and
 * fonts into ImageList and FontList. Helpers patch little-endian 32-bit fields of a writer's
 * output at fixed offsets: the record count at byte 4, the record table's offset at byte 8, and
 * fields inside a record. Each damaged archive in the table must then be refused with one error
 * code, a log line and nothing loaded. Other tests cover key lookup without regard to case,
 * answers for out-of-range indices, round trips of patterned images and fonts, per-pixel format
 * codecs and ImageList on its own.
 */
#include "platform/kit/AssetArchive.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using namespace kit;

namespace {

QImage Solid(QSize size, QRgb argb)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(argb);
    return img;
}

// Three records: an image, a record of a type no loader reads, another image
// and a font, so that numbering across skipped records shows.
QByteArray SampleArchive()
{
    // The writer keeps the order of the Add calls: Alpha is record 0, Other 1, Beta 2 and Font 3,
    // the indices the lookup tests expect.
    AssetArchiveWriter w;
    QImage sheet(8, 4, QImage::Format_ARGB32);
    sheet.fill(0xFF0000FF);
    // The right half of the 8 by 4 sheet is made half-transparent, so the two 4 by 4 patterns cut
    // from it differ.
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x)
            sheet.setPixel(x, y, 0x80FF0000);
    w.AddImage("Alpha", AssetArchiveWriter::ImageFromPicture(sheet, QSize(4, 4)));
    w.AddRecord("Other", 7, "not an image");
    w.AddImage("Beta", AssetArchiveWriter::ImageFromPicture(Solid(QSize(3, 2), 0xFF00FF00)));
    AssetArchiveWriter::FontRecord f;
    // Glyphs start at code 65 with two glyph entries; the font picture is a white 16 by 8 sheet
    // cut into two 8 by 8 patterns stored as FormatA8.
    f.firstCode = 65;
    f.glyphs = {{5, 7}, {6, 8}};
    f.image = AssetArchiveWriter::ImageFromPicture(Solid(QSize(16, 8), 0xFFFFFFFF), QSize(8, 8), {}, FormatA8);
    w.AddFont("Font", f);
    return w.ToBytes();
}

// These read and write an int32 stored little-endian at a byte offset, with no bounds check, so
// callers must pick offsets inside the array.
qint32 I32At(const QByteArray &b, qint64 at) { return qFromLittleEndian<qint32>(b.constData() + at); }
void PutI32At(QByteArray &b, qint64 at, qint32 v) { qToLittleEndian(v, b.data() + at); }

// The offset of record i, from the record table.
qint64 RecordOffset(const QByteArray &b, int index)
{
    // Byte 8 holds the table's offset, and each entry is a 32-bit key length, the key bytes and
    // the record's 32-bit offset, 8 + keyLen bytes in all. The loop has no end test, so index must
    // be below the record count.
    qint64 pos = I32At(b, 8);
    for (int i = 0;; ++i) {
        const qint32 keyLen = I32At(b, pos);
        if (i == index)
            return I32At(b, pos + 4 + keyLen);
        pos += 8 + keyLen;
    }
}

// Wraps raw bytes as the single record "R", so a test can hand the loaders a payload the writer
// would never produce.
QByteArray OneRecord(uint16_t type, const QByteArray &data)
{
    AssetArchiveWriter w;
    w.AddRecord("R", type, data);
    return w.ToBytes();
}

QByteArray ImageBlock(int format, qint32 pw, qint32 ph, qint32 patterns, qint32 tw, qint32 th, qint32 textures,
                      qint64 pixelBytes)
{
    // One format byte, then eight int32 values (the pattern size given twice, the pattern count,
    // the texture size and the texture count), then pixelBytes bytes of 0x7f filler.
    QByteArray b(1, char(format));
    for (qint32 v : {pw, ph, pw, ph, patterns, tw, th, textures}) {
        uchar x[4];
        qToLittleEndian(v, x);
        b.append(reinterpret_cast<const char *>(x), 4);
    }
    b.append(QByteArray(pixelBytes, '\x7f'));
    return b;
}

struct Damage {
    const char *name;
    std::function<QByteArray()> bytes;
    int expected; // of loading every image and font
};

class DamagedArchive : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedArchive, IsRefusedWithItsCodeAndLoadsNothing)
{
    std::vector<QString> log;
    // The hook captures the local log by reference, so it is cleared at the end before the
    // assertions and never outlives the vector.
    SetArchiveLog([&](const QString &line) { log.push_back(line); });
    AssetArchive a;
    a.OpenBytes(GetParam().bytes());
    ImageList images;
    FontList fonts;
    int rc = a.LoadImages(images);
    // Fonts are loaded only when images succeed, so rc is the first failure, and damage in a font
    // record surfaces here.
    if (rc == 0)
        rc = a.LoadFonts(fonts);
    SetArchiveLog({});
    EXPECT_EQ(rc, GetParam().expected);
    EXPECT_EQ(a.LastError(), GetParam().expected);
    EXPECT_FALSE(a.LastErrorText().isEmpty());
    // A refused archive must leave both lists empty, with no partial load.
    EXPECT_EQ(images.Count() + fonts.Count(), 0);
    ASSERT_FALSE(log.empty());
    // The last log line must carry ArchiveErrorText for the expected code.
    EXPECT_TRUE(log.back().contains(ArchiveErrorText(GetParam().expected))) << qPrintable(log.back());
}

QByteArray WithRecordField(int record, int field, qint32 value)
{
    QByteArray b = SampleArchive();
    // Offsets are relative to the record's start: as the expected codes show, 2 is the unpacked
    // size, 6 the packed size and 10 the checksum.
    PutI32At(b, RecordOffset(b, record) + field, value);
    return b;
}

// Header and table damage gives ArchiveReadError, a wrong checksum ArchiveChecksumError, a wrong
// unpacked size or a corrupted stream ArchiveInflateError, and a malformed image or font payload
// ArchiveInvalidType.
const Damage kDamages[] = {
    {"Empty", [] { return QByteArray(); }, ArchiveReadError},
    {"ShortHeader", [] { return SampleArchive().left(20); }, ArchiveReadError},
    {"NegativeCount", [] { QByteArray b = SampleArchive(); PutI32At(b, 4, -1); return b; }, ArchiveReadError},
    {"CountBeyondTable", [] { QByteArray b = SampleArchive(); PutI32At(b, 4, 0x7fffffff); return b; },
     ArchiveReadError},
    {"TableOutside", [] { QByteArray b = SampleArchive(); PutI32At(b, 8, b.size() + 100); return b; },
     ArchiveReadError},
    {"KeyLengthHuge",
     [] { QByteArray b = SampleArchive(); PutI32At(b, I32At(b, 8), 0x7ffffff0); return b; }, ArchiveReadError},
    {"TableCutShort", [] { QByteArray b = SampleArchive(); return b.left(b.size() - 3); }, ArchiveReadError},
    {"RecordOffsetOutside",
     [] {
         QByteArray b = SampleArchive();
         const qint64 entry = I32At(b, 8);
         // Record 0's offset is the int32 after the first entry's key; here it is pointed 5 bytes
         // past the end of the file.
         PutI32At(b, entry + 4 + I32At(b, entry), b.size() + 5);
         return b;
     },
     ArchiveReadError},
    {"PackedSizeBeyondFile", [] { return WithRecordField(0, 6, 0x7fffff00); }, ArchiveReadError},
    {"BadCrc", [] { return WithRecordField(0, 10, 0x12345678); }, ArchiveChecksumError},
    {"UnpackedLonger",
     [] { QByteArray b = SampleArchive(); const qint64 o = RecordOffset(b, 0); PutI32At(b, o + 2, I32At(b, o + 2) + 1); return b; },
     ArchiveInflateError},
    {"UnpackedShorter",
     [] { QByteArray b = SampleArchive(); const qint64 o = RecordOffset(b, 0); PutI32At(b, o + 2, I32At(b, o + 2) - 1); return b; },
     ArchiveInflateError},
    {"UnpackedHuge", [] { return WithRecordField(0, 2, 0x7fffffff); }, ArchiveInflateError},
    {"UnpackedNegative", [] { return WithRecordField(0, 2, -4); }, ArchiveInflateError},
    {"GarbageStream",
     [] { QByteArray b = SampleArchive(); const qint64 o = RecordOffset(b, 0); b[o + 22] = 0x55; b[o + 23] = 0x55; return b; },
     ArchiveInflateError},
    {"UnknownPixelFormat", [] { return OneRecord(RecordImage, ImageBlock(11, 2, 2, 1, 2, 2, 1, 16)); },
     ArchiveInvalidType},
    {"PixelsCutShort", [] { return OneRecord(RecordImage, ImageBlock(FormatA8R8G8B8, 2, 2, 1, 2, 2, 1, 15)); },
     ArchiveInvalidType},
    {"TextureCountHuge",
     [] { return OneRecord(RecordImage, ImageBlock(FormatA8R8G8B8, 2, 2, 1, 4096, 4096, 0x7fffffff, 16)); },
     ArchiveInvalidType},
    {"TextureSideNegative", [] { return OneRecord(RecordImage, ImageBlock(FormatA8, 2, 2, 1, -2, 2, 1, 4)); },
     ArchiveInvalidType},
    {"ImageHeaderCutShort", [] { return OneRecord(RecordImage, QByteArray("\x05\x01", 2)); }, ArchiveInvalidType},
    {"FontGlyphCountHuge",
     [] {
         QByteArray d(16, '\0');
         // The font payload's 16 header bytes hold the glyph count at byte 12, and 0x10000000
         // glyphs cannot fit before the small image block that follows.
         PutI32At(d, 12, 0x10000000);
         return OneRecord(RecordFont, d + ImageBlock(FormatA8, 2, 2, 1, 2, 2, 1, 4));
     },
     ArchiveInvalidType},
    {"FontWithoutImage",
     [] { QByteArray d(16, '\0'); PutI32At(d, 12, 1); d.append(8, '\1'); return OneRecord(RecordFont, d); },
     ArchiveInvalidType},
};

INSTANTIATE_TEST_SUITE_P(Table, DamagedArchive, ::testing::ValuesIn(kDamages),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AssetArchive, MissingFileIsAnOpenErrorAndNeverCrashes)
{
    QTemporaryDir dir;
    // The fresh temporary directory holds no such file; the constructor does not fail, and the
    // open error comes back from LoadImages.
    AssetArchive a(dir.filePath("Nowhere.org"));
    ImageList images;
    EXPECT_EQ(a.LoadImages(images), ArchiveOpenError);
    EXPECT_EQ(a.LastErrorText(), "failed to open the specified file");
    EXPECT_EQ(a.RecordCount(), 0);
    // Out-of-range keys read as this placeholder rather than failing.
    EXPECT_EQ(a.RecordKey(0), "[invalid-record-#]");
    EXPECT_EQ(a.IndexOf("Alpha"), -1);
}

TEST(AssetArchive, KeysAreFoundWithoutRegardToCase)
{
    AssetArchive a;
    ASSERT_EQ(a.OpenBytes(SampleArchive()), 0);
    // IndexOf ignores case and returns the record's place in the table.
    EXPECT_EQ(a.IndexOf("alpha"), 0);
    EXPECT_EQ(a.IndexOf("BETA"), 2);
    EXPECT_EQ(a.IndexOf("bEtA"), 2);
    EXPECT_EQ(a.IndexOf("Gamma"), -1);
    QByteArray data;
    int type = 0;
    // ReadRecord by key returns the unpacked bytes and the type of any record, including a type no
    // loader reads.
    EXPECT_EQ(a.ReadRecord("oTHER", &data, &type), 0);
    EXPECT_EQ(data, "not an image");
    EXPECT_EQ(type, 7);
    EXPECT_EQ(a.ReadRecord("Gamma", &data), ArchiveRecordNotFound);
    EXPECT_EQ(a.LastErrorText(), "the specified record wasn't found in the archive");
}

TEST(AssetArchive, TableAnswersOutsideTheRange)
{
    AssetArchive a;
    ASSERT_EQ(a.OpenBytes(SampleArchive()), 0);
    // All four records are counted, including the one no loader reads.
    EXPECT_EQ(a.RecordCount(), 4);
    EXPECT_EQ(a.RecordType(0), RecordImage);
    EXPECT_EQ(a.RecordType(1), 7);
    EXPECT_EQ(a.RecordType(3), RecordFont);
    // RecordType answers 0 for any index outside 0 to 3.
    EXPECT_EQ(a.RecordType(-1), 0);
    EXPECT_EQ(a.RecordType(4), 0);
    EXPECT_EQ(a.RecordKey(2), "Beta");
    EXPECT_EQ(a.RecordKey(4), "[invalid-record-#]");
    EXPECT_EQ(a.RecordKey(-1), "[invalid-record-#]");
    // An out-of-range index reports not found, even with a null data pointer.
    EXPECT_EQ(a.ReadRecord(9, nullptr), ArchiveRecordNotFound);
}

TEST(AssetArchive, OtherRecordTypesKeepTheNumbering)
{
    AssetArchive a;
    ASSERT_EQ(a.OpenBytes(SampleArchive()), 0);
    ImageList images("Sprites");
    FontList fonts;
    ASSERT_EQ(a.LoadImages(images), 0);
    ASSERT_EQ(a.LoadFonts(fonts), 0);
    ASSERT_EQ(images.Count(), 2);
    // Images are numbered within the list, so Beta is image 1 although it is archive record 2.
    EXPECT_EQ(images.Image(0)->Name(), "Alpha");
    EXPECT_EQ(images.Image(1)->Name(), "Beta");
    EXPECT_EQ(images.Image(2), nullptr);
    EXPECT_EQ(images.Image(-1), nullptr);
    EXPECT_EQ(images.IndexOf("BETA"), 1);
    ASSERT_EQ(fonts.Count(), 1);
    EXPECT_EQ(fonts.Font(0)->Number(), 0);
    EXPECT_EQ(fonts.Font(1), nullptr);
}

TEST(AssetArchive, WrongTypeByKeyIsInvalidType)
{
    AssetArchive a;
    ASSERT_EQ(a.OpenBytes(SampleArchive()), 0);
    KitImage img;
    // LoadImage by key refuses records of other types, the font included, with ArchiveInvalidType.
    EXPECT_EQ(a.LoadImage("other", &img), ArchiveInvalidType);
    EXPECT_EQ(a.LoadImage("font", &img), ArchiveInvalidType);
    EXPECT_EQ(a.LoadImage("beta", &img), 0);
    EXPECT_EQ(img.VisibleSize(), QSize(3, 2));
}

TEST(AssetArchive, ImagesRoundTripWithPatternsAndSizes)
{
    AssetArchiveWriter w;
    QImage t0(64, 32, QImage::Format_ARGB32), t1(64, 32, QImage::Format_ARGB32);
    t0.fill(0xFF112233);
    t1.fill(0x80445566);
    t0.setPixel(21, 1, 0xFFABCDEF); // pattern 1, (1, 1)
    AssetArchiveWriter::ImageRecord rec;
    rec.textures = {t0, t1};
    rec.patternSize = QSize(20, 16);
    rec.visibleSize = QSize(18, 15);
    rec.patternCount = 11; // 3 x 2 cells per texture, the last one unused
    // A 64 by 32 texture holds 64 / 20 = 3 columns and 32 / 16 = 2 rows of 20 by 16 patterns, six
    // cells; two textures give 12, of which 11 are used.
    rec.textureSize = QSize(64, 32);
    w.AddImage("Tiles", rec);
    QTemporaryDir dir;
    const QString path = dir.filePath("Tiles.org");
    ASSERT_TRUE(w.Save(path));

    // Opening by path reads the file saved above from disk rather than through OpenBytes.
    AssetArchive a(path);
    ImageList list;
    ASSERT_EQ(a.LoadImages(list), 0);
    const KitImage *img = list.Image(0);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->PatternSize(), QSize(20, 16));
    EXPECT_EQ(img->VisibleSize(), QSize(18, 15));
    EXPECT_EQ(img->TextureSize(), QSize(64, 32));
    EXPECT_EQ(img->TextureCount(), 2);
    EXPECT_EQ(img->PatternCount(), 11);
    int tex = -1;
    QRect src;
    ASSERT_TRUE(img->PatternSource(1, &tex, &src));
    EXPECT_EQ(tex, 0);
    // Pattern 1 is column 1, row 0 of texture 0, so x = 20 and y = 0, and the rectangle has the
    // visible 18 by 15 size, not the full 20 by 16.
    EXPECT_EQ(src, QRect(20, 0, 18, 15));
    ASSERT_TRUE(img->PatternSource(7, &tex, &src));
    // Pattern 7 is cell 7 - 6 = 1 of texture 1, so the same rectangle in the second texture.
    EXPECT_EQ(tex, 1);
    EXPECT_EQ(src, QRect(20, 0, 18, 15));
    // 11 is one past the last pattern and -1 is below the first.
    EXPECT_FALSE(img->PatternSource(11, &tex, &src));
    EXPECT_FALSE(img->PatternSource(-1, &tex, &src));
    EXPECT_EQ(img->Texture(0).pixel(21, 1), 0xFFABCDEFu);
    // Loaded textures are premultiplied, and an opaque pixel still reads back unchanged through
    // pixel().
    EXPECT_EQ(img->Texture(0).format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(qAlpha(img->Texture(1).pixel(0, 0)), 0x80);
    EXPECT_GT(img->MipLevels(), 1);
    // Mip level 1 halves the texture, 64 by 32 to 32 by 16; index 2 is past the two textures and
    // gives a null image.
    EXPECT_EQ(img->Texture(0, 1).size(), QSize(32, 16));
    EXPECT_TRUE(img->Texture(2).isNull());
}

TEST(AssetArchive, FontsRoundTripWithFirstCodeAndGlyphs)
{
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    QFontMetrics fm(font);
    // Stops here when the system has no font that draws W at this size.
    ASSERT_TRUE(fm.inFont(QChar(u'W')));
    AssetArchiveWriter w;
    // Codes 32 to 0x4FF make 0x4FF - 32 + 1 = 1248 glyphs, one pattern each.
    w.AddFont("Caption", AssetArchiveWriter::FontFromQFont(font, 32, 0x4FF));
    AssetArchive a;
    ASSERT_EQ(a.OpenBytes(w.ToBytes()), 0);
    FontList fonts;
    ASSERT_EQ(a.LoadFonts(fonts), 0);
    const BitmapFont *f = fonts.Font(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FirstCode(), 32);
    EXPECT_EQ(f->GlyphCount(), 0x4FF - 32 + 1);
    EXPECT_EQ(f->Image().PatternCount(), f->GlyphCount());
    ASSERT_NE(f->GlyphFor(U'W'), nullptr);
    EXPECT_EQ(f->GlyphFor(U'W')->advance, fm.horizontalAdvance(QChar(u'W')));
    // 31 is below FirstCode and 0x500 one past the last code, so neither has a glyph.
    EXPECT_EQ(f->GlyphFor(31), nullptr);
    EXPECT_EQ(f->GlyphFor(0x500), nullptr);
}

TEST(AssetArchive, Crc32IsTheStandardOne)
{
    // 0xCBF43926 is the well-known CRC-32 check value for "123456789"; empty input gives 0.
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32(QByteArray()), 0u);
}

TEST(AssetArchive, ErrorTexts)
{
    EXPECT_EQ(ArchiveErrorText(-5), "error reading from disk;");
    EXPECT_EQ(ArchiveErrorText(-6), "failed to create the specified file");
    EXPECT_EQ(ArchiveErrorText(-7), "failed to open the specified file");
    EXPECT_EQ(ArchiveErrorText(-10), "the specified record wasn't found in the archive");
    EXPECT_EQ(ArchiveErrorText(-11), "the data failed checksum verification");
    EXPECT_EQ(ArchiveErrorText(-13), "invalid record type");
    EXPECT_EQ(ArchiveErrorText(-101), "failed decompressing data block");
    // Code 0 means success and has no text.
    EXPECT_EQ(ArchiveErrorText(0), "");
}

// ------------------------------------------------------------ pixel formats

struct PixelCase {
    int code;
    std::vector<uchar> bytes;
    uint32_t argb;
};

class PixelFormats : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelFormats, DecodeAndEncodeBack)
{
    const PixelCase &c = GetParam();
    // The format's byte count must match the row's stored bytes before anything is decoded.
    ASSERT_EQ(PixelFormatBytes(c.code), int(c.bytes.size()));
    EXPECT_EQ(DecodePixel(c.code, c.bytes.data()), c.argb) << std::hex << DecodePixel(c.code, c.bytes.data());
    std::vector<uchar> back(c.bytes.size());
    // Encodes the decoded ARGB back into a buffer of the same size, to compare with the stored
    // bytes.
    EncodePixel(c.code, c.argb, back.data());
    // Bits a format does not hold (the X bits) are written as zero.
    std::vector<uchar> stored = c.bytes;
    // X1R5G5B5's unused top bit lives in the second byte, and X4R4G4B4's unused bits are that
    // byte's upper four.
    if (c.code == FormatX1R5G5B5)
        stored[1] &= 0x7F;
    if (c.code == FormatX4R4G4B4)
        stored[1] &= 0x0F;
    EXPECT_EQ(back, stored);
}

INSTANTIATE_TEST_SUITE_P(Table, PixelFormats,
    ::testing::Values(
        PixelCase{0, {0xC7}, 0xFFFF00FF},             // red 2 bits high, blue 3 bits low
        PixelCase{0, {0x38}, 0xFF00FF00},
        PixelCase{1, {0x00, 0xF8}, 0xFFFF0000},
        PixelCase{1, {0xE0, 0x07}, 0xFF00FF00},
        PixelCase{1, {0x1F, 0x00}, 0xFF0000FF},
        PixelCase{2, {0x01, 0x02, 0x03, 0x04}, 0x04030201}, // copied as stored
        PixelCase{3, {0x00, 0x7C}, 0xFFFF0000},
        PixelCase{3, {0x00, 0x80}, 0xFF000000},       // the unused bit is no alpha
        PixelCase{4, {0x00, 0x0F}, 0xFFFF0000},
        PixelCase{4, {0x00, 0xF0}, 0xFF000000},
        PixelCase{5, {0x10, 0x20, 0x30, 0x40}, 0x40302010},
        PixelCase{6, {0x00, 0x80}, 0xFF000000},
        PixelCase{6, {0xFF, 0x7F}, 0x00FFFFFF},
        PixelCase{7, {0x21, 0x84}, 0x88442211},
        PixelCase{8, {0xC7, 0x80}, 0x80FF00FF},
        PixelCase{9, {0x6C}, 0x55AAFF00},
        PixelCase{10, {0x80}, 0x80FFFFFF}));

TEST(PixelFormats, EveryCodeRoundTripsThroughAnArchive)
{
    // Every code goes through the writer and the reader with white, black, red and blue pixels,
    // whose channels are all 0 or 255.
    for (int code = 0; code < kPixelFormatCount; ++code) {
        QImage img(4, 1, QImage::Format_ARGB32);
        img.setPixel(0, 0, 0xFFFFFFFF);
        img.setPixel(1, 0, 0xFF000000);
        img.setPixel(2, 0, 0xFFFF0000);
        img.setPixel(3, 0, 0xFF0000FF);
        AssetArchiveWriter w;
        w.AddImage("P", AssetArchiveWriter::ImageFromPicture(img, {}, {}, code));
        AssetArchive a;
        ImageList list;
        ASSERT_EQ(a.OpenBytes(w.ToBytes()), 0);
        ASSERT_EQ(a.LoadImages(list), 0) << code;
        const QImage &t = list.Image(0)->Texture(0);
        EXPECT_EQ(t.pixel(0, 0), 0xFFFFFFFFu) << code;
        // FormatA8 holds no colour channels, so only the white pixel is compared.
        if (code != FormatA8) {
            EXPECT_EQ(t.pixel(1, 0), 0xFF000000u) << code;
            EXPECT_EQ(t.pixel(2, 0), 0xFFFF0000u) << code;
            EXPECT_EQ(t.pixel(3, 0), 0xFF0000FFu) << code;
        }
    }
}

TEST(ImageList, NothingOutsideTheRange)
{
    ImageList list("L");
    EXPECT_EQ(list.Image(0), nullptr);
    EXPECT_EQ(list.Find("x"), nullptr);
    QTemporaryDir dir;
    // A missing file gives -1 and adds nothing.
    EXPECT_EQ(list.AddFromFile(dir.filePath("none.png"), QSize(16, 16)), -1);
    EXPECT_EQ(list.Count(), 0);
    QImage pic = Solid(QSize(48, 16), 0xFF808080);
    const QString path = dir.filePath("icon.png");
    ASSERT_TRUE(pic.save(path));
    // The new image gets index 0; the 48 by 16 picture goes onto a 64 by 16 texture, and the test
    // expects 4 patterns, the texture's 16 by 16 cells, not the three the picture fills.
    ASSERT_EQ(list.AddFromFile(path, QSize(16, 16), QSize(64, 16), "Icon"), 0);
    // Find ignores case.
    const KitImage *img = list.Find("ICON");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->TextureSize(), QSize(64, 16));
    EXPECT_EQ(img->PatternCount(), 4);
    EXPECT_EQ(list.Image(1), nullptr);
}

} // namespace
