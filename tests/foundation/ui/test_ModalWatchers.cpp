#include "dialogs_fixture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

// The two cases run in this order in one process (a test of its own runs the
// pair): a watcher whose window never came must not act on the window of the
// test after it.
namespace {
int actedOnByTheFirstTest = 0;
}

TEST(ModalWatcherTest, AWatcherWhoseWindowNeverComes)
{
    WhenModalShown([](QWidget *modal) {
        ++actedOnByTheFirstTest;
        modal->close();
    });
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(actedOnByTheFirstTest, 0);
}

TEST(ModalWatcherTest, TheNextTestsWindowIsLeftToItsOwnWatcher)
{
    QDialog dialog;
    bool mine = false;
    WhenModalShown([&](QWidget *modal) {
        mine = true;
        static_cast<QDialog *>(modal)->done(7);
    });
    EXPECT_EQ(dialog.exec(), 7);
    EXPECT_TRUE(mine);
    EXPECT_EQ(actedOnByTheFirstTest, 0) << "the finished test's watcher acted on this window";
}
