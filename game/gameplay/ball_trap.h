#pragma once
// A trap that swings about its local axes while the level is played, each one out of step
// with its neighbours by a phase drawn at level start.
#include "engine/core/math.h"
#include "game/gameplay/trap.h"

class BallTrap : public Trap {
  public:
    float Animate_Speed = 1.0f;                     // radians per second of game time
    engine::vec3 Animate_Amount{0.0f, 0.0f, 1.0f};  // peak local rotation, degrees
    float initOffset = 0.0f;                        // phase, radians

    void Reflect(engine::Fields& f) override;
    void On_Enable() override;
    void On_Disable() override;

    void Init();
    void Update_BallTrap();
};
