/*
 * Starts an endless back-and-forth swing when the level begins to play. Init is subscribed while
 * the component is enabled and removed with an identical binding when it is disabled; without a
 * Game_Control neither happens.
 */
#include "game/gameplay/hammer_trap.h"

#include "engine/core/component_registry.h"
#include "engine/core/world.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"

ENGINE_REGISTER_COMPONENT(HammerTrap);

void HammerTrap::On_Enable() {
    if (Quorv::Game_Control)
        Quorv::Game_Control->Add_Level_Play_Listener(engine::Bind<&HammerTrap::Init>(this));
}

void HammerTrap::On_Disable() {
    if (Quorv::Game_Control)
        Quorv::Game_Control->Remove_Level_Play_Listener(engine::Bind<&HammerTrap::Init>(this));
}

void HammerTrap::Init() {
    _tween = engine::Tweens::Of(World())
                 .Local_Rotate(Transform(), engine::vec3(0.0f, 0.0f, -90.0f), 1.0f)
                 .Set_Ease(engine::Ease::Linear)
                 .Set_Loops(engine::Endless_Loops, engine::Loop_Type::Yoyo);
}
