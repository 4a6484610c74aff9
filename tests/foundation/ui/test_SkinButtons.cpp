/*
 * Tests the skinned buttons in two layers. The first layer is the pure SkinGeometry rules, each
 * checked from a table with no widget involved: automatic sizing, caption position, which state
 * image is chosen, and three-slice stretching. The second layer is real TButtonPNG and TSkinButton
 * widgets. Their painting is checked by grabbing pixels, and their clicks by counting clicked
 * signals while key and mouse events are sent. Most tests create a DialogsSkinFolder first,
 * because buttons load their images only once a skin folder is set.
 */
#include "dialogs_fixture.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/SkinGeometry.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace SkinGeometry;

// ---- pure rules --------------------------------------------------------------

struct AutoSizeCase {
    ButtonKind kind;
    bool autoSize;
    QSize image;
    // Every case starts from a 100 x 30 button.
    QSize result; // from a 100 x 30 button
};

class AutoSizeTest : public ::testing::TestWithParam<AutoSizeCase> {};

TEST_P(AutoSizeTest, SizeFollowsTheFirstImage)
{
    const AutoSizeCase &c = GetParam();
    // A Png button always takes the image's height, and it takes the width as well only with
    // automatic sizing. A Bitmap button changes only with automatic sizing. A 15 x 15 image or an
    // empty one changes nothing, while 16 x 16 is taken.
    EXPECT_EQ(AutoSizeFor(c.kind, c.autoSize, QSize(100, 30), c.image), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AutoSizeTest,
    ::testing::Values(AutoSizeCase{ButtonKind::Png, true, {60, 28}, {60, 28}},
                      AutoSizeCase{ButtonKind::Png, false, {60, 24}, {100, 24}},    // height follows all the same
                      AutoSizeCase{ButtonKind::Bitmap, false, {60, 24}, {100, 30}}, // keeps its own size
                      AutoSizeCase{ButtonKind::Bitmap, true, {60, 24}, {60, 24}},
                      AutoSizeCase{ButtonKind::Png, true, {15, 15}, {100, 30}}, // small images change nothing
                      AutoSizeCase{ButtonKind::Bitmap, true, {15, 15}, {100, 30}},
                      AutoSizeCase{ButtonKind::Png, true, {16, 16}, {16, 16}},
                      AutoSizeCase{ButtonKind::Png, true, {0, 0}, {100, 30}}));

struct CaptionCase {
    ButtonKind kind;
    bool centered;
    bool pressed;
    QSize text;
    QPoint at; // in a 100 x 28 button
};

class CaptionPlaceTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionPlaceTest, Place)
{
    const CaptionCase &c = GetParam();
    // Plain centring of 40 x 14 in 100 x 28 would give (30, 7). The expected points sit 2 to the
    // left and 1 up for Png and 1 to the left for Bitmap. Pressing moves the caption 1 right and 1
    // down, and text wider than the button is held at x = 2.
    EXPECT_EQ(CaptionPosition(c.kind, QSize(100, 28), c.text, c.centered, c.pressed), c.at);
}

INSTANTIATE_TEST_SUITE_P(Table, CaptionPlaceTest,
                         ::testing::Values(CaptionCase{ButtonKind::Png, true, false, {40, 14}, {28, 6}},
                                           CaptionCase{ButtonKind::Bitmap, true, false, {40, 14}, {29, 6}},
                                           CaptionCase{ButtonKind::Png, false, false, {40, 14}, {6, 6}},
                                           CaptionCase{ButtonKind::Png, true, true, {40, 14}, {29, 7}},
                                           CaptionCase{ButtonKind::Png, true, false, {200, 14}, {2, 6}})); // at least 2

struct StateCase {
    ButtonKind kind;
    ButtonStateInput state;
    ButtonImage image;
};

class StateImageTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(StateImageTest, Choice)
{
    // A disabled Png keeps its Normal image, which is then veiled by the background. A disabled
    // Bitmap uses Disabled. A checked Png shows Over, but a checked Bitmap does so only as a radio
    // button. Focus shows only when a focus image exists.
    EXPECT_EQ(StateImageFor(GetParam().kind, GetParam().state), GetParam().image);
}

// Argument order is enabled, pressed, hovered, checked, radio, focused, focusImage.
ButtonStateInput state(bool enabled, bool pressed, bool hovered, bool checked, bool radio, bool focused, bool focusImage)
{
    return {enabled, pressed, hovered, checked, radio, focused, focusImage};
}

INSTANTIATE_TEST_SUITE_P(
    Table, StateImageTest,
    ::testing::Values(StateCase{ButtonKind::Png, state(false, true, true, false, false, false, false), ButtonImage::Normal},
                      StateCase{ButtonKind::Bitmap, state(false, true, true, false, false, false, false), ButtonImage::Disabled},
                      StateCase{ButtonKind::Png, state(true, true, true, false, false, false, false), ButtonImage::Pushed},
                      StateCase{ButtonKind::Png, state(true, false, false, true, false, false, false), ButtonImage::Over},
                      StateCase{ButtonKind::Bitmap, state(true, false, false, true, false, false, false), ButtonImage::Normal},
                      StateCase{ButtonKind::Bitmap, state(true, false, false, true, true, false, false), ButtonImage::Over},
                      StateCase{ButtonKind::Png, state(true, false, false, false, false, true, true), ButtonImage::Focus},
                      StateCase{ButtonKind::Png, state(true, false, false, false, false, true, false), ButtonImage::Normal}));

TEST(ThreeSliceTest, EndsKeepFivePixelsAndTheMiddleStretches)
{
    // Slicing applies only when the image is narrower than the button and the first flag is false.
    EXPECT_TRUE(UsesThreeSlices(false, 60, 200));
    EXPECT_FALSE(UsesThreeSlices(true, 60, 200));
    EXPECT_FALSE(UsesThreeSlices(false, 200, 200));
    const auto slices = ThreeSlices(QSize(60, 28), QSize(200, 28));
    // The 5-pixel ends are copied unscaled. Only the middle is stretched: 60 - 10 = 50 source
    // pixels fill 200 - 10 = 190 target pixels.
    EXPECT_EQ(slices[0].source, QRect(0, 0, 5, 28));
    EXPECT_EQ(slices[0].target, QRect(0, 0, 5, 28));
    EXPECT_EQ(slices[1].source, QRect(5, 0, 50, 28));
    EXPECT_EQ(slices[1].target, QRect(5, 0, 190, 28));
    EXPECT_EQ(slices[2].source, QRect(55, 0, 5, 28));
    EXPECT_EQ(slices[2].target, QRect(195, 0, 5, 28));
}

// ---- the buttons ---------------------------------------------------------------

QImage striped(int width, int height)
{
    // Red in the first five columns, blue in the last five, green in between, so each slice can be
    // told apart in a screenshot.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::green);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 5; ++x) {
            image.setPixelColor(x, y, Qt::red);
            image.setPixelColor(width - 1 - x, y, Qt::blue);
        }
    return image;
}

TEST(ButtonPNGTest, NarrowImageIsStretchedByThreeSlices)
{
    DialogsSkinFolder skin;
    TButtonPNG button;
    button.SetAutoSize(false);
    button.resize(200, 28);
    button.SetSkinNormal(striped(60, 28));
    const QImage shot = button.grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, 3), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(197, 3), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(100, 3), QColor(Qt::green));
    // Scaling the whole 60-pixel image to 200 would stretch its blue end over x = 183..199, making
    // x = 190 blue. Green there shows that only the middle was stretched.
    EXPECT_EQ(shot.pixelColor(190, 3), QColor(Qt::green));
}

TEST(ButtonPNGTest, LoadsItsImagesFromTheSkinAndTakesTheirSize)
{
    DialogsSkinFolder skin;
    skin.WriteImage("Buttons/A.png", QSize(60, 24), Qt::gray);
    TButtonPNG png;
    // The backslash and the lower case still find "Buttons/A.png", so names are resolved against
    // the skin whatever their case and separator.
    png.SkinAFileNormal = "buttons\\a.png";
    png.SkinAFileOver = "Buttons/Missing.png";
    png.SetAutoSize(false);
    png.resize(100, 30);
    png.LoadSkins();
    EXPECT_TRUE(png.SkinsLoaded());
    // Without automatic sizing, the Png button still takes the image's 24-pixel height.
    EXPECT_EQ(png.size(), QSize(100, 24));
    // A missing image is logged but does not stop the loaded ones from counting.
    EXPECT_TRUE(skin.Log().contains("Buttons/Missing.png"));

    TSkinButton bitmap;
    bitmap.SkinAFileNormal = "Buttons/A.png";
    bitmap.SetAutoSize(false);
    bitmap.resize(100, 30);
    bitmap.LoadSkins();
    // The Bitmap button keeps its own size when automatic sizing is off.
    EXPECT_EQ(bitmap.size(), QSize(100, 30));
}

TEST(ButtonPNGTest, WaitsForTheSkinFolder)
{
    // With no program folders there is no skin to read, so LoadSkins loads nothing.
    SetProgramFolders({});
    TButtonPNG button;
    button.LoadSkins();
    EXPECT_FALSE(button.SkinsLoaded());
}

TEST(ButtonPNGTest, DisabledButtonIsVeiledByItsBackground)
{
    DialogsSkinFolder skin;
    TButtonPNG button;
    QImage normal(40, 20, QImage::Format_ARGB32);
    normal.fill(QColor(0, 0, 0));
    QImage background(40, 20, QImage::Format_ARGB32);
    background.fill(QColor(255, 255, 255));
    button.SetSkinBackground(background);
    button.SetSkinNormal(normal);
    button.setEnabled(false);
    const QColor veiled = button.grab().toImage().pixelColor(20, 2);
    EXPECT_NEAR(veiled.red(), 180, 2); // white at alpha 180 over black
}

struct ClickCounter {
    explicit ClickCounter(QAbstractButton *b)
        : spy(b, &QAbstractButton::clicked)
    {
    }
    // Counts the button's clicked signals.
    int count() const { return int(spy.count()); }
    QSignalSpy spy;
};

TEST(ButtonPNGTest, HeldSpaceShowsPushedAndClicksOnceOnRelease)
{
    DialogsSkinFolder skin;
    TButtonPNG button;
    QImage pushed(40, 20, QImage::Format_ARGB32);
    pushed.fill(Qt::darkRed);
    button.SetSkinNormal(QImage(striped(40, 20)));
    button.SetSkinPushed(pushed);
    ClickCounter clicks(&button);

    QTest::keyPress(&button, Qt::Key_Space);
    EXPECT_TRUE(button.Pressed());
    EXPECT_EQ(button.grab().toImage().pixelColor(20, 2), QColor(Qt::darkRed));
    // A held key repeats presses and, on X11, releases.
    for (int i = 0; i < 3; ++i) {
        // The last argument marks these as auto-repeat events. Such repeats, releases included,
        // must neither click nor end the press.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
        QApplication::sendEvent(&button, &release);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
        QApplication::sendEvent(&button, &press);
    }
    EXPECT_EQ(clicks.count(), 0);
    QTest::keyRelease(&button, Qt::Key_Space);
    EXPECT_FALSE(button.Pressed());
    EXPECT_EQ(clicks.count(), 1);
    // Return clicks at once, with no held state to release.
    QTest::keyClick(&button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 2);
}

TEST(ButtonPNGTest, AReleaseWithoutItsPressClicksNothing)
{
    DialogsSkinFolder skin;
    TButtonPNG button;
    button.resize(40, 20);
    ClickCounter clicks(&button);
    // A release only clicks after a press this button saw itself.
    QTest::keyRelease(&button, Qt::Key_Space);    // the press went to a window that closed
    QTest::keyRelease(&button, Qt::Key_Return);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 0);
    // Right button press, left release: still not a press this button saw.
    QTest::mousePress(&button, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 0);
}

TEST(ButtonPNGTest, MouseClickIsRaisedOnReleaseEvenOutsideTheButton)
{
    DialogsSkinFolder skin;
    TButtonPNG button;
    button.resize(40, 20);
    ClickCounter clicks(&button);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button.Pressed());
    EXPECT_EQ(clicks.count(), 0);
    // The click comes from releasing the left button after its own press, wherever the pointer
    // ends up. The press is then spent, so a second release adds nothing.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(80, 50));
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5)); // a second release: nothing
    EXPECT_EQ(clicks.count(), 1);
}

TEST(ButtonPNGTest, FocusLeavingWhileTheKeyIsHeldDoesNotStayPushed)
{
    DialogsSkinFolder skin;
    QWidget panel;
    auto *a = new TButtonPNG(&panel);
    auto *b = new TButtonPNG(&panel);
    ClickCounter clicksA(a), clicksB(b);
    QTest::keyPress(a, Qt::Key_Space);
    ASSERT_TRUE(a->Pressed());
    // Focus moves on while Space is down; the release then goes to b.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(a, &out);
    QTest::keyRelease(b, Qt::Key_Space);
    // Losing focus ends the press without a click, and b never saw the press, so its release
    // clicks nothing either.
    EXPECT_FALSE(a->Pressed());
    EXPECT_EQ(clicksA.count(), 0);
    EXPECT_EQ(clicksB.count(), 0);
}

TEST(ButtonPNGTest, RadioButtonsOfOneParentFormAGroup)
{
    DialogsSkinFolder skin;
    QWidget panel;
    TButtonPNG *radios[3];
    for (int i = 0; i < 3; ++i) {
        radios[i] = new TButtonPNG(&panel);
        radios[i]->resize(40, 20);
        radios[i]->SetRadioButton(true);
    }
    auto *plain = new TButtonPNG(&panel); // not a radio button
    plain->SetChecked(true);
    auto *otherClass = new TSkinButton(&panel);
    otherClass->SetRadioButton(true);
    otherClass->SetChecked(true);
    radios[0]->SetChecked(true);

    // Clicking checks the button and unchecks only the TButtonPNG radio buttons of the same
    // parent. A non-radio button and a radio button of another class keep their checks.
    QTest::mouseClick(radios[1], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(radios[0]->Checked());
    EXPECT_TRUE(radios[1]->Checked());
    EXPECT_FALSE(radios[2]->Checked());
    EXPECT_TRUE(plain->Checked());
    EXPECT_TRUE(otherClass->Checked());

    // Space checks a radio button just as a click does.
    QTest::keyClick(radios[2], Qt::Key_Space);
    EXPECT_FALSE(radios[1]->Checked());
    EXPECT_TRUE(radios[2]->Checked());
}

TEST(SkinButtonTest, DrawsFramesWhereImagesAreMissing)
{
    DialogsSkinFolder skin;
    TSkinButton button;
    button.resize(40, 20);
    QImage shot = button.grab().toImage();
    // With no images, a raised frame is drawn: white at the top left, black at the bottom right.
    // Pressing swaps the colours to give a sunken frame.
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::white));   // raised
    EXPECT_EQ(shot.pixelColor(39, 19), QColor(Qt::black));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    shot = button.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::black));   // sunken
    EXPECT_EQ(shot.pixelColor(39, 19), QColor(Qt::white));
}

TEST(SkinButtonTest, StateImagesStretchOverTheWholeButton)
{
    DialogsSkinFolder skin;
    TSkinButton button;
    button.SetAutoSize(false);
    button.resize(80, 30);
    QImage normal(10, 10, QImage::Format_ARGB32);
    normal.fill(Qt::darkCyan);
    button.SetSkinNormal(normal);
    const QImage shot = button.grab().toImage();
    // A 10 x 10 state image covers the whole 80 x 30 button, so even the far corner pixel has its
    // colour.
    EXPECT_EQ(shot.pixelColor(79, 29), QColor(Qt::darkCyan));
}
