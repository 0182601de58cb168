/*
 * Swings the trap on a sine of game time, driven by Game_Control's update notices. Enabling
 * subscribes Init and Update_BallTrap, disabling removes both, and Init draws the phase that the
 * updates add.
 */
#include "game/gameplay/ball_trap.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"

ENGINE_REGISTER_COMPONENT(BallTrap);

void BallTrap::Reflect(engine::Fields& f) {
    Trap::Reflect(f);
    f.Field("Animate_Speed", Animate_Speed).Field("Animate_Amount", Animate_Amount);
}

void BallTrap::On_Enable() {
    // Without Game_Control nothing is subscribed, so the trap stays still until it is enabled
    // again.
    if (!Quorv::Game_Control) return;
    Quorv::Game_Control->Add_Level_Play_Listener(engine::Bind<&BallTrap::Init>(this));
    Quorv::Game_Control->Add_Update_Listener(engine::Bind<&BallTrap::Update_BallTrap>(this));
}

void BallTrap::On_Disable() {
    if (!Quorv::Game_Control) return;
    Quorv::Game_Control->Remove_Level_Play_Listener(engine::Bind<&BallTrap::Init>(this));
    Quorv::Game_Control->Remove_Update_Listener(engine::Bind<&BallTrap::Update_BallTrap>(this));
}

void BallTrap::Init() {
    initOffset = engine::Random::Value();
}

void BallTrap::Update_BallTrap() {
    const double t = World().Time().Time;
    const float a = static_cast<float>(std::sin(initOffset + t * Animate_Speed));
    // Sets the angles outright, replacing any local rotation from the scene: with the default
    // amount, a sine of 0.5 gives 0.5 degrees about z.
    Transform().Set_Local_Euler_Angles(Animate_Amount * a);
}
