/*
 * Checks the shared random generator: float ranges can return both ends, integer ranges exclude
 * the upper one, and reseeding repeats the sequence.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

TEST(Random, FloatRangesIncludeBothEndsAndSeedsRepeat) {
    engine::Random::Seed(7);
    // Two neighbouring floats: a half-open range could only ever give the lower one.
    const float lo = 1.0f, hi = std::nextafter(1.0f, 2.0f);
    std::set<float> seen;
    // If both ends are equally likely, 200 draws make missing one of them practically impossible.
    for (int i = 0; i < 200; ++i) {
        const float v = engine::Random::Range(lo, hi);
        ASSERT_TRUE(v == lo || v == hi) << v;
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 2u);
    for (int i = 0; i < 1000; ++i) {
        const float v = engine::Random::Value();
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
        const int n = engine::Random::Range(2, 5);
        ASSERT_TRUE(n >= 2 && n < 5) << n;
    }
    EXPECT_EQ(engine::Random::Range(3.0f, 3.0f), 3.0f);
    // Empty or reversed bounds give back the first argument, so Range(3, 1) is 3.
    EXPECT_EQ(engine::Random::Range(3.0f, 1.0f), 3.0f);
    EXPECT_EQ(engine::Random::Range(4, 4), 4);

    engine::Random::Seed(42);
    const float a = engine::Random::Value();
    const int b = engine::Random::Range(0, 1000);
    // Repeating the seed must replay the mixed float and integer draws in the same order.
    engine::Random::Seed(42);
    EXPECT_EQ(engine::Random::Value(), a);
    EXPECT_EQ(engine::Random::Range(0, 1000), b);
}
