// The QA bot on a straight track: it steers by dragging on the touch surface, towards a
// coin off the centre line and around a trap on it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/trap.h"
#include "game/input/bot_player.h"
#include "game/input/screen_touch.h"
#include "tests/game/gameplay/run_test_world.h"

namespace {

struct Drag_Count : engine::Component {
    int drags = 0;
    void On_Drag(engine::vec2) { ++drags; }
};

class Bot_Steering : public ::testing::Test {
  protected:
    void SetUp() override {
        // The touch surface over the whole screen, as the main scene has it.
        engine::Object& surface = run.world.Create_Object("Screen_Touch", &run.ui->Game_Object());
        surface.Add_Component<engine::Rect_Transform>().Set_Stretch();
        surface.Add_Component<engine::UI_Image>().Color = {0, 0, 0, 0};
        surface.Add_Component<Screen_Touch>();
        run.Straight_Track(40.0f);  // 2 wide: the character keeps within 6 of the centre
        run.player->Walk_Speed = 10.0f;
        auto& counter = run.world.Create_Object("Drags").Add_Component<Drag_Count>();
        run.input->Add_Drag_Listener(engine::Bind<&Drag_Count::On_Drag>(&counter));
        drags = &counter;
        bot = &run.world.Create_Object("Bot_Player").Add_Component<Bot_Player>();
    }
    // The character's sideways place when the runner passes z.
    float Side_At(float z) {
        for (int i = 0; i < 600 && run.player->Transform().Position().z < z; ++i) run.Step(1, 1.0f / 60.0f);
        return run.character->Transform().Local_Position().x;
    }
    // The same, by the distance run along the track.
    float Side_After(float distance) {
        for (int i = 0; i < 600 && run.player->Current_Position < distance; ++i) run.Step(1, 1.0f / 60.0f);
        return run.character->Transform().Local_Position().x;
    }

    test::Run_World run;
    Bot_Player* bot = nullptr;
    Drag_Count* drags = nullptr;
};

}  // namespace

TEST_F(Bot_Steering, DragsTowardsACoinAndAroundATrap) {
    auto& coin = run.Add<Coin>("Coin", &run.level->Game_Object());
    coin.Transform().Set_Position(engine::vec3(3.0f, 0.0f, 12.0f));
    auto& trap = run.Add<Trap>("Trap", &run.level->Game_Object());
    auto& volume = run.Add<engine::Box_Collider>("Volume", &trap.Game_Object());
    volume.Transform().Set_Position(engine::vec3(3.0f, 0.0f, 26.0f));  // in the coin's lane
    trap._colliders = {&volume};
    run.Play();

    EXPECT_NEAR(Side_At(12.0f), 3.0f, 0.9f) << "took the coin's lane";
    const float at_trap = Side_At(26.0f);
    EXPECT_GT(std::abs(at_trap - 3.0f), 1.3f) << "left the lane for the trap, at " << at_trap;
    EXPECT_GT(drags->drags, 5) << "every move went through the touch surface";
    EXPECT_TRUE(bot->Rows().empty()) << "the level has not ended";
}

TEST_F(Bot_Steering, FindsItemsAlongATrackThatIsMovedAndTurned) {
    // The track runs along +x from (100, 0, 0): items lie far from its points' own coordinates.
    engine::Transform& track = run.path->Transform();
    track.Set_Position(engine::vec3(100.0f, 0.0f, 0.0f));
    track.Set_Euler_Angles(engine::vec3(0.0f, 90.0f, 0.0f));
    auto& near_coin = run.Add<Coin>("Near", &run.level->Game_Object());
    near_coin.Transform().Set_Position(track.Transform_Point(engine::vec3(3.0f, 0.0f, 10.0f)));
    auto& far_coin = run.Add<Coin>("Far", &run.level->Game_Object());
    far_coin.Transform().Set_Position(track.Transform_Point(engine::vec3(-3.0f, 0.0f, 32.0f)));
    run.Play();

    EXPECT_NEAR(Side_After(10.0f), 3.0f, 0.9f) << "took the near coin's lane";
    EXPECT_NEAR(Side_After(32.0f), -3.0f, 0.9f) << "then the far one's, seen only once it came in reach";
}

TEST_F(Bot_Steering, ForgetsAnItemThatIsGone) {
    auto& coin = run.Add<Coin>("Coin", &run.level->Game_Object());
    coin.Transform().Set_Position(engine::vec3(3.0f, 0.0f, 14.0f));
    run.Play();
    run.Step(3, 1.0f / 60.0f);  // the bot has looked at the level
    run.world.Destroy(coin.Game_Object());
    run.Step(1, 1.0f / 60.0f);

    EXPECT_LT(std::abs(Side_At(14.0f)), 0.9f) << "stayed on the centre line";
}
