#pragma once
// A test suite whose every case runs with the canvas's eight-pixel row blends
// and without them (the forms a processor without them uses).
#include "platform/kit/RasterCanvas.h"

#include <gtest/gtest.h>

class BothBlendWidths : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (!kit::RasterCanvas::UseWideBlends(GetParam()))
            GTEST_SKIP() << "no eight-pixel blends on this processor";
    }
    void TearDown() override { kit::RasterCanvas::UseWideBlends(true); }
};
