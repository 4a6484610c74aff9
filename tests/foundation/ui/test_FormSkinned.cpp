/*
 * Checks the skinned dialog window in three steps: first the layout rules of SkinGeometry as
 * tables, then the skin settings file, then a real TFormSkinned built over a scratch skin folder.
 * The DialogsSkinFolder fixture provides that folder, writes skin files into it and collects the
 * log. Window tests drive the form with QTest clicks and keys and with synthetic mouse moves.
 * Modal tests use WhenModalShown to act once the modal loop runs, since ShowModal blocks until a
 * button ends it. RecordingForm records frame presses instead of handing them to the window
 * manager, and counts shows.
 */
#include "dialogs_fixture.h"
#include "foundation/ui/FormSkinned.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/SkinFileNames.h"
#include "foundation/ui/SkinGeometry.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace SkinGeometry;

// ---- pure rules --------------------------------------------------------------

struct ArrangeCase {
    int width;
    int indention;
    std::array<ButtonSlot, BottomButtonCount> buttons; // Cancel, OK, wide Cancel, No, Yes
    // Expected left edge of each button, in the same order as buttons; -1 marks a hidden one.
    std::array<int, BottomButtonCount> lefts;
};

class ArrangeButtonsTest : public ::testing::TestWithParam<ArrangeCase> {};

// Buttons are placed from the right margin leftwards. Each shown button ends 11 pixels before the
// one to its right, and hidden ones get -1 and take no room.
TEST_P(ArrangeButtonsTest, RightAlignedElevenApart)
{
    const ArrangeCase &c = GetParam();
    EXPECT_EQ(ArrangeBottomButtons(c.width, c.indention, c.buttons), c.lefts);
}

// First row traced: Cancel at 428 - 21 - 48 = 359, then OK at 359 - 11 - 48 = 300. Last row: 500 -
// 10 - 48 = 442, then 442 - 59 = 383, 383 - 91 = 292, 292 - 91 = 201 and 201 - 91 = 110, so Yes
// ends leftmost.
INSTANTIATE_TEST_SUITE_P(
    Table, ArrangeButtonsTest,
    ::testing::Values(
        // OK and Cancel only, each 48 wide, margin 21.
        ArrangeCase{428, 21, {{{true, 48}, {true, 48}, {false, 80}, {false, 80}, {false, 80}}}, {359, 300, -1, -1, -1}},
        // Yes and No of a question box.
        ArrangeCase{388, 21, {{{false, 48}, {false, 48}, {false, 80}, {true, 80}, {true, 80}}}, {-1, -1, -1, 287, 196}},
        // All five: Yes No wide-Cancel OK Cancel from left to right.
        ArrangeCase{500, 10, {{{true, 48}, {true, 48}, {true, 80}, {true, 80}, {true, 80}}}, {442, 383, 292, 201, 110}}));

struct FrameCase {
    bool canResize;
    QPoint pos;
    FrameAction action;
};

class FramePressTest : public ::testing::TestWithParam<FrameCase> {};

// The corner zone is measured in from the bottom-right of a 400 x 300 window. 30 pixels in on both
// axes resizes, 60 in on either axis moves, and a window that may not be sized moves on any press.
TEST_P(FramePressTest, ResizesOnlyFromTheCornerZone)
{
    const FrameCase &c = GetParam();
    EXPECT_EQ(FramePressAction(c.canResize, kResizeZone, c.pos, QSize(400, 300)), c.action);
}

INSTANTIATE_TEST_SUITE_P(Table, FramePressTest,
                         ::testing::Values(FrameCase{true, {370, 270}, FrameAction::Resize},  // 30 and 30 from the corner
                                           FrameCase{true, {340, 270}, FrameAction::Move},    // 60 left of it
                                           FrameCase{true, {370, 240}, FrameAction::Move},    // 60 above it
                                           FrameCase{false, {390, 290}, FrameAction::Move},   // may not be sized
                                           FrameCase{true, {399, 299}, FrameAction::Resize}));

// CaptionLeft adds 15 to the icon width (32 + 15 = 47) and gives 10 with no icon. CloseButtonLeft
// leaves 9 pixels right of the button (428 - 24 - 9 = 395). The wide header is 69 high against 41
// for the normal one.
TEST(SkinGeometryTest, CaptionAndCloseButtonPlaces)
{
    EXPECT_EQ(CaptionLeft(0), 10);
    EXPECT_EQ(CaptionLeft(32), 47);
    EXPECT_EQ(CloseButtonLeft(428, 24), 395);
    EXPECT_EQ(HeaderHeight(false), 41);
    EXPECT_EQ(HeaderHeight(true), 69);
}

// ---- skin settings -------------------------------------------------------------

TEST(SkinSettingsTest, ColoursAreReadWithRedInTheLowByte)
{
    DialogsSkinFolder skin;
    // Colours are written with a dollar prefix, and the stored value has red and blue swapped:
    // $00FF8040 becomes 0x004080FF, which SkinQColor reads as red FF, green 80, blue 40. A value
    // that cannot be parsed keeps its default.
    skin.WriteText("SkinOptions.ini", "[WindowsColors]\r\nBackgroundColor=$00FF8040\r\nFrameColor=nonsense\r\n"
                                      "[Options]\r\nButtonsRightIndention=30\r\n");
    const TSkinSettings &s = SkinSettings();
    EXPECT_EQ(s.BackgroundColor, 0x004080FFu);
    EXPECT_EQ(SkinQColor(s.BackgroundColor), QColor(0xFF, 0x80, 0x40));
    EXPECT_EQ(s.FrameColor, TSkinSettings::SwapRedBlue(0x00C9AB89u)); // unreadable: the default
    // FontColorDisabled is absent from the file, so it keeps its default while the keys that are
    // present are read.
    EXPECT_EQ(s.FontColorDisabled, 0x00435794u);
    EXPECT_EQ(s.ButtonsRightIndention, 30);
}

// Without SkinOptions.ini every field keeps its default, for instance an indention of 21, and the
// missing file name appears in the log.
TEST(SkinSettingsTest, MissingFileGivesDefaultsAndIsLogged)
{
    DialogsSkinFolder skin;
    const TSkinSettings &s = SkinSettings();
    EXPECT_EQ(s.BackgroundColor, 0x00718DBEu);
    EXPECT_EQ(s.ButtonsRightIndention, 21);
    EXPECT_TRUE(skin.Log().contains("SkinOptions.ini"));
}

// ---- the window ----------------------------------------------------------------

// Records how a frame press would move or size the window instead of asking
// the window manager.
class RecordingForm : public TFormSkinned
{
public:
    using TFormSkinned::TFormSkinned;
    // Each frame action in the order the form asked for it.
    std::vector<FrameAction> actions;
    // Raised after the base FormShow has run, so it counts completed shows.
    int shows = 0;

protected:
    // The press only records its action, which keeps the test away from the window manager.
    void StartFrameAction(FrameAction action, QPoint) override { actions.push_back(action); }
    void FormShow() override
    {
        // The base FormShow runs first, so the form keeps its own show behaviour before the count
        // rises.
        TFormSkinned::FormShow();
        ++shows;
    }
};

// With no skin files at all the form still shows and paints. Each missing file is logged only once
// per run.
TEST(FormSkinnedTest, MissingSkinFilesAreLoggedAndTheWindowStillShows)
{
    DialogsSkinFolder skin; // an empty skin folder
    TFormSkinned form;
    form.show();
    EXPECT_TRUE(form.isVisible());
    QImage shot = form.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    const QString log = skin.Log();
    EXPECT_TRUE(log.contains("Skin file missing: Windows/TopLeft.bmp"));
    EXPECT_TRUE(log.contains("Skin file missing: Buttons/DialogNormal.png"));
    EXPECT_EQ(log.count("Windows/TopLeft.bmp"), 1); // once per run, not per window
    // A second form asks for the same names again without logging them again.
    TFormSkinned second;
    EXPECT_EQ(skin.Log().count("Windows/TopLeft.bmp"), 1);
}

TEST(FormSkinnedTest, SkinFilesAreFoundWithoutRegardToCase)
{
    DialogsSkinFolder skin;
    // The file is written in lower case with an upper-case extension. The lookups below ask with
    // other casing and with backslash separators.
    skin.WriteImage("windows/topleft.BMP", QSize(30, 41), Qt::red);
    EXPECT_FALSE(SkinFilePath("Windows\\TopLeft.bmp").isEmpty());
    // A path that climbs out of the skin folder with .. finds nothing, even though it ends in the
    // same file name.
    EXPECT_TRUE(SkinFilePath("../Skins/Quorvane/windows/topleft.BMP").isEmpty());
    TFormSkinned form;
    // The panel's left image takes the 30 x 41 size of the file found by the case-blind lookup.
    EXPECT_EQ(form.PanelTop()->Left().size(), QSize(30, 41));
}

// Every window of a kind shows the same skin files: each is decoded once and
// its pixels shared, until the file is written again.
TEST(FormSkinnedTest, ASkinImageIsDecodedOnceAndSharedUntilItsFileChanges)
{
    DialogsSkinFolder skin;
    skin.WriteImage("Windows/TopLeft.bmp", QSize(30, 41), Qt::red);
    // Both loaders are checked. A second load under another spelling of the path returns the same
    // pixel buffer, which shows the image came from a shared cache rather than a fresh decode.
    for (auto load : {&LoadSkinImage, &LoadSkinImageTransparent}) {
        const QImage first = load(QStringLiteral("Windows/TopLeft.bmp"));
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(load(QStringLiteral("windows\\topleft.BMP")).constBits(), first.constBits());
    }
    // Rewriting the file with a new size and colour makes both loaders decode it again instead of
    // returning the cached pixels.
    skin.WriteImage("Windows/TopLeft.bmp", QSize(20, 41), Qt::blue);
    const QImage changed = LoadSkinImage(QStringLiteral("Windows/TopLeft.bmp"));
    EXPECT_EQ(changed.size(), QSize(20, 41));
    EXPECT_EQ(changed.pixel(0, 0), QColor(Qt::blue).rgb());
    EXPECT_EQ(LoadSkinImageTransparent(QStringLiteral("Windows/TopLeft.bmp")).size(), QSize(20, 41));
}

TEST(FormSkinnedTest, BottomButtonsStandRightAligned)
{
    DialogsSkinFolder skin;
    // With no button images, OK and Cancel are sized by hand so the layout has known widths.
    // ArrangeButtons then gives the 359 and 300 of the first table row, and the close button sits
    // 9 pixels from the right edge.
    TFormSkinned form;
    form.resize(428, 200);
    form.ButtonOk()->resize(48, 28);
    form.ButtonCancel()->resize(48, 28);
    form.ArrangeButtons();
    EXPECT_EQ(form.ButtonCancel()->x(), 359);
    EXPECT_EQ(form.ButtonOk()->x(), 300);
    EXPECT_EQ(form.SkinButtonClose()->x(), 428 - form.SkinButtonClose()->width() - 9);
}

struct ButtonResultCase {
    const char *button;
    int resultCode;
};

class FormButtonsTest : public ::testing::TestWithParam<ButtonResultCase> {};

TEST_P(FormButtonsTest, EachButtonClosesWithItsCode)
{
    DialogsSkinFolder skin;
    TFormSkinned form;
    // Yes, No and wide Cancel are shown so that clicks can reach them. The result starts at 0, so
    // each expected code can only come from the click.
    form.ButtonYes()->show();
    form.ButtonNo()->show();
    form.ButtonCancelWide()->show();
    form.ResultCode = 0;
    const char *name = GetParam().button;
    // ShowModal blocks, so the click is queued to run once the modal window is on screen. The
    // button is found by its object name.
    WhenModalShown([name](QWidget *w) {
        auto *button = w->findChild<TButtonPNG *>(name);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    });
    // The click closes the form, and ShowModal returns the same code it stores in ResultCode.
    const int modal = form.ShowModal();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.ResultCode, GetParam().resultCode);
    EXPECT_EQ(modal, GetParam().resultCode);
}

// Both Cancel buttons give the same code, 2.
INSTANTIATE_TEST_SUITE_P(Table, FormButtonsTest,
                         ::testing::Values(ButtonResultCase{"ButtonYes", 6}, ButtonResultCase{"ButtonNo", 7},
                                           ButtonResultCase{"ButtonCancelWide", 2}, ButtonResultCase{"ButtonOk", 1},
                                           ButtonResultCase{"ButtonCancel", 2}));

TEST(FormSkinnedTest, EscClosesWithCancelEvenFromAnEdit)
{
    DialogsSkinFolder skin;
    TFormSkinned form;
    // The key is sent to a child edit rather than to the form, so Esc must reach the form's cancel
    // handling from inside a child control.
    auto *edit = new QLineEdit(&form);
    edit->move(40, 60);
    // The result starts at 6 so the test can see it replaced by the Cancel code 2.
    form.ResultCode = 6;
    WhenModalShown([edit](QWidget *) { QTest::keyClick(edit, Qt::Key_Escape); });
    form.ShowModal();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.ResultCode, 2);
}

TEST(FormSkinnedTest, HeaderCloseKeepsTheResultCode)
{
    DialogsSkinFolder skin;
    TFormSkinned form;
    // Closing with the header button hides the form but leaves the result at whatever it held,
    // here 6.
    form.ResultCode = 6;
    WhenModalShown([](QWidget *w) { QTest::mouseClick(w->findChild<TButtonPNG *>("SkinButtonClose"), Qt::LeftButton); });
    form.ShowModal();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.ResultCode, 6);
}

TEST(FormSkinnedTest, WideHeaderLoadsItsBitmapsOnlyOnAChange)
{
    DialogsSkinFolder skin;
    skin.WriteImage("Windows/WideTopLeft.bmp", QSize(30, 69), Qt::red);
    TFormSkinned form;
    // The header starts narrow at 41 high. Switching to wide loads the WideTopLeft image and grows
    // the panel to 69.
    EXPECT_EQ(form.HeaderHeight(), 41);
    form.SetWideHeader(true);
    EXPECT_EQ(form.PanelTop()->height(), 69);
    EXPECT_EQ(form.PanelTop()->Left().pixelColor(0, 0), QColor(Qt::red));

    skin.WriteImage("Windows/WideTopLeft.bmp", QSize(30, 69), Qt::blue);
    form.SetWideHeader(true); // no change: the picture stays as loaded
    EXPECT_EQ(form.PanelTop()->Left().pixelColor(0, 0), QColor(Qt::red));
    // Going narrow and then wide again counts as a change, so the rewritten blue file is read.
    form.SetWideHeader(false);
    EXPECT_EQ(form.PanelTop()->height(), 41);
    form.SetWideHeader(true);
    EXPECT_EQ(form.PanelTop()->Left().pixelColor(0, 0), QColor(Qt::blue));
}

TEST(FormSkinnedTest, CanResizeSwapsTheCornerBitmap)
{
    DialogsSkinFolder skin;
    // Two corner images with different colours show which one the panel holds: the plain one by
    // default, and the Resize one once the window may be sized.
    skin.WriteImage("Windows/BotRight.bmp", QSize(20, 54), Qt::red);
    skin.WriteImage("Windows/BotRightResize.bmp", QSize(20, 54), Qt::green);
    TFormSkinned form;
    EXPECT_EQ(form.PanelBottom()->Right().pixelColor(0, 0), QColor(Qt::red));
    form.SetCanResize(true);
    EXPECT_EQ(form.PanelBottom()->Right().pixelColor(0, 0), QColor(Qt::green));
}

TEST(FormSkinnedTest, HeaderIconMovesTheCaption)
{
    DialogsSkinFolder skin;
    skin.WriteImage("Windows/Options.png", QSize(24, 24), Qt::darkGreen);
    TFormSkinned form;
    // A 24-pixel icon puts the caption at 24 + 15 = 39. A missing icon file is logged and puts the
    // caption back at 10, as with no icon, and an empty name also gives 10.
    form.SetIconFileName("Options.png");
    EXPECT_EQ(form.CaptionLabel()->x(), 24 + 15);
    form.SetIconFileName("Missing.png");
    EXPECT_EQ(form.CaptionLabel()->x(), 10);
    EXPECT_TRUE(skin.Log().contains("Windows/Missing.png"));
    form.SetIconFileName("");
    EXPECT_EQ(form.CaptionLabel()->x(), 10);
}

TEST(FormSkinnedTest, FramePressMovesOrSizes)
{
    DialogsSkinFolder skin;
    RecordingForm form;
    form.resize(400, 300);
    form.show();
    // Each press is released before the next one. Traced: (370, 270) moves while the window is not
    // sizable and resizes once it is, and (340, 270) moves because it lies outside the corner
    // zone.
    QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(370, 270));
    QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(370, 270));
    form.SetCanResize(true);
    QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(370, 270));
    QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(370, 270));
    QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(340, 270));
    QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(340, 270));
    // A press on the caption reaches the window as well.
    QTest::mousePress(form.CaptionLabel(), Qt::LeftButton, {}, QPoint(5, 5));
    // The fourth Move comes from the caption label, whose press is passed on to the window.
    EXPECT_EQ(form.actions,
              (std::vector<FrameAction>{FrameAction::Move, FrameAction::Resize, FrameAction::Move, FrameAction::Move}));
}

TEST(FormSkinnedTest, EveryShowTranslatesAndRefontsThroughTheHooks)
{
    DialogsSkinFolder skin;
    int translated = 0, fonted = 0;
    // The hooks are static and shared by every form. They are cleared before the expectations so
    // that a failed check cannot leave them set for later tests.
    TFormSkinned::TranslateHook = [&](QWidget *w) {
        ++translated;
        // The title contains tags, which the caption label must show literally.
        w->setWindowTitle("<b>Translated</b>");
    };
    TFormSkinned::FontsHook = [&](QWidget *) { ++fonted; };
    RecordingForm form;
    // Two shows with a hide between them must call each hook twice, because the hooks run on every
    // show and not only the first.
    form.show();
    form.hide();
    form.show();
    TFormSkinned::TranslateHook = nullptr;
    TFormSkinned::FontsHook = nullptr;
    EXPECT_EQ(translated, 2);
    EXPECT_EQ(fonted, 2);
    EXPECT_EQ(form.shows, 2);
    // Texts from language files are plain text, never markup.
    EXPECT_EQ(form.CaptionLabel()->text(), "<b>Translated</b>");
    EXPECT_EQ(form.CaptionLabel()->textFormat(), Qt::PlainText);
}

TEST(FormSkinnedTest, RadioImagesAreComposedOnTheBodyColour)
{
    DialogsSkinFolder skin;
    // A transparent 18 x 18 image with one black pixel at its centre. After composition its
    // transparent corner takes the body colour and the black pixel stays.
    QImage radio(18, 18, QImage::Format_ARGB32);
    radio.fill(Qt::transparent);
    radio.setPixelColor(9, 9, Qt::black);
    skin.WriteImage("Radio/Radio2.png", radio);
    TFormSkinned form;
    // Six radio images are built here. Index 1 comes from Radio2.png, and index 0, whose file is
    // absent, holds the body colour alone.
    ASSERT_EQ(form.ImageListRadio.size(), 6);
    const QColor body = SkinQColor(SkinSettings().BackgroundColor);
    EXPECT_EQ(form.ImageListRadio[1].pixelColor(0, 0), body);
    EXPECT_EQ(form.ImageListRadio[1].pixelColor(9, 9), QColor(Qt::black));
    EXPECT_EQ(form.ImageListRadio[0].pixelColor(9, 9), body); // missing: the body colour only
}

TEST(FormSkinnedTest, OkAndCancelCarryTheirGlyphs)
{
    DialogsSkinFolder skin;
    // The OK and Cancel glyph files carry distinct colours so each button's glyph can be told
    // apart. Yes gets no glyph.
    skin.WriteImage(SkinNames::GlyphOk, QSize(20, 20), Qt::green);
    skin.WriteImage(SkinNames::GlyphCancel, QSize(20, 20), Qt::red);
    skin.WriteImage(SkinNames::DialogButtonNormal, QSize(48, 28), Qt::gray);
    TFormSkinned form;
    EXPECT_EQ(form.ButtonOk()->Skin_Glyph().pixelColor(10, 10), QColor(Qt::green));
    EXPECT_EQ(form.ButtonCancel()->Skin_Glyph().pixelColor(10, 10), QColor(Qt::red));
    EXPECT_TRUE(form.ButtonYes()->Skin_Glyph().isNull());
    // OK takes the 48 x 28 size of the normal button image, while Yes keeps its 80 width with the
    // image stretched to fit.
    EXPECT_EQ(form.ButtonOk()->size(), QSize(48, 28));
    EXPECT_EQ(form.ButtonYes()->size(), QSize(80, 28)); // keeps its width, stretches the image
}

// Sends a mouse move with no button held straight to the widget, so the cursor logic runs without
// a real pointer. pos is local and the global point is derived from it.
void moveOver(QWidget *w, QPoint pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

TEST(FormSkinnedTest, SizingCursorOnlyInTheCornerZoneOfASizableWindow)
{
    DialogsSkinFolder skin;
    TFormSkinned form;
    form.resize(400, 300);
    form.show(); // lays the panels out for the new size
    // While the window may not be sized, the corner gives the arrow cursor.
    moveOver(&form, QPoint(370, 270));
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    form.SetCanResize(true);
    // Over the bottom bar: the move goes on to the window.
    moveOver(form.PanelBottom(), QPoint(371, 17));
    EXPECT_EQ(form.cursor().shape(), Qt::SizeFDiagCursor);
    // Leaving the zone brings back the arrow, even on a sizable window.
    moveOver(&form, QPoint(200, 150));
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
}

TEST(FormSkinnedTest, FocusOkButtonOnlyWhenItCanTakeIt)
{
    DialogsSkinFolder skin;
    TFormSkinned form;
    form.FocusOkButton(); // not shown yet: nothing happens
    EXPECT_EQ(form.focusWidget(), nullptr);
    form.show();
    // A disabled OK button does not take focus.
    form.ButtonOk()->setEnabled(false);
    form.FocusOkButton();
    EXPECT_NE(form.focusWidget(), form.ButtonOk());
    form.ButtonOk()->setEnabled(true);
    form.FocusOkButton();
    EXPECT_EQ(form.focusWidget(), form.ButtonOk());
}

TEST(FormSkinnedTest, CloseButtonTakesItsImageSizeBeforeTheFirstLayout)
{
    DialogsSkinFolder skin;
    // A 22 x 22 close image sizes the button before the first layout, so its left edge is 300 - 22
    // - 9 = 269 and the caption ends no further right than that.
    skin.WriteImage(SkinNames::CloseNormal, QSize(22, 22), Qt::gray);
    TFormSkinned form;
    form.resize(300, 200);
    form.show();
    EXPECT_EQ(form.SkinButtonClose()->size(), QSize(22, 22));
    EXPECT_EQ(form.SkinButtonClose()->x(), 300 - 22 - 9);
    EXPECT_LE(form.CaptionLabel()->geometry().right(), form.SkinButtonClose()->x());
}

struct SnapCase {
    QPoint at;
    QPoint snapped;
};

class SnapTest : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapTest, WithinFifteenPixelsOfAnEdge)
{
    // A 300 x 200 window on a 1000 x 800 screen. Any edge within 15 pixels of a screen edge is
    // pulled onto it.
    const QRect screen(0, 0, 1000, 800);
    EXPECT_EQ(SnapToScreenEdges(QRect(GetParam().at, QSize(300, 200)), screen), GetParam().snapped);
}

// Traced: x 15 snaps to 0 while 16 stays, and (-10, -12) lies outside and snaps to (0, 0). At
// (688, 590) the right edge is at 988, 12 short of 1000, and the bottom at 790, 10 short of 800,
// so the window moves to (700, 600).
INSTANTIATE_TEST_SUITE_P(Table, SnapTest,
                         ::testing::Values(SnapCase{{15, 300}, {0, 300}}, SnapCase{{16, 300}, {16, 300}},
                                           SnapCase{{-10, -12}, {0, 0}}, SnapCase{{688, 590}, {700, 600}},
                                           SnapCase{{500, 300}, {500, 300}}));

// Where the window manager cannot move the window (the offscreen platform),
// the window follows the mouse itself.
TEST(FormSkinnedTest, FallbackDragMovesAndSnaps)
{
    DialogsSkinFolder skin;
    TFormSkinned form;
    form.resize(300, 200);
    form.move(200, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // If the platform starts a system move, the window manager owns the drag and the form's own
    // drag never runs.
    if (form.windowHandle()->startSystemMove())
        GTEST_SKIP() << "the window manager moves windows here";
    const QPoint start = form.pos();
    const QPoint grip(50, 20);
    // The press at grip starts the drag. The moves below carry the left button in their button
    // state, so they count as dragging.
    QTest::mousePress(&form, Qt::LeftButton, {}, grip);
    auto dragTo = [&](QPoint delta) {
        // The global point is the press point shifted by delta, so an unsnapped window ends at
        // start + delta.
        const QPoint global = start + grip + delta;
        QMouseEvent move(QEvent::MouseMove, form.mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&form, &move);
    };
    dragTo({30, 40});
    EXPECT_EQ(form.pos(), start + QPoint(30, 40));
    const QRect screen = form.screen()->availableGeometry();
    // The left edge lands 10 pixels inside the available area, which is within snap distance, so
    // the window ends flush with that edge.
    dragTo(QPoint(screen.x() + 10, screen.y() + 200) - start);
    EXPECT_EQ(form.pos().x(), screen.x());
}

TEST(FormSkinnedTest, EveryShowOpensInTheMiddleOfTheScreen)
{
    DialogsSkinFolder skin;
    TFormSkinned form;
    form.resize(380, 200);
    // The window is first placed in the corner, so a centred result can only come from the show.
    // The tolerance of 2 pixels allows for rounding.
    form.move(0, 0);
    form.show();
    const QRect area = form.screen()->availableGeometry();
    EXPECT_LE((form.geometry().center() - area.center()).manhattanLength(), 2);
    // Moved and shown again: back in the middle.
    form.hide();
    // The move before the second show is undone, because every show centres the window again.
    form.move(5, 5);
    form.show();
    EXPECT_LE((form.geometry().center() - area.center()).manhattanLength(), 2);
}
