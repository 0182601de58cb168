/*
 * Checks a table of caps against display frames per step: 30 gives 2, while 45, 120, 0 and -5 give
 * 1.
 */
#include "engine/platform/browser_loop.h"

#include <gtest/gtest.h>

TEST(Browser_Loop, The_Frame_Rate_Cap_Becomes_Display_Frames_Per_Step) {
    struct Case {
        int cap;
        int frames;
    } cases[] = {{60, 1}, {30, 2}, {20, 3}, {0, 1}, {-5, 1}, {120, 1}, {45, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(engine::Display_Frames_Per_Step(c.cap), c.frames) << "cap " << c.cap;
}
