/*
 * Turns collected red balls into evolution stages and scales blue ball gains by the stage reached.
 * Init_PopUp binds the camera, bar and character before the rest is used. The red ball count lives
 * in Game_Control: Earn_RedBall adds to it, and Evolving_Progress reads it back to move the bar
 * and decide whether to evolve. An evolution raises evolve_Level at once, while the new model
 * waits for the delayed Evolve_Continue.
 */
#include "game/gameplay/evolve_progress.h"

#include <algorithm>
#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_canvas.h"
#include "game/core/game_control.h"
#include "game/core/main_game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/camera_control.h"
#include "game/gameplay/character_control.h"
#include "game/services/audio_control.h"
#include "game/ui/evolve_bar.h"
#include "game/ui/game_screen.h"
#include "game/ui/ui_control.h"
#include "game/util/saturating.h"

ENGINE_REGISTER_COMPONENT(Evolve_Progress);

namespace {

Game_Screen* HUD() {
    return Quorv::UI_Control ? Quorv::UI_Control->Game_Screen : nullptr;
}

}  // namespace

void Evolve_Progress::Reflect(engine::Fields& f) {
    f.Field("PopUp_Canvas", PopUp_Canvas).Field("Evolve_Properties", Evolve_Properties);
}

void Evolve_Progress::Check_Data(engine::Data_Check& check) const {
    if (Evolve_Properties.empty()) {
        check.Problem(*this, "Evolve_Properties", "stage list is empty");
        return;
    }
    const ::Character_Control* character = Game_Object().Get_Component_In_Parent<::Character_Control>();
    // A missing character counts as zero models, so any stage list is then reported. More models
    // than stages is accepted.
    const size_t models = character ? character->Character_Model.size() : 0;
    if (Evolve_Properties.size() > models)
        check.Problem(*this, "Evolve_Properties",
                      "more stages than models (" + std::to_string(Evolve_Properties.size()) + " > " +
                          std::to_string(models) + ")");
    // Evolving_Progress divides by this total and refuses to move the bar when it is not positive.
    for (size_t i = 0; i < Evolve_Properties.size(); ++i)
        if (Evolve_Properties[i].Total_RedBall_Count <= 0)
            check.Problem(
                *this, "Evolve_Properties[" + std::to_string(i) + "].Total_RedBall_Count",
                "must be above 0 (is " + std::to_string(Evolve_Properties[i].Total_RedBall_Count) + ")");
}

void Evolve_Progress::Init_PopUp() {
    Camera = Quorv::Camera_Control ? Quorv::Camera_Control->Camera : nullptr;
    Evolve_Bar = Game_Object().Get_Component_In_Children<::Evolve_Bar>();
    Character_Control = Game_Object().Get_Component_In_Parent<::Character_Control>();
    // A copy of the list: models added to the character later are not seen here until Init_PopUp
    // runs again.
    if (Character_Control) Evolve_Character = Character_Control->Character_Model;
    if (PopUp_Canvas) PopUp_Canvas->Set_World_Space(Camera);
    // Needs the bar and character bound above, since it draws the current count straight away.
    Evolving_Progress();
    Set_Evolve_Text(0);
}

// Leaves the bar and stage alone; they follow at the next Evolving_Progress, which has to run
// after this to see the gain.
void Evolve_Progress::Earn_RedBall(int gain_amount) {
    if (Game_Screen* hud = HUD()) hud->RedBall_Bumper();
    if (Quorv::Game_Control) Quorv::Game_Control->Earn_RedBall(gain_amount);
}

void Evolve_Progress::Evolve_Based_Earn_BlueBall(int gain_amount) {
    if (Game_Screen* hud = HUD()) hud->BlueBall_Bumper();
    // Stages count from 0, so 1 is added to let the starting form earn the plain amount. A gain of
    // 5 at evolve_Level 2 gives 5 * 3 = 15.
    if (Quorv::Game_Control)
        Quorv::Game_Control->Earn_BlueBall(Saturating_Mul(gain_amount, Saturating_Add(evolve_Level, 1)));
}

void Evolve_Progress::Evolving_Progress() {
    if (evolve_Level < 0 || static_cast<size_t>(evolve_Level) >= Evolve_Properties.size()) {
        engine::Log::Error("Evolve_Progress: no stage " + std::to_string(evolve_Level) + " in a list of " +
                           std::to_string(Evolve_Properties.size()) + "; the bar stays as it is");
        return;
    }
    const int total = Evolve_Properties[static_cast<size_t>(evolve_Level)].Total_RedBall_Count;
    if (total <= 0) {
        engine::Log::Error("Evolve_Progress: Evolve_Properties[" + std::to_string(evolve_Level) +
                           "].Total_RedBall_Count is " + std::to_string(total) + "; the bar stays as it is");
        return;
    }
    const int r = Quorv::Game_Control ? Quorv::Game_Control->Current_Level_RedBall : 0;
    // Converted to float first, as integer division would give 0 until the stage is full. 7 of 20
    // gives 0.35, and 25 of 20 is held at 1.
    const float ratio = std::clamp(static_cast<float>(r) / static_cast<float>(total), 0.0f, 1.0f);
    if (Evolve_Bar) Evolve_Bar->Set_Progress(ratio);
    if (ratio < 1.0f) return;
    // Returns after the bar was set, so the last stage shows it full and the count is not reset.
    if (static_cast<size_t>(evolve_Level) + 1 >= Evolve_Properties.size()) return;  // the last form stays

    // Raised before the text and the delayed call, which both use the new stage. One call climbs
    // one stage at most, however large the count.
    ++evolve_Level;
    if (Quorv::Game_Control) Quorv::Game_Control->Reset_Current_RedBall_After_Evolve();
    Set_Evolve_Text(evolve_Level);
    if (Character_Control) Character_Control->Play_Evolve_Animation();
    if (Quorv::Audio_Control) Quorv::Audio_Control->Play("Evolve");
    if (Character_Control) {
        Character_Control->Play_EvolveFX();
        Character_Control->Deactive_Holding_Ball();
    }
    if (Quorv::MGC) Quorv::MGC->Call_Delay(engine::Bind<&Evolve_Progress::Evolve_Continue>(this), 1.0f);
    // The bar was set to full above, so it is emptied here for the new stage.
    if (Evolve_Bar) Evolve_Bar->Set_Progress(0.0f);
}

void Evolve_Progress::Set_Evolve_Text(int level) {
    if (!Evolve_Bar || level < 0 || static_cast<size_t>(level) >= Evolve_Properties.size()) return;
    Evolve_Bar->Set_Name(Evolve_Properties[static_cast<size_t>(level)].evolve_name);
}

void Evolve_Progress::Evolve_Continue() {
    // The model is switched first because the animator is then taken from whichever model is
    // active.
    Evolve_Character_Apperiance(evolve_Level);
    if (Character_Control) {
        Character_Control->Set_Current_Model_Animator();
        Character_Control->Active_Holding_Ball();
    }
}

void Evolve_Progress::Evolve_Character_Apperiance(int level) {
    // Checked before anything is hidden, so a bad stage or an empty entry leaves the present model
    // showing instead of none.
    if (level < 0 || static_cast<size_t>(level) >= Evolve_Character.size() ||
        !Evolve_Character[static_cast<size_t>(level)]) {
        engine::Log::Error("Evolve_Progress: stage " + std::to_string(level) + " has no model (" +
                           std::to_string(Evolve_Character.size()) +
                           " models); the character keeps its form");
        return;
    }
    // Hides every model, not just the previous one, so exactly one is left active even if a stage
    // was skipped between two delayed calls.
    for (engine::Object* model : Evolve_Character)
        if (model) model->Set_Active(false);
    Evolve_Character[static_cast<size_t>(level)]->Set_Active(true);
}

void Evolve_Progress::Update_LookAt_Canvas() {
    // Turns the pop-up only at the moment of the call, so it has to be repeated while the camera
    // or character moves. Without a camera the rotation is kept.
    if (Camera) Transform().Look_At(Camera->Transform().Position(), engine::Vec3_Up);
}

void Evolve_Progress::Deactivate_Evolve_Progress() {
    Game_Object().Set_Active(false);
}
