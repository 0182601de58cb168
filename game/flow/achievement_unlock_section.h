#pragma once
// Between a completed level and the next: lets the unlock controller reveal what this level
// unlocks, then advances and saves the level index and starts the next level.
#include "game/flow/section.h"

class Achievement_Unlock_Section : public Section {
  public:
    void Start_Section() override;
    void End_Section() override {}

  private:
    void Unlock_Show_Complete();
};
