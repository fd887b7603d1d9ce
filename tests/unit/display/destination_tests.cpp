/*
 * Checks how a 640 by 400 picture is placed in windows of various sizes, and how areas of the
 * picture, including bars outside it, map to window pixels.
 */
#include <gtest/gtest.h>

#include "runtime/display/destination_rect.h"

TEST(DestinationRectangle, Examples)
{
    struct rect_case {
        const char* what;
        int32_t w, h, mode;
        bool smooth;
        destination_rectangle want;
    };
    // Corners are inclusive. For the kept aspect at 1920 by 1080 the smaller of 3.0 and 2.7 wins:
    // 640 * 2.7 = 1728 leaves 192 columns, 96 on each side, so x runs from 96 to 1823. There bars
    // is 1 for the sides; on the tall screen it is 2, for top and bottom.
    const rect_case cases[] = {
        {"1:1", 640, 400, 0, false, {0, 0, 639, 399, 1, 1, false, 0}},
        {"1:1 even in full screen", 640, 400, 2, true, {0, 0, 639, 399, 1, 1, false, 0}},
        {"window dragged larger", 800, 600, 0, false, {0, 0, 639, 399, 1, 1, false, 0}},
        {"aspect kept", 1920, 1080, 2, false, {96, 0, 1823, 1079, 2.7f, 2.7f, false, 1}},
        {"stretched", 1920, 1080, 1, true, {0, 0, 1919, 1079, 3.0f, 2.7f, true, 0}},
        {"aspect kept, tall screen", 1280, 1024, 2, false, {0, 112, 1279, 911, 2.0f, 2.0f, false, 2}},
    };
    for (const auto& c : cases) {
        destination_rectangle d = destination_compute(640, 400, c.w, c.h, c.mode, c.smooth);
        EXPECT_EQ(d.x0, c.want.x0) << c.what;
        EXPECT_EQ(d.y0, c.want.y0) << c.what;
        EXPECT_EQ(d.x1, c.want.x1) << c.what;
        EXPECT_EQ(d.y1, c.want.y1) << c.what;
        EXPECT_FLOAT_EQ(d.sx, c.want.sx) << c.what;
        EXPECT_FLOAT_EQ(d.sy, c.want.sy) << c.what;
        EXPECT_EQ(d.smooth, c.want.smooth) << c.what;
        EXPECT_EQ(d.bars, c.want.bars) << c.what;
    }
}

TEST(DestinationRectangle, AreasRoundToWindowPixels)
{
    destination_rectangle d = destination_compute(640, 400, 1920, 1080, 2, false);
    window_area whole = destination_area(d, 0, 0, 639, 399);
    EXPECT_EQ(whole.left, 96);
    EXPECT_EQ(whole.top, 0);
    EXPECT_EQ(whole.width, 1728);
    EXPECT_EQ(whole.height, 1080);
    window_area left_bar = destination_area(d, -37, 0, -1, 399);
    EXPECT_EQ(left_bar.left, -4);  // rounded(-37 * 2.7) + 96 = -100 + 96
    // Columns -37 to -1 are 37 wide, and 37 * 2.7 = 99.9 rounds to 100.
    EXPECT_EQ(left_bar.width, 100);
}
