// The live reload's error banner drawn over a level in play (kept as watch_error_banner.png):
// it stands where the game's own screens leave room, shows the error and takes no touches.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "engine/platform/screen.h"
#include "engine/platform/standard_systems.h"
#include "engine/render/renderer.h"
#include "game/core/game_control.h"
#include "game/core/level_watch.h"
#include "game/core/quorv.h"
#include "game/input/input_control.h"
#include "tests/apps/offscreen_world.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/game/core/level_assets_copy.h"
#include "tests/test_support.h"

namespace {

// Breaks a prefab while a level is being played and checks that the resulting error banner is
// visible yet lets touches through. The test runs a full world on a temporary copy of the level
// assets, waits for play to start, writes a bad value into the coin prefab and steps until the
// watch reports an error. It then measures the banner's colour in a picture and sends a touch to
// the same place, which this listener component counts.
struct Tap_Count : engine::Component {
    int downs = 0;
    void Down(engine::vec2) { ++downs; }
};

TEST(Watch_Banner_Shot, TheErrorStandsOverThePlayedLevelAndTouchesGoThrough) {
    test::Quiet_Log quiet;
    test_support::Temp_Dir dir;
    const std::filesystem::path assets = dir.Path() / "assets";
    // The test overwrites a prefab later, so it works on a copy and leaves the source assets as
    // they are.
    test::Copy_Level_Assets(assets);
    Quorv::Clear();
    engine::World_Options o;
    o.Assets_Root = assets;
    o.Data_Dir = dir.Path() / "data";
    o.Headless = false;
    auto world = std::make_unique<engine::World>(o);
    engine::App_Options ao;
    ao.Screenshot = "unused.png";
    engine::Add_Standard_Systems(*world, ao);
    engine::Renderer* renderer = world->Get_System<engine::Renderer>();
    if (!renderer) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
    ASSERT_TRUE(world->Load_Scene_Now("Main").Ok);
    Level_Watch& watch = world->Create_Object("Level_Watch").Add_Component<Level_Watch>();
    std::filesystem::create_directories(RUNNER_ARTEFACT_DIR);

    // Waits at most 600 steps, ten seconds of game time, and stops as soon as play begins; the
    // assertion after it catches a timeout.
    for (int i = 0; i < 600 && !Quorv::Game_Control->Playing; ++i) world->Step(1.0f / 60);
    ASSERT_TRUE(Quorv::Game_Control->Playing);
    test::Step_Frames(*world, 90);
    const std::string coin = test_support::Read_Bytes(assets / "prefabs/Coin.json");
    // The result is still well-formed JSON but holds text where a number belongs: an amount of 1
    // becomes "one". If the pattern matched nothing, the file would be written back unchanged and
    // the wait for an error would run out.
    const std::string broken = std::regex_replace(coin, std::regex(R"("CarryingBall_Amount": [0-9]+)"),
                                                  R"("CarryingBall_Amount": "one")");
    test_support::Write_Bytes(assets / "prefabs/Coin.json", broken);
    for (int i = 0; i < 60 && !watch.Error_Shown(); ++i) world->Step(1.0f / 60);
    ASSERT_TRUE(watch.Error_Shown());

    const engine::Image_Data img = test::Shot(*world, *renderer, "watch_error_banner");
    ASSERT_GT(img.Width, 0);
    // The banner's dark red behind its text, over the road ahead.
    const double banner = test::Share(img, 0.1f, 0.25f, 0.9f, 0.36f,
                                      [](int r, int g, int b) { return r > 50 && r > 2 * g && r > 2 * b; });
    // Half is enough because the text's own pixels fail the colour rule. A pixel of (90, 20, 20)
    // passes, while (90, 50, 20) fails since 90 is not above twice 50.
    EXPECT_GT(banner, 0.5) << "banner share " << banner;

    Tap_Count& taps = world->Create_Object("Taps").Add_Component<Tap_Count>();
    // Registered only now, so touches from before the banner cannot enter the count.
    Quorv::Input_Control->Add_Pointer_Down_Listener(engine::Bind<&Tap_Count::Down>(&taps));
    engine::Screen& screen = engine::Screen::Of(*world);
    // Given in screen units, not picture pixels; 0.3 of the height lies inside the 0.25 to 0.36
    // band measured above.
    const engine::vec2 on_banner{screen.Width * 0.5f, screen.Height * 0.3f};
    screen.Push_Pointer({engine::Pointer_Event::Type::Down, 0, on_banner});
    // Down and up are each followed by a step of their own, so the game handles the press before
    // the release arrives.
    world->Step(1.0f / 60);
    screen.Push_Pointer({engine::Pointer_Event::Type::Up, 0, on_banner});
    world->Step(1.0f / 60);
    EXPECT_EQ(taps.downs, 1) << "a touch on the banner reaches the game";
    // Destroyed by hand so that the world is gone before the shared Quorv state is cleared.
    world.reset();
    Quorv::Clear();
}

}  // namespace
