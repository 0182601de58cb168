#pragma once
// A barrier across the road whose opening slides from side to side: the runner has to be in
// the opening when it reaches the barrier. Gate_Trap sits on the sliding object and moves it;
// each half of the barrier is a child with its own volume and a Gate_Panel, because the
// collector looks for the trap on the object of the volume it meets.
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/gameplay/trap.h"

namespace engine {
class Object;
}

class Gate_Trap : public Trap {
  public:
    // Road units, at a width scale of 1. The tunable ones, as level overrides name them:
    float Gap_Width = 2.6f;    // the opening, from one half's inner edge to the other's
    float Travel = 1.5f;       // the opening's centre swings this far either side of the gate's
    float Slide_Speed = 2.0f;  // the opening's top speed (at the centre), road units per second
    float Phase = 0.0f;        // share of a cycle at level start: 0 centre going +x, 0.25 at +Travel
    // How far either side of its centre the barrier must close the road.
    float Half_Road = 3.0f;
    engine::Object* Left_Panel = nullptr;   // its inner edge at its origin, reaching to -x
    engine::Object* Right_Panel = nullptr;  // reaching to +x

    void Reflect(engine::Fields& f) override;
    void Check_Data(engine::Data_Check& check) const override;
    void Awake() override;
    void On_Enable() override;
    void On_Disable() override;

    bool Is_Barrier() const override { return true; }

    void Init();
    // The opening's centre, in the gate's local x, t seconds of game time after level start.
    float Opening_At(double t) const;
    // Seconds of one full swing there and back; 0 when the opening stands still.
    double Period() const;

  private:
    engine::Routine Slide();
    void Place(double t);

    engine::Routine_Handle Sliding;
    engine::vec3 Rest{0.0f};  // the sliding object's local position with the opening centred
    double Started_At = 0.0;
};

// One half of the barrier: touching it costs what its gate costs.
class Gate_Panel : public engine::Component, public ITrap {
  public:
    Gate_Trap* Gate = nullptr;

    void Reflect(engine::Fields& f) override;
    engine::Tween GetTween() const override;
    // None: the gate lists both halves' volumes, so the bot and the overview see each once.
    std::span<engine::Collider* const> GetColliders() const override { return {}; }
    void SetCollidersFalse() override;
    int Get_LoseBall_Amount() const override;
};
