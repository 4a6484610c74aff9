/*
 * Test entry point: prepares the environment before the QGuiApplication exists, then runs every
 * gtest case.
 */
#include "TestEnv.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    TestEnv::prepare();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
