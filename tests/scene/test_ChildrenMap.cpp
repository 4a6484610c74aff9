#include "scene/ChildrenMap.h"

#include <gtest/gtest.h>

namespace {

TSceneObject *fake(int n) { return reinterpret_cast<TSceneObject *>(std::uintptr_t(n) * 16); }

// A new grid is one empty cell, whether or not anything has been stored yet,
// and the first placement or growth behaves as on any other grid.
TEST(ChildrenMap, ANewGridIsOneEmptyCell)
{
    TChildrenMap m;
    EXPECT_EQ(m.columns(), 1);
    EXPECT_EQ(m.rows(), 1);
    EXPECT_TRUE(m.contains(0, 0));
    EXPECT_FALSE(m.contains(1, 0));
    EXPECT_FALSE(m.at(0, 0).blocked());
    EXPECT_EQ(m.blockedInRow(0), 0);
    EXPECT_EQ(m.objectsInColumn(0), 0);
    EXPECT_FALSE(m.rowFull(0));
    EXPECT_EQ(m.firstOpenRow(), 1);
    EXPECT_EQ(m.lastUsedColumn(), -1);
    EXPECT_EQ(m.lastUsedRow(), -1);
    EXPECT_EQ(m.objectCount(), 0);

    TChildrenMap placed;
    placed.setObj(0, 0, fake(1));
    EXPECT_EQ(placed.at(0, 0).Obj, fake(1));
    EXPECT_TRUE(placed.rowFull(0));
    EXPECT_EQ(placed.lastUsedColumn(), 0);
    EXPECT_EQ(placed.objectCount(), 1);

    TChildrenMap grown;
    ASSERT_TRUE(grown.grow(3, 4));
    grown.setCover(2, 3, fake(2));
    EXPECT_EQ(grown.columns(), 3);
    EXPECT_EQ(grown.rows(), 4);
    EXPECT_EQ(grown.lastUsedColumn(), 2);
    EXPECT_EQ(grown.lastUsedRow(), 3);
    EXPECT_EQ(grown.objectCount(), 0);
}

// The budget counts a new grid's one cell and what it grows to.
TEST(ChildrenMap, TheBudgetCountsTheFirstCell)
{
    TGridBudget budget;
    budget.limit = 6;
    {
        TChildrenMap m;
        m.SetBudget(&budget);
        EXPECT_EQ(budget.used, 1);
        EXPECT_TRUE(m.canGrow(2, 3));
        EXPECT_FALSE(m.canGrow(7, 1));
        ASSERT_TRUE(m.grow(2, 3));
        EXPECT_EQ(budget.used, 6);
        EXPECT_FALSE(m.grow(3, 3));
    }
    EXPECT_EQ(budget.used, 0);
}

} // namespace
