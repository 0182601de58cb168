#pragma once
// The frame clock. Game time is scaled by Time_Scale; real time is not; the physics
// step length can change while the game runs. Paused stops game time without touching
// Time_Scale, so a pause and the game's own slow motion never undo each other.

namespace engine {

struct Clock {
    static constexpr float Default_Fixed_Delta_Time = 0.02f;

    float Time_Scale = 1.0f;
    float Fixed_Delta_Time = Default_Fixed_Delta_Time;
    float Maximum_Delta_Time = 1.0f / 3.0f;
    // After a hitch the simulation falls behind rather than spending the next frames catching
    // up: a frame simulates at most this many default-length steps' worth of game time. Counted
    // in time, not steps, so that a shortened step (slow motion shortens it) is never cut short
    // in an ordinary frame; at least one step runs.
    int Maximum_Physics_Steps = 8;
    // Bounds that hold whatever a level's data does to the step: no frame runs more steps than
    // this (above the 160 a 0.001 s slow-motion step takes in a hitch's budget), and no step is
    // shorter than Minimum_Fixed_Delta_Time (a slow-motion factor of 0.005), so a factor of 1e-12
    // cannot make one frame step for minutes.
    static constexpr int Maximum_Physics_Step_Count = 256;
    static constexpr float Minimum_Fixed_Delta_Time = 1e-4f;
    // The frames a second a window or a page is held to (the player's setting); headless and
    // fixed-step runs ignore it. 0: no cap.
    int Frame_Rate_Cap = 60;
    // While set, a frame advances no game time: Delta_Time is 0, Time stands still, no physics
    // step runs and scaled waits wait. Unscaled and real time, frames and the UI go on.
    bool Paused = false;

    // Set by the World each frame.
    float Delta_Time = 0.0f;           // scaled
    float Unscaled_Delta_Time = 0.0f;  // real frame time, at most Maximum_Delta_Time
    float Real_Delta_Time = 0.0f;      // real frame time, uncapped
    double Time = 0.0;                 // scaled game time since start
    double Unscaled_Time = 0.0;        // sum of the clamped unscaled frame times
    double Real_Time = 0.0;            // sum of the real frame times
    long long Frame_Count = 0;
    long long Physics_Step_Count = 0;
    double Physics_Accumulator = 0.0;
    bool In_Fixed_Step = false;
};

}  // namespace engine
