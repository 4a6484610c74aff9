/*
 * Tests splitting a work-field caption into two lines for a cell width, measured here at six
 * pixels a character, so 48 px holds eight characters. WrapCaption breaks at spaces and ends a cut
 * word with dots. WrapCaptionWide takes a second, wider width, 120 px in these cases.
 * TCaptionCache returns stored results keyed by text, width, font and form, counts fresh
 * computations in Computed() and keeps its Size() within kLimit.
 */
#include "view/drawing/CaptionCache.h"

#include <gtest/gtest.h>

namespace {

// Six pixels a character.
double six(const QString &s) { return 6.0 * s.size(); }

struct WrapCase {
    const char *text;
    int width;
    const char *line1;
    const char *line2;
};

TEST(WrapCaption, SplitsAndCutsAsTheCellAllows)
{
    // 'Super...' is eight characters, exactly the 48 px the width allows.
    const WrapCase cases[] = {
        {"Note", 48, "Note", ""},
        {"Hello World", 48, "Hello", "World"},
        {"A B C D E F G", 48, "A B C", "D E F G"},
        {"Supercalifragilistic", 48, "Super...", ""},
        {"Hi Supercalifragilistic", 48, "Hi", "Super..."},
        {"one two three four five six", 48, "one", "two t..."},
        // Nothing fits, not even the dots: the cut stops at the empty start.
        {"Word", 5, "...", ""},
        {"   ", 6, " ", "..."},
        {"a b", 1, "...", "..."},
    };
    for (const WrapCase &c : cases) {
        const TCaptionLines l = CaptionWrap::WrapCaption(QString::fromUtf8(c.text), c.width, six);
        EXPECT_EQ(l.line1, QString::fromUtf8(c.line1)) << c.text;
        EXPECT_EQ(l.line2, QString::fromUtf8(c.line2)) << c.text;
    }
}

TEST(WrapCaption, WideKeepsTheFirstLineWhole)
{
    // At 120 px the whole 20-character word fits the first line, and 'wonderful world o...' fills
    // the second at exactly 20 characters.
    const WrapCase cases[] = {
        {"Supercalifragilistic", 48, "Supercalifragilistic", ""},
        {"Hello wonderful world out there", 48, "Hello", "wonderful world o..."},
        {"Short", 48, "Short", ""},
    };
    for (const WrapCase &c : cases) {
        const TCaptionLines l = CaptionWrap::WrapCaptionWide(QString::fromUtf8(c.text), c.width, 120, six);
        EXPECT_EQ(l.line1, QString::fromUtf8(c.line1)) << c.text;
        EXPECT_EQ(l.line2, QString::fromUtf8(c.line2)) << c.text;
    }
}

TEST(CaptionCache, SplitsEachCaptionOncePerWidthAndFont)
{
    TCaptionCache cache;
    int measured = 0;
    const CaptionWrap::Measure m = [&](const QString &s) {
        ++measured;
        return six(s);
    };
    const QString text = QStringLiteral("A caption of several words");
    const TCaptionLines first = cache.Wrap(text, 48, 3, m);
    // These are the measurements made for the first wrap; the 100 repeats must add none.
    const int cost = measured;
    for (int frame = 0; frame < 100; ++frame)
        EXPECT_EQ(cache.Wrap(text, 48, 3, m), first);
    EXPECT_EQ(measured, cost);
    EXPECT_EQ(cache.Computed(), 1);
    cache.Wrap(text, 96, 3, m);        // another zoom
    cache.Wrap(text, 48, 4, m);        // another font
    cache.WrapWide(text, 48, 100, 3, m); // the pointer on it
    // Width, font and the wide form each make their own entry.
    EXPECT_EQ(cache.Computed(), 4);
    EXPECT_EQ(cache.Size(), 4u);
}

TEST(CaptionCache, LongCaptionsCostFewMeasurements)
{
    // Cutting a long word used to drop one character per measurement.
    int measured = 0;
    const CaptionWrap::Measure m = [&](const QString &s) {
        ++measured;
        return six(s);
    };
    // Dropping one character per measurement would take nearly 2000 calls; fewer than 40 needs a
    // cut that narrows far faster.
    CaptionWrap::WrapCaption(QString(2000, u'x'), 48, m);
    EXPECT_LT(measured, 40);
}

TEST(CaptionCache, ForgetsEverythingWhenFull)
{
    TCaptionCache cache;
    for (int i = 0; i < int(TCaptionCache::kLimit) + 10; ++i)
        cache.Wrap(QString::number(i), 48, 3, six);
    // After kLimit + 10 distinct captions the size must not exceed kLimit, and a caption wrapped
    // again must still come out right.
    EXPECT_LE(cache.Size(), TCaptionCache::kLimit);
    EXPECT_EQ(cache.Wrap(QStringLiteral("7"), 48, 3, six).line1, QStringLiteral("7"));
}

} // namespace
