#pragma once
// The section in which a level is loaded and played: covers the screen with input off,
// asks Game_Control for the current level once the cover is opaque, uncovers and starts
// play when the level is ready, and hands over to the result section its end calls for.
#include "engine/core/routine.h"
#include "game/flow/section.h"

class Game_Section : public Section {
  public:
    void Start_Section() override;
    // Hides the heads-up display.
    void End_Section() override;

    void On_Level_Completed();
    void On_Level_Failed();

  private:
    engine::Routine Level_Start_Sequence();
    void On_Level_Ready();
};
