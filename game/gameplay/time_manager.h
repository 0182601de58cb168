#pragma once
// Slow motion for a level's finale: drops the time scale at once and ramps it back to normal
// over real time.
#include "engine/core/component.h"

class Time_Manager : public engine::Component {
  public:
    float waitTime = 1.0f;         // time scale at which normal speed is restored at once
    float slowdownLength = 2.0f;   // real seconds for the time scale to climb by 1
    float slowdownFactor = 0.05f;  // time scale during slow motion
    bool SlowTime = false;

    // The shallowest slow motion the physics step can follow (its shortest step over the default).
    static constexpr float Minimum_Slowdown_Factor = 0.005f;

    void Reflect(engine::Fields& f) override;
    void Check_Data(engine::Data_Check& check) const override;
    void On_Destroy() override;

    void DoSlowmotion();
    void DoMotionNormal();

  private:
    engine::Routine WaitAndMotionNormal();
};
