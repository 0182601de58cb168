/*
 * Turns pickups and obstacle hits into changes of the carried balls and coins, with matching sound
 * and screen feedback, and drives the held ball's size and the model's animations. The trigger
 * handlers clamp the amount, change the totals through Evolve_Progress or Game_Control, and then
 * tell the HUD. Animation calls go to one cached animator, so Set_Current_Model_Animator has to
 * run again after another model becomes the visible one.
 */
#include "game/gameplay/character_control.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/particle_effect.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/camera_follow_control.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/evolve_progress.h"
#include "game/gameplay/player_control.h"
#include "game/services/audio_control.h"
#include "game/ui/game_screen.h"
#include "game/ui/ui_control.h"

ENGINE_REGISTER_COMPONENT(Character_Control);

namespace {

void Play_Sound(std::string_view name) {
    if (Quorv::Audio_Control) Quorv::Audio_Control->Play(name);
}

Evolve_Progress* Runner_Evolve_Progress() {
    return Quorv::Player_Control ? Quorv::Player_Control->Evolve_Progress : nullptr;
}

int Carried_Blue_Balls() {
    return Quorv::Game_Control ? Quorv::Game_Control->Current_Level_BlueBall : 0;
}

Game_Screen* HUD() {
    return Quorv::UI_Control ? Quorv::UI_Control->Game_Screen : nullptr;
}

}  // namespace

void Character_Control::Reflect(engine::Fields& f) {
    f.Field("Character_Model", Character_Model)
        .Field("CameraFollow_Control", CameraFollow_Control)
        .Field("Holding_Ball", Holding_Ball, engine::Required)
        .Field("Evolve_FX", Evolve_FX)
        .Field("Blood_Particle", Blood_Particle)
        .Field("HoldingBall_Scale_Coefficient", HoldingBall_Scale_Coefficient);
}

void Character_Control::Awake() {
    Set_Current_Model_Animator();
    // The resting scale is kept apart from the transform, whose own scale is disturbed while a
    // punch runs.
    if (Holding_Ball) Holding_Ball_Scale = Holding_Ball->Transform().Local_Scale();
}

void Character_Control::Set_Current_Model_Animator() {
    // The loop does not stop at the first match: with several active models the last in the list
    // wins, and with none active the previous animator stays cached.
    for (engine::Object* model : Character_Model)
        if (model && model->Active_In_Hierarchy())
            Current_Model_Animator = model->Get_Component<engine::Animator>();
}

void Character_Control::OnTrigger_Collectable(int gain_amount, Collectable& col) {
    // Negative amounts are refused by the data check; a level played anyway gains nothing from them.
    gain_amount = std::max(gain_amount, 0);
    Evolve_Progress* progress = Runner_Evolve_Progress();
    switch (col.Item_Type()) {
        case e_Item_Type::Red_Ball:
            if (progress) {
                progress->Earn_RedBall(gain_amount);
                progress->Evolving_Progress();
            }
            col.Activate_Collect_Particle();
            Play_Sound("Collect_Red");
            break;
        case e_Item_Type::Blue_Ball: {
            // The HUD is told the measured change, not the requested amount: 5 carried before and
            // 8 after shows 3, whatever gain_amount was. Without an Evolve_Progress nothing is
            // added here and the difference is 0.
            const int before = Carried_Blue_Balls();
            if (progress) progress->Evolve_Based_Earn_BlueBall(gain_amount);
            if (Game_Screen* hud = HUD()) hud->BlueBall_Gain_Feedback(Carried_Blue_Balls() - before);
            Scale_Holding_Ball();
            col.Activate_Collect_Particle();
            Play_Sound("Collect_Blue");
            break;
        }
        // Every item type other than the two balls is paid out as coins, and this branch starts no
        // collect particle.
        default:
            if (Quorv::Game_Control) Quorv::Game_Control->Earn_Coins(gain_amount);
            if (Game_Screen* hud = HUD()) hud->Coin_Bumper();
            Play_Sound("Gain_Coin");
            break;
    }
}

void Character_Control::OnTrigger_Obstacle(int lose_amount) {
    lose_amount = std::max(lose_amount, 0);
    // Counted before the loss is worked out, so a hit that costs nothing still counts.
    ++Obstacle_Hit_Count;
    // Read before Lose_BlueBall so that before minus after reaches the HUD as a positive loss: 7
    // before and 4 after gives 3.
    const int before = Carried_Blue_Balls();
    if (Quorv::Game_Control) Quorv::Game_Control->Lose_BlueBall(lose_amount);
    if (Game_Screen* hud = HUD())
        hud->Trap_Hit_Feedback(before - Carried_Blue_Balls(), Transform().Position());
}

void Character_Control::Scale_Holding_Ball() {
    if (!Holding_Ball) return;
    // The running punch is stopped first, since it would otherwise keep writing its own scale over
    // the new one. The size then grows from the remembered resting scale, so quick pickups do not
    // build on a half-finished bump: starting at 1.0 with a coefficient of 0.02, three pickups
    // give 1.06.
    Holding_Ball_Punch.Kill();
    Holding_Ball_Scale += engine::vec3(HoldingBall_Scale_Coefficient);
    Holding_Ball->Transform().Set_Local_Scale(Holding_Ball_Scale);
    HoldingBall_Bumper(Holding_Ball->Transform());
}

void Character_Control::HoldingBall_Bumper(engine::Transform& bump_transform) {
    engine::Tweens tweens = engine::Tweens::Of(World());
    // The handle is kept so that the next pickup can kill this bump before starting another.
    Holding_Ball_Punch =
        tweens.Sequence()
            .Insert(0.0f, tweens.Punch_Scale(bump_transform, engine::vec3(0.5f), 0.25f, 10, 1.0f))
            .Play();
}

void Character_Control::Set_Final_Position() {
    // Only the position is taken from the runner; the character's rotation stays as it was.
    if (Quorv::Player_Control) Transform().Set_Position(Quorv::Player_Control->Transform().Position());
}

void Character_Control::Deactive_Holding_Ball() {
    if (Holding_Ball) Holding_Ball->Set_Active(false);
}

void Character_Control::Active_Holding_Ball() {
    if (Holding_Ball) Holding_Ball->Set_Active(true);
}

void Character_Control::Play_Animation(const char* state) {
    // The state goes to the model that was active when the animator was last cached; with no
    // animator cached the call does nothing.
    if (Current_Model_Animator) Current_Model_Animator->Play(state);
}

void Character_Control::Play_Evolve_Animation() {
    Play_Animation("Evolve");
}

void Character_Control::Play_Shoot_Animation() {
    Play_Animation("Shoot");
}

void Character_Control::Play_Death_Animation() {
    Play_Animation("Death");
}

void Character_Control::Play_EvolveFX() {
    if (Evolve_FX) Evolve_FX->Play();
}

void Character_Control::Play_BloodFX() {
    if (Blood_Particle) Blood_Particle->Play();
}
