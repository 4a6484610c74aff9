/*
 * Checks TErrorGuard's limit on repeated exceptions. HandleException shows every exception and
 * returns false for the first five. The sixth is still shown, but it also calls terminate and
 * returns true.
 */
#include "view/window/ErrorGuard.h"
#include <gtest/gtest.h>

TEST(ErrorGuard, FiveErrorsAreShownTheSixthEndsTheProgram)
{
    TErrorGuard guard;
    int shown = 0, ended = 0;
    guard.showError = [&](const QString &) { ++shown; };
    guard.terminate = [&] { ++ended; };
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(guard.HandleException("boom", "TPanelCanvas"));
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(guard.HandleException("boom", "TPanelCanvas"));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(shown, 6) << "the sixth is still shown";
}

TEST(ErrorGuard, TheReminderTickStartsTheCountAgain)
{
    TErrorGuard guard;
    int ended = 0;
    guard.terminate = [&] { ++ended; };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 5; ++i)
            guard.HandleException("boom", "TFormMain");
        // Tick clears the count, so each round stays at five exceptions and the fifteen in all
        // never reach a sixth.
        guard.Tick();
    }
    EXPECT_EQ(ended, 0);
}
