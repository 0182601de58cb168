// The home stage drawn offscreen over the real main scene as a player sees it: the runner in its
// shop items behind the home screen on three shapes of screen, the home screen after RETRY on a
// failed level (no piece of that level in view), and the shop's preview of the card under the
// finger, over the home screen and over a result screen. The pictures are kept in
// <build>/test-artefacts/.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_access.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "engine/platform/standard_systems.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/track/spline_path.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/camera_control.h"
#include "game/gameplay/character_outfit.h"
#include "game/gameplay/player_control.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_screen.h"
#include "game/ui/home_screen.h"
#include "game/ui/level_failed_screen.h"
#include "game/ui/ui_control.h"
#include "tests/apps/offscreen_world.h"
#include "tests/game/shop/shop_touch.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

using State = Shop_Item::e_Item_State;

// The rookie's green shirt, the blue skin's shirt, the cap's red and the ninja's black, under the
// levels' sun.
bool Rookie_Green(int r, int g, int b) {
    return std::abs(r - 54) + std::abs(g - 211) + std::abs(b - 102) < 40;
}
bool Blue_Shirt(int r, int g, int b) {
    return r < 90 && g > 80 && g < 180 && b > 200;
}
bool Cap_Red(int r, int g, int b) {
    return r > 180 && g < 70 && b < 80;
}
bool Ninja_Black(int r, int g, int b) {
    return r < 45 && g < 45 && b < 55;
}
bool Stripe_Violet(int r, int g, int b) {
    return r > 110 && g < 90 && b > 190;
}
bool Crown_Gold(int r, int g, int b) {
    return r > 220 && g > 170 && b < 110;
}

class Home_Stage_Shots : public ::testing::Test {
  protected:
    void Open(int width = 540, int height = 960) {
        world_.reset();
        Quorv::Clear();
        data_ = fs::temp_directory_path() / ("home_stage_shots_" + std::to_string(::getpid()));
        fs::remove_all(data_);
        engine::World_Options o;
        o.Assets_Root = RUNNER_SOURCE_ASSETS_DIR;
        o.Data_Dir = data_;
        o.Headless = false;
        world_ = std::make_unique<engine::World>(o);
        engine::App_Options ao;
        ao.Screenshot = "unused.png";  // offscreen, as the runner's screenshot option
        ao.Width = width;
        ao.Height = height;
        engine::Add_Standard_Systems(*world_, ao);
        renderer_ = world_->Get_System<engine::Renderer>();
        if (!renderer_ || !renderer_->Ready()) return;
        const engine::Scene_Result r = world_->Load_Scene_Now("Main");
        ASSERT_TRUE(r.Ok) << r.Error;
        fs::create_directories(RUNNER_ARTEFACT_DIR);
    }
    bool Ready() const { return renderer_ && renderer_->Ready(); }
    void TearDown() override {
        world_.reset();
        Quorv::Clear();
        fs::remove_all(data_);
    }
    void Step(int frames) { test::Step_Frames(*world_, frames); }
    engine::Image_Data Shot(const std::string& name) { return test::Shot(*world_, *renderer_, name); }
    engine::Object& At(const std::string& path) {
        engine::Object* o = world_->Find_Path(world_->Main_Scene(), path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    Shop_Item& Item(const std::string& name) {
        for (Shop_Item* item : Quorv::Shop_Control->Shop_Items())
            if (item->Item_Name() == name) return *item;
        throw std::runtime_error("no shop item " + name);
    }
    // Bought or won earlier, put in use now by a click in the shop.
    void Put_On(const std::string& name) {
        Shop_Item& item = Item(name);
        item.State = State::Owned;
        item.Item_Button_Clicked();
    }
    // The share of an element's screen rectangle (or of a part of it, in fractions of its width
    // and height from its top left) for which is(r, g, b) holds.
    template <class Pred>
    double Share_In(const engine::Image_Data& img, const std::string& path, Pred is, float x0 = 0,
                    float y0 = 0, float x1 = 1, float y1 = 1) {
        test::Centre(At(path));  // lays the UI out first
        const engine::UI_Rect r = engine::Rect_Transform::Of(At(path)).Screen_Rect();
        const engine::Screen& s = engine::Screen::Of(*world_);
        const auto x = [&](float f) { return (r.Min.x + f * r.Width()) / float(s.Width); };
        const auto y = [&](float f) { return (r.Min.y + f * r.Height()) / float(s.Height); };
        return test::Share(img, x(x0), y(y0), x(x1), y(y1), is);
    }
    // The home screen presses play by itself; the first level loads and plays.
    void Play_Level() {
        for (int i = 0; i < 600 && !Quorv::Game_Control->Playing; ++i) Step(1);
        ASSERT_TRUE(Quorv::Game_Control->Playing) << "the first level did not start";
        Step(30);
    }
    // Lost as a player who never taps loses it: the runner is put near the end of its track, the
    // duel comes and the enemy wins it; then the failed screen shows.
    void Fail_Level() {
        Player_Control& player = *Quorv::Player_Control;
        player.Current_Position = player.Current_Level_Position = player.spline->Length() - 1.0f;
        for (int i = 0;
             i < 1800 && !Quorv::UI_Control->Level_Failed_Screen->Game_Object().Active_In_Hierarchy(); ++i)
            Step(1);
        ASSERT_TRUE(Quorv::UI_Control->Level_Failed_Screen->Game_Object().Active_In_Hierarchy());
        Step(10);
    }
    // The names of the level's meshes that the main camera has in view (inside its frustum, up to
    // its far plane), as the renderer's culling finds them.
    std::vector<std::string> Level_Meshes_In_View() {
        std::vector<std::string> seen;
        const engine::Camera* camera = engine::Camera::Main(*world_);
        const engine::Screen& s = engine::Screen::Of(*world_);
        const glm::mat4 vp =
            camera->Projection_Matrix(float(s.Width) / float(s.Height)) * camera->View_Matrix();
        glm::vec4 planes[6];
        for (int i = 0; i < 3; ++i) {
            planes[2 * i] = glm::row(vp, 3) + glm::row(vp, i);
            planes[2 * i + 1] = glm::row(vp, 3) - glm::row(vp, i);
        }
        for (engine::Object* root : world_->Root_Objects(Quorv::Game_Control->Current_Level_Scene)) {
            std::vector<engine::Mesh_Renderer*> meshes;
            root->Get_Components_In_Children(meshes);
            for (engine::Mesh_Renderer* m : meshes) {
                if (!m->Is_Live() || !m->Mesh_Source()) continue;
                const glm::mat4 model = m->Transform().World_From_Local();
                const engine::vec3 c = engine::vec3(model * glm::vec4(m->Mesh_Source()->Bounds_Center, 1.0f));
                const float scale =
                    std::max({glm::length(engine::vec3(model[0])), glm::length(engine::vec3(model[1])),
                              glm::length(engine::vec3(model[2]))});
                const float radius = m->Mesh_Source()->Bounds_Radius * scale;
                bool inside = true;
                for (const glm::vec4& p : planes)
                    if (glm::dot(engine::vec3(p), c) + p.w < -radius * glm::length(engine::vec3(p)))
                        inside = false;
                if (inside) seen.push_back(m->Game_Object().Path());
            }
        }
        return seen;
    }

    test::Quiet_Log quiet_;
    fs::path data_;
    std::unique_ptr<engine::World> world_;
    engine::Renderer* renderer_ = nullptr;
};

std::string First_Few(const std::vector<std::string>& names) {
    std::string s;
    for (size_t i = 0; i < names.size() && i < 6; ++i) s += names[i] + "; ";
    return s;
}

}  // namespace

// The runner stands in its place between the title and PLAY on a tall phone, a 9:16 one and a
// tablet alike, and what is put in use shows on it at once.
TEST_F(Home_Stage_Shots, TheHomeScreenShowsTheRunnerInItsItems) {
    const struct { int width, height; } screens[] = {{720, 960}, {540, 1170}, {540, 960}};
    for (const auto& size : screens) {
        const std::string shape = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(shape);
        Open(size.width, size.height);
        if (!Ready()) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
        Step(40);
        ASSERT_TRUE(Quorv::UI_Control->Home_Screen->Game_Object().Active_In_Hierarchy());
        const engine::Image_Data home = Shot("home_runner_" + shape);
        ASSERT_GT(home.Width, 0);
        // The shirt shows in the runner's place (the tablet's is the smallest).
        EXPECT_GT(Share_In(home, "UI/Home_Screen/Runner_Spot", Rookie_Green), 0.01);
    }

    const engine::Image_Data plain = Shot("home_runner_plain");
    Put_On("Skin_Blue");
    Put_On("Hat_Cap");
    Step(2);
    const engine::Image_Data worn = Shot("home_runner_worn");
    const std::string spot = "UI/Home_Screen/Runner_Spot";
    EXPECT_GT(Share_In(worn, spot, Blue_Shirt), 0.01);
    EXPECT_LT(Share_In(worn, spot, Rookie_Green), 0.001);
    // The red ball on the road is red too: the cap adds to it.
    EXPECT_GT(Share_In(worn, spot, Cap_Red), Share_In(plain, spot, Cap_Red) + 0.002);
}

// RETRY on a failed level leads home with the level still loaded (it goes with the next start):
// the home screen shows the runner on its own stage, and no piece of the level is in view.
TEST_F(Home_Stage_Shots, TheHomeScreenAfterARetryShowsNoLevel) {
    Open();
    if (!Ready()) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
    Play_Level();
    Fail_Level();
    test::Tap(*world_, At("Game_UI/Level_Failed/Next_Button"));
    Step(40);  // longer than any glide of the camera; the automatic play comes at 60
    ASSERT_TRUE(Quorv::UI_Control->Home_Screen->Game_Object().Active_In_Hierarchy());
    ASSERT_TRUE(world_->Scene_Is_Loaded(Quorv::Game_Control->Current_Level_Scene));
    const std::vector<std::string> seen = Level_Meshes_In_View();
    EXPECT_TRUE(seen.empty()) << seen.size() << " of the level's meshes in view: " << First_Few(seen);
    const engine::Image_Data home = Shot("home_after_retry");
    EXPECT_GT(Share_In(home, "UI/Home_Screen/Runner_Spot", Rookie_Green), 0.01);
}

// Pressing a card puts its item on the runner in the shop's window, over what is in use; the
// card pressed last stays on, and closing the shop takes it off. Nothing is bought, owned or
// saved by it.
TEST_F(Home_Stage_Shots, TheShopPreviewsTheCardUnderTheFinger) {
    Open();
    if (!Ready()) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
    Step(30);
    const std::string spot = "UI/Home_Screen/Runner_Spot";
    const engine::Image_Data before = Shot("shop_preview_home_before");
    const std::string saved = Quorv::Shop_Control->Get_Save_Data();
    test::Tap(*world_, At("UI/Home_Screen/Shop_Button"));
    Shop_Screen* shop = Quorv::UI_Control->Shop_Screen;
    ASSERT_TRUE(shop->Game_Object().Active_In_Hierarchy());
    Step(2);
    const std::string window = "Shop_UI/Shop_Screen/Preview_Window";
    const engine::Image_Data plain = Shot("shop_preview_in_use");
    EXPECT_GT(Share_In(plain, window, Rookie_Green), 0.03);
    EXPECT_LT(Share_In(plain, window, Ninja_Black), 0.01);

    // A finger down on the ninja skin's card, still held.
    Shop_Item_Button* ninja = test::Shop_Button_For(*shop, "Skin_Ninja");
    ASSERT_NE(ninja, nullptr);
    engine::Push_Pointer_Down(*world_, test::Centre(ninja->Game_Object()));
    Step(2);
    const engine::Image_Data held = Shot("shop_preview_ninja");
    EXPECT_GT(Share_In(held, window, Ninja_Black), 0.03);
    EXPECT_LT(Share_In(held, window, Rookie_Green), 0.002);
    engine::Push_Pointer_Up(*world_, test::Centre(ninja->Game_Object()));
    Step(2);
    EXPECT_EQ(Item("Skin_Ninja").State, State::Level_Locked);
    EXPECT_GT(Share_In(Shot("shop_preview_ninja_released"), window, Ninja_Black), 0.03)
        << "the last card stays on";

    // The crown, at the list's far end, over what is in use: the green shirt is back under it.
    for (int i = 0;
         i < 4 && !test::On_Screen(*world_, test::Shop_Button_For(*shop, "Hat_Crown")->Game_Object()); ++i)
        test::Drag_List(*world_, *shop, -700.0f);
    // A trail streams out beside the runner standing in the window.
    Shop_Item_Button* rainbow = test::Shop_Button_For(*shop, "Trail_Rainbow");
    engine::Push_Pointer_Down(*world_, test::Centre(rainbow->Game_Object()));
    Step(45);  // the particles take their lifetime to reach back
    const engine::Image_Data streaked = Shot("shop_preview_rainbow");
    EXPECT_GT(Share_In(streaked, window, Stripe_Violet), 0.002);
    EXPECT_LT(Share_In(plain, window, Stripe_Violet), 0.0005);
    engine::Push_Pointer_Up(*world_, test::Centre(rainbow->Game_Object()));
    Step(2);
    Shop_Item_Button* crown = test::Shop_Button_For(*shop, "Hat_Crown");
    engine::Push_Pointer_Down(*world_, test::Centre(crown->Game_Object()));
    Step(2);
    const engine::Image_Data crowned = Shot("shop_preview_crown");
    // Over the runner's head, clear of the spinning coins beside it.
    EXPECT_GT(Share_In(crowned, window, Crown_Gold, 0.35f, 0.0f, 0.65f, 0.35f), 0.02);
    EXPECT_LT(Share_In(plain, window, Crown_Gold, 0.35f, 0.0f, 0.65f, 0.35f), 0.002);
    EXPECT_GT(Share_In(crowned, window, Rookie_Green), 0.03);
    engine::Push_Pointer_Up(*world_, test::Centre(crown->Game_Object()));
    Step(2);

    test::Tap(*world_, At("Shop_UI/Shop_Screen/Close_Button"));
    Step(2);
    EXPECT_EQ(Quorv::Shop_Control->Get_Save_Data(), saved);
    EXPECT_EQ(At("Home_Stage/Stage/Runner/Outfit").Get_Component<Character_Outfit>()->Previewed_Item(),
              nullptr);
    const engine::Image_Data home = Shot("shop_preview_closed_home");
    EXPECT_LT(Share_In(home, spot, Crown_Gold, 0.35f, 0.0f, 0.65f, 0.4f),
              Share_In(before, spot, Crown_Gold, 0.35f, 0.0f, 0.65f, 0.4f) + 0.002);
    EXPECT_GT(Share_In(home, spot, Rookie_Green), 0.01);
}

// Over a result screen the shop's window shows the home stage too (not the level, nor the result
// panel through it); closing the shop brings back the level's view and the result screen.
TEST_F(Home_Stage_Shots, TheShopOverAResultScreenReturnsToTheLevel) {
    Open();
    if (!Ready()) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
    Play_Level();
    Fail_Level();
    engine::Transform& view = Quorv::Camera_Control->Camera->Transform();
    const engine::vec3 level_view = view.Position();
    test::Tap(*world_, At("Game_UI/Level_Failed/Shop_Button"));
    Step(2);
    EXPECT_TRUE(Level_Meshes_In_View().empty());
    const engine::Image_Data over = Shot("shop_preview_over_failed");
    EXPECT_GT(Share_In(over, "Shop_UI/Shop_Screen/Preview_Window", Rookie_Green), 0.03);

    test::Tap(*world_, At("Shop_UI/Shop_Screen/Close_Button"));
    Step(2);
    EXPECT_LT(glm::distance(view.Position(), level_view), 1e-3f);
    EXPECT_TRUE(At("Game_UI").Get_Component<engine::UI_Canvas>()->Is_Live());
    EXPECT_TRUE(At("UI").Get_Component<engine::UI_Canvas>()->Is_Live());
    EXPECT_TRUE(Quorv::UI_Control->Level_Failed_Screen->Game_Object().Active_In_Hierarchy());
}
