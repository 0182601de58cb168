#pragma once
// One per level scene, on its root object "Level_Control": holds the level's phase, passes
// the player's completion and failure up to the game, and carries out the phase changes of
// the level's end, deciding the duel after every push of the two beams.
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "game/gameplay/level_section.h"

class Player_Control;
class Level_Elements;
class Time_Manager;

class Level_Control : public engine::Component {
  public:
    e_Level_Section Current_Section = e_Level_Section::Run_Section;
    ::Player_Control* Player_Control = nullptr;
    ::Level_Elements* Level_Elements = nullptr;
    ::Time_Manager* Time_Manager = nullptr;
    engine::Action Level_Completed_Callback;
    engine::Action Level_Failed_Callback;

    // Once, after the level scene is linked: the player reports back through this controller.
    void Init_Level(engine::Action level_complete, engine::Action level_failed);
    void Level_Completed();
    void Level_Failed();
    // Entering the final fight repeats all its steps on every call: its caller enters once.
    void Set_Section(e_Level_Section section);
    // After every push of either beam; a beam at depth 0 or less is beaten, the player's first.
    void Check_Final_Section();

    void Reflect(engine::Fields& f) override;

  private:
    void Set_Run_Section();
    void Set_Final_Fight_Section();
    void Set_Multipler_Section();
    void Set_Level_Finish_Section();
};
