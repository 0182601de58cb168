#pragma once
// A World-wide service with hooks at fixed points of the frame (physics, input, tweens,
// UI, drawing, saving). Systems are owned by the World and called in the order added.

namespace engine {

class World;

class System {
  public:
    virtual ~System() = default;
    virtual void Physics_Step(World&, float /*fixed_dt*/) {}
    // Once per frame after its physics steps (none or several), before input.
    virtual void After_Physics_Steps(World&) {}
    virtual void Input(World&) {}
    virtual void Late_Update(World&) {}
    virtual void Draw(World&) {}
    virtual void End_Frame(World&) {}
    virtual void Release_Unused(World&) {}
    virtual void Shutdown(World&) {}
};

}  // namespace engine
