#pragma once
// The World's physics: one Bullet dynamics world, stepped in the engine's fixed step,
// with a layer matrix that says which layers meet. Trigger enter and exit events are
// gathered in the step and delivered after it in a stable order; a handler may destroy
// objects or disable colliders without disturbing the delivery.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"

namespace engine {

class World;
class Collider;
class Joint;
class Rigid_Body;

class Physics_World : public System {
  public:
    static constexpr int Maximum_Layers = 16;

    Physics_World();
    ~Physics_World() override;
    Physics_World(const Physics_World&) = delete;
    Physics_World& operator=(const Physics_World&) = delete;

    static Physics_World& Of(World& world);

    void Set_Gravity(vec3 gravity);
    vec3 Gravity() const;
    // Layer 0 is "Default". Every pair of layers meets until told otherwise.
    int Layer_Index(std::string_view name) const;  // -1 when unknown
    void Set_Layers(std::vector<std::string> names);
    void Set_Layers_Meet(std::string_view a, std::string_view b, bool meet);
    bool Layers_Meet(int a, int b) const;

    size_t Body_Count() const;
    size_t Collider_Count() const;

    // The components call these from their lifecycle hooks.
    void Join(Collider& collider);
    void Leave(Collider& collider);
    void Join(Rigid_Body& body);
    void Leave(Rigid_Body& body);
    void Join(Joint& joint);
    void Leave(Joint& joint);
    bool Joint_Holding(const Joint& joint) const;
    // A destroyed body's colliders go to the next body up, or become static.
    void Body_Removed(Rigid_Body& body);
    void Shape_Changed(Collider& collider);
    void Body_Changed(Rigid_Body& body);
    // The body's object pose after the last step; false when the body is not in the world.
    bool Body_Pose(const Rigid_Body& body, vec3& position, quat& rotation) const;

    void Physics_Step(World& world, float fixed_dt) override;
    void After_Physics_Steps(World& world) override;

  private:
    void Join_Now(Collider& collider);
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
