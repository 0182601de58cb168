#pragma once
// A hammer that swings to (0, 0, -90) degrees and back, one second each way, from level start.
#include "game/gameplay/trap.h"

class HammerTrap : public Trap {
  public:
    void On_Enable() override;
    void On_Disable() override;
    void Init();
};
