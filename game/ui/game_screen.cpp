/*
 * Writes the game control's counts into the HUD texts, keeps one callback per optional button, and
 * turns pickups and hits into punches, floating numbers and a flash. Each counter has its own
 * tween handle, so a punch on one does not cut short a punch on another. The scene references used
 * here are checked for null first, so a HUD that lacks some of them still runs with the rest.
 */
#include "game/ui/game_screen.h"

#include <algorithm>
#include <utility>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/level_number.h"
#include "game/core/quorv.h"
#include "game/flow/pause_control.h"
#include "game/gameplay/camera_control.h"
#include "game/ui/floating_text.h"
#include "game/ui/hit_flash.h"
#include "game/ui/progress_bar.h"

ENGINE_REGISTER_COMPONENT(Game_Screen);

namespace {

// The object's own texts, then those of its active descendants.
void Reset_Scales_Below(engine::Object& object) {
    for (const auto& c : object.Components())
        if (dynamic_cast<engine::UI_Text*>(c.get())) {
            // The scale belongs to the object, not to the text, so one text found is enough and
            // the loop can stop.
            object.Transform().Set_Local_Scale(engine::vec3(1.0f));
            break;
        }
    // An inactive child is skipped with everything below it, so texts under a hidden panel keep
    // their scale.
    for (engine::Transform* child : object.Transform().Children())
        if (child->Owner().Active_Self()) Reset_Scales_Below(child->Owner());
}

// Accepts null, so the button methods below need no check of their own for a button the scene
// leaves out.
void Set_Active(engine::Object* object, bool active) {
    if (object) object->Set_Active(active);
}

}  // namespace

void Game_Screen::Reflect(engine::Fields& f) {
    f.Field("Coins_Indicator", Coins_Indicator)
        .Field("BlueBall_Indicator", BlueBall_Indicator)
        .Field("RedBall_Indicator", RedBall_Indicator)
        .Field("Progress_Bar", Progress_Bar)
        .Field("Level_Text", Level_Text)
        .Field("Rotate_Button", Rotate_Button)
        .Field("Next_Button", Next_Button)
        .Field("Tap_To_Start_Button", Tap_To_Start_Button)
        .Field("Pause_Control", Pause_Control);
    f.Method<&Game_Screen::Rotate_Button_Clicked>("Rotate_Button_Clicked", this)
        .Method<&Game_Screen::Next_Button_Clicked>("Next_Button_Clicked", this)
        .Method<&Game_Screen::Start_Button_Clicked>("Start_Button_Clicked", this)
        .Method<&Game_Screen::Pause_Button_Clicked>("Pause_Button_Clicked", this);
    f.Field("Hit_Flash", Hit_Flash).Field("Floating_Text", Floating_Text);
}

// Level index 0 reads "LEVEL 1". Without a level text or a game control the label keeps what it
// had.
void Game_Screen::Show() {
    Game_Object().Set_Active(true);
    // Nothing from the last level floats on into this one.
    if (Floating_Text) Floating_Text->Clear();
    // Through Set_Number's stack buffer: no allocation as a level comes up.
    if (Level_Text && Quorv::Game_Control)
        Level_Text->Set_Number(Level_Number(Quorv::Game_Control->Current_Level_Index), "LEVEL ");
}
void Game_Screen::Hide() {
    Game_Object().Set_Active(false);
}

void Game_Screen::Update_Screen() {
    Update_Text_Scale();
    const Game_Control* gc = Quorv::Game_Control;
    // The scales are already reset by now; without a game control only the numbers stay as they
    // were.
    if (!gc) return;
    // Counters change often: Set_Number writes through a stack buffer.
    for (auto [text, value] :
         {std::pair{Coins_Indicator, gc->Coins}, std::pair{BlueBall_Indicator, gc->Current_Level_BlueBall},
          std::pair{RedBall_Indicator, gc->RedBall}})
        if (text) text->Set_Number(value);
}

// Only overwrites the scales. A punch still running is not stopped here; CollectItem_Bumper does
// that when the next one starts.
void Game_Screen::Update_Text_Scale() {
    Reset_Scales_Below(Game_Object());
}

void Game_Screen::Show_Rotate_Button(engine::Action rotate_clicked) {
    Rotate_Clicked_Callback = std::move(rotate_clicked);
    Set_Active(Rotate_Button, true);
}
void Game_Screen::Hide_Rotate_Button() {
    Set_Active(Rotate_Button, false);
}
void Game_Screen::Rotate_Button_Clicked() {
    // The button is hidden after the callback, and also when no callback is set.
    if (Rotate_Clicked_Callback) Rotate_Clicked_Callback();
    Hide_Rotate_Button();
}

void Game_Screen::Show_Next_Button(engine::Action next_clicked) {
    Next_Clicked_Callback = std::move(next_clicked);
    Set_Active(Next_Button, true);
}
void Game_Screen::Hide_Next_Button() {
    Set_Active(Next_Button, false);
}
void Game_Screen::Next_Button_Clicked() {
    if (Next_Clicked_Callback) Next_Clicked_Callback();
    Hide_Next_Button();
}

void Game_Screen::Show_Start_Button(engine::Action tap_to_start_clicked) {
    Tap_To_Start_Clicked_Callback = std::move(tap_to_start_clicked);
    Set_Active(Tap_To_Start_Button, true);
}
void Game_Screen::Hide_Start_Button() {
    Set_Active(Tap_To_Start_Button, false);
}
void Game_Screen::Start_Button_Clicked() {
    if (Tap_To_Start_Clicked_Callback) Tap_To_Start_Clicked_Callback();
    Hide_Start_Button();
}

void Game_Screen::Pause_Button_Clicked() {
    if (Pause_Control) Pause_Control->Pause();
}

void Game_Screen::Coin_Bumper() {
    if (Coins_Indicator) CollectItem_Bumper(Coins_Indicator->Transform(), coins_bump_);
}
void Game_Screen::BlueBall_Bumper() {
    if (BlueBall_Indicator) CollectItem_Bumper(BlueBall_Indicator->Transform(), blue_ball_bump_);
}
void Game_Screen::RedBall_Bumper() {
    if (RedBall_Indicator) CollectItem_Bumper(RedBall_Indicator->Transform(), red_ball_bump_);
}

void Game_Screen::CollectItem_Bumper(engine::Transform& bump_transform, engine::Tween& running) {
    // Stopped before the reset, or the old punch could go on writing its own scale over the 1 set
    // below. The new tween is kept in the same handle so that the next call can stop it in turn.
    running.Kill();
    bump_transform.Set_Local_Scale(engine::vec3(1.0f));
    engine::Tweens tweens = engine::Tweens::Of(World());
    running = tweens.Sequence().Insert(
        0.0f, tweens.Punch_Scale(bump_transform, engine::vec3(0.5f), 0.2f, 10, 1.0f));
}

void Game_Screen::Trap_Hit_Feedback(int balls_lost, engine::vec3 runner_at) {
    if (Hit_Flash) Hit_Flash->Flash();
    // Show_Loss ignores an amount of 0 or less, so a hit that cost nothing only flashes.
    if (Floating_Text) Floating_Text->Show_Loss(balls_lost, Screen_Share_X(runner_at));
}

// Projects the point with the game camera at the screen's current aspect. A point off to either
// side gives a result below 0 or above 1, which Show_Loss treats like the -1 returned here: the
// text stands at Loss_Anchor.
float Game_Screen::Screen_Share_X(engine::vec3 world_point) {
    const engine::Camera* camera = Quorv::Camera_Control ? Quorv::Camera_Control->Camera : nullptr;
    if (!camera) return -1.0f;
    const engine::Screen& screen = engine::Screen::Of(World());
    // The height is held to at least 1 so that a screen of zero height does not divide by zero.
    const float aspect = static_cast<float>(screen.Width) / static_cast<float>(std::max(screen.Height, 1));
    const glm::vec4 clip =
        camera->Projection_Matrix(aspect) * camera->View_Matrix() * glm::vec4(world_point, 1.0f);
    // Has to come before the divide: a negative w would mirror the point to the other side, and
    // zero has no quotient.
    if (clip.w <= 0.0f) return -1.0f;  // behind the camera
    // Maps -1..1 across the view to 0..1: x = 2 with w = 8 is 0.25, which gives 0.625.
    return 0.5f + 0.5f * clip.x / clip.w;
}

void Game_Screen::BlueBall_Gain_Feedback(int amount) {
    if (Floating_Text) Floating_Text->Show_Gain(amount);
}
