#include "scene/LinkPaths.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace LinkPaths;

namespace {

TEST(LinkPaths, SplitsAtBothSeparators)
{
    EXPECT_EQ(SplitPath("C:\\Work/Docs\\\\a.txt"), QStringList({"C:", "Work", "Docs", "a.txt"}));
    EXPECT_EQ(FileNamePart("C:\\Work/report.DOC"), "report.DOC");
    EXPECT_EQ(FileNamePart("/home/u/x\\y.txt"), "y.txt");
    EXPECT_EQ(FileNamePart("plain"), "plain");
    EXPECT_EQ(LastPart("C:\\Work\\Docs\\"), "Docs");
    EXPECT_EQ(LastPart("/srv/data/"), "data");
}

TEST(LinkPaths, ExtensionIsLowerCaseWithItsDot)
{
    EXPECT_EQ(ExtensionOf("c:\\x\\report.DOC"), ".doc");
    EXPECT_EQ(ExtensionOf("/a.b/README"), "");
    EXPECT_EQ(ExtensionOf("archive.tar.GZ"), ".gz");
}

struct NameCase {
    const char *name;
    bool safe;
};

class SafeNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeNames, Expected)
{
    EXPECT_EQ(IsSafeName(QString::fromUtf8(GetParam().name)), GetParam().safe) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, SafeNames,
    ::testing::Values(NameCase{"report.doc", true}, NameCase{"Отчёт 2024.txt", true},
        NameCase{".hidden", true}, NameCase{"", false}, NameCase{".", false},
        NameCase{"..", false}, NameCase{"a/b", false}, NameCase{"a\\b", false},
        NameCase{"../etc/passwd", false}, NameCase{"line\nbreak", false}));

TEST(LinkPaths, JoinedPathsStayInsideTheFilesFolder)
{
    QString out;
    ASSERT_TRUE(JoinInside("/p/proj.files/", "\\Work\\Docs", "a.txt", out));
    EXPECT_EQ(out, "/p/proj.files/Work/Docs/a.txt");
    ASSERT_TRUE(JoinInside("/p/proj.files", "", "a.txt", out));
    EXPECT_EQ(out, "/p/proj.files/a.txt");

    EXPECT_FALSE(JoinInside("/p/proj.files/", "\\..\\..", "a.txt", out));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(JoinInside("/p/proj.files/", "", "..", out));
    EXPECT_FALSE(JoinInside("/p/proj.files/", "", "../a.txt", out));
    EXPECT_FALSE(JoinInside("", "\\Work", "a.txt", out)) << "no files folder, no path";
}

TEST(LinkPaths, LiesInsideIsStrict)
{
    EXPECT_TRUE(LiesInside("/p/f/a", "/p/f"));
    EXPECT_FALSE(LiesInside("/p/f", "/p/f/"));
    EXPECT_FALSE(LiesInside("/p/fx/a", "/p/f"));
    EXPECT_FALSE(LiesInside("/p/f/../g/a", "/p/f"));
}

TEST(LinkPaths, UniqueNameNeverReusesAnExistingName)
{
    QSet<QString> taken = {"/f/report.doc", "/f/report (2).doc", "/f/noext"};
    auto exists = [&](const QString &p) { return taken.contains(p); };
    EXPECT_EQ(UniqueName("/f", "new.doc", exists), "new.doc");
    EXPECT_EQ(UniqueName("/f/", "report.doc", exists), "report (3).doc");
    EXPECT_EQ(UniqueName("/f", "noext", exists), "noext (2)");
}

} // namespace
