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
    n->SetMemoText(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(n->memos, GetParam().lines);
}

TEST_P(MemoLines, TheFilesUtf8TextSplitsAlike)
{
    TNote *n = note(root(), 1, 1);
    n->memos = {"old", "lines", "here"};
    n->SetMemoTextUtf8(GetParam().text);
    EXPECT_EQ(n->memos, GetParam().lines);
}

TEST_F(SceneFixture, ABrokenUtf8SequenceBeforeALineBreakDecodesAsFromTheWholeText)
{
    TNote *n = note(root(), 1, 1);
    const char text[] = "caf\xC3\r\n\xE2\x82x\n\xFF";
    n->SetMemoText(QString::fromUtf8(text));
    const QStringList whole = n->memos;
    n->SetMemoTextUtf8(text);
    EXPECT_EQ(n->memos, whole);
    EXPECT_EQ(n->memos.size(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MemoLines,
    ::testing::Values(MemoCase{"", {}}, MemoCase{"one", {"one"}}, MemoCase{"a\r\nb", {"a", "b"}},
                      MemoCase{"a\rb\nc", {"a", "b", "c"}}, MemoCase{"a\r\n", {"a"}},
                      MemoCase{"a\n\nb", {"a", "", "b"}}, MemoCase{"\r\n\r\n", {"", ""}},
                      MemoCase{"a\n\r\nb\r", {"a", "", "b"}}, MemoCase{"\r\r\n\n", {"", "", ""}},
                      MemoCase{"Заметка\r\nстрока", {"Заметка", "строка"}}));
