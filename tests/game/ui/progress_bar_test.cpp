/*
 * Checks that a progress bar turns a ratio into the fill of its image, held between 0 and 1, and
 * that showing it again after hiding empties it.
 */
#include "game/ui/progress_bar.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_image.h"

namespace {

TEST(Progress_Bar_Test, Fills_By_The_Ratio_Within_Bounds_And_Always_Shows_Empty) {
    engine::World world;
    engine::Object& bar_object = world.Create_Object("Progress_Bar");
    auto& bar = bar_object.Add_Component<Progress_Bar>();
    auto& fill = world.Create_Object("Fill", &bar_object).Add_Component<engine::UI_Image>();
    fill.Image_Type = engine::UI_Image_Type::Filled;
    bar.Progress_Fill = &fill;

    struct Case {
        float ratio, fill;
    };
    // The last two ratios lie outside the range: 1.5 fills the bar completely and -0.5 leaves it
    // empty.
    for (Case c :
         {Case{0.0f, 0.0f}, Case{0.25f, 0.25f}, Case{1.0f, 1.0f}, Case{1.5f, 1.0f}, Case{-0.5f, 0.0f}}) {
        bar.Set_Progress(c.ratio);
        EXPECT_FLOAT_EQ(fill.Fill_Amount(), c.fill) << c.ratio;
    }

    // A fill above zero is set first, so the zero read after Show can only come from a reset.
    bar.Set_Progress(0.7f);
    bar.Hide();
    EXPECT_FALSE(bar_object.Active_Self());
    bar.Show();
    EXPECT_TRUE(bar_object.Active_Self());
    EXPECT_FLOAT_EQ(fill.Fill_Amount(), 0.0f);
}

}  // namespace
