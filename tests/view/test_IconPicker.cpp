// The icon picker window on its own: its picture and size, where it opens,
// which clicks choose a cell, and that leaving it closes it.
#include "view/drawing/IconSets.h"
#include "view/dialogs/IconPicker.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QImage Square(QColor c, int size = 40)
{
    QImage im(size, size, QImage::Format_ARGB32);
    im.fill(c);
    return im;
}

QList<QImage> SevenIcons()
{
    QList<QImage> icons;
    for (int i = 0; i < 7; ++i)
        icons << Square(QColor::fromHsv(i * 40, 200, 200));
    return icons;
}

TEST(IconPickerTest, TheWindowTakesThePictureOfItsCells)
{
    TForm_IconPick pick;
    const QImage picture = TForm_IconPick::DrawPicture(SevenIcons());
    // Seven icons, five to a row: two rows of 36-pixel cells.
    EXPECT_EQ(picture.size(), QSize(180, 72));
    pick.SetPicture(picture);
    EXPECT_EQ(pick.size(), QSize(180, 72));
    EXPECT_EQ(pick.SCImageBox()->size(), QSize(180, 72));
    // Each icon is fitted into its own cell: the middle of cell 6 (row 1,
    // column 1) has the seventh icon's colour, an empty cell the background.
    const QRgb seventh = QColor::fromHsv(6 * 40, 200, 200).rgb();
    EXPECT_EQ(picture.pixel(36 + 18, 36 + 18), seventh);
    EXPECT_EQ(picture.pixel(4 * 36 + 18, 36 + 18), picture.pixel(3 * 36 + 18, 36 + 18));
    EXPECT_NE(picture.pixel(3 * 36 + 18, 36 + 18), seventh);
    // Fewer icons than the choosable cells still give those cells.
    EXPECT_EQ(TForm_IconPick::DrawPicture({}).size(), QSize(180, 72));
}

struct ClickCase {
    QPoint at;
    int cell; // -1: nothing chosen, the window stays
};

class IconPickerClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(IconPickerClickTest, AClickOnOneOfTheFirstSixCellsChoosesIt)
{
    const ClickCase &c = GetParam();
    QWidget anchor;
    anchor.setGeometry(100, 100, 80, 20);
    anchor.show();
    TForm_IconPick pick;
    pick.SetPicture(TForm_IconPick::DrawPicture(SevenIcons()));
    int repaints = 0;
    pick.RequestRepaint = [&repaints] { ++repaints; };
    QSignalSpy picked(&pick, &TForm_IconPick::Picked);
    pick.Popup(&anchor, 42);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pick));
    EXPECT_EQ(pick.Value(), 42);

    QTest::mouseClick(pick.SCImageBox(), Qt::LeftButton, {}, c.at);
    if (c.cell < 0) {
        EXPECT_TRUE(pick.isVisible());
        EXPECT_EQ(pick.ChosenCell(), -1);
        EXPECT_EQ(repaints, 0);
        EXPECT_EQ(picked.count(), 0);
        return;
    }
    EXPECT_FALSE(pick.isVisible());
    EXPECT_EQ(pick.ChosenCell(), c.cell);
    EXPECT_EQ(repaints, 1);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked[0][0].toInt(), 42);
    EXPECT_EQ(picked[0][1].toInt(), c.cell);
}

INSTANTIATE_TEST_SUITE_P(Cells, IconPickerClickTest,
                         ::testing::Values(ClickCase{{1, 1}, 0}, ClickCase{{35, 35}, 0}, ClickCase{{36, 0}, 1},
                                           ClickCase{{179, 10}, 4}, ClickCase{{0, 36}, 5},
                                           ClickCase{{36, 36}, -1},  // cell 6: shown, not choosable
                                           ClickCase{{170, 70}, -1})); // cell 9

TEST(IconPickerTest, OpensUnderItsControlOrAboveItAtTheScreensBottom)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    TForm_IconPick pick;
    pick.SetPicture(TForm_IconPick::DrawPicture(SevenIcons()));
    QWidget top;
    top.setGeometry(screen.left() + 50, screen.top() + 40, 300, 100);
    auto *anchor = new QWidget(&top);
    anchor->setGeometry(20, 30, 80, 22);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    const QPoint a = anchor->mapToGlobal(QPoint(0, 0));
    pick.Popup(anchor, 1);
    EXPECT_EQ(pick.pos(), QPoint(a.x() - 1, a.y() + 22 - 2));
    pick.hide();

    // Near the bottom the window opens above the control.
    top.move(screen.left() + 50, screen.bottom() - 60);
    QTest::qWait(10);
    const QPoint b = anchor->mapToGlobal(QPoint(0, 0));
    ASSERT_GT(b.y() + 22 - 2 + pick.height(), screen.bottom() + 1);
    pick.Popup(anchor, 2);
    EXPECT_EQ(pick.pos(), QPoint(b.x() - 1, b.y() - pick.height()));
}

TEST(IconPickerTest, LeavingTheWindowClosesIt)
{
    TForm_IconPick pick;
    pick.Popup(nullptr, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pick));
    QEvent leave(QEvent::WindowDeactivate);
    QApplication::sendEvent(&pick, &leave);
    EXPECT_FALSE(pick.isVisible());
    EXPECT_EQ(pick.ChosenCell(), -1);
}

TEST(IconPickerTest, TakesTheNamedIconsOfAnIconList)
{
    QTemporaryDir dir;
    // A scene icon: 128 square, its motif in the band the field shows.
    QImage scene(128, 128, QImage::Format_ARGB32);
    scene.fill(Qt::transparent);
    for (int y = 32; y < 110; ++y)
        for (int x = 25; x < 103; ++x)
            scene.setPixelColor(x, y, Qt::red);
    ASSERT_TRUE(scene.save(dir.filePath("01_Red.png")));
    TIconList list;
    list.Add(scene, "Red", dir.path() + "/", "01_Red.png");

    const QList<QImage> icons = TForm_IconPick::IconsOf(list, {"Red", "Missing"});
    ASSERT_EQ(icons.size(), 2);
    EXPECT_EQ(icons[0].size(), QSize(78, 78));
    EXPECT_EQ(icons[0].pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(icons[0].pixel(77, 77), qRgb(255, 0, 0));
    EXPECT_TRUE(icons[1].isNull());
    // Drawn into the picture the icon fills its cell but for the margin.
    const QImage picture = TForm_IconPick::DrawPicture(icons);
    EXPECT_EQ(picture.pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_NE(picture.pixel(36 + 3, 3), qRgb(255, 0, 0));
}

} // namespace
