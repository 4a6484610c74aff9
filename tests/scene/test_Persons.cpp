#include "scene/PersonFace.h"

#include <gtest/gtest.h>

using namespace PersonFace;

namespace {

constexpr uint32_t kPerson = 0xFFFFCCCC;

TEST(PersonFace, MaleFaceWithoutHat)
{
    const auto steps = Compose(Parts{0, 2, 1, 1}, true, kPerson, 1.0, false);
    const std::vector<Step> expected = {
        {1 + 20 + 14, kPerson, false}, {1 + 20 + 9, kWhite, false}, {2 + 20 + 4, kWhite, false}};
    EXPECT_EQ(steps, expected);
}

TEST(PersonFace, NeckPartThreeIsTintedOnlyForWomen)
{
    const auto woman = Compose(Parts{0, 3, 3, 1}, false, kPerson, 1.0, false);
    EXPECT_EQ(woman[1], (Step{12, kPerson, false}));
    const auto man = Compose(Parts{0, 3, 3, 1}, true, kPerson, 1.0, false);
    EXPECT_EQ(man[1], (Step{32, kWhite, false}));
}

TEST(PersonFace, HatAndHighlightOverlay)
{
    const auto steps = Compose(Parts{2, 2, 1, 1}, false, kPerson, 1.0, true);
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_EQ(steps[3], (Step{1, kPerson, false})) << "hat part = hat + M - 1";
    for (size_t i = 4; i < 8; ++i) {
        EXPECT_EQ(steps[i].part, steps[i - 4].part);
        EXPECT_EQ(steps[i].color, kHighlight);
        EXPECT_TRUE(steps[i].additive);
    }
}

TEST(PersonFace, AlphaFactorScalesTheTints)
{
    const auto steps = Compose(Parts{}, true, kPerson, 0.5, false);
    EXPECT_EQ(steps[0].color, 0x80FFCCCCu); // 255 * 0.5 = 127.5, to the even 128
    EXPECT_EQ(steps[2].color, 0x80FFFFFFu);
    EXPECT_EQ(ScaleAlpha(0xC8123456, 2.0), 0xFF123456u);
    EXPECT_EQ(ScaleAlpha(0x12345678, 1.0), 0x12345678u);
}

} // namespace
