/*
 * Checks the easing curves as plain functions of progress: first the end values they all share,
 * then sample points that tell one shape from another.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

namespace {

using engine::Ease;

TEST(Tween_Ease, Every_Curve_Starts_At_Zero_And_Ends_At_One_Exactly) {
    for (int i = 0; i < engine::Ease_Count; ++i) {
        const auto e = static_cast<Ease>(i);
        // The index serves as enum value and as name index alike, so the values must run from 0
        // without gaps.
        SCOPED_TRACE(std::string(engine::Enum_Names(e)[static_cast<size_t>(i)]));
        EXPECT_EQ(engine::Evaluate_Ease(e, 0.0f), 0.0f);
        EXPECT_EQ(engine::Evaluate_Ease(e, 1.0f), 1.0f);
        // Progress outside 0 to 1 is held at the nearer end.
        EXPECT_EQ(engine::Evaluate_Ease(e, -0.5f), 0.0f);
        EXPECT_EQ(engine::Evaluate_Ease(e, 1.5f), 1.0f);
        // Continuous at the ends: no jump on the first or last frame.
        EXPECT_NEAR(engine::Evaluate_Ease(e, 1e-5f), 0.0f, 0.01f);
        EXPECT_NEAR(engine::Evaluate_Ease(e, 0.99999f), 1.0f, 0.01f);
    }
}

TEST(Tween_Ease, Curves_Have_Their_Shape) {
    EXPECT_FLOAT_EQ(engine::Evaluate_Ease(Ease::Linear, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(engine::Evaluate_Ease(Ease::In_Quad, 0.5f), 0.25f);
    // The mirror image of In_Quad: 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_FLOAT_EQ(engine::Evaluate_Ease(Ease::Out_Quad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(engine::Evaluate_Ease(Ease::In_Out_Quad, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(engine::Evaluate_Ease(Ease::In_Cubic, 0.5f), 0.125f);
    EXPECT_NEAR(engine::Evaluate_Ease(Ease::In_Out_Sine, 0.5f), 0.5f, 1e-6f);
    EXPECT_LT(engine::Evaluate_Ease(Ease::In_Back, 0.2f), 0.0f);   // pulls back first
    EXPECT_GT(engine::Evaluate_Ease(Ease::Out_Back, 0.8f), 1.0f);  // overshoots
    EXPECT_GT(engine::Evaluate_Ease(Ease::Out_Elastic, 0.1f), 1.0f);
    // Sampled along the whole curve, because one point could miss a bounce that leaves the range.
    for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
        const float b = engine::Evaluate_Ease(Ease::Out_Bounce, t);
        EXPECT_GE(b, 0.0f);
        EXPECT_LE(b, 1.0f + 1e-6f);
    }
}

}  // namespace
