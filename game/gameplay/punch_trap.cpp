/*
 * While enabled, the component listens for the level's play event; Init then starts an endless
 * tween on its own transform and keeps the handle in _tween, where GetTween reads it.
 */
#include "game/gameplay/punch_trap.h"

#include "engine/core/component_registry.h"
#include "engine/core/world.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"

ENGINE_REGISTER_COMPONENT(PunchTrap);

void PunchTrap::On_Enable() {
    // Without a game control nothing is registered, so enabling does not lead to Init.
    if (Quorv::Game_Control)
        Quorv::Game_Control->Add_Level_Play_Listener(engine::Bind<&PunchTrap::Init>(this));
}

void PunchTrap::On_Disable() {
    if (Quorv::Game_Control)
        Quorv::Game_Control->Remove_Level_Play_Listener(engine::Bind<&PunchTrap::Init>(this));
}

void PunchTrap::Init() {
    // The library's default easing: none is set.
    _tween = engine::Tweens::Of(World())
                 .Local_Rotate(Transform(), engine::vec3(0.0f, 2.0f, 0.0f), 0.01f)
                 .Set_Loops(engine::Endless_Loops, engine::Loop_Type::Incremental);
}
