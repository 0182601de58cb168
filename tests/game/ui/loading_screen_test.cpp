/*
 * Checks a full-screen loading cover through two things a player would notice: the opacity of its
 * image and whether touches get through it. Each test builds a cover on a small UI world, calls
 * show or hide, then steps frames of known length and compares the opacity with the share of the
 * fade that has passed. Blocking is read from the image's raycast flag, and the last test confirms
 * it with real taps on a button beneath. The flag changes when a fade starts, while the opacity
 * follows over game time, so the two are checked separately.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_image.h"
#include "game/ui/loading_screen.h"
#include "game/ui/tap_button.h"
#include "game/ui/touchable.h"
#include "tests/game/ui/ui_test_world.h"

namespace {

class Loading_Cover : public ::testing::Test {
  protected:
    // The cover as a scene would make it: fields set before creation.
    Loading_Screen& Make_Cover(bool start_black, bool prevent_touch = true, bool image_raycast = true) {
        // Outside a batch a component is created as soon as it is added, so the cover would start
        // with its default fields. The batch holds creation back until End_Batch.
        world.Begin_Batch();
        engine::Object& o = ui.Element("Loading_Screen");
        image = &o.Add_Component<engine::UI_Image>();
        image->Color = engine::vec4(0, 0, 0, 1);
        image->Raycast_Target = image_raycast;
        cover = &o.Add_Component<Loading_Screen>();
        cover->Start_Black = start_black;
        cover->Prevent_Touch = prevent_touch;
        world.End_Batch();
        return *cover;
    }

    test::UI_Test_World ui;
    engine::World& world = ui.world;
    engine::UI_Image* image = nullptr;
    Loading_Screen* cover = nullptr;
};

}  // namespace

TEST_F(Loading_Cover, StartsOpaqueAndBlockingOrClearAndOpen) {
    Make_Cover(true);
    EXPECT_FLOAT_EQ(image->Fade_Alpha(), 1.0f);
    EXPECT_TRUE(image->Raycast_Target);
    EXPECT_EQ(cover->Fade_Image(), image) << "found on its own object when the scene leaves it empty";

    engine::UI_Image* black = image;
    // The fixture's pointers now lead to a second cover. The first one stays in the same world, so
    // its image is kept above for the comparison.
    Make_Cover(false);
    EXPECT_FLOAT_EQ(image->Fade_Alpha(), 0.0f);
    EXPECT_FALSE(image->Raycast_Target);
    EXPECT_NE(image, black);
}

TEST_F(Loading_Cover, ShowZeroIsOpaqueAtOnceAndHideFadesOverFadeDuration) {
    Make_Cover(false);
    world.Step(0.0625f);
    cover->Show(0.0f);
    EXPECT_FLOAT_EQ(image->Fade_Alpha(), 1.0f) << "in the same frame";
    EXPECT_TRUE(image->Raycast_Target);

    cover->Hide();  // Fade_Duration 0.25
    EXPECT_FALSE(image->Raycast_Target) << "blocking ends as the fade starts";
    // One frame of 0.0625 s is a quarter of the 0.25 s fade, so opacity drops from 1 to 0.75. The
    // two frames run next take it to 0.25.
    world.Step(0.0625f);
    EXPECT_FLOAT_EQ(image->Fade_Alpha(), 0.75f);
    ui.Run(0.125);
    EXPECT_FLOAT_EQ(image->Fade_Alpha(), 0.25f);
    ui.Run(0.0625);
    EXPECT_FLOAT_EQ(image->Fade_Alpha(), 0.0f);

    cover->Show();
    EXPECT_TRUE(image->Raycast_Target) << "blocking starts with the fade, not at its end";
    world.Step(0.0625f);
    EXPECT_FLOAT_EQ(image->Fade_Alpha(), 0.25f);
}

TEST_F(Loading_Cover, SlowedGameTimeSlowsTheFade) {
    Make_Cover(true);
    world.Time().Time_Scale = 0.5f;
    cover->Hide(0.5f);
    // Half a real second at half speed is 0.25 s of game time, half of the 0.5 s fade.
    ui.Run(0.5);
    EXPECT_FLOAT_EQ(image->Fade_Alpha(), 0.5f);
    ui.Run(0.5);
    EXPECT_FLOAT_EQ(image->Fade_Alpha(), 0.0f);
}

TEST_F(Loading_Cover, WithoutPreventTouchShowLeavesTheFlagAndHideStillClearsIt) {
    Make_Cover(true, /*prevent_touch=*/false, /*image_raycast=*/true);
    EXPECT_TRUE(image->Raycast_Target) << "creation kept the scene's flag";
    cover->Show();
    EXPECT_TRUE(image->Raycast_Target);
    cover->Hide();
    EXPECT_FALSE(image->Raycast_Target);
    cover->Show(0.0f);
    EXPECT_FALSE(image->Raycast_Target) << "off after any hide, and show never turns it on";
    EXPECT_FLOAT_EQ(image->Fade_Alpha(), 1.0f);
}

TEST_F(Loading_Cover, SwallowsTouchesWhileBlockingWhateverItsOpacity) {
    // The touch surface under the cover: an invisible area that reports its touch-downs.
    struct Counter : engine::Component {
        int downs = 0;
        void Hit() { ++downs; }
    };
    engine::Object& surface = ui.Element("Surface");
    surface.Add_Component<Touchable>();
    auto& button = surface.Add_Component<Tap_Button>();
    auto& counter = surface.Add_Component<Counter>();
    button.Button_Event.push_back(engine::Bind<&Counter::Hit>(&counter));
    // Made after the surface under the same canvas, so it lies over it.
    Make_Cover(false);
    const engine::vec2 middle(540, 960);

    ui.Tap(middle);
    EXPECT_EQ(counter.downs, 1) << "a clear cover lets touches through";

    cover->Show();
    // A tap steps one frame of 1/60 s, so the fade in is only about 7% done when the opacity is
    // read.
    ui.Tap(middle);
    EXPECT_LT(image->Fade_Alpha(), 1.0f);
    EXPECT_EQ(counter.downs, 1) << "blocked from the start of the fade in";
    // Twice the 0.25 s fade, so this tap meets a fully opaque cover.
    ui.Run(0.5);
    ui.Tap(middle);
    EXPECT_EQ(counter.downs, 1);

    cover->Hide();
    ui.Tap(middle);
    EXPECT_GT(image->Fade_Alpha(), 0.0f) << "still fading out";
    EXPECT_EQ(counter.downs, 2) << "open again from the start of the fade out";
}
