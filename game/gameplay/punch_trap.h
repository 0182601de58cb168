#pragma once
// A spinner: from level start each 0.01 s adds the turn to (0, 2, 0) degrees again, a steady
// 200 degrees per second about local y for a trap that starts unturned.
#include "game/gameplay/trap.h"

class PunchTrap : public Trap {
  public:
    void On_Enable() override;
    void On_Disable() override;
    void Init();
};
