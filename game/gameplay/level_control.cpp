/*
 * Moves a level from the run through the duel to the multiplier phase and routes its outcome to
 * the game. Init_Level comes first: it stores the game's two callbacks and gives the player
 * callbacks that lead back here. Current_Section is the shared state after that: the duel's
 * routine and the player's taps read it, and Check_Final_Section acts only while it names the
 * final fight. Services reached through Quorv may be null, and then their sound, hint or camera
 * step is skipped.
 */
#include "game/gameplay/level_control.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "game/core/quorv.h"
#include "game/gameplay/camera_control.h"
#include "game/gameplay/character_control.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/player_control.h"
#include "game/gameplay/projectile.h"
#include "game/gameplay/projectile_control.h"
#include "game/gameplay/time_manager.h"
#include "game/services/audio_control.h"
#include "game/ui/tap_tutorial_element.h"
#include "game/ui/tutorial_elements.h"
#include "game/ui/ui_control.h"

ENGINE_REGISTER_COMPONENT(Level_Control);

namespace {

void Play_Sound(std::string_view name) {
    if (Quorv::Audio_Control) Quorv::Audio_Control->Play(name);
}

Tap_Tutorial_Element* Tap_Hint() {
    if (!Quorv::UI_Control || !Quorv::UI_Control->Tutorial_Elements) return nullptr;
    return Quorv::UI_Control->Tutorial_Elements->Tap_Tutorial_Element;
}

}  // namespace

void Level_Control::Reflect(engine::Fields& f) {
    f.Field("Current_Section", Current_Section)
        .Field("Player_Control", Player_Control, engine::Required)
        .Field("Level_Elements", Level_Elements, engine::Required)
        .Field("Time_Manager", Time_Manager, engine::Required);
}

void Level_Control::Init_Level(engine::Action level_complete, engine::Action level_failed) {
    Level_Completed_Callback = std::move(level_complete);
    Level_Failed_Callback = std::move(level_failed);
    // The player reports its own end, so its callbacks lead to this object, which then calls the
    // ones stored above; it must still exist when such a report arrives.
    Player_Control->Init_Player(engine::Bind<&Level_Control::Level_Completed>(this),
                                engine::Bind<&Level_Control::Level_Failed>(this));
    Current_Section = e_Level_Section::Run_Section;
}

void Level_Control::Level_Completed() {
    if (Level_Completed_Callback) Level_Completed_Callback();
}

void Level_Control::Level_Failed() {
    if (Level_Failed_Callback) Level_Failed_Callback();
}

void Level_Control::Set_Section(e_Level_Section section) {
    switch (section) {
        case e_Level_Section::Run_Section:
            Set_Run_Section();
            break;
        case e_Level_Section::Final_Fight_Section:
            Set_Final_Fight_Section();
            break;
        case e_Level_Section::Multipler_Section:
            Set_Multipler_Section();
            break;
        case e_Level_Section::Level_Finish_Section:
            Set_Level_Finish_Section();
            break;
    }
}

void Level_Control::Set_Run_Section() {
    Current_Section = e_Level_Section::Run_Section;
}

void Level_Control::Set_Final_Fight_Section() {
    // Set before the duel starts, because the enemy's push routine loops only while the section is
    // the final fight.
    Current_Section = e_Level_Section::Final_Fight_Section;
    if (Tap_Tutorial_Element* hint = Tap_Hint()) hint->Show_Tap_Tutorial();
    // A test world built in code may leave the duel out.
    if (::Projectile_Control* duel = Level_Elements->Projectile_Control) {
        // The beams are sized before the enemy starts pushing, since a push adds to the depth it
        // finds.
        duel->Init_Projectiles();
        duel->Enemy_Push_Magic_Projectile();
    }
    Play_Sound("Hadouken");
}

void Level_Control::Set_Multipler_Section() {
    Current_Section = e_Level_Section::Multipler_Section;
    if (Tap_Tutorial_Element* hint = Tap_Hint()) hint->Hide_Tap_Tutorial();
    // Ends the sound started on entering the final fight; both outcomes of the duel pass through
    // here.
    if (Quorv::Audio_Control) Quorv::Audio_Control->Stop_Play("Hadouken");
}

void Level_Control::Set_Level_Finish_Section() {
    Current_Section = e_Level_Section::Level_Finish_Section;
}

void Level_Control::Check_Final_Section() {
    const ::Projectile_Control* duel = Level_Elements->Projectile_Control;
    if (!duel->Player_Project || !duel->Enemy_Project) return;
    const float p = duel->Player_Project->Get_Scale_Projectile().z;
    const float e = duel->Enemy_Project->Get_Scale_Projectile().z;
    // A push that lands after the decision finds the section moved on and stops here, so an
    // outcome runs once per fight.
    if (Current_Section != e_Level_Section::Final_Fight_Section) return;

    // Example with a total depth of 2: the player's beam is at 0.04 and the enemy's at 1.96. An
    // enemy push of 0.05 makes 2.01, the player's remainder of -0.01 is stored as 0, and the
    // player loses.
    if (p <= 0.0f) {
        engine::Log::Info("Player Die");
        Set_Multipler_Section();
        if (Player_Control->Character_Control) Player_Control->Character_Control->Play_Death_Animation();
        // Goes through the player rather than this class's own Level_Failed, so that the fail
        // sound and haptic play as well as the game's callback.
        Player_Control->Level_Failed();
    } else if (e <= 0.0f) {
        engine::Log::Info("Enemy Die");
        Play_Sound("Hadouken_Win");
        Set_Multipler_Section();
        Time_Manager->DoSlowmotion();
        if (Quorv::Camera_Control)
            Quorv::Camera_Control->Set_Selected_Camera(Level_Elements->Level_Finish_Camera, 0.5f);
        Time_Manager->DoMotionNormal();
        Play_Sound("Enemy_Push");
        Level_Elements->Final_Enemy->Defeat_Enemy(true);
    }
}
