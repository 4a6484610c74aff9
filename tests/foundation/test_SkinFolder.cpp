// The skin and images the build lays out beside the program: every file the
// dialogs, buttons, scroll bar, calendar, tray and chat look up must be there,
// readable, and of the size the windows are laid out for.

#include "foundation/IconFile.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// An entry with both sizes zero is checked only for existing, decoding and staying under the
// file-size limit.
struct SkinFile {
    const char *path; // below Data/
    int width;        // 0: any
    int height;
};

// Sizes that layout rules depend on: header 41 / 69, bottom bar 54, body edges
// 20 wide, radio images 18 x 18, scroll-bar pieces 16 wide with 13-pixel bottom
// ends, question glyphs 65 x 65, dialog buttons 48 x 28.
const SkinFile kFiles[] = {
    {"Skins/Quorvane/Windows/TopLeft.bmp", 0, 41},
    {"Skins/Quorvane/Windows/TopMid.bmp", 0, 41},
    {"Skins/Quorvane/Windows/TopRight.bmp", 0, 41},
    {"Skins/Quorvane/Windows/WideTopLeft.bmp", 0, 69},
    {"Skins/Quorvane/Windows/WideTopMid.bmp", 0, 69},
    {"Skins/Quorvane/Windows/WideTopRight.bmp", 0, 69},
    {"Skins/Quorvane/Windows/MidLeft.bmp", 20, 0},
    {"Skins/Quorvane/Windows/MidRight.bmp", 20, 0},
    {"Skins/Quorvane/Windows/BotLeft.bmp", 0, 54},
    {"Skins/Quorvane/Windows/BotMid.bmp", 0, 54},
    {"Skins/Quorvane/Windows/BotRight.bmp", 0, 54},
    {"Skins/Quorvane/Windows/BotRightResize.bmp", 0, 54},
    {"Skins/Quorvane/Windows/GlyphQuestionRed.png", 65, 65},
    {"Skins/Quorvane/Windows/GlyphQuestionGreen.png", 65, 65},
    {"Skins/Quorvane/Windows/GlyphPasswordRequest.png", 65, 65},
    {"Skins/Quorvane/Windows/IconOptions.png", 0, 0},
    {"Skins/Quorvane/Windows/IconInfo.png", 0, 0},
    {"Skins/Quorvane/Windows/IconKey.png", 0, 0},
    {"Skins/Quorvane/Radio/Radio1.png", 18, 18},
    {"Skins/Quorvane/Radio/Radio2.png", 18, 18},
    {"Skins/Quorvane/Radio/Radio3.png", 18, 18},
    {"Skins/Quorvane/Radio/Checkbox1.png", 18, 18},
    {"Skins/Quorvane/Radio/Checkbox2.png", 18, 18},
    {"Skins/Quorvane/Radio/Checkbox3.png", 18, 18},
    {"Skins/Quorvane/ScrollBar/Scr1.bmp", 16, 0},
    {"Skins/Quorvane/ScrollBar/Scr2.bmp", 16, 0},
    {"Skins/Quorvane/ScrollBar/Scr3.bmp", 16, 13},
    {"Skins/Quorvane/ScrollBar/ScrHot1.bmp", 16, 0},
    {"Skins/Quorvane/ScrollBar/ScrHot2.bmp", 16, 0},
    {"Skins/Quorvane/ScrollBar/ScrHot3.bmp", 16, 13},
    {"Skins/Quorvane/ScrollBar/ScrPad1.bmp", 16, 0},
    {"Skins/Quorvane/ScrollBar/ScrPad2.bmp", 16, 0},
    {"Skins/Quorvane/ScrollBar/ScrPad3.bmp", 16, 13},
    {"Skins/Quorvane/ScrollBar/ScrPadH1.bmp", 16, 0},
    {"Skins/Quorvane/ScrollBar/ScrPadH2.bmp", 16, 0},
    {"Skins/Quorvane/ScrollBar/ScrPadH3.bmp", 16, 13},
    {"Skins/Quorvane/Buttons/DialogNormal.png", 48, 28},
    {"Skins/Quorvane/Buttons/DialogOver.png", 48, 28},
    {"Skins/Quorvane/Buttons/DialogPushed.png", 48, 28},
    {"Skins/Quorvane/Buttons/DialogFocus.png", 48, 28},
    {"Skins/Quorvane/Buttons/ButtonNormal.png", 0, 0},
    {"Skins/Quorvane/Buttons/ButtonOver.png", 0, 0},
    {"Skins/Quorvane/Buttons/ButtonPushed.png", 0, 0},
    {"Skins/Quorvane/Buttons/ButtonFocus.png", 0, 0},
    {"Skins/Quorvane/Buttons/CloseNormal.png", 0, 0},
    {"Skins/Quorvane/Buttons/CloseOver.png", 0, 0},
    {"Skins/Quorvane/Buttons/ClosePushed.png", 0, 0},
    {"Skins/Quorvane/Buttons/Glyph_Ok.png", 0, 0},
    {"Skins/Quorvane/Buttons/Glyph_Cancel.png", 0, 0},
    {"Skins/Quorvane/Calendar/Background.jpg", 189, 170},
    {"Skins/Quorvane/Calendar/Bottom.bmp", 189, 0},
    {"Skins/Quorvane/Calendar/ButtonNormal.bmp", 0, 0},
    {"Skins/Quorvane/Calendar/ButtonOver.bmp", 0, 0},
    {"Skins/Quorvane/Calendar/ButtonPushed.bmp", 0, 0},
    {"Skins/Quorvane/Calendar/ButtonFocus.bmp", 0, 0},
    {"Skins/Quorvane/Calendar/ButtonDisabled.bmp", 0, 0},
    {"Images/TrayIcons/IconHi01.png", 0, 0},
    {"Images/TrayIcons/IconHi02.png", 0, 0},
    {"Images/TrayIcons/IconHi03.png", 0, 0},
    {"Images/TrayIcons/IconHi11.png", 0, 0},
    {"Images/TrayIcons/IconHi12.png", 0, 0},
    {"Images/TrayIcons/IconHi13.png", 0, 0},
    {"Images/TrayIcons/IconLo01.png", 0, 0},
    {"Images/TrayIcons/IconLo02.png", 0, 0},
    {"Images/TrayIcons/IconLo03.png", 0, 0},
    {"Images/TrayIcons/IconLo11.png", 0, 0},
    {"Images/TrayIcons/IconLo12.png", 0, 0},
    {"Images/TrayIcons/IconLo13.png", 0, 0},
    {"Images/Smiles/smile.png", 0, 0},
    {"Images/Smiles/sad.png", 0, 0},
    {"Images/Smiles/biggrin.png", 0, 0},
    {"Images/Smiles/wink.png", 0, 0},
    {"Images/Smiles/ohmy.png", 0, 0},
    {"Images/Smiles/mad.png", 0, 0},
};

// The trailing slash lets each table path be appended directly.
QString dataFolder() { return TestEnv::buildBin() + "/Data/"; }

class SkinFolderFile : public ::testing::TestWithParam<SkinFile> {};

TEST_P(SkinFolderFile, IsThereAndReadable)
{
    // The existence check comes first, so a missing file is reported by its path rather than as a
    // decode failure.
    const QString path = dataFolder() + GetParam().path;
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    // QImageReader is used instead of the QImage constructor so a failed decode can report the
    // reader's errorString.
    QImageReader reader(path);
    const QImage img = reader.read();
    ASSERT_FALSE(img.isNull()) << path.toStdString() << ": " << reader.errorString().toStdString();
    // A zero in the table skips this side, so a piece with only one fixed side is checked on that
    // side alone.
    if (GetParam().width) {
        EXPECT_EQ(img.width(), GetParam().width);
    }
    if (GetParam().height) {
        EXPECT_EQ(img.height(), GetParam().height);
    }
    // Small images only: nothing of this skin is larger than a calendar page.
    EXPECT_LE(QFileInfo(path).size(), 100 * 1024);
}

// One test per table row, each named after its path with every non-alphanumeric byte replaced,
// e.g. "Images/Smiles/smile.png" becomes "Images_Smiles_smile_png". The uchar cast keeps isalnum
// from receiving a negative char.
INSTANTIATE_TEST_SUITE_P(EveryLookedUpName, SkinFolderFile, ::testing::ValuesIn(kFiles),
                         [](const auto &info) {
                             std::string n = info.param.path;
                             for (char &c : n)
                                 if (!isalnum(uchar(c)))
                                     c = '_';
                             return n;
                         });

// Only the two end pieces of the normal and hot thumbs are checked; the pad images carry no key
// pixel rule here.
TEST(SkinFolder, ThumbEndsAreKeyedOnTheirBottomLeftPixel)
{
    // Loaders draw the thumb ends transparently with the bottom-left pixel's
    // colour as the key; the middle pieces are opaque.
    for (const char *name : {"Scr1", "Scr3", "ScrHot1", "ScrHot3"}) {
        const QImage img(dataFolder() + "Skins/Quorvane/ScrollBar/" + name + ".bmp");
        ASSERT_FALSE(img.isNull()) << name;
        // QImage::pixel returns the alpha in the top byte, so masking to 24 bits compares only the
        // colour.
        EXPECT_EQ(img.pixel(0, img.height() - 1) & 0xFFFFFF, 0xFF00FFu) << name;
    }
}

TEST(SkinFolder, HeaderIconsAreIconFilesOfTheirDepth)
{
    // Four kinds times two sets make eight files, named like IcoLGear.ico and IcoHKey2.ico.
    for (const char *kind : {"Gear", "Info", "Key1", "Key2"}) {
        for (const char *set : {"L", "H"}) {
            QFile f(dataFolder() + "Images/HeaderIcons/Ico" + set + kind + ".ico");
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            // IconFile::readIcon parses the raw bytes; when ok() is false, error carries the
            // reason shown in the failure.
            const IconFile::ReadResult r = IconFile::readIcon(f.readAll());
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
            // Each header icon must hold exactly one image, 32 pixels wide.
            ASSERT_EQ(r.entries.size(), 1);
            EXPECT_EQ(r.entries[0].width, 32);
            // "L" icons serve displays below 32 bits: a palette, no alpha.
            if (QLatin1String(set) == QLatin1String("L")) {
                EXPECT_LE(r.entries[0].bitsPerPixel, 8);
            } else {
                EXPECT_EQ(r.entries[0].bitsPerPixel, 32);
            }
        }
    }
    // The document icon only has to parse; it has no size or depth rule.
    QFile doc(dataFolder() + "QuorvaneDoc.ico");
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    EXPECT_TRUE(IconFile::readIcon(doc.readAll()).ok());
}

TEST(SkinFolder, SkinOptionsHoldEveryKeyInTheStoredForm)
{
    QFile f(dataFolder() + "Skins/Quorvane/SkinOptions.ini");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is read as raw text rather than through an INI reader, so the exact stored form,
    // line ends included, is what gets checked.
    const QString text = QString::fromUtf8(f.readAll());
    for (const char *key : {"BackgroundColor", "FrameColor", "FontColor", "FontColorDisabled"}) {
        // Each colour key must sit on its own CRLF-ended line with "$00" and six upper-case hex
        // digits, e.g. "FrameColor=$00A0B0C0". Because a CRLF must come before the key, it can
        // never be the file's first line, and lower-case hex fails.
        const QRegularExpression re(QStringLiteral("\\r\\n%1=\\$00[0-9A-F]{6}\\r\\n").arg(key));
        EXPECT_TRUE(re.match(text).hasMatch()) << key;
    }
    EXPECT_TRUE(text.contains("[WindowsColors]\r\n"));
    EXPECT_TRUE(text.contains("[Options]\r\n"));
    // Both the key and its value 21 must match exactly, each between CRLFs.
    EXPECT_TRUE(text.contains("\r\nButtonsRightIndention=21\r\n"));
}

} // namespace
