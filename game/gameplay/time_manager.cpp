#include "game/gameplay/time_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

ENGINE_REGISTER_COMPONENT(Time_Manager);

namespace {
// The step keeps pace with the time scale, so a frame takes as many physics steps, and a
// per-step impulse pulls as hard, in slow motion as at normal speed, and after it.
void Step_With_Time_Scale(engine::Clock& clock) {
    clock.Fixed_Delta_Time = clock.Time_Scale * engine::Clock::Default_Fixed_Delta_Time;
}
}  // namespace

void Time_Manager::Reflect(engine::Fields& f) {
    f.Field("waitTime", waitTime)
        .Field("slowdownLength", slowdownLength)
        .Field("slowdownFactor", slowdownFactor);
}

void Time_Manager::Check_Data(engine::Data_Check& check) const {
    if (!(slowdownLength > 0.0f) || !std::isfinite(slowdownLength))
        check.Problem(*this, "slowdownLength", "must be above 0: the slow motion would never end");
    if (!(slowdownFactor >= Minimum_Slowdown_Factor) || !std::isfinite(slowdownFactor))
        check.Problem(*this, "slowdownFactor",
                      "must be at least 0.005: game time would all but stand still in the slow motion");
}

void Time_Manager::DoSlowmotion() {
    engine::Clock& clock = World().Time();
    clock.Time_Scale = slowdownFactor;
    Step_With_Time_Scale(clock);
    SlowTime = true;
}

void Time_Manager::DoMotionNormal() {
    Start_Routine(WaitAndMotionNormal());
}

engine::Routine Time_Manager::WaitAndMotionNormal() {
    engine::Clock& clock = World().Time();
    // The ramp runs on real time, so a hitch counts in full: the clock's real frame time is not capped.
    while (SlowTime) {
        // The ramp holds behind a pause, so play goes on in the slow motion it stopped in.
        if (clock.Paused) {
            co_await engine::Wait_Frame();
            continue;
        }
        clock.Time_Scale += (1.0f / slowdownLength) * clock.Real_Delta_Time;
        clock.Time_Scale = std::clamp(clock.Time_Scale, 0.0f, 1.0f);
        if (clock.Time_Scale >= waitTime) {
            engine::Log::Info("DO NORMAL");
            clock.Time_Scale = 1.0f;
            SlowTime = false;
        }
        Step_With_Time_Scale(clock);
        co_await engine::Wait_Frame();
    }
}

void Time_Manager::On_Destroy() {
    // The ramp dies with its level; the next level must not inherit slow motion.
    if (!SlowTime) return;
    engine::Clock& clock = World().Time();
    clock.Time_Scale = 1.0f;
    Step_With_Time_Scale(clock);
}
