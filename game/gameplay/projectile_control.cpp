/*
 * Runs the duel by resizing two beams against each other. Whichever side is pushed grows, and the
 * other is set to what remains of Total_Scale_Lenght. Init_Projectiles gives the player a head
 * start from the collected balls, after which taps and a timed enemy routine alternate freely.
 * Both kinds of push end in the level controller's check, and the routine stops once that check
 * has moved the section on.
 */
#include "game/gameplay/projectile_control.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/level_section.h"
#include "game/gameplay/player_control.h"
#include "game/gameplay/projectile.h"

ENGINE_REGISTER_COMPONENT(Projectile_Control);

namespace {

void Check_Duel() {
    if (Quorv::Level_Control) Quorv::Level_Control->Check_Final_Section();
}

Enemy* Final_Enemy() {
    const Level_Control* level = Quorv::Level_Control;
    return level && level->Level_Elements ? level->Level_Elements->Final_Enemy : nullptr;
}

}  // namespace

void Projectile_Control::Reflect(engine::Fields& f) {
    // A duel without its two beams is meaningless.
    f.Field("Player_Project", Player_Project, engine::Required)
        .Field("Enemy_Project", Enemy_Project, engine::Required);
}

void Projectile_Control::Awake() {
    // Cleared first so that a repeated Awake does not list the beams twice.
    Projectile_List.clear();
    Projectile_List.push_back(Player_Project);
    Projectile_List.push_back(Enemy_Project);
}

void Projectile_Control::Init_Projectiles() {
    Activate_Projectile_List();
    Init_Scale_Length_Projectiles();
}

void Projectile_Control::Activate_Projectile_List() {
    // Entries stay null when the beams were linked after creation.
    for (::Projectile* projectile : Projectile_List)
        if (projectile) projectile->Activate_Projectile();
}

void Projectile_Control::Deactivate_Projectile_List() {
    for (::Projectile* projectile : Projectile_List)
        if (projectile) projectile->Deactivate_Projectile();
}

void Projectile_Control::Init_Scale_Length_Projectiles() {
    const float b =
        Quorv::Game_Control ? static_cast<float>(Quorv::Game_Control->Current_Level_BlueBall) : 0.0f;
    // With 20 balls the player's beam gains 0.1 in depth and 0.2 in thickness. If its depth was 1
    // it becomes 1.1, and the enemy's is set to 2 - 1.1 = 0.9; the enemy's thickness is left
    // alone.
    Enemy_Projectile_Scale(Player_Project->Set_Init_Scale_Projectile(0.005f * b, 0.01f * b));
}

void Projectile_Control::Player_Push_Magic_Projectile() {
    const float coefficient = Quorv::Player_Control ? Quorv::Player_Control->Player_Push_Coefficient : 0.05f;
    // A push of 0.05 takes the player from 1.1 to 1.15 and the enemy from 0.9 to 0.85. The check
    // must follow the resize, since it decides from the stored depths.
    Enemy_Projectile_Scale(Player_Project->Set_Attack_Scale_Projectile(coefficient));
    Check_Duel();
}

void Projectile_Control::Player_Projectile_Scale(engine::vec3 enemy_scale_vector) {
    // The argument is the opponent's scale and the result goes to the player's beam; a pusher
    // beyond the total leaves 0 here.
    Player_Project->Set_Height_Projectile(Total_Scale_Lenght - enemy_scale_vector.z);
}

void Projectile_Control::Enemy_Projectile_Scale(engine::vec3 player_scale_vector) {
    Enemy_Project->Set_Height_Projectile(Total_Scale_Lenght - player_scale_vector.z);
}

void Projectile_Control::Enemy_Push_Magic_Projectile() {
    const Enemy* enemy = Final_Enemy();
    // Without a final enemy there is no push period, so no routine starts and only taps move the
    // beams.
    if (!enemy) return;
    Start_Routine(Enemy_Push_Numerator(enemy->Enemy_Attack_Frequency));
}

engine::Routine Projectile_Control::Enemy_Push_Numerator(float waitTime) {
    // Both values hold for the whole duel, whatever the enemy's fields do meanwhile.
    const Enemy* enemy = Final_Enemy();
    const float c = enemy ? enemy->Enemy_Push_Coefficient : 0.0f;
    while (Quorv::Level_Control &&
           Quorv::Level_Control->Current_Section == e_Level_Section::Final_Fight_Section) {
        // The wait comes before the push, so the player has one full period before the enemy's
        // first push.
        co_await engine::Wait_Seconds(waitTime);
        // Lands even when the duel was decided during the wait; the check then ignores it.
        Player_Projectile_Scale(Enemy_Project->Set_Attack_Scale_Projectile(c));
        // Looked up again after the wait instead of keeping the earlier pointer across the
        // suspension.
        if (Enemy* pusher = Final_Enemy()) pusher->Play_Push_Animation();
        Check_Duel();
    }
}
