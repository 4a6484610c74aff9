// Splitting a memo text into its lines and joining them back.
#include "scene/Notes.h"
#include "scene_fixture.h"

using namespace scene_test;

namespace {

struct MemoCase {
    const char *text;
    QStringList lines;
};

class MemoLines : public SceneFixture, public ::testing::WithParamInterface<MemoCase> {};

} // namespace

TEST_P(MemoLines, EveryKindOfLineBreakEndsALine)
{
    TNote *n = note(root(), 1, 1);
    // A list holding lines already is refilled, not appended to.
    n->memos = {"old", "lines", "here"};
    n->SetMemoText(QString::fromLatin1(GetParam().text));
    EXPECT_EQ(n->memos, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MemoLines,
    ::testing::Values(MemoCase{"", {}}, MemoCase{"one", {"one"}}, MemoCase{"a\r\nb", {"a", "b"}},
                      MemoCase{"a\rb\nc", {"a", "b", "c"}}, MemoCase{"a\r\n", {"a"}},
                      MemoCase{"a\n\nb", {"a", "", "b"}}, MemoCase{"\r\n\r\n", {"", ""}},
                      MemoCase{"a\n\r\nb\r", {"a", "", "b"}}, MemoCase{"\r\r\n\n", {"", "", ""}}));
