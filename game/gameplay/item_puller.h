#pragma once
// The character's magnet: collectables with a rigid body that enter its volume get an
// impulse towards the magnet every physics step until they are taken or leave.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Rigid_Body;
class Object;
}  // namespace engine
class Collectable;

class Item_Puller : public engine::Component {
  public:
    // In order of entry, without duplicates; a destroyed body reads null.
    std::vector<engine::Ref<engine::Rigid_Body>> Pulled_Items;

    void Add_Object_To_List(engine::Collider& collider);
    void Remove_Object_From_List(engine::Object& object);
    void Remove_Body_From_List(engine::Rigid_Body& body);
    // After a take: the item leaves the list, then so does every destroyed or no longer
    // collectable entry.
    void Item_Collected(Collectable& item);
    void Update_Pulled_Items();

    void Awake() override;
    void Fixed_Update() override;
    void On_Trigger_Enter(engine::Collider& other) override;
    void On_Trigger_Exit(engine::Collider& other) override;

  private:
    float Pull_Force = 100.0f;  // impulse per physics step
};
