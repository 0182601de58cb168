#include "game/core/game_control.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"

ENGINE_REGISTER_COMPONENT(Game_Control);

void Game_Control::Reflect(engine::Fields& f) {
    f.Field("Coins", Coins)
        .Field("RedBall", RedBall)
        .Field("BlueBall", BlueBall)
        .Field("Current_Level_Coins", Current_Level_Coins)
        .Field("Current_Level_RedBall", Current_Level_RedBall)
        .Field("Current_Level_BlueBall", Current_Level_BlueBall)
        .Field("Current_Level_Index", Current_Level_Index)
        .Field("Playing", Playing)
        .Field("Levels", Levels)
        .Field("Level_Icons", Level_Icons);
}

void Game_Control::Awake() {
    Start_Routine(Slow_Update());
}

void Game_Control::Update() {
    if (!Playing) return;
    Update_Listeners.Pass();
}

void Game_Control::Fixed_Update() {
    if (!Playing) return;
    Fixed_Update_Listeners.Pass();
}

engine::Routine Game_Control::Slow_Update() {
    for (;;) {
        if (Playing) Slow_Update_Listeners.Pass();
        co_await engine::Wait_Seconds(Slow_Update_Interval);
    }
}

void Game_Control::Play_Level() {
    Playing = true;
    Call_Level_Play_Listeners();
}

void Game_Control::Level_Completed() {
    Playing = false;
    Call_Level_Stop_Listeners();
    Call_Level_Complete_Listeners();
}

void Game_Control::Level_Failed() {
    Playing = false;
    Call_Level_Stop_Listeners();
    Call_Level_Fail_Listeners();
}
