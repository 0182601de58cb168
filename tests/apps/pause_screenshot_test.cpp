// The first level paused, drawn offscreen as a player sees it: the HUD's pause button in play,
// then the dimmed, frozen level under "PAUSED" and the resume button. The pictures are kept in
// <build>/test-artefacts/.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/object.h"
#include "engine/render/image_loader.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/flow/pause_control.h"
#include "game/ui/game_screen.h"
#include "game/ui/ui_control.h"
#include "tests/apps/offscreen_world.h"
#include "tests/test_support.h"

namespace {

using test::Share;

// The share of a screen rectangle (canvas pixels of the 1080 x 1920 picture) for which is holds.
template <class Pred>
double Share_In(const engine::Image_Data& img, const engine::Object& o, Pred is) {
    const auto r = o.Get_Component<engine::Rect_Transform>()->Screen_Rect();
    const float w = static_cast<float>(img.Width), h = static_cast<float>(img.Height);
    return Share(img, r.Min.x / w, r.Min.y / h, r.Max.x / w, r.Max.y / h, is);
}

double Brightness(const engine::Image_Data& img) {
    double sum = 0;
    for (size_t i = 0; i + 3 < img.Rgba.size(); i += 4)
        sum += img.Rgba[i] + img.Rgba[i + 1] + img.Rgba[i + 2];
    return sum / static_cast<double>(img.Rgba.size() / 4) / 3.0;
}

size_t Pixels_Differing(const engine::Image_Data& a, const engine::Image_Data& b) {
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.Rgba.size() && i + 3 < b.Rgba.size(); i += 4)
        if (std::abs(a.Rgba[i] - b.Rgba[i]) + std::abs(a.Rgba[i + 1] - b.Rgba[i + 1]) +
                std::abs(a.Rgba[i + 2] - b.Rgba[i + 2]) >
            12)
            ++n;
    return n;
}

class Pause_Shots : public test::Main_Scene_Shots {
  protected:
    Pause_Shots() : Main_Scene_Shots("pause_shots") {}
};

const auto White = [](int r, int g, int b) { return r > 220 && g > 220 && b > 220; };
const auto Green = [](int r, int g, int b) { return g > 150 && g > r + 60 && g > b + 60; };

}  // namespace

TEST_F(Pause_Shots, ThePausedOverlayDimsAFrozenLevelUnderPausedAndResume) {
    for (int i = 0; i < 600 && !Quorv::Game_Control->Playing; ++i) Step(1);
    ASSERT_TRUE(Quorv::Game_Control->Playing) << "the first level did not start";
    Step(90);
    Pause_Control& pause = *Quorv::UI_Control->Game_Screen->Pause_Control;
    const engine::Image_Data play = Shot("pause_hud_in_play");
    // The button: a dark plate with two white bars, top right under the progress bar.
    EXPECT_GT(Share_In(play, *pause.Pause_Button, White), 0.1);

    pause.Pause();
    Step(2);
    const engine::Image_Data paused = Shot("pause_overlay");
    EXPECT_LT(Brightness(paused), Brightness(play) * 0.6) << "the level is dimmed";
    const engine::Object& title = pause.Paused_Overlay->Transform().Find("Title")->Owner();
    EXPECT_GT(Share_In(paused, title, White), 0.05) << "\"PAUSED\" reads in white";
    const engine::Object& resume =
        pause.Paused_Overlay->Get_Component_In_Children<engine::UI_Button>()->Game_Object();
    EXPECT_GT(Share_In(paused, resume, Green), 0.5);
    EXPECT_GT(Share_In(paused, resume, White), 0.05) << "its label and play sign";
    EXPECT_LT(Share_In(paused, *pause.Pause_Button, White), 0.02) << "no pause button behind the overlay";

    // Two seconds later nothing behind the overlay has moved.
    Step(120);
    const engine::Image_Data later = Shot("pause_overlay_later");
    EXPECT_EQ(Pixels_Differing(paused, later), 0u);

    pause.Resume();
    Step(30);
    const engine::Image_Data resumed = Shot("pause_resumed");
    EXPECT_GT(Brightness(resumed), Brightness(paused) * 1.4);
    EXPECT_GT(Pixels_Differing(later, resumed), 1000u) << "play goes on";
}
