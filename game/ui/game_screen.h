#pragma once
// The heads-up display while a level is played: the coin, blue-ball and red-ball counters
// (read from Game_Control, never copied), their punch when something is collected, the
// level progress bar, three optional buttons a flow section may show with a callback, and
// the pause button, whose click goes to the Pause_Control (which also shows and hides it),
// and the number of the level being played.
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "game/ui/screen_callbacks.h"

namespace engine {
class Object;
class UI_Text;
}  // namespace engine
class Floating_Text;
class Hit_Flash;
class Pause_Control;
class Progress_Bar;

class Game_Screen : public engine::Component, public Screen_0_Callback {
  public:
    engine::UI_Text* Coins_Indicator = nullptr;
    engine::UI_Text* BlueBall_Indicator = nullptr;
    engine::UI_Text* RedBall_Indicator = nullptr;
    ::Progress_Bar* Progress_Bar = nullptr;
    // Optional: "LEVEL n", written when the HUD comes up with a level.
    engine::UI_Text* Level_Text = nullptr;
    engine::Object* Rotate_Button = nullptr;
    engine::Object* Next_Button = nullptr;
    engine::Object* Tap_To_Start_Button = nullptr;
    // Optional: a HUD without one has no pause.
    ::Pause_Control* Pause_Control = nullptr;
    // Optional: without them a trap hit and a row of pickups show in the counters only.
    ::Hit_Flash* Hit_Flash = nullptr;
    ::Floating_Text* Floating_Text = nullptr;
    // Kept after a click: a later click without a new show calls them again.
    engine::Action Rotate_Clicked_Callback;
    engine::Action Next_Clicked_Callback;
    engine::Action Tap_To_Start_Clicked_Callback;

    // Also writes the level number (Current_Level_Index + 1).
    void Show() override;
    void Hide() override;
    // Undoes any bump left behind, then writes the three counters.
    void Update_Screen();

    void Show_Rotate_Button(engine::Action rotate_clicked);
    void Hide_Rotate_Button();
    void Rotate_Button_Clicked();
    void Show_Next_Button(engine::Action next_clicked);
    void Hide_Next_Button();
    void Next_Button_Clicked();
    void Show_Start_Button(engine::Action tap_to_start_clicked);
    void Hide_Start_Button();
    void Start_Button_Clicked();
    void Pause_Button_Clicked();

    void Coin_Bumper();
    void BlueBall_Bumper();
    void RedBall_Bumper();
    // A trap hit that cost balls_lost blue balls: a flash, and "-N" above the runner (at
    // runner_at in the world) when it cost any.
    void Trap_Hit_Feedback(int balls_lost, engine::vec3 runner_at);
    // Blue balls one pickup added: "+N", summed over a row taken in quick succession.
    void BlueBall_Gain_Feedback(int amount);

    void Reflect(engine::Fields& f) override;

  private:
    // Each call stops the counter's running punch and starts a new one from the rest scale (1):
    // punches that each began from an earlier one's mid-swing scale would leave the counter
    // enlarged, shrunk to nothing or turned over.
    void CollectItem_Bumper(engine::Transform& bump_transform, engine::Tween& running);
    void Update_Text_Scale();
    // Where a world point stands across the screen (0 left, 1 right); -1 when it cannot be seen.
    float Screen_Share_X(engine::vec3 world_point);

    engine::Tween coins_bump_;
    engine::Tween blue_ball_bump_;
    engine::Tween red_ball_bump_;
};
