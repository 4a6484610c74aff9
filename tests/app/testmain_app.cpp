/*
 * Prepares the test environment, makes the guarded application, then runs all registered tests.
 */
#include "support/TestEnv.h"
#include "view/window/ErrorGuard.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    TestEnv::prepare();
    TGuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
