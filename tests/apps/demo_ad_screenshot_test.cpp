// The demo ad drawn offscreen over the real main scene, kept among the test artefacts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/render/renderer.h"
#include "engine/services/demo_ad_provider.h"
#include "game/core/quorv.h"
#include "game/services/monetization_control.h"
#include "tests/apps/offscreen_world.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

// Share of pixels no brighter than 40 in any channel.
double Dark_Share(const engine::Image_Data& img) {
    size_t dark = 0;
    for (size_t i = 0; i + 3 < img.Rgba.size(); i += 4)
        dark += img.Rgba[i] <= 40 && img.Rgba[i + 1] <= 40 && img.Rgba[i + 2] <= 40;
    return static_cast<double>(dark) / static_cast<double>(img.Rgba.size() / 4);
}

}  // namespace

TEST(Demo_Ad_Shot, The_Rewarded_Video_Covers_The_Home_Screen) {
    test::Quiet_Log quiet;
    Quorv::Clear();
    const fs::path data = fs::temp_directory_path() / ("demo_ad_data_" + std::to_string(::getpid()));
    fs::remove_all(data);
    {
        test::Offscreen_World w = test::Make_Offscreen_World(data, engine::Ad_Mode::Demo);
        if (!w.Renderer) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
        const engine::Scene_Result r = w.World->Load_Scene_Now("Main");
        ASSERT_TRUE(r.Ok) << r.Error;
        fs::create_directories(RUNNER_ARTEFACT_DIR);
        test::Step_Frames(*w.World, 30);
        const engine::Image_Data before = test::Shot(*w.World, *w.Renderer, "demo_ad_before");
        ASSERT_NE(Quorv::Monetization_Control, nullptr);
        Quorv::Monetization_Control->Show_Rewarded_Video({});
        test::Step_Frames(*w.World, 60);
        const engine::Image_Data shot = test::Shot(*w.World, *w.Renderer, "demo_ad_rewarded");
        EXPECT_LT(Dark_Share(before), 0.5);
        // The panel covers the screen; the texts, countdown and close button are the rest.
        EXPECT_GT(Dark_Share(shot), 0.8);
        EXPECT_LT(Dark_Share(shot), 0.995);
    }
    Quorv::Clear();
    fs::remove_all(data);
}
