#pragma once
// The final enemy at the end of the track. The finale fills in its ragdoll knock-away, the
// camera trailing and the rest test; the run needs only the calls below.
#include "engine/core/component.h"

class Enemy : public engine::Component {
  public:
    // Armed after a won duel; the knock-away itself comes with the finale.
    void Defeat_Enemy(bool is_Defeated) { is_Pushable = is_Defeated; }
    // The multiplier zone the flying enemy reached last; 0 until one is reached.
    void Set_Triggered_Multipler_Number(int number) { Triggered_Multipler_Number = number; }
    int Get_Triggered_Multipler_Number() const { return Triggered_Multipler_Number; }
    bool Is_Pushable() const { return is_Pushable; }

  private:
    int Triggered_Multipler_Number = 0;
    bool is_Pushable = false;
};
