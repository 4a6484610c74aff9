/*
 * Tests the icon encoder and readers. encodeIcon turns an ARGB32 image into icon-file bytes, and
 * chooseDepth picks 1, 4, 8, 24 or 32 bits from the pixels. readIcon and IcoToPng parse such bytes
 * back, and SaveIconToFile writes them to disk or returns a named error code. The byte checks rely
 * on a fixed layout: a 6-byte header, a 16-byte directory entry at 6, a 40-byte info header at 22,
 * then the palette at 62. Damaged-icon cases corrupt one field of a good icon, and both readers
 * must refuse it. The last tests cover PngToAlphaIcon's drawn text and trayIconText's labels.
 */
#include "foundation/IconFile.h"

#include "foundation/DayCount.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace IconFile;

// u16 reads a little-endian 16-bit value, low byte first; bytes 0x28 0x00 give 40. u32 joins two
// such halves, so it reads four bytes starting at `at`.
quint16 u16(const QByteArray &d, int at) { return quint16(uchar(d[at]) | uchar(d[at + 1]) << 8); }
quint32 u32(const QByteArray &d, int at) { return quint32(u16(d, at)) | quint32(u16(d, at + 2)) << 16; }

// set32 writes v least significant byte first, the layout u32 reads back. The caller must keep at
// + 3 inside d.
void set32(QByteArray &d, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        d[at + i] = char((v >> (8 * i)) & 0xFF);
}

// set16 writes the low byte at `at` and the high byte after it; 3 becomes 0x03 0x00.
void set16(QByteArray &d, int at, quint16 v)
{
    d[at] = char(v & 0xFF);
    d[at + 1] = char(v >> 8);
}

// An image of `colours` distinct colours, none of them a static palette colour,
// plus one masked pixel in the corner.
QImage manyColours(int colours)
{
    // The pixels the loop does not touch stay opaque black, so black is also present in the image.
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(0xFF000000);
    // Pixel i sits at column i % 16 and row i / 16. Its red is 1 + i % 250 and its green steps
    // from 7 to 8 once i reaches 250, so every i gets a different colour. For example, i = 17
    // lands at (1, 1) as qRgb(18, 7, 3).
    for (int i = 0; i < colours; ++i)
        img.setPixel(i % 16, i / 16, qRgb(1 + i % 250, 7 + i / 250, 3));
    // This overwrites slot 255 of the grid, so at most 255 of the requested colours survive. The
    // depth cases show that 236 colours still encode at 8 bits and 237 move to 24 bits.
    img.setPixel(15, 15, 0);
    return img;
}

// Uses each of the 16 standardPalette16 colours once on a 4x4 grid. It then masks the first pixel;
// the depth cases expect this image to encode at 4 bits.
QImage standardColours()
{
    QImage img(4, 4, QImage::Format_ARGB32);
    for (int i = 0; i < 16; ++i)
        img.setPixel(i % 4, i / 4, standardPalette16()[i]);
    img.setPixel(0, 0, 0); // masked
    return img;
}

// A white image with one black pixel and one masked pixel: only two opaque colours, which the
// depth cases expect at 1 bit.
QImage blackWhite()
{
    QImage img(5, 3, QImage::Format_ARGB32);
    img.fill(0xFFFFFFFF);
    img.setPixel(1, 0, 0xFF000000);
    img.setPixel(4, 2, 0); // masked
    return img;
}

// An opaque image whose top row holds partial alpha. Any partial alpha is what the depth cases
// expect to force 32 bits.
QImage softEdge()
{
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(qRgba(10, 120, 200, 255));
    for (int i = 0; i < 8; ++i)
        img.setPixel(i, 0, qRgba(10, 120, 200, i * 30)); // 30 .. 210
    img.setPixel(0, 0, 0); // fully transparent pixels read back as transparent black
    return img;
}

// Writing -------------------------------------------------------------------

TEST(IconWriter, BytesOfSmallBlackAndWhiteIcon)
{
    // 3 x 2: top row white, black, masked; bottom row black, white, white.
    QImage img(3, 2, QImage::Format_ARGB32);
    img.setPixel(0, 0, 0xFFFFFFFF);
    img.setPixel(1, 0, 0xFF000000);
    img.setPixel(2, 0, 0);
    img.setPixel(0, 1, 0xFF000000);
    img.setPixel(1, 1, 0xFFFFFFFF);
    img.setPixel(2, 1, 0xFFFFFFFF);
    const QByteArray d = encodeIcon(img);

    // header + entry + info header + 2 palette entries + 2 colour rows + 2 mask rows
    ASSERT_EQ(d.size(), 6 + 16 + 40 + 8 + 8 + 8);
    // The header holds three little-endian 16-bit words: reserved 0, type 1 and an image count of
    // 1.
    EXPECT_EQ(d.left(6), QByteArray("\0\0\1\0\1\0", 6));
    const QByteArray entry = d.mid(6, 16);
    // The directory entry holds width 3, height 2, 2 colours, a reserved 0, 1 plane and 1 bit.
    // Next comes a byte size of 0x40 = 64 (40 header + 8 palette + 8 colour + 8 mask) and the
    // offset 0x16 = 22, where the bitmap starts.
    EXPECT_EQ(entry, QByteArray("\x03\x02\x02\x00\x01\x00\x01\x00" "\x40\x00\x00\x00\x16\x00\x00\x00", 16));
    EXPECT_EQ(u32(d, 22), 40u);
    EXPECT_EQ(u32(d, 26), 3u);
    EXPECT_EQ(u32(d, 30), 4u); // colour plus mask
    EXPECT_EQ(u16(d, 34), 1);
    EXPECT_EQ(u16(d, 36), 1);
    // A compression of 0 means the pixel rows are stored unpacked.
    EXPECT_EQ(u32(d, 38), 0u);
    EXPECT_EQ(u32(d, 42), 8u); // 2 rows of 4 bytes
    // The palette lists black, then white, each stored as blue, green, red and a zero byte.
    EXPECT_EQ(d.mid(62, 8), QByteArray("\0\0\0\0\xFF\xFF\xFF\0", 8));
    // Rows bottom-up: black white white = 011, then white black masked(black) = 100.
    EXPECT_EQ(d.mid(70, 4), QByteArray("\x60\0\0\0", 4));
    EXPECT_EQ(d.mid(74, 4), QByteArray("\x80\0\0\0", 4));
    // The mask rows follow the colour rows, also bottom-up. The bottom row has nothing masked. In
    // the top row the third pixel sets bit 001 of the first byte, which gives 0x20. Each 3-pixel
    // row is padded to 4 bytes.
    EXPECT_EQ(d.mid(78, 4), QByteArray("\0\0\0\0", 4));
    EXPECT_EQ(d.mid(82, 4), QByteArray("\x20\0\0\0", 4));
}

TEST(IconWriter, SixteenColourPaletteIsTheStandardOne)
{
    const QByteArray d = encodeIcon(standardColours());
    // Offset 12 is the entry's bit count, at 6 + 6 inside the first directory entry.
    ASSERT_EQ(u16(d, 12), 4);
    EXPECT_EQ(uchar(d[8]), 16); // colour count in the directory entry
    // The file stores each palette entry with a zero top byte, so only the low 24 bits of the
    // standard colour are compared.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(u32(d, 62 + 4 * i), standardPalette16()[i] & 0xFFFFFF) << i;
    // Row bytes of a 4-pixel row at 4 bits: 2 bytes, padded to 4.
    EXPECT_EQ(u32(d, 42), 4u * 4);
}

TEST(IconWriter, WidthAndHeightOf256AreStoredAsZero)
{
    QImage img(256, 256, QImage::Format_ARGB32);
    img.fill(0xFFFFFFFF);
    const QByteArray d = encodeIcon(img);
    // A 256 does not fit in the entry's one-byte width and height, so both are written as 0. The
    // info header still holds the real 256.
    EXPECT_EQ(d[6], '\0');
    EXPECT_EQ(d[7], '\0');
    EXPECT_EQ(u32(d, 26), 256u);
}

TEST(IconWriter, EightBitPaletteKeepsStaticColoursAndListsOthersInOrder)
{
    QImage img(3, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgb(1, 2, 3));
    img.setPixel(1, 0, 0xFFFF0000); // static
    img.setPixel(2, 0, qRgb(9, 8, 7));
    // Three colours would fit in 4 bits, but the two non-static colours steer chooseDepth to 8
    // bits, as this assertion pins down.
    ASSERT_EQ(chooseDepth(img), 8);
    const QByteArray d = encodeIcon(img);
    const int pal = 62;
    // Palette entries are stored without alpha, so the top byte is forced to 0xFF before comparing
    // with standardPalette256.
    auto entry = [&](int i) { return u32(d, pal + 4 * i) | 0xFF000000; };
    // Slots 0..9 and 246..255 keep the static colours. The image's own colours fill from slot 10
    // in pixel order, and the untouched slot 12 keeps its standard entry.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(entry(i), standardPalette256()[i]);
        EXPECT_EQ(entry(246 + i), standardPalette256()[246 + i]);
    }
    EXPECT_EQ(entry(10), qRgb(1, 2, 3));
    EXPECT_EQ(entry(11), qRgb(9, 8, 7));
    EXPECT_EQ(entry(12), standardPalette256()[12]);
    // Colour indexes of the one row.
    EXPECT_EQ(uchar(d[pal + 1024]), 10);
    EXPECT_EQ(uchar(d[pal + 1025]), 249);
    EXPECT_EQ(uchar(d[pal + 1026]), 11);
}

struct DepthCase {
    const char *name;
    QImage (*make)();
    int bits;
};

class IconDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(IconDepth, ChosenFromPixelsAndReadBackUnchanged)
{
    // The decoded image is compared with the ARGB32 input, so the round trip must give back every
    // pixel unchanged at each depth.
    const QImage img = GetParam().make().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(chooseDepth(img), GetParam().bits);
    const QByteArray d = encodeIcon(img);
    EXPECT_EQ(u16(d, 12), GetParam().bits);
    const ReadResult r = readIcon(d);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.entries.size(), 1);
    EXPECT_EQ(r.entries[0].bitsPerPixel, GetParam().bits);
    EXPECT_EQ(r.entries[0].image, img);
}

INSTANTIATE_TEST_SUITE_P(
    AllDepths, IconDepth,
    ::testing::Values(
        DepthCase{"BlackAndWhite", blackWhite, 1},
        DepthCase{"StandardColours", standardColours, 4},
        DepthCase{"FullPalette", [] { return manyColours(236); }, 8},
        // One colour more than the palette holds: 24 bits, not a wrong colour.
        DepthCase{"OneColourTooMany", [] { return manyColours(237); }, 24},
        DepthCase{"PartlyTransparent", softEdge, 32}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(IconWriter, InitBitmapInfoHeaderByDepthCode)
{
    // Depth codes 0..4 map to 1, 4, 8, 24 and 32 bits, and code 7 gives 24. The returned size is
    // the 40-byte header plus 4 bytes per palette entry: 40 + 2 × 4 = 48, 40 + 16 × 4 = 104 and 40
    // + 256 × 4 = 1064. The 24- and 32-bit codes have no palette.
    const struct { int code, bits, size; } rows[] = {
        {0, 1, 48}, {1, 4, 104}, {2, 8, 1064}, {3, 24, 40}, {4, 32, 40}, {7, 24, 40}};
    for (const auto &row : rows) {
        BitmapInfoHeader h;
        EXPECT_EQ(InitBitmapInfoHeader(h, 17, 5, row.code), row.size) << row.code;
        EXPECT_EQ(h.bitCount, row.bits);
        EXPECT_EQ(h.planes, 1);
        // sizeImage counts only the colour rows: the padded row size of 17 pixels times the 5
        // rows.
        EXPECT_EQ(h.sizeImage, quint32(rowBytes(17, row.bits) * 5));
    }
}

TEST(IconWriter, SaveReturnsBytesWrittenAndRefusesShortNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ico");
    const int n = SaveIconToFile(path, softEdge());
    // On success the result is the number of bytes written, which must equal the size of the file
    // on disk.
    EXPECT_EQ(n, QFileInfo(path).size());
    EXPECT_GT(n, 0);

    // A name as short as "b.i" is refused before anything is created.
    EXPECT_EQ(SaveIconToFile("b.i", softEdge()), NameTooShort);
    EXPECT_FALSE(QFileInfo::exists("b.i"));
    EXPECT_EQ(SaveIconToFile(dir.filePath("c.ico"), QImage()), NoColourImage);
    // A path through missing folders fails with CannotCreate.
    EXPECT_EQ(SaveIconToFile(dir.filePath("no/such/folder/d.ico"), softEdge()), CannotCreate);
}

TEST(IconWriter, FailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.ico");
    ASSERT_GT(SaveIconToFile(path, blackWhite()), 0);
    const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // A 300 x 4 image fails with ConversionFailed. The file from the first save must then be byte
    // for byte the same.
    EXPECT_EQ(SaveIconToFile(path, QImage(300, 4, QImage::Format_ARGB32)), ConversionFailed);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Reading -------------------------------------------------------------------

TEST(IconReader, IcoToPngKeepsAlphaOfThirtyTwoBitImage)
{
    QImage png;
    QBuffer buf;
    // A QBuffer is used to exercise the device form of IcoToPng; the other tests pass the bytes
    // directly.
    buf.setData(encodeIcon(softEdge()));
    buf.open(QIODevice::ReadOnly);
    ASSERT_TRUE(IcoToPng(buf, png));
    // The top row's alpha comes back as x × 30. For x = 0 that is 0, because that pixel was made
    // fully transparent.
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(qAlpha(png.pixel(x, 0)), x * 30) << x;
    EXPECT_EQ(png.pixel(3, 5), qRgba(10, 120, 200, 255));
}

TEST(IconReader, IcoToPngGivesNothingForAnEightBitImage)
{
    QImage png;
    // IcoToPng gives an image only for a 32-bit entry; with an 8-bit icon it returns false and
    // leaves png null.
    EXPECT_FALSE(IcoToPng(encodeIcon(manyColours(40)), png));
    EXPECT_TRUE(png.isNull());
}

TEST(IconReader, FirstThirtyTwoBitImageOfSeveralIsTaken)
{
    // Two images: an 8-bit one, then a 32-bit one.
    const QByteArray a = encodeIcon(manyColours(40)).mid(22);
    const QByteArray b = encodeIcon(softEdge()).mid(22);
    QByteArray d("\0\0\1\0\2\0", 6);
    QByteArray e1 = encodeIcon(manyColours(40)).mid(6, 16);
    QByteArray e2 = encodeIcon(softEdge()).mid(6, 16);
    // The offset field sits at byte 12 of each entry. The first bitmap starts after the 6-byte
    // header and two 16-byte entries, at 38, and the second at 38 plus the size of a. Each entry
    // keeps its byte size from its single-image icon, because the bitmaps are copied whole.
    set32(e1, 12, 6 + 32);
    set32(e2, 12, 6 + 32 + a.size());
    d += e1 + e2 + a + b;
    QImage png;
    ASSERT_TRUE(IcoToPng(d, png));
    EXPECT_EQ(png, softEdge());
}

// An icon file whose `count` directory entries all point at one image: small
// on disk, but every entry decodes to a picture of its own.
void entriesSharingOneImage(QByteArray &d, int count, const QImage &image)
{
    const QByteArray one = encodeIcon(image);
    const QByteArray bitmap = one.mid(22);
    QByteArray entry = one.mid(6, 16);
    // Every entry points just past the header and the `count` entries; with count = 100 that is 6
    // + 1600 = 1606.
    set32(entry, 12, quint32(6 + 16 * count));
    d = QByteArray("\0\0\1\0", 4);
    // The image count is written little-endian in two bytes, so count must stay within 0..65535.
    d.append(char(count & 0xFF)).append(char(count >> 8));
    for (int i = 0; i < count; ++i)
        d += entry;
    d += bitmap;
}

QImage largestIcon()
{
    // The half alpha makes this a 32-bit image at the largest size; the TooManyPixels case repeats
    // it 100 times.
    QImage img(256, 256, QImage::Format_ARGB32);
    img.fill(qRgba(10, 20, 30, 128));
    return img;
}

struct DamageCase {
    const char *name;
    void (*damage)(QByteArray &);
};

class DamagedIcon : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedIcon, IsRefusedWithAReason)
{
    QByteArray d = encodeIcon(softEdge());
    GetParam().damage(d);
    const ReadResult r = readIcon(d);
    // A refused icon yields no entries at all, and IcoToPng must refuse the same bytes and leave
    // png null.
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.entries.isEmpty());
    QImage png;
    EXPECT_FALSE(IcoToPng(d, png));
    EXPECT_TRUE(png.isNull());
}

// Most cases patch one field of the softEdge icon at its offset: 2 type, 4 count, 14 entry size,
// 18 entry offset, 22 header size, 26 width, 30 height, 36 bit count, 38 compression and 54
// palette count. The cut-off cases shrink the file and then set the entry size to what is left, so
// only the missing data is wrong. BrokenPng places a PNG signature where the bitmap begins.
INSTANTIATE_TEST_SUITE_P(
    EveryCheck, DamagedIcon,
    ::testing::Values(
        DamageCase{"Empty", [](QByteArray &d) { d.clear(); }},
        DamageCase{"HeaderOnly", [](QByteArray &d) { d.truncate(5); }},
        DamageCase{"WrongType", [](QByteArray &d) { set16(d, 2, 3); }},
        DamageCase{"NoImages", [](QByteArray &d) { set16(d, 4, 0); }},
        DamageCase{"DirectoryPastEnd", [](QByteArray &d) { set16(d, 4, 60000); }},
        DamageCase{"SecondEntryPastEnd", [](QByteArray &d) { set16(d, 4, 2); }},
        DamageCase{"OffsetPastEnd", [](QByteArray &d) { set32(d, 18, 0x7FFFFFF0); }},
        DamageCase{"OffsetInsideDirectory", [](QByteArray &d) { set32(d, 18, 2); }},
        DamageCase{"SizePastEnd", [](QByteArray &d) { set32(d, 14, 0xFFFFFFFF); }},
        DamageCase{"PixelsCutOff", [](QByteArray &d) { d.truncate(d.size() - 300); set32(d, 14, d.size() - 22); }},
        DamageCase{"HeaderSizeHuge", [](QByteArray &d) { set32(d, 22, 0x40000000); }},
        DamageCase{"HeaderSizeSmall", [](QByteArray &d) { set32(d, 22, 12); }},
        DamageCase{"ZeroWidth", [](QByteArray &d) { set32(d, 26, 0); }},
        DamageCase{"NegativeWidth", [](QByteArray &d) { set32(d, 26, 0xFFFFFFF0); }},
        DamageCase{"HugeHeight", [](QByteArray &d) { set32(d, 30, 0x7FFFFFFF); }},
        DamageCase{"OddBitCount", [](QByteArray &d) { set16(d, 36, 7); }},
        DamageCase{"Compressed", [](QByteArray &d) { set32(d, 38, 1); }},
        DamageCase{"PaletteTooLarge",
                   [](QByteArray &d) { d = encodeIcon(blackWhite()); set32(d, 54, 3); }},
        DamageCase{"PaletteRunsPastEnd",
                   [](QByteArray &d) { d = encodeIcon(manyColours(40)); d.truncate(500); set32(d, 14, d.size() - 22); }},
        // A few kilobytes that would decode to gigabytes of pictures.
        DamageCase{"TooManyEntries", [](QByteArray &d) { entriesSharingOneImage(d, 65535, softEdge()); }},
        DamageCase{"TooManyPixels", [](QByteArray &d) { entriesSharingOneImage(d, 100, largestIcon()); }},
        DamageCase{"BrokenPng",
                   [](QByteArray &d) { d.replace(22, 8, QByteArray("\x89PNG\r\n\x1a\n", 8)); }}),
    [](const auto &info) { return std::string(info.param.name); });

// Tray images -----------------------------------------------------------------

QFont trayFont()
{
    // A fixed font, pixel size and weight keep the drawn text from depending on the system's
    // default font.
    QFont f("DejaVu Sans");
    f.setPixelSize(11);
    f.setBold(true);
    return f;
}

TEST(TrayImage, NoImageGivesAnEmptySixteenSquare)
{
    // With a null image the text is ignored, and the result is a 16 x 16 square of fully
    // transparent pixels.
    const QImage img = PngToAlphaIcon(QImage(), "12", trayFont(), Qt::white, 0, -1);
    EXPECT_EQ(img.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(img.pixel(x, y), 0u);
}

TEST(TrayImage, TextIsDrawnCentredWithoutAStrayPixel)
{
    ASSERT_TRUE(QFontMetrics(trayFont()).inFont(QChar('2')));
    QImage base(24, 24, QImage::Format_ARGB32);
    base.fill(qRgba(40, 90, 160, 255));
    // The text is "25" in yellow on an opaque blue base.
    const QImage img = PngToAlphaIcon(base, "25", trayFont(), QColor(255, 255, 0), 0, 3);
    EXPECT_EQ(img.size(), base.size());
    // The text colour shows near the centre, the corners stay as they were.
    int yellow = 0;
    // A pixel counts as yellow when red and green are above 200 and blue is below 80, which the
    // blue base never meets.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if (qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) > 200 && qBlue(img.pixel(x, y)) < 80)
                ++yellow;
    EXPECT_GT(yellow, 5);
    // The corners keep the base colour, so the text is drawn only near the middle.
    EXPECT_EQ(img.pixel(0, 0), base.pixel(0, 0));
    EXPECT_EQ(img.pixel(23, 23), base.pixel(23, 23));
    // Nothing opaque white at (xOffset, yOffset) or anywhere else.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_NE(img.pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
}

TEST(TrayImage, TextOnTransparentImageGetsAlpha)
{
    QImage base(24, 24, QImage::Format_ARGB32);
    base.fill(0);
    const QImage img = PngToAlphaIcon(base, "8", trayFont(), Qt::white, 0, -1);
    bool opaque = false;
    for (int y = 0; y < 24 && !opaque; ++y)
        for (int x = 0; x < 24 && !opaque; ++x)
            opaque = qAlpha(img.pixel(x, y)) == 255;
    // Text drawn on a fully transparent base must leave at least one fully opaque pixel while the
    // corner stays transparent.
    EXPECT_TRUE(opaque);
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
}

TEST(TrayImage, DayText)
{
    const QStringList days = {"ВС", "ПН", "ВТ", "СР", "ЧТ", "ПТ", "СБ"};
    // Dates from DayCount are day numbers, so sunday + 1 is the Monday after. Index 0 of the names
    // list is Sunday.
    const double sunday = DayCount::encodeDate(2026, 12, 13);
    const double fifth = DayCount::encodeDate(2026, 12, 5);
    // Mode 1 gives the weekday name with its first letter upper case and the second lower case, so
    // "ВС" becomes "Вс" and "sun" becomes "Su".
    EXPECT_EQ(trayIconText(1, false, sunday, days), QString("Вс"));
    EXPECT_EQ(trayIconText(1, false, sunday + 1, days), QString("Пн"));
    EXPECT_EQ(trayIconText(1, false, sunday, {"sun", "mon"}), QString("Su"));
    // Modes 2 and 7 give the day of the month in two digits; the 5th shows as "05".
    EXPECT_EQ(trayIconText(2, false, fifth, days), QString("05"));
    EXPECT_EQ(trayIconText(7, false, sunday, days), QString("13"));
    // Mode 0, a true second argument and an empty names list each give an empty string.
    EXPECT_EQ(trayIconText(0, false, sunday, days), QString());
    EXPECT_EQ(trayIconText(2, true, sunday, days), QString());
    EXPECT_EQ(trayIconText(1, false, sunday, {}), QString());
}

} // namespace
