#pragma once
// The game state: drives per-frame gameplay only while a level is played, announces
// level events to the level objects that registered for them, and (with the save and
// level work) keeps progress and loads levels.
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/listener_list.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class Level_Control;
class Player_Control;

class Game_Control : public engine::Component {
  public:
    using Listener = engine::Action;

    // Progress and the current level's counters (the save and wallet work fills their behaviour).
    int Coins = 0;
    int RedBall = 0;
    int BlueBall = 0;
    int Current_Level_Coins = 0;
    int Current_Level_RedBall = 0;
    int Current_Level_BlueBall = 0;
    // The level scene now loaded (the level loading work fills their behaviour).
    engine::Scene_Handle Current_Level_Scene;
    std::string Current_Scene_Name;
    int Current_Level_Index = 0;
    ::Player_Control* Player_Control = nullptr;
    ::Level_Control* Level_Control = nullptr;
    bool Playing = false;
    std::vector<std::string> Levels;
    std::vector<engine::Resource_Path> Level_Icons;
    engine::Action Level_Ready_Callback;
    engine::Action Level_Completed_Callback;
    engine::Action Level_Failed_Callback;

    void Add_Update_Listener(const Listener& l) { Update_Listeners.Add_Unique(l); }
    void Remove_Update_Listener(const Listener& l) { Update_Listeners.Remove(l); }
    void Add_Fixed_Update_Listener(const Listener& l) { Fixed_Update_Listeners.Add_Unique(l); }
    void Remove_Fixed_Update_Listener(const Listener& l) { Fixed_Update_Listeners.Remove(l); }
    void Add_Slow_Update_Listener(const Listener& l) { Slow_Update_Listeners.Add_Unique(l); }
    void Remove_Slow_Update_Listener(const Listener& l) { Slow_Update_Listeners.Remove(l); }
    void Add_Level_Play_Listener(const Listener& l) { Level_Play_Listeners.Add_Unique(l); }
    void Remove_Level_Play_Listener(const Listener& l) { Level_Play_Listeners.Remove(l); }
    void Add_Level_Stop_Listener(const Listener& l) { Level_Stop_Listeners.Add_Unique(l); }
    void Remove_Level_Stop_Listener(const Listener& l) { Level_Stop_Listeners.Remove(l); }
    void Add_Level_Complete_Listener(const Listener& l) { Level_Complete_Listeners.Add_Unique(l); }
    void Remove_Level_Complete_Listener(const Listener& l) { Level_Complete_Listeners.Remove(l); }
    void Add_Level_Fail_Listener(const Listener& l) { Level_Fail_Listeners.Add_Unique(l); }
    void Remove_Level_Fail_Listener(const Listener& l) { Level_Fail_Listeners.Remove(l); }

    // Play begins: input on, then the level play listeners.
    void Play_Level();
    // Play ends: input off, then the stop listeners and the complete (or fail) listeners.
    void Level_Completed();
    void Level_Failed();

    void Reflect(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    void Fixed_Update() override;

  private:
    int Save_Data_Version = 1;
    void Call_Level_Play_Listeners() { Level_Play_Listeners.Pass(); }
    void Call_Level_Stop_Listeners() { Level_Stop_Listeners.Pass(); }
    void Call_Level_Complete_Listeners() { Level_Complete_Listeners.Pass(); }
    void Call_Level_Fail_Listeners() { Level_Fail_Listeners.Pass(); }
    engine::Routine Slow_Update();

    engine::Listener_List<> Update_Listeners;
    engine::Listener_List<> Fixed_Update_Listeners;
    engine::Listener_List<> Slow_Update_Listeners;
    float Slow_Update_Interval = 0.1f;
    engine::Listener_List<> Level_Play_Listeners;
    engine::Listener_List<> Level_Stop_Listeners;
    engine::Listener_List<> Level_Complete_Listeners;
    engine::Listener_List<> Level_Fail_Listeners;
};
