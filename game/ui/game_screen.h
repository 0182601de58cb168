#pragma once
// The heads-up display while a level is played: the coin, blue-ball and red-ball counters
// (read from Game_Control, never copied), their punch when something is collected, the
// level progress bar, three optional buttons a flow section may show with a callback, and
// the pause button, whose click goes to the Pause_Control (which also shows and hides it),
// and the number of the level being played.
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "game/ui/screen_callbacks.h"

namespace engine {
class Object;
class UI_Text;
}  // namespace engine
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

    void Reflect(engine::Fields& f) override;

  private:
    // Each call adds its own punch; earlier ones on the same object keep running.
    void CollectItem_Bumper(engine::Transform& bump_transform);
    void Update_Text_Scale();
};
