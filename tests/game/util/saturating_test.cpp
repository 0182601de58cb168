/*
 * Runs each pair of ints in one table through the saturating add, subtract and multiply, expecting
 * the exact result where it fits and the nearer end of the int range where it does not.
 */
#include "game/util/saturating.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(Saturating, Stops_At_The_Ends_Of_The_Range_And_Is_Exact_Inside) {
    struct Case {
        int a, b, sum, difference, product;
    };
    // INT_MIN * -1 is one above INT_MAX and stops there, while INT_MAX * -1 still fits. 60 *
    // (INT_MAX / 60 + 1) is 2147483700, only 53 too large.
    const Case cases[] = {
        {3, 4, 7, -1, 12},
        {-3, 4, 1, -7, -12},
        {INT_MAX, 1, INT_MAX, INT_MAX - 1, INT_MAX},
        {INT_MAX, -1, INT_MAX - 1, INT_MAX, -INT_MAX},
        {INT_MIN, -1, INT_MIN, INT_MIN + 1, INT_MAX},
        {INT_MIN, 1, INT_MIN + 1, INT_MIN, INT_MIN},
        {INT_MAX, INT_MAX, INT_MAX, 0, INT_MAX},
        {INT_MIN, INT_MAX, -1, INT_MIN, INT_MIN},
        {-INT_MAX, 3, -INT_MAX + 3, INT_MIN, INT_MIN},
        {60, INT_MAX / 60 + 1, INT_MAX / 60 + 61, 60 - INT_MAX / 60 - 1, INT_MAX},
        {0, INT_MIN, INT_MIN, INT_MAX, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_EQ(Saturating_Add(c.a, c.b), c.sum);
        EXPECT_EQ(Saturating_Sub(c.a, c.b), c.difference);
        EXPECT_EQ(Saturating_Mul(c.a, c.b), c.product);
    }
}

}  // namespace
