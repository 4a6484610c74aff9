// The generated art as the renderer reads it: the archives written by the
// generator, read back with the kit's reader, and the icon folders on disk.

#include "tools/assetgen/AssetSet.h"
#include "tools/assetgen/ContactIconArt.h"
#include "tools/assetgen/FaceArt.h"
#include "tools/assetgen/FontArt.h"
#include "tools/assetgen/IconArt.h"

#include "platform/kit/AssetArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

struct Loaded {
    kit::ImageList images;
    kit::FontList fonts;
    int error = 0;
};

class GeneratedArt : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        QString error;
        s_written = AssetSet::writeAll(data(), AssetSet::archives(), &error);
        ASSERT_TRUE(s_written) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static QString data() { return s_dir->filePath(QStringLiteral("Data")); }
    static QString archive(const QString &name) { return data() + QStringLiteral("/Images/MainGraphics/") + name; }
    static QString icons() { return data() + QStringLiteral("/Icons/"); }

    static Loaded load(const QString &name)
    {
        Loaded l;
        kit::AssetArchive a(archive(name));
        l.error = a.LoadImages(l.images);
        if (l.error == 0)
            l.error = a.LoadFonts(l.fonts);
        return l;
    }

    // The pixels of one pattern, straight alpha.
    static QImage pattern(const kit::KitImage &img, int index)
    {
        int texture = 0;
        QRect source;
        if (!img.PatternSource(index, &texture, &source))
            return QImage();
        return img.Texture(texture).copy(source).convertToFormat(QImage::Format_ARGB32);
    }

    static QTemporaryDir *s_dir;
    static bool s_written;
};

QTemporaryDir *GeneratedArt::s_dir = nullptr;
bool GeneratedArt::s_written = false;

struct PixelStats {
    int transparent = 0, opaque = 0, partial = 0;
    QSet<QRgb> colours;
};

PixelStats statsOf(const QImage &img)
{
    PixelStats s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            const int a = qAlpha(p);
            (a == 0 ? s.transparent : a == 255 ? s.opaque : s.partial)++;
            if (s.colours.size() < 64)
                s.colours.insert(p);
        }
    return s;
}

// ---------------------------------------------------------------- Sprites.org

struct Role {
    int index;
    int width, height; // visible size
    int patterns;
    enum Alpha { Opaque, Varies, Translucent } alpha;
};

// Every position the drawing code addresses, with the size it draws it at.
const Role kSpriteRoles[] = {
    {0, 256, 256, 1, Role::Translucent}, // lighting overlay
    {2, 256, 256, 1, Role::Opaque},      // background quarters
    {3, 256, 256, 1, Role::Opaque},      {4, 256, 256, 1, Role::Opaque}, {5, 256, 256, 1, Role::Opaque},
    {6, 44, 44, 1, Role::Varies},        // pan marker, drawn at the pointer less 22
    {7, 16, 16, 1, Role::Varies},        // shadow corner and edges
    {8, 16, 16, 1, Role::Varies},        {9, 16, 16, 1, Role::Varies},
    {11, 32, 8, 1, Role::Translucent},   // pane border shading
    {12, 8, 32, 1, Role::Translucent},   {13, 64, 128, 1, Role::Varies}, {14, 128, 64, 1, Role::Varies},
    {17, 16, 15, 1, Role::Varies},       // caption strip: 14 pixels high plus the row it shares with the body
    {18, 16, 15, 1, Role::Opaque},       {19, 29, 15, 1, Role::Opaque},  {20, 25, 15, 1, Role::Varies},
    {21, 16, 15, 1, Role::Varies},       {22, 16, 15, 1, Role::Varies},  {23, 29, 15, 1, Role::Varies},
    {24, 25, 15, 1, Role::Varies},
    {25, 16, 16, 1, Role::Varies},       // resize grip, 16 from the corner
    {26, 31, 15, 1, Role::Varies},       // breadcrumb end, the last 31 pixels
    {27, 31, 15, 1, Role::Varies},
    {28, 16, 16, 1, Role::Varies},       // badge, the 16 x 16 hit area
    {29, 16, 16, 1, Role::Varies},
    {30, 8, 14, 1, Role::Varies},        // horizontal track
    {31, 8, 14, 1, Role::Varies},        {32, 8, 14, 1, Role::Varies},   {33, 8, 14, 1, Role::Varies},
    {34, 8, 18, 1, Role::Varies},        // thumb, 4 above and 14 below the bar's line
    {35, 8, 18, 1, Role::Varies},        {36, 8, 18, 1, Role::Varies},   {37, 8, 18, 1, Role::Varies},
    {38, 8, 18, 1, Role::Varies},        {39, 8, 18, 1, Role::Varies},
    {40, 14, 8, 1, Role::Varies},        // vertical: the same turned
    {41, 14, 8, 1, Role::Varies},        {42, 14, 8, 1, Role::Varies},   {43, 14, 8, 1, Role::Varies},
    {44, 18, 8, 1, Role::Varies},        {45, 18, 8, 1, Role::Varies},   {46, 18, 8, 1, Role::Varies},
    {47, 18, 8, 1, Role::Varies},        {48, 18, 8, 1, Role::Varies},   {49, 18, 8, 1, Role::Varies},
    {55, 16, 16, 4, Role::Varies},       // task check box, the 16 x 16 hit area
    {56, 6, 10, 1, Role::Varies},        // bar grip within the first 10 pixels
    {57, 8, 12, 1, Role::Varies},        // end handle within the last 14
};

TEST_F(GeneratedArt, SpritesHoldEveryRoleAtItsPositionAndSize)
{
    const Loaded s = load(QStringLiteral("Sprites.org"));
    ASSERT_EQ(s.error, 0) << kit::ArchiveErrorText(s.error).toStdString();
    ASSERT_GE(s.images.Count(), 58);
    for (const Role &r : kSpriteRoles) {
        SCOPED_TRACE("sprite " + std::to_string(r.index));
        const kit::KitImage *img = s.images.Image(r.index);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->VisibleSize(), QSize(r.width, r.height));
        EXPECT_EQ(img->PatternCount(), r.patterns);
        for (int p = 0; p < r.patterns; ++p) {
            const PixelStats st = statsOf(pattern(*img, p));
            // Never blank, never one flat colour.
            EXPECT_GT(st.colours.size(), 2);
            switch (r.alpha) {
            case Role::Opaque:
                EXPECT_EQ(st.transparent + st.partial, 0);
                break;
            case Role::Translucent:
                EXPECT_EQ(st.opaque, 0);
                EXPECT_GT(st.partial, 0);
                break;
            case Role::Varies:
                EXPECT_GT(st.partial + st.transparent, 0);
                EXPECT_GT(st.partial + st.opaque, 0);
                break;
            }
        }
    }
    // Every position in between holds an image too, so the numbering holds.
    for (int i = 0; i < 58; ++i)
        EXPECT_FALSE(s.images.Image(i)->IsNull()) << i;
}

TEST_F(GeneratedArt, TaskCheckBoxPatternsDiffer)
{
    const Loaded s = load(QStringLiteral("Sprites.org"));
    ASSERT_EQ(s.error, 0);
    const kit::KitImage &box = *s.images.Image(55);
    // Open, open under the pointer, done, done under the pointer.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(pattern(box, a), pattern(box, b)) << a << " " << b;
}

TEST_F(GeneratedArt, BackgroundQuartersTileWithoutSeams)
{
    const Loaded s = load(QStringLiteral("Sprites.org"));
    ASSERT_EQ(s.error, 0);
    // The quarters as the field lays them out: 2 top-left, 3 top-right,
    // 4 bottom-right, 5 bottom-left.
    QImage tile(512, 512, QImage::Format_ARGB32);
    const QPoint at[4] = {{0, 0}, {256, 0}, {256, 256}, {0, 256}};
    for (int q = 0; q < 4; ++q) {
        const QImage quarter = pattern(*s.images.Image(2 + q), 0);
        ASSERT_EQ(quarter.size(), QSize(256, 256));
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                tile.setPixel(at[q] + QPoint(x, y), quarter.pixel(x, y));
    }
    // Across every seam (inside the tile and where it repeats) neighbouring
    // pixels differ no more than neighbours elsewhere do.
    auto step = [&](QPoint a, QPoint b) {
        const QRgb p = tile.pixel(a), q = tile.pixel(b);
        return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    };
    int inner = 0, seams = 0;
    for (int i = 0; i < 512; ++i) {
        for (int k = 40; k < 500; k += 60)
            inner = std::max({inner, step({k, i}, {k + 1, i}), step({i, k}, {i, k + 1})});
        seams = std::max({seams, step({255, i}, {256, i}), step({511, i}, {0, i}), step({i, 255}, {i, 256}),
                          step({i, 511}, {i, 0})});
    }
    EXPECT_LE(seams, inner + 3);
}

TEST_F(GeneratedArt, FontsCoverLatinGreekAndCyrillicAndGrowForTheZoomTable)
{
    const Loaded s = load(QStringLiteral("Sprites.org"));
    ASSERT_EQ(s.error, 0);
    ASSERT_EQ(s.fonts.Count(), 12);
    const char32_t samples[] = {U'A', U'g', U'0', U':', U'Ж', U'я', U'ё', U'Ё', U'Ω', U'ä', U'Ѣ', U'ӿ'};
    for (int f = 0; f < s.fonts.Count(); ++f) {
        SCOPED_TRACE("font " + std::to_string(f));
        const kit::BitmapFont &font = *s.fonts.Font(f);
        EXPECT_EQ(font.FirstCode(), 0x20);
        EXPECT_EQ(font.FirstCode() + font.GlyphCount() - 1, 0x4FF);
        for (const char32_t c : samples) {
            const kit::Glyph *g = font.GlyphFor(c);
            ASSERT_NE(g, nullptr) << int(c);
            EXPECT_GT(g->advance, 0) << int(c);
            const PixelStats st = statsOf(pattern(font.Image(), int(c) - font.FirstCode()));
            EXPECT_GE(st.partial + st.opaque, 2) << int(c); // something is drawn
        }
        // Printable ASCII and the whole Cyrillic block have glyphs (the
        // combining marks, which take no room, aside).
        for (char32_t c = 0x20; c <= 0x7E; ++c)
            EXPECT_GT(font.GlyphFor(c)->advance, 0) << int(c);
        for (char32_t c = 0x400; c <= 0x4FF; ++c)
            if (c < 0x483 || c > 0x489)
                EXPECT_GT(font.GlyphFor(c)->advance, 0) << int(c);
        // A blank has a width and no ink; a control character neither.
        EXPECT_GT(font.GlyphFor(U' ')->advance, 0);
        EXPECT_EQ(statsOf(pattern(font.Image(), 0)).opaque + statsOf(pattern(font.Image(), 0)).partial, 0);
        EXPECT_EQ(font.GlyphFor(char32_t(0x85))->advance, 0);
    }
    // Captions: font 10 at the smallest zooms, then 3..9 growing with the zoom.
    auto height = [&](int f) { return s.fonts.Font(f)->TextHeight(QStringLiteral("A")); };
    EXPECT_LT(height(10), height(3));
    for (int f = 3; f < 9; ++f)
        EXPECT_LT(height(f), height(f + 1)) << f;
    // Container names must fit the caption strip, 14 pixels at zoom 1 (font 5).
    EXPECT_LE(height(5), 14);
    EXPECT_LE(height(1), 14); // the breadcrumb strip
}

// ---------------------------------------------------------------- the other archives

TEST_F(GeneratedArt, IconsArchiveHoldsTheRefusalSignAtNine)
{
    const Loaded s = load(QStringLiteral("Icons.org"));
    ASSERT_EQ(s.error, 0);
    ASSERT_EQ(s.images.Count(), 10);
    for (int i = 0; i < 10; ++i) {
        const PixelStats st = statsOf(pattern(*s.images.Image(i), 0));
        EXPECT_GT(st.transparent, 0) << i;
        EXPECT_GT(st.opaque, 0) << i;
    }
    // The sign is red: its ring's pixels are mostly red.
    const QImage sign = pattern(*s.images.Image(9), 0);
    const QRgb ring = sign.pixel(sign.width() / 2, (sign.height() - IconArt::kRefusalSize) / 2 + 2);
    EXPECT_GT(qRed(ring), qGreen(ring) + 40);
}

// The opaque part of a picture.
QRect inkBounds(const QImage &img, int minAlpha = 128)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) >= minAlpha)
                r |= QRect(x, y, 1, 1);
    return r;
}

// A link draws pattern kind mod 16 of image kind div 16 (kinds 16..27), 32
// pixels square at (cell middle - 15, cell middle - 28), and the sign of a
// missing target (image 9) with its top-left 10 above the cell's.
TEST_F(GeneratedArt, LinkKindsHaveTheirOwnFileIconsAndTheSignSitsOnTheirCorner)
{
    const Loaded s = load(QStringLiteral("Icons.org"));
    ASSERT_EQ(s.error, 0);
    const kit::KitImage *sheetImage = s.images.Image(1);
    ASSERT_NE(sheetImage, nullptr);
    ASSERT_EQ(sheetImage->PatternCount(), 16);
    QList<QImage> seen;
    for (int kind = 16; kind <= 27; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const QImage img = pattern(*s.images.Image(kind / 16), kind % 16);
        ASSERT_EQ(img.size(), QSize(32, 32));
        const PixelStats st = statsOf(img);
        EXPECT_GT(st.opaque, 200); // a whole icon, not a speck
        EXPECT_GT(st.transparent, 0);
        EXPECT_FALSE(seen.contains(img)) << "the same picture as an earlier kind";
        seen << img;
    }

    const int grid = 50;
    const QRect icon(grid / 2 - 15, grid / 2 - 28, 32, 32);
    const QImage sign = pattern(*s.images.Image(9), 0);
    // The drag overlay centres the image on the pointer 38 pixels in.
    EXPECT_EQ(sign.size(), QSize(76, 76));
    const QRect ink = inkBounds(sign).translated(0, -10);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.width(), 24);
    EXPECT_LE(ink.height(), 24);
    EXPECT_NEAR(ink.center().x(), 38, 1); // centred in the image
    // On the icon's lower-right corner: it overlaps the icon, leaves most of it
    // free, and its middle lies in the icon's lower-right quarter.
    const QRect both = ink.intersected(icon);
    EXPECT_FALSE(both.isEmpty());
    EXPECT_LT(both.width() * both.height(), icon.width() * icon.height() / 4);
    EXPECT_GE(ink.center().x(), icon.center().x());
    EXPECT_GE(ink.center().y(), icon.center().y());
}

TEST_F(GeneratedArt, FacePartsAreFoundByEitherAddressing)
{
    const Loaded s = load(QStringLiteral("IcoFaces.org"));
    ASSERT_EQ(s.error, 0);
    ASSERT_EQ(s.images.Count(), FaceArt::kRecords);
    // Hat 0, heads 5..9, necks 10..12, bodies 15..16; a man's parts 20 further.
    std::vector<int> used = {0, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16};
    for (size_t i = 0, n = used.size(); i < n; ++i)
        used.push_back(used[i] + 20);
    for (int part : used) {
        SCOPED_TRACE("part " + std::to_string(part));
        const QImage bySheet = pattern(*s.images.Image(part / 16), part % 16);
        const QImage byRecord = pattern(*s.images.Image(part), 0);
        ASSERT_FALSE(bySheet.isNull());
        EXPECT_EQ(bySheet, byRecord);
        EXPECT_EQ(bySheet.size(), QSize(FaceArt::kCell, FaceArt::kCell));
        const PixelStats st = statsOf(bySheet);
        EXPECT_GT(st.opaque + st.partial, 20);
        EXPECT_GT(st.transparent, 0);
    }
    // The face stays above the caption row: nothing below row 31.
    for (int part : used) {
        const QImage img = pattern(*s.images.Image(part), 0);
        for (int y = 31; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ASSERT_EQ(qAlpha(img.pixel(x, y)), 0) << part << " " << x << "," << y;
    }
}

TEST_F(GeneratedArt, NoticeBoxPiecesMakeTheBoxAndItsFourKindIcons)
{
    const Loaded s = load(QStringLiteral("MsgBox.org"));
    ASSERT_EQ(s.error, 0);
    ASSERT_EQ(s.images.Count(), 8);
    // Two halves side by side make the 300 x 66 box the pointer test uses.
    const QSize left = s.images.Image(0)->VisibleSize(), right = s.images.Image(1)->VisibleSize();
    EXPECT_EQ(left.width() + right.width(), 300);
    EXPECT_EQ(left.height(), 66);
    EXPECT_EQ(right.height(), 66);
    EXPECT_EQ(s.images.Image(2)->VisibleSize(), left);
    EXPECT_EQ(s.images.Image(3)->VisibleSize(), right);
    // The kinds' icons, drawn at (5, 7): they end before the text at 60.
    std::vector<QImage> kinds;
    for (int k = 4; k <= 7; ++k) {
        const QImage icon = pattern(*s.images.Image(k), 0);
        EXPECT_LE(5 + icon.width(), 60) << k;
        EXPECT_LE(7 + icon.height(), 66) << k;
        const PixelStats st = statsOf(icon);
        EXPECT_GT(st.opaque, 100) << k;
        for (const QImage &other : kinds)
            EXPECT_NE(icon, other) << k;
        kinds.push_back(icon);
    }
}

// ---------------------------------------------------------------- icon folders

// The icon names the scene gives its objects, by the list that resolves them.
const char *const kSceneIconNames[] = {
    "FolderDefault", "NoteDefault", "EventFlag", "ReminderBell", "TaskBoard", "TaskMeeting", "TaskCall",
    "SysFolderContacts", "SysFolderEventsTasks", "SysFolderNotes", "SysFolderEventsPrompts",
    "SysFolderEventsFlags", "SysRecycleEmpty", "SysRecycleHalf", "SysRecycleFull",
};
const char *const kTimelineIconNames[] = {"EventFlag", "ReminderBell", "TaskBoard", "TaskMeeting", "TaskCall"};
// The tree also names the project root and each class's default.
const char *const kTreeIconNames[] = {
    "SysProjectRoot", "!SysDefaultIcon", "!FolderDefault", "!NoteDefault", "!EventDefault", "!ReminderDefault",
    "!TaskDefault", "ContactMaleDefault", "ContactFemaleDefault", "PersonaMaleDefault", "PersonaFemaleDefault",
};

// Names as the loaders give them: the large and timeline folders after the
// first "_", the tree folders the whole name.
std::map<QString, QString> namesIn(const QString &root, const QStringList &folders, bool tree)
{
    std::map<QString, QString> names; // name -> file
    for (const QString &f : folders) {
        QDir dir(root + f);
        QStringList files = dir.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        for (const QString &file : files)
            names.emplace(tree ? file.left(file.size() - 4) : IconArt::iconNameOf(file), dir.filePath(file));
    }
    return names;
}

TEST_F(GeneratedArt, EveryIconNameTheSceneUsesHasAFileOfTheRightSize)
{
    const QStringList large = {"LargeFolders/",     "LargeFolders/Old/", "LargeEventsReminder/", "LargeEventsTasks/",
                               "LargeNotes/",       "LargeNotes/Old/",   "LargeEvents/",         "LargeEvents/Old/",
                               "LargeSystem/"};
    const QStringList timeline = {"TimelineEventsTasks/", "TimelineEventsReminder/", "TimelineEvents/"};
    const QStringList tree = {"SmallSystem/",         "SmallFolders/",     "SmallNotes/",  "SmallEvents/",
                              "SmallEventsReminder/", "SmallEventsTasks/", "SmallContacts/"};
    const auto scene = namesIn(icons(), large, false);
    const auto line = namesIn(icons(), timeline, false);
    const auto small = namesIn(icons(), tree, true);
    auto check = [](const std::map<QString, QString> &names, const char *name, QSize size) {
        const auto it = names.find(QLatin1String(name));
        ASSERT_NE(it, names.end()) << name;
        const QImage img(it->second);
        ASSERT_FALSE(img.isNull()) << name;
        EXPECT_EQ(img.size(), size) << name;
        EXPECT_TRUE(img.hasAlphaChannel()) << name;
        const PixelStats st = statsOf(img.convertToFormat(QImage::Format_ARGB32));
        EXPECT_GT(st.transparent, 0) << name;
        EXPECT_GT(st.opaque, size.width() * size.height() / 16) << name;
        EXPECT_GT(st.colours.size(), 8) << name;
    };
    for (const char *n : kSceneIconNames) {
        check(scene, n, QSize(128, 128));
        check(small, n, QSize(18, 18));
    }
    for (const char *n : kTimelineIconNames)
        check(line, n, QSize(18, 18));
    for (const char *n : kTreeIconNames)
        check(small, n, QSize(18, 18));
}

TEST_F(GeneratedArt, TreeDefaultIconIsTheFirstTreeImage)
{
    // A tree index of 0 means "not found", so image 0 is the generic default.
    const QStringList files =
        QDir(icons() + QStringLiteral("SmallSystem")).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    QStringList ordinal = files;
    std::sort(ordinal.begin(), ordinal.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    EXPECT_EQ(ordinal.front(), QStringLiteral("!SysDefaultIcon.png"));
}

TEST_F(GeneratedArt, SceneIconNamesAreUniqueAndPickerFoldersFitTheLoader)
{
    QSet<QString> seen;
    for (const IconArt::IconFile &f : IconArt::iconFiles()) {
        if (!f.folder.startsWith(QLatin1String("Large")))
            continue;
        const QString name = IconArt::iconNameOf(f.file);
        EXPECT_FALSE(seen.contains(name)) << name.toStdString(); // the first one found would hide the other
        seen.insert(name);
    }
    for (const char *folder : {"LargeFolders", "LargeNotes", "LargeEvents"}) {
        const int n = int(QDir(icons() + QLatin1String(folder)).entryList({QStringLiteral("*.png")}, QDir::Files).size());
        EXPECT_GT(n, 0) << folder;
        EXPECT_LE(n, 300) << folder;
    }
}

TEST_F(GeneratedArt, ExchangeTablesMapOldNamesToIconsThatExist)
{
    const auto scene = namesIn(icons(),
                               {"LargeFolders/", "LargeFolders/Old/", "LargeEventsReminder/", "LargeEventsTasks/",
                                "LargeNotes/", "LargeNotes/Old/", "LargeEvents/", "LargeEvents/Old/", "LargeSystem/"},
                               false);
    int lines = 0;
    for (const char *folder : {"LargeFolders", "LargeNotes", "LargeEvents", "LargeSystem", "LargeEventsTasks",
                               "LargeEventsReminder"}) {
        QFile f(icons() + QLatin1String(folder) + QStringLiteral("/Xchange.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << folder;
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            const int eq = line.indexOf(QLatin1Char('='));
            ASSERT_GE(eq, 1) << line.toStdString();
            const QString from = line.left(eq).trimmed(), to = line.mid(eq + 1).trimmed();
            EXPECT_FALSE(from.isEmpty());
            EXPECT_NE(scene.count(to), 0u) << to.toStdString();
            EXPECT_EQ(scene.count(from), 0u) << from.toStdString(); // an old name no longer shipped
            ++lines;
        }
    }
    EXPECT_GT(lines, 0);
}

// The build runs the generator into bin/Data, where the program looks.
TEST(BuiltArt, LiesBesideTheProgramAndLoads)
{
    const QString data = QStringLiteral(QV_BUILT_DATA);
    const struct {
        const char *file;
        int images, fonts;
    } archives[] = {{"Sprites.org", 58, 12}, {"Icons.org", 10, 0}, {"IcoFaces.org", FaceArt::kRecords, 0}, {"MsgBox.org", 8, 0}};
    for (const auto &a : archives) {
        kit::AssetArchive archive(data + QStringLiteral("/Images/MainGraphics/") + QLatin1String(a.file));
        kit::ImageList images;
        kit::FontList fonts;
        ASSERT_EQ(archive.LoadImages(images), 0) << a.file;
        ASSERT_EQ(archive.LoadFonts(fonts), 0) << a.file;
        EXPECT_EQ(images.Count(), a.images) << a.file;
        EXPECT_EQ(fonts.Count(), a.fonts) << a.file;
    }
    for (const IconArt::IconFile &f : IconArt::iconFiles())
        EXPECT_TRUE(QFile::exists(data + QStringLiteral("/Icons/") + f.folder + QLatin1Char('/') + f.file))
            << f.file.toStdString();
}

// The contact editor's kind pictures: eighteen, 20 x 18, each its own.
TEST(BuiltArt, ContactKindPicturesLieBesideTheProgram)
{
    const QString folder = QStringLiteral(QV_BUILT_DATA) + QStringLiteral("/Images/ContactIcons/");
    std::set<QByteArray> distinct;
    for (int i = 0; i < ContactIconArt::kCount; ++i) {
        const QImage picture(folder + ContactIconArt::fileName(i));
        ASSERT_FALSE(picture.isNull()) << i;
        EXPECT_EQ(picture.size(), QSize(20, 18)) << i;
        const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
        distinct.insert(QByteArray(reinterpret_cast<const char *>(argb.constBits()), int(argb.sizeInBytes())));
    }
    EXPECT_EQ(distinct.size(), size_t(ContactIconArt::kCount));
}

} // namespace
