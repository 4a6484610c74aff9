// Splitting a memo text into its lines and joining them back.
#include "platform/ZipArchive.h"
#include "scene/Notes.h"
#include "scene/ProjectFile.h"
#include "scene_fixture.h"
#include <QTemporaryDir>
#include <pugixml.hpp>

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

// A memo is kept as one UTF-8 text: every memo comes back from a save and a
// load line for line, and the file holds the lines joined with CR LF in
// UTF-8, as the lines themselves would write. (The text a file holds cannot
// tell a final empty line: it comes back as the end of the line before.)
TEST_P(MemoLines, ASaveAndALoadKeepEveryLine)
{
    const QStringList &lines = GetParam().lines;
    TNote *n = note(root(), 1, 1);
    n->SetMemoTextUtf8(GetParam().text);
    TNote *m = note(root(), 2, 1);
    m->memos = lines;
    QTemporaryDir dir;
    const QString file = dir.filePath("Memos.qvx");
    IProjectFileHost host;
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));

    const QByteArray xml = ZipArchive::ReadEntry(file, "qProject", {}).data;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(xml.constData(), size_t(xml.size())));
    const QByteArray joined = lines.join(QStringLiteral("\r\n")).toUtf8();
    const int nums[] = {n->objNum(), m->objNum()};
    for (int num : nums) {
        const pugi::xml_node el = doc.child("scene").find_child_by_attribute("objNum", QByteArray::number(num).constData());
        ASSERT_TRUE(el) << num;
        EXPECT_EQ(QByteArray(el.attribute("memos").value()), joined) << num;
    }

    QStringList back = lines;
    if (!back.isEmpty() && back.last().isEmpty())
        back.removeLast();
    TScene loaded(fakes.hooks());
    ASSERT_TRUE(ProjectFile(loaded, host).LoadFromFile(file, false));
    for (int num : nums) {
        auto *o = dynamic_cast<TNote *>(loaded.Object(num));
        ASSERT_TRUE(o) << num;
        EXPECT_EQ(o->memos, back) << num;
        EXPECT_EQ(o->memos.size(), back.size()) << num;
        EXPECT_EQ(o->MemoText(), back.join(QStringLiteral("\r\n"))) << num;
    }
}

TEST_F(SceneFixture, MemoLinesAddedOneByOneAreTheLinesOfTheMemo)
{
    TNote *n = note(root(), 1, 1);
    const QStringList lines = {"", "Ёлка 🎄", "", "x"};
    for (const QString &line : lines)
        n->memos << line;
    EXPECT_EQ(n->memos.size(), 4);
    EXPECT_EQ(n->memos.toList(), lines);
    EXPECT_EQ(n->MemoText(), lines.join("\r\n"));
    n->memos = QStringList{""};
    EXPECT_EQ(n->memos.size(), 1);
    EXPECT_EQ(n->memos.toList(), QStringList{""});
    n->memos = QStringList{};
    EXPECT_TRUE(n->memos.isEmpty());
    EXPECT_EQ(n->memos.toList(), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, MemoLines,
    ::testing::Values(MemoCase{"", {}}, MemoCase{"one", {"one"}}, MemoCase{"a\r\nb", {"a", "b"}},
                      MemoCase{"a\rb\nc", {"a", "b", "c"}}, MemoCase{"a\r\n", {"a"}},
                      MemoCase{"a\n\nb", {"a", "", "b"}}, MemoCase{"\r\n\r\n", {"", ""}},
                      MemoCase{"a\n\r\nb\r", {"a", "", "b"}}, MemoCase{"\r\r\n\n", {"", "", ""}},
                      MemoCase{"Заметка\r\nстрока", {"Заметка", "строка"}},
                      MemoCase{"a\r\n\r\n", {"a", ""}}, MemoCase{"\n", {""}},
                      MemoCase{"emoji 🎄\rend\r\n", {"emoji 🎄", "end"}},
                      MemoCase{"a\xFF\r\nb", {"a\uFFFD", "b"}},
                      MemoCase{"{\\rtf1 \\b bold\\b0}\r\n\\par", {"{\\rtf1 \\b bold\\b0}", "\\par"}},
                      // CR LF breaks only, and a lone CR or LF after, before or
                      // beside them
                      MemoCase{"\r\n", {""}}, MemoCase{"\r\nx\r\n\r\ny", {"", "x", "", "y"}},
                      MemoCase{"a\r\nb\n", {"a", "b"}}, MemoCase{"a\r\nb\rc", {"a", "b", "c"}},
                      MemoCase{"\na\r\n", {"", "a"}}, MemoCase{"a\r", {"a"}}, MemoCase{"\r", {""}},
                      MemoCase{"a\n\rb", {"a", "", "b"}}, MemoCase{"a\r\n\r", {"a", ""}}));
