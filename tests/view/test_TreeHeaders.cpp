// The column headers of the object tree and the events lists: the language's
// names, never the section numbers the item model would show by itself.
#include "foundation/ProgramTexts.h"
#include "view/tree/ObjectTrees.h"

#include <gtest/gtest.h>

namespace {

class TreeHeaders : public ::testing::Test {
protected:
    TProgramTexts saved = Texts();
    void TearDown() override { Texts() = saved; }
    static QVariant header(const TObjectTreeModel &m, int section, int role = Qt::DisplayRole)
    {
        return m.headerData(section, Qt::Horizontal, role);
    }
};

TEST_F(TreeHeaders, ColumnsAreNamedByTheLanguage)
{
    TObjectTreeModel tree(TObjectTreeModel::Kind::MainTree), events(TObjectTreeModel::Kind::EventsList);
    // The built-in names first, then a language's.
    EXPECT_EQ(header(tree, 0).toString(), QStringLiteral("Название"));
    EXPECT_EQ(header(tree, 1).toString(), QStringLiteral("Дата"));
    EXPECT_EQ(header(events, 1).toString(), QStringLiteral("Время"));
    Texts().LNG_ColumnName = QStringLiteral("Name");
    Texts().LNG_ColumnDate = QStringLiteral("Date");
    Texts().LNG_ColumnTime = QStringLiteral("Time");
    struct Case {
        const TObjectTreeModel *model;
        int section;
        const char *text;
    } cases[] = {{&tree, 0, "Name"}, {&tree, 1, "Date"}, {&events, 0, "Name"}, {&events, 1, "Time"}};
    for (const Case &c : cases)
        EXPECT_EQ(header(*c.model, c.section).toString(), QString::fromLatin1(c.text)) << c.section;
    // Only the horizontal display texts: no numbers down the side, no other roles.
    EXPECT_FALSE(tree.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    EXPECT_FALSE(header(tree, 0, Qt::DecorationRole).isValid());
    EXPECT_FALSE(header(tree, 2).isValid());
}

TEST_F(TreeHeaders, AnEmptiedNameStaysEmptyRatherThanANumber)
{
    const QString dash = QStringLiteral("-");
    ApplyInternalValue(Texts().LNG_ColumnDate, &dash);
    TObjectTreeModel tree(TObjectTreeModel::Kind::MainTree);
    const QVariant v = header(tree, 1);
    EXPECT_TRUE(v.isValid());
    EXPECT_EQ(v.toString(), QString());
}

TEST_F(TreeHeaders, TheViewsHeaderShowsTheNames)
{
    Texts().LNG_ColumnName = QStringLiteral("Name");
    TObjectTreeModel model(TObjectTreeModel::Kind::MainTree);
    TObjectTreeView view(&model);
    EXPECT_FALSE(view.isHeaderHidden());
    EXPECT_EQ(view.header()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
}

} // namespace
