// The settings popup drawn offscreen over the real main scene as a player sees it, and the
// home screen's gear button that opens it. The pictures are kept among the test artefacts.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/screen.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/core/quorv.h"
#include "game/flow/section_control.h"
#include "game/services/player_settings.h"
#include "game/ui/settings_screen.h"
#include "tests/apps/offscreen_world.h"
#include "tests/game/shop/shop_touch.h"

namespace {

class Settings_Shots : public test::Main_Scene_Shots {
  protected:
    Settings_Shots() : Main_Scene_Shots("settings_shots") {}

    engine::Object& Find(std::string_view path) {
        engine::Object* o = world_->Find_Path(world_->Main_Scene(), path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // The share of a part of an element (fractions of its rectangle, from its top left) whose
    // pixels pass the test.
    template <class Pred>
    double Share_In(const engine::Image_Data& img, std::string_view path, float x0, float y0, float x1,
                    float y1, Pred is) {
        const engine::Screen& s = engine::Screen::Of(*world_);
        const engine::UI_Rect r = engine::Rect_Transform::Of(Find(path)).Screen_Rect();
        const float sx = 1.0f / float(s.Width), sy = 1.0f / float(s.Height);
        return test::Share(img, (r.Min.x + x0 * r.Width()) * sx, (r.Min.y + y0 * r.Height()) * sy,
                           (r.Min.x + x1 * r.Width()) * sx, (r.Min.y + y1 * r.Height()) * sy, is);
    }
};

bool Panel_Blue(int r, int g, int b) {
    return r < 70 && g > 35 && g < 85 && b > 110 && b < 170;
}
bool Bar_Yellow(int r, int g, int b) {
    return r > 220 && g > 170 && b < 90;
}
bool Bar_Dark(int r, int g, int b) {
    return r < 40 && g < 40 && b > 35 && b < 90;
}
bool Off_Grey(int r, int g, int b) {
    return r > 95 && r < 135 && g > 100 && g < 140 && b > 135 && b < 175;
}
bool Purple(int r, int g, int b) {
    return r > 170 && g < 90 && b > 190;
}
bool Button_Blue(int r, int g, int b) {
    return r < 90 && g > 100 && g < 150 && b > 220;
}
bool White(int r, int g, int b) {
    return r > 230 && g > 230 && b > 230;
}

}  // namespace

TEST_F(Settings_Shots, TheGearOnTheHomeScreenOpensThePopupOverIt) {
    // No level behind the home screen: the pictures hold still while the test looks.
    Quorv::Section_Control->Game_Section = nullptr;
    Step(30);  // the cover fades off the home screen
    const engine::Image_Data home = Shot("settings_home_button");
    EXPECT_GT(Share_In(home, "UI/Home_Screen/Settings_Button", 0.05f, 0.4f, 0.15f, 0.6f, Button_Blue), 0.5)
        << "the disc's rim";
    EXPECT_GT(Share_In(home, "UI/Home_Screen/Settings_Button", 0.45f, 0.12f, 0.55f, 0.2f, White), 0.5)
        << "the gear's top tooth";

    test::Tap(*world_, Find("UI/Home_Screen/Settings_Button"));
    Player_Settings& settings = *Find("Player_Settings").Get_Component<Player_Settings>();
    settings.Set_Sfx_Volume(70);
    settings.Set_Vibration(false);
    Find("Settings_UI/Settings_Screen").Get_Component<Settings_Screen>()->Show();  // shows them
    Step(3);
    const engine::Image_Data popup = Shot("settings_popup");

    const std::string panel = "Settings_UI/Settings_Screen/Panel";
    EXPECT_GT(Share_In(popup, panel, 0.1f, 0.12f, 0.9f, 0.16f, Panel_Blue), 0.9)
        << "the panel under the title";
    EXPECT_GT(Share_In(popup, panel + "/Sfx_Volume/Bar", 0.1f, 0.35f, 0.6f, 0.65f, Bar_Yellow), 0.9)
        << "70% of the effects bar filled";
    EXPECT_GT(Share_In(popup, panel + "/Sfx_Volume/Bar", 0.75f, 0.35f, 0.9f, 0.65f, Bar_Dark), 0.9)
        << "and the rest of it empty";
    EXPECT_GT(Share_In(popup, panel + "/Music_Volume/Bar", 0.1f, 0.35f, 0.9f, 0.65f, Bar_Yellow), 0.9)
        << "the music bar full";
    EXPECT_GT(Share_In(popup, panel + "/Vibration/Button", 0.3f, 0.08f, 0.7f, 0.2f, Off_Grey), 0.8)
        << "vibration shows off";
    EXPECT_GT(Share_In(popup, panel + "/Frame_Rate/Button", 0.3f, 0.08f, 0.7f, 0.2f, Purple), 0.8);
    // The home screen stays behind, darkened: its play button is no longer its bright green.
    EXPECT_LT(Share_In(popup, "UI/Home_Screen/Play_Button", 0.05f, 0.3f, 0.95f, 0.7f,
                       [](int r, int g, int b) { return g > 180 && r < 100 && b < 120; }),
              0.05);
}
