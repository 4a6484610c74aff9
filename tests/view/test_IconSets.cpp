/*
 * Exercises the icon-loading and drawing helpers: how a file name becomes an icon name, how a
 * folder of PNGs fills an icon list, a name list, a sheet and an exchange table, how exchange
 * files are parsed and looked up, how the icon sheet is laid out, how PNGs are resized and drawn,
 * how archive images become PNGs, and how shell icons are built per path. The IconFolder fixture
 * gives each test its own temporary folder, so the tests share no files. Every test builds its own
 * lists and sets, so they can run in any order.
 */
#include "foundation/Utils.h"
#include "graph_fixture.h"
#include "view/drawing/IconSets.h"
#include "view/drawing/PngTools.h"
#include "view/drawing/ShellIcons.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary folder that is removed with the fixture. png writes a real
// picture through ArtFixture; text writes raw bytes, so damaged or non-image files can be planted
// beside real ones.
class IconFolder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Ends in a slash because the paths built here join the folder and the file name by plain
    // concatenation.
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    void png(const QString &name, QSize size = QSize(64, 64)) { ArtFixture::WritePng(folder() + name, size); }
    void text(const QString &name, const QByteArray &bytes)
    {
        QFile f(folder() + name);
        // An ASSERT inside a void helper only returns from the helper, so a failed open skips the
        // write but the test keeps running.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST(IconNames, NameIsThePartAfterTheFirstUnderscore)
{
    // The prefix up to and including the first underscore is dropped, and a file without an
    // underscore keeps its whole stem. The extension always goes, so "07_.png" and ".png" both
    // give empty names.
    const struct {
        const char *file, *name;
    } cases[] = {
        {"01_FolderDefault.png", "FolderDefault"},
        {"FolderDefault.png", "FolderDefault"},
        {"a_b_c.png", "b_c"},
        {"_x.png", "x"},
        {"07_.png", ""},
        {".png", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IconNameOfFile(QString::fromLatin1(c.file)), QString::fromLatin1(c.name)) << c.file;
}

TEST_F(IconFolder, AtMost300FilesInOrdinalOrder)
{
    // Writes 301 files, 000_Icon000.png to 300_Icon300.png. arg pads each number to three digits
    // with zeros, so ordinal order matches numeric order.
    for (int i = 0; i < 301; ++i)
        png(QStringLiteral("%1_Icon%1.png").arg(i, 3, 10, QLatin1Char('0')), QSize(4, 4));
    // A non-PNG file that must not count among the files.
    text(QStringLiteral("notes.txt"), "not an icon");
    TIconList list;
    // Only the list is passed; the sheet, exchange table and name list are null and the count
    // argument is 0.
    const TIconFolderResult r =
        LoadIconFolder(folder(), &list, nullptr, nullptr, 0, nullptr, 0x00808080);
    EXPECT_EQ(r.files, 300);
    EXPECT_EQ(list.Count(), 300);
    EXPECT_EQ(list.NameOf(0), QStringLiteral("Icon000"));
    EXPECT_EQ(list.NameOf(299), QStringLiteral("Icon299"));
    EXPECT_EQ(list.IndexOf(QStringLiteral("Icon300")), -1); // the 301st is left out

    // Ordinal: capitals before small letters, digits before both.
    QTemporaryDir other;
    const QString f = other.path() + QLatin1Char('/');
    // "_z.png" sorts between the capitals and the small letters because '_' lies between 'Z' and
    // 'a' in ASCII.
    for (const char *n : {"b.png", "B.png", "a.png", "1.png", "_z.png"})
        ArtFixture::WritePng(f + QLatin1String(n), QSize(2, 2));
    EXPECT_EQ(ListIconFiles(f), (QStringList{"1.png", "B.png", "_z.png", "a.png", "b.png"}));
}

TEST_F(IconFolder, SameNameTwiceFindsTheFirstAndSourcesAreKept)
{
    // Both files reduce to the same name. IndexOf returns the first, index 0, while the second
    // keeps its own image and its own source path.
    png(QStringLiteral("01_FolderDefault.png"), QSize(64, 64));
    png(QStringLiteral("02_FolderDefault.png"), QSize(32, 32));
    TIconList list;
    LoadIconFolder(folder(), &list, nullptr, nullptr, 0, nullptr, 0);
    ASSERT_EQ(list.Count(), 2);
    const int i = list.IndexOf(QStringLiteral("FolderDefault"));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(list.images.Image(i)->VisibleSize(), QSize(64, 64));
    EXPECT_EQ(list.images.Image(1)->VisibleSize(), QSize(32, 32));
    EXPECT_EQ(list.SourcePath(1), folder() + QStringLiteral("02_FolderDefault.png"));
}

TEST_F(IconFolder, MissingFolderAndDamagedFilesLoadNothingWithOneLogLineEach)
{
    LogCapture log;
    TIconList list;
    QStringList names{QStringLiteral("stale")};
    QImage sheet;
    // A folder that does not exist yields no files, and the stale name list is cleared rather than
    // left as it was.
    TIconFolderResult r = LoadIconFolder(folder() + QStringLiteral("nowhere/"), &list, &sheet,
                                         nullptr, 4, &names, 0);
    EXPECT_EQ(r.files, 0);
    EXPECT_TRUE(names.isEmpty());

    png(QStringLiteral("01_Good.png"));
    // This file starts with the PNG signature but holds junk after it, while 03_Empty.png has no
    // bytes at all.
    text(QStringLiteral("02_Broken.png"), "\x89PNG\r\n\x1a\n garbage");
    text(QStringLiteral("03_Empty.png"), "");
    png(QStringLiteral("04_Last.png"));
    r = LoadIconFolder(folder(), &list, &sheet, nullptr, 4, &names, 0);
    // files counts all four .png files, but loaded counts only the two that decode. That is why
    // Last lands at index 1 in the list.
    EXPECT_EQ(r.files, 4);
    EXPECT_EQ(r.loaded, 2);
    EXPECT_EQ(list.IndexOf(QStringLiteral("Broken")), -1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("Last")), 1);
    // The picker keeps a cell per file, so cell k still names file k.
    EXPECT_EQ(names, (QStringList{"Good", "Broken", "Empty", "Last"}));
    // Each damaged file is logged exactly once.
    EXPECT_EQ(log.Count(QStringLiteral("02_Broken.png")), 1);
    EXPECT_EQ(log.Count(QStringLiteral("03_Empty.png")), 1);
}

TEST_F(IconFolder, ExchangeFileAndExactLookup)
{
    png(QStringLiteral("01_New.png"));
    // The lines cover the parser's cases. Padding around key and value is trimmed, and a line
    // without '=' is skipped. Only the first '=' splits, so the rest stays in the value. An empty
    // key is kept, a blank line is dropped, and the last line needs no line end.
    text(QStringLiteral("Xchange.txt"),
         "  OldFolder  =  NewFolder  \r\n"
         "no equals sign here\r\n"
         "Second=Other=Rest\r\n"
         "=Nameless\n"
         "\n"
         "Last=Final");
    // The table has two rows matched by position: row 0 holds the old names, row 1 the new ones.
    IcoExchangeArrType table = NewIconExchange();
    // Only the exchange table is wanted; with a null list no icons are stored.
    LoadIconFolder(folder(), nullptr, nullptr, &table, 0, nullptr, 0);
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[0], (QStringList{"OldFolder", "Second", "", "Last"}));
    EXPECT_EQ(table[1], (QStringList{"NewFolder", "Other=Rest", "Nameless", "Final"}));

    const struct {
        const char *in, *out;
    } cases[] = {
        {"OldFolder", "NewFolder"},
        {"oldfolder", "oldfolder"}, // letter case counts
        {"Second", "Other=Rest"},
        {"Unknown", "Unknown"},
        {"Last", "Final"},
    };
    // Lookup compares with letter case and returns the input unchanged when no key matches.
    for (const auto &c : cases)
        EXPECT_EQ(LookupIconExchange(QString::fromLatin1(c.in), table), QString::fromLatin1(c.out));

    // A table without its two filled rows maps nothing.
    IcoExchangeArrType empty = NewIconExchange();
    EXPECT_EQ(LookupIconExchange(QStringLiteral("OldFolder"), empty), QStringLiteral("OldFolder"));
    IcoExchangeArrType oneRow{QStringList{"OldFolder"}};
    EXPECT_EQ(LookupIconExchange(QStringLiteral("OldFolder"), oneRow), QStringLiteral("OldFolder"));
    // A table that lacks its rows is not read into.
    LoadIconFolder(folder(), nullptr, nullptr, &oneRow, 0, nullptr, 0);
    EXPECT_EQ(oneRow.size(), 1);
}

TEST_F(IconFolder, TimelineFoldersIgnoreTheirExchangeFile)
{
    // This exchange file sits in the timeline folder, which LoadAll must not read, so all three
    // exchange tables stay empty.
    QDir(folder()).mkpath(QStringLiteral("TimelineEvents"));
    QFile f(folder() + QStringLiteral("TimelineEvents/Xchange.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("A=B\n");
    f.close();
    // The lower-case folder name still feeds SceneIcons.
    ArtFixture::WritePng(folder() + QStringLiteral("largefolders/01_FolderDefault.png"));
    ArtFixture::WritePng(folder() + QStringLiteral("TimelineEvents/01_EventDefault.png"));
    TIconSets sets;
    QList<int> progress;
    sets.LoadAll(folder(), 0x00808080, [&](int v) { progress << v; });
    EXPECT_EQ(progress, (QList<int>{24, 25, 26}));
    EXPECT_EQ(sets.SceneIcons.IndexOf(QStringLiteral("FolderDefault")), 0); // folder case ignored
    EXPECT_EQ(sets.TimelineIcons.IndexOf(QStringLiteral("EventDefault")), 0);
    EXPECT_EQ(sets.FolderIconNames, QStringList{"FolderDefault"});
    for (const IcoExchangeArrType *t :
         {&sets.FolderIconExchange, &sets.NoteIconExchange, &sets.EventIconExchange})
        EXPECT_TRUE((*t)[0].isEmpty());
}

TEST(IconSheet, CellsRowsAndEdges)
{
    const uint32_t bg = 0x00406080;
    // at drops the alpha byte, and lit applies the same mask to the background brightened by a
    // factor, so colours compare as 24-bit values.
    auto at = [](const QImage &im, int x, int y) { return FromQColor(im.pixelColor(x, y)) & 0xFFFFFF; };
    auto lit = [bg](double f) { return AdjustColor(bg, f, 1.0) & 0xFFFFFF; };
    QImage sheet;
    // Nine icons at four per row give three rows of 48-pixel cells: 4 × 48 = 192 wide and 3 × 48 =
    // 144 high. Rows alternate between factors 1.5 and 1.35. The left and top edges are 1.7, the
    // right and bottom edges 1.1.
    PrepareIconSheet(sheet, 9, 4, bg);
    EXPECT_EQ(sheet.size(), QSize(192, 144));
    EXPECT_EQ(at(sheet, 20, 20), lit(1.5));   // row 0
    EXPECT_EQ(at(sheet, 20, 70), lit(1.35));  // row 1
    EXPECT_EQ(at(sheet, 20, 120), lit(1.5));  // row 2
    EXPECT_EQ(at(sheet, 0, 70), lit(1.7));    // left edge
    EXPECT_EQ(at(sheet, 20, 0), lit(1.7));    // top edge
    EXPECT_EQ(at(sheet, 191, 70), lit(1.1));  // right edge
    EXPECT_EQ(at(sheet, 20, 143), lit(1.1));  // bottom edge
    // Eight icons at eight per row make one row of 384 × 48, and zero icons still give one row.
    PrepareIconSheet(sheet, 8, 8, bg);
    EXPECT_EQ(sheet.size(), QSize(384, 48));
    PrepareIconSheet(sheet, 0, 4, bg); // no icons still gives one row
    EXPECT_EQ(sheet.size(), QSize(192, 48));
}

TEST(IconSheet, CellPlacesTheHalfSizePicture)
{
    QImage sheet;
    // Cell 5 at four per row lies in column 5 mod 4 = 1 and row 5 div 4 = 1, so the picture's
    // top-left is (48 − 8, 48 − 17) = (40, 31). The checks take points 10 and 46 inside it, and
    // points one pixel left of it and 48 right of it, outside.
    PrepareIconSheet(sheet, 8, 4, 0x00000000);
    // A 96 x 96 icon at half size is 48 x 48 with its top-left at
    // ((k mod 4) x 48 - 8, (k div 4) x 48 - 17).
    const QImage icon = ArtFixture::Picture(QSize(96, 96), 0xFFFF0000);
    DrawIconSheetCell(sheet, 5, 4, icon);
    auto red = [&](int x, int y) { return qRed(sheet.pixel(x, y)) == 255 && qGreen(sheet.pixel(x, y)) == 0; };
    EXPECT_TRUE(red(48 - 8 + 10, 48 - 17 + 10));
    EXPECT_TRUE(red(48 - 8 + 46, 48 - 17 + 46));
    EXPECT_FALSE(red(48 - 8 - 1, 48 - 17 + 10));
    EXPECT_FALSE(red(48 - 8 + 48, 48 - 17 + 10));
}

TEST(PngRoutines, ResizeAsTheProgramAlwaysDid)
{
    // Three columns 0, 100, 200 of red over two equal rows, to four columns:
    // column x weighs source columns a and a - 1.
    QImage src(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            src.setPixel(x, y, qRgba(x * 100, 10, 20, 255));
    QImage png = src;
    ASSERT_TRUE(ResizePng(png, 4, 2));
    ASSERT_EQ(png.size(), QSize(4, 2));
    EXPECT_EQ(png.pixel(0, 1), 0u); // row 0 and column 0 stay transparent black
    EXPECT_EQ(png.pixel(2, 0), 0u);
    EXPECT_EQ(qRed(png.pixel(1, 1)), 0);
    EXPECT_EQ(qRed(png.pixel(2, 1)), 100);
    EXPECT_EQ(qRed(png.pixel(3, 1)), 50);
    EXPECT_EQ(qGreen(png.pixel(3, 1)), 10);
    EXPECT_EQ(qAlpha(png.pixel(3, 1)), 255);
    EXPECT_TRUE(png.hasAlphaChannel());

    // An RGB32 image has no alpha channel after resizing, and a flat fill keeps its colour.
    QImage rgb(4, 4, QImage::Format_RGB32);
    rgb.fill(qRgb(9, 8, 7));
    ASSERT_TRUE(ResizePng(rgb, 2, 2));
    EXPECT_FALSE(rgb.hasAlphaChannel());
    EXPECT_EQ(rgb.pixel(1, 1), qRgb(9, 8, 7));

    // A grayscale image is refused: ResizePng returns false, sets the message and leaves the image
    // at its original size.
    QImage grey(4, 4, QImage::Format_Grayscale8);
    grey.fill(128);
    QString error;
    EXPECT_FALSE(ResizePng(grey, 2, 2, &error));
    EXPECT_EQ(error, QStringLiteral("Only COLOR_RGBALPHA and COLOR_RGB formats are supported"));
    EXPECT_EQ(grey.size(), QSize(4, 4));
}

TEST(PngRoutines, DrawPngFileToBitmap)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/icon.png");
    ArtFixture::WritePng(file, QSize(40, 20), 0xFF00FF00);

    QImage bitmap(100, 100, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::black);
    // clNone: drawn onto the bitmap as it is, neither resized nor filled.
    EXPECT_TRUE(DrawPngFileToBitmap(file, &bitmap, 20, 40, 1.0, clNone));
    EXPECT_EQ(bitmap.size(), QSize(100, 100));
    EXPECT_EQ(bitmap.pixel(13 + 5, 13 + 5), qRgb(0, 255, 0));
    EXPECT_EQ(bitmap.pixel(12, 13 + 5), qRgb(0, 0, 0));

    // A colour: the bitmap becomes the scaled size, filled.
    EXPECT_TRUE(DrawPngFileToBitmap(file, &bitmap, 7, 27, 0.5, 0x000000FF));
    EXPECT_EQ(bitmap.size(), QSize(20, 10));
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(255, 0, 0)); // row 0 of the resampled picture is clear
    EXPECT_EQ(bitmap.pixel(5, 5), qRgb(0, 255, 0));

    // An empty path, a null bitmap and a missing file each return false. An undecodable file also
    // returns false and is logged once.
    EXPECT_FALSE(DrawPngFileToBitmap(QString(), &bitmap, 0, 0, 1, clNone));
    EXPECT_FALSE(DrawPngFileToBitmap(file, nullptr, 0, 0, 1, clNone));
    EXPECT_FALSE(DrawPngFileToBitmap(dir.path() + QStringLiteral("/none.png"), &bitmap, 0, 0, 1, clNone));
    LogCapture log;
    QFile bad(dir.path() + QStringLiteral("/bad.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    EXPECT_FALSE(DrawPngFileToBitmap(bad.fileName(), &bitmap, 0, 0, 1, clNone));
    EXPECT_EQ(log.Count(QStringLiteral("bad.png")), 1);
}

TEST(PngRoutines, ArchiveImageAsPng)
{
    // Builds an archive in memory: an image record with two 2 × 2 textures, a font record, an
    // image record that is too short, and an image record whose header claims sizes beyond its
    // length.
    kit::AssetArchiveWriter w;
    QImage tex(2, 2, QImage::Format_ARGB32);
    tex.setPixel(0, 0, 0x80112233);
    tex.setPixel(1, 0, 0xFF445566);
    tex.setPixel(0, 1, 0x00000000);
    tex.setPixel(1, 1, 0x40FFFFFF);
    kit::AssetArchiveWriter::ImageRecord rec;
    rec.textures = {tex, ArtFixture::Picture(QSize(2, 2), 0xFF0000FF)};
    rec.patternSize = QSize(2, 2);
    w.AddImage(QStringLiteral("Face"), rec);
    w.AddFont(QStringLiteral("Font"), ArtFixture::Font(8, 6, 4));
    w.AddRecord(QStringLiteral("Short"), kit::RecordImage, QByteArray(10, '\0'));
    QByteArray huge(33, '\0');
    huge[0] = 5;
    // Writes little-endian 32-bit values into the 33-byte record: 30000 at offsets 21 and 25, and
    // 1 at offset 29.
    for (int at : {21, 25, 29}) // texture 30000 x 30000, one of them
        qToLittleEndian<qint32>(at == 29 ? 1 : 30000, reinterpret_cast<uchar *>(huge.data()) + at);
    w.AddRecord(QStringLiteral("Huge"), kit::RecordImage, huge);
    kit::AssetArchive a;
    ASSERT_EQ(a.OpenBytes(w.ToBytes()), 0);

    QImage png;
    // The lower-case key still finds "Face". The two textures are stacked top to bottom into 2 ×
    // 4, and each pixel keeps its own alpha, 0x80 and 0x40 included.
    ASSERT_EQ(LoadVTDbImageToPng(QStringLiteral("face"), png, a), 0); // keys ignore case
    ASSERT_EQ(png.size(), QSize(2, 4)); // the textures stacked
    EXPECT_EQ(png.pixel(0, 0), 0x80112233u);
    EXPECT_EQ(png.pixel(1, 0), 0xFF445566u);
    EXPECT_EQ(qAlpha(png.pixel(1, 1)), 0x40);
    EXPECT_EQ(png.pixel(0, 2), 0xFF0000FFu);

    const QImage before = png;
    // The return codes are 0 for a non-image record, with the image untouched, −10 for a missing
    // key, −5 for a malformed record, and −7 for an archive file that cannot be opened. In each of
    // these cases png stays as it was.
    EXPECT_EQ(LoadVTDbImageToPng(QStringLiteral("Font"), png, a), 0); // not an image: unchanged
    EXPECT_EQ(png, before);
    EXPECT_EQ(LoadVTDbImageToPng(QStringLiteral("Missing"), png, a), -10);
    EXPECT_EQ(DecodeVTDbImageToPng(QStringLiteral("Short"), png, a), -5);
    EXPECT_EQ(DecodeVTDbImageToPng(QStringLiteral("Huge"), png, a), -5); // sizes beyond the record
    EXPECT_EQ(png, before);

    kit::AssetArchive missing(QStringLiteral("/nonexistent/Sprites.org"));
    EXPECT_EQ(LoadVTDbImageToPng(QStringLiteral("Face"), png, missing), -7);
}

TEST(FileIcons, ThirtyTwoAndSmallIconPerExistingPath)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/report.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    TIconSets sets;
    TShellIconOptions o;
    // iconFor takes the place of the system icon lookup: a 48-pixel square, blue for folders and
    // red for files.
    o.colorLists = 0x00C8DAE8;
    o.iconFor = [](const QString &, bool folder) {
        QImage im(48, 48, QImage::Format_ARGB32);
        im.fill(folder ? 0xFF0000FF : 0xFFFF0000);
        return QIcon(QPixmap::fromImage(im));
    };
    // The result is the index of the icons just added: 0 for the file and 1 for the folder. A path
    // that does not exist gives −1 and adds nothing, so both lists hold two entries.
    EXPECT_EQ(GetIconsForPath(sets, file, false, o), 0);
    EXPECT_EQ(GetIconsForPath(sets, dir.path(), false, o), 1);
    EXPECT_EQ(GetIconsForPath(sets, dir.path() + QStringLiteral("/gone.txt"), false, o), -1);
    ASSERT_EQ(sets.FileIcons32.Count(), 2);
    ASSERT_EQ(sets.TreeFileIcons.size(), 2u);
    const kit::KitImage *im = sets.FileIcons32.Image(1);
    // The icon is visible at 32 × 32 inside a 34 × 34 texture. The tree icon is 20 × 18, with the
    // list colour as its background and the file's red icon inside.
    EXPECT_EQ(im->VisibleSize(), QSize(32, 32));
    EXPECT_EQ(im->TextureSize(), QSize(34, 34));
    const QImage &small = sets.TreeFileIcons[0];
    EXPECT_EQ(small.size(), QSize(20, 18));
    EXPECT_EQ(FromQColor(small.pixelColor(0, 0)) & 0xFFFFFF, 0xC8DAE8u);
    EXPECT_EQ(small.pixel(8, 8), qRgb(255, 0, 0));

    // A theme without the icon: logged, and a blank icon keeps both lists in step.
    LogCapture log;
    // An empty QIcon stands for a theme without the icon. The call still returns the next index,
    // 2, appends to both lists, and writes one log line naming the path.
    o.iconFor = [](const QString &, bool) { return QIcon(); };
    EXPECT_EQ(GetIconsForPath(sets, file, true, o), 2);
    EXPECT_EQ(sets.TreeFileIcons.size(), 3u);
    EXPECT_EQ(log.Count(QStringLiteral("Error. Can't convert Ico to Png: ") + file), 1);
}

} // namespace
