/*
 * Checks the tray icon's text and image. TrayText picks the text from a show mode, a lock flag, a
 * date and a table of weekday names. Update draws that text over one of six state images and
 * returns an image only when what is shown has changed. A luminance and contrast helper measures
 * how well the drawn text stands out of a white image. The images are made in the tests, so only
 * their sizes and colours matter.
 */
#include "view/window/TrayIconImage.h"
#include "foundation/SettingsSchema.h"
#include <QFontMetrics>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Weekday names indexed from 0; the Texts test pairs a Sunday date with the first entry.
const std::array<QString, 7> kDays{"ВС", "ПН", "ВТ", "СР", "ЧТ", "ПТ", "СБ"};

// Six 22×22 images, each filled with a different red level (0, 20, …, 100), so no two states share
// an image.
std::array<QImage, 6> trayImages()
{
    std::array<QImage, 6> images;
    for (int i = 0; i < 6; ++i) {
        images[size_t(i)] = QImage(22, 22, QImage::Format_ARGB32_Premultiplied);
        images[size_t(i)].fill(QColor(20 * i, 40, 90));
    }
    return images;
}

} // namespace

TEST(TrayIconImage, Texts)
{
    const QDate sunday(2026, 12, 13), fifth(2026, 12, 5);
    // Mode 1 gives the weekday entry's first two letters with the second lowered. Mode 2 gives the
    // day of the month with a leading zero. Mode 0 and a locked icon give no text.
    EXPECT_EQ(TTrayIconImage::TrayText(false, 1, sunday, kDays), "Вс");
    EXPECT_EQ(TTrayIconImage::TrayText(false, 1, QDate(2026, 12, 19), kDays), "Сб");
    EXPECT_EQ(TTrayIconImage::TrayText(false, 2, fifth, kDays), "05");
    EXPECT_EQ(TTrayIconImage::TrayText(false, 0, fifth, kDays), "");
    EXPECT_EQ(TTrayIconImage::TrayText(true, 1, sunday, kDays), "") << "locked: no text";
}

TEST(TrayIconImage, RedrawsOnlyWhatChanged)
{
    TSettingValues s;
    s.ShowInSystray = 2;
    const auto images = trayImages();
    TTrayIconImage tray;
    const QDate day(2026, 12, 5);

    auto first = tray.Update(1, false, day, s, images, kDays);
    ASSERT_TRUE(first.has_value());
    // State 1 draws the day over the first image, so the result differs from it.
    EXPECT_NE(*first, images[0]) << "the day is drawn over the image";
    // State 0 with the same day and nothing else changed returns no image; a new day or a move to
    // state 2 does.
    EXPECT_FALSE(tray.Update(0, false, day, s, images, kDays)) << "the 5-second redraw of the same icon";
    EXPECT_TRUE(tray.Update(0, false, day.addDays(1), s, images, kDays)) << "a new day";
    EXPECT_TRUE(tray.Update(2, false, day.addDays(1), s, images, kDays)) << "hover";

    auto locked = tray.Update(0, true, day, s, images, kDays);
    ASSERT_TRUE(locked.has_value());
    // Locked with state 0, the tray records state 2 and returns the fifth image unchanged but for
    // the format, with no text.
    EXPECT_EQ(tray.TrayIconState, 2);
    EXPECT_EQ(*locked, images[4].convertToFormat(QImage::Format_ARGB32_Premultiplied))
        << "the locked hover image, without text";
    // A state outside the image table returns nothing.
    EXPECT_FALSE(tray.Update(7, true, day, s, images, kDays)) << "no such state";
}

TEST(TrayIconImage, MissingImageLeavesTheIcon)
{
    TSettingValues s;
    auto images = trayImages();
    images[0] = QImage();
    TTrayIconImage tray;
    // With the first image null, state 1 has nothing to draw on and returns nothing, while state 2
    // still draws.
    EXPECT_FALSE(tray.Update(1, false, QDate(2026, 1, 1), s, images, kDays));
    EXPECT_TRUE(tray.Update(2, false, QDate(2026, 1, 1), s, images, kDays));
}

namespace {

double luminance(QRgb c)
{
    // The standard sRGB linearisation of one channel, followed by its weighted sum for relative
    // luminance.
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

// The contrast of the darkest pixel the text left against the white page.
double textContrast(const QImage &drawn, const QImage &page)
{
    const QImage a = drawn.convertToFormat(QImage::Format_ARGB32);
    const QImage b = page.convertToFormat(QImage::Format_ARGB32);
    double darkest = 1.0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                darkest = std::min(darkest, luminance(a.pixel(x, y)));
    // White has luminance 1, so the ratio is (1 + 0.05) / (darkest + 0.05): pure black gives 21,
    // and the bound of 7 below needs darkest at most 0.1. If no pixel differs, darkest stays 1,
    // the ratio is 1 and the bound fails.
    return 1.05 / (darkest + 0.05);
}

} // namespace

// The weekday in the shipped pale colour on a white page reads as well as the
// day of the month: both stand on a dark shadow.
TEST(TrayIconImage, TheWeekdayAndTheDayStandOutOfAWhitePage)
{
    TSettingValues s; // the shipped font and colour
    std::array<QImage, 6> images;
    for (QImage &i : images) {
        i = QImage(24, 24, QImage::Format_ARGB32_Premultiplied);
        i.fill(Qt::white);
    }
    const std::array<QString, 7> english{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const QDate thursday(2026, 12, 17);
    // Both text modes are checked in the shipped font and colour; each needs its darkest changed
    // pixel at a contrast of at least 7 against white.
    for (int show : {1, 2}) {
        s.ShowInSystray = show;
        TTrayIconImage tray;
        const auto icon = tray.Update(1, false, thursday, s, images, english);
        ASSERT_TRUE(icon.has_value());
        EXPECT_EQ(tray.TrayIconText, show == 1 ? "Th" : "17");
        EXPECT_GE(textContrast(*icon, images[0]), 7.0) << "shown " << show;
    }
}
