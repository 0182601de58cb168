/*
 * Checks that one step of a world counts one frame.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

TEST(World, Steps) {
    engine::World w;
    w.Step(0.016f);
    EXPECT_EQ(w.Time().Frame_Count, 1);
}
