// The real main scene drawn offscreen at the moments a player sees each screen. The
// pictures are kept in <build>/test-artefacts/ for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/render/image_loader.h"
#include "engine/render/png_writer.h"
#include "engine/render/renderer.h"
#include "game/core/game_control.h"
#include "game/core/game_elements.h"
#include "game/core/quorv.h"
#include "game/flow/section_control.h"
#include "game/ui/confetti_control.h"
#include "game/ui/game_screen.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/level_failed_screen.h"
#include "game/ui/message_popup.h"
#include "game/ui/not_enough_coins_popup.h"
#include "game/ui/progress_bar.h"
#include "game/ui/ui_control.h"
#include "tests/apps/offscreen_world.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

// Drives the real main scene through eight moments in one fixed run and saves a picture of each.
// The fixture builds an offscreen world on a fresh data folder and loads the scene; the test then
// alternates between changing the UI through Quorv, stepping frames so fades can play, and taking
// a shot. Two pixel measures judge the pictures: one looks at a single image for darkness, opacity
// and variety of colour, the other counts how far two images differ. The steps depend on each
// other, since counters earned early stay on the HUD and later shots are compared with earlier
// ones.
struct Look {
    double Dark_Share = 0;  // pixels darker than 24 in every channel
    size_t Colours = 0;     // distinct colours, coarsely binned
    bool Opaque = true;
};

// Needs a picture with at least one pixel: for an empty one the dark share would be 0/0, which is
// NaN.
Look Look_At(const engine::Image_Data& img) {
    Look l;
    std::set<int> bins;
    size_t dark = 0;
    for (size_t i = 0; i + 3 < img.Rgba.size(); i += 4) {
        const int r = img.Rgba[i], g = img.Rgba[i + 1], b = img.Rgba[i + 2];
        if (r < 24 && g < 24 && b < 24) ++dark;
        if (img.Rgba[i + 3] != 255) l.Opaque = false;
        // Keeps the top four bits of each channel, so near shades from fades and smoothed edges
        // share a bin. For example (200, 100, 50) becomes 12, 6, 3 and is stored as 3171.
        bins.insert((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
    }
    l.Dark_Share = static_cast<double>(dark) / static_cast<double>(img.Rgba.size() / 4);
    l.Colours = bins.size();
    return l;
}

// Alpha is ignored, and for pictures of unequal size only the pixels up to the shorter buffer's
// end are compared. A pixel counts when its channel differences add up to more than 30: ten in
// each channel does not count, one step more does.
size_t Pixels_Differing(const engine::Image_Data& a, const engine::Image_Data& b) {
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.Rgba.size() && i + 3 < b.Rgba.size(); i += 4)
        if (std::abs(a.Rgba[i] - b.Rgba[i]) + std::abs(a.Rgba[i + 1] - b.Rgba[i + 1]) +
                std::abs(a.Rgba[i + 2] - b.Rgba[i + 2]) >
            30)
            ++n;
    return n;
}

class Screens : public ::testing::Test {
  protected:
    void SetUp() override {
        Quorv::Clear();
        // The process id keeps test runs going on at the same time out of each other's folder.
        data_ = fs::temp_directory_path() / ("screens_data_" + std::to_string(::getpid()));
        fs::remove_all(data_);
        test::Offscreen_World w = test::Make_Offscreen_World(data_);
        world_ = std::move(w.World);
        renderer_ = w.Renderer;
        // A skip here leaves out the test body, but TearDown still runs.
        if (!renderer_) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
        const engine::Scene_Result r = world_->Load_Scene_Now("Main");
        ASSERT_TRUE(r.Ok) << r.Error;
        fs::create_directories(RUNNER_ARTEFACT_DIR);
    }
    void TearDown() override {
        // The world goes first, while its data folder still exists; the folder is deleted last.
        world_.reset();
        Quorv::Clear();
        fs::remove_all(data_);
    }
    void Step(int frames) { test::Step_Frames(*world_, frames); }
    engine::Image_Data Shot(const char* name) { return test::Shot(*world_, *renderer_, name); }

    test::Quiet_Log quiet_;
    fs::path data_;
    std::unique_ptr<engine::World> world_;
    engine::Renderer* renderer_ = nullptr;
};

}  // namespace

TEST_F(Screens, EachScreenIsDrawnAsAPlayerSeesIt) {
    const engine::Image_Data cover = Shot("01_loading_cover");
    ASSERT_GT(cover.Width, 0);
    const Look c = Look_At(cover);
    EXPECT_TRUE(c.Opaque);
    EXPECT_GT(c.Dark_Share, 0.99) << "the loading cover is black from the first frame";

    Step(39);
    const engine::Image_Data home = Shot("02_home");
    const Look h = Look_At(home);
    EXPECT_LT(h.Dark_Share, 0.2) << "the cover has faded";
    EXPECT_GT(h.Colours, 8u) << "title, button and coins are drawn";

    // Past the automatic play the home panel hides; the HUD comes up with counters. The
    // screens are drawn without a level: no game section covers them to load one.
    Quorv::Section_Control->Game_Section = nullptr;
    Step(70);
    Game_Control& gc = *Quorv::Game_Control;
    Quorv::UI_Control->Game_Screen->Show();
    gc.Earn_Coins(40);
    gc.Earn_BlueBall(12);
    gc.Earn_RedBall(3);
    Step(30);
    const engine::Image_Data hud = Shot("03_hud");
    // The limit grows with the picture: ten full rows' worth of pixels, so 5400 at a width of 540.
    EXPECT_GT(Pixels_Differing(hud, home), static_cast<size_t>(hud.Width * 10))
        << "the HUD is not the home screen";
    EXPECT_GT(Look_At(hud).Colours, 5u);

    Quorv::UI_Control->Game_Screen->Hide();
    Quorv::UI_Control->Level_Completed_Screen->Show({});
    Quorv::UI_Control->Level_Completed_Screen->Set_Multipler_Text(3);
    Quorv::UI_Control->Level_Completed_Screen->Set_Gained_Text();
    Quorv::Game_Elements->Confetti_Control->Play_Confetti();
    Step(10);
    const engine::Image_Data won = Shot("04_level_completed");
    EXPECT_GT(Pixels_Differing(won, hud), static_cast<size_t>(won.Width * 20));

    Quorv::UI_Control->Level_Completed_Screen->Hide();
    Quorv::UI_Control->Level_Failed_Screen->Show({});
    Step(10);
    const engine::Image_Data lost = Shot("05_level_failed");
    EXPECT_GT(Pixels_Differing(lost, won), static_cast<size_t>(lost.Width * 20));

    Quorv::UI_Control->Level_Failed_Screen->Hide();
    Quorv::UI_Control->Game_Screen->Show();
    Quorv::UI_Control->Message_Popup_Control->Show_Mesage("NOT ENOUGH COINS!");
    // At 60 frames a second the fade takes 9 frames, which leaves 11 of the hold before the shot.
    Step(20);  // faded in (0.15 s), holding
    const engine::Image_Data popup = Shot("06_message_popup");
    // The HUD shows the same counters as in its own shot, so a lower limit of five rows is enough
    // for a short message.
    EXPECT_GT(Pixels_Differing(popup, hud), static_cast<size_t>(popup.Width * 5))
        << "the popup shows over the HUD";

    // Late in a long run: big counters, the bar part filled, the longest message the shop sends.
    gc.Earn_Coins(123456 - gc.Coins);
    // With the 12 earned before the HUD shot this makes 1000, a four-digit counter.
    gc.Earn_BlueBall(988);
    gc.Earn_RedBall(150);
    Quorv::UI_Control->Game_Screen->Progress_Bar->Set_Progress(0.6f);
    Quorv::UI_Control->Message_Popup_Control->Show_Mesage("Beat Level 120 to unlock!");
    Step(20);
    // Nothing is asserted on this picture; it is there for people to judge whether the long texts
    // fit.
    Shot("07_hud_late_in_a_run");

    // The message must go first, or it could still be in the offer's picture.
    Quorv::UI_Control->Message_Popup_Control->Hide_Message();
    Quorv::UI_Control->Not_Enough_Coins_Popup_Control->Show_Offer(500);
    Step(20);
    const engine::Image_Data offer = Shot("08_not_enough_coins");
    EXPECT_GT(Pixels_Differing(offer, popup), static_cast<size_t>(offer.Width * 20));
}
