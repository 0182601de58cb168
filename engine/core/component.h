#pragma once
// Base of every behaviour attached to an object. The World calls the lifecycle hooks at
// the moments described in docs/architecture.md; a component declares its scene fields
// in Reflect and registers its type name with ENGINE_REGISTER_COMPONENT.
#include <string_view>

#include "engine/core/callback.h"
#include "engine/core/routine.h"

namespace engine {

class Object;
class Transform;
class World;
class Fields;

class Component : public Life_Holder {
  public:
    Component() = default;
    ~Component() override = default;

    Object& Game_Object() const { return *object_; }
    engine::Transform& Transform() const;
    engine::World& World() const;

    bool Enabled() const { return enabled_; }
    void Set_Enabled(bool enabled);
    // Awake, enabled and on an object active in the hierarchy.
    bool Is_Live() const { return live_; }
    std::string_view Type_Name() const;
    int Execution_Order() const { return order_; }

    template <class T>
    T* Get_Component() const;

    // Runs the routine's first step now; later steps as the World resumes it.
    Routine_Handle Start_Routine(Routine routine);
    void Stop_Routine(Routine_Handle handle);
    void Stop_All_Routines();

    // Scene fields, by name; also used for plain-record JSON.
    virtual void Reflect(Fields&) {}

    virtual void Awake() {}
    virtual void On_Enable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void Fixed_Update() {}
    virtual void Late_Update() {}
    virtual void On_Disable() {}
    virtual void On_Destroy() {}

  private:
    friend class World;
    friend class Object;
    Object* object_ = nullptr;
    int order_ = 0;
    std::uint64_t sequence_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool in_update_list_ = false;
    bool destroyed_ = false;
};

}  // namespace engine
