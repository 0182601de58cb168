#pragma once
// The duel's meter on the HUD: who is winning the tug of war of the beams, at a glance. The
// player's colour fills the bar from the left over the enemy's by the player's share of the two
// depths (their sum is the duel's total), and a marker stands where the beams meet. Shown only
// while the level is in its final fight; read from the level's beams every frame.
#include "engine/core/component.h"

namespace engine {
class Object;
class Rect_Transform;
class UI_Image;
}  // namespace engine
class Projectile_Control;

class Duel_Meter : public engine::Component {
  public:
    engine::Object* Meter = nullptr;                  // the bar, hidden outside the fight
    engine::UI_Image* Player_Fill = nullptr;          // filled horizontally from the left
    engine::Rect_Transform* Meeting_Point = nullptr;  // anchored across the bar at the share

    // The player's depth as a share of the total, in 0..1 (the player's depth is not capped).
    static float Player_Share(const Projectile_Control& duel);

    void Reflect(engine::Fields& f) override;
    // After the frame's taps and pushes, so the bar shows the depths the frame ends with.
    void Late_Update() override;
};
