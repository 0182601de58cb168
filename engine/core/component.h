#pragma once
// Base of every behaviour attached to an object. The World calls the lifecycle hooks at
// the moments described in docs/architecture.md; a component declares its scene fields
// in Reflect and registers its type name with ENGINE_REGISTER_COMPONENT.
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/core/callback.h"
#include "engine/core/routine.h"

namespace engine {

class Object;
class Transform;
class World;
class Fields;
class Collider;
class Data_Check;

// The per-frame hooks a component type overrides; the World walks each hook only over the
// components that have it.
enum Frame_Hook : std::uint8_t {
    Hook_None = 0,
    Hook_Update = 1,
    Hook_Fixed_Update = 2,
    Hook_Late_Update = 4,
    Hook_All = 7,
};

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
    // After the physics step in which a trigger pair began or ended to overlap; `other` is
    // the volume on the far side. Also called on the components of a body's object.
    virtual void On_Trigger_Enter(Collider& /*other*/) {}
    virtual void On_Trigger_Exit(Collider& /*other*/) {}
    // Level-data rules the loader cannot know; the level checker calls it without playing.
    virtual void Check_Data(Data_Check& /*check*/) const {}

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
    bool destroy_queued_ = false;
    std::uint32_t first_routine_ = UINT32_MAX;  // the World's slot list of its routines
    // Types the registry does not know keep every hook: walking one too many is only slower.
    std::uint8_t hooks_ = Hook_All;
};

namespace detail {
// True unless &T::M is plainly the base's own: a hidden, overloaded or private member counts
// as an override, so a doubtful case is still walked.
#define ENGINE_DETAIL_OVERRIDES(M)                                          \
    template <class T>                                                      \
    constexpr bool Overrides_##M() {                                        \
        if constexpr (requires { &T::M; })                                  \
            return !std::is_same_v<decltype(&T::M), void (Component::*)()>; \
        else                                                                \
            return true;                                                    \
    }
ENGINE_DETAIL_OVERRIDES(Update)
ENGINE_DETAIL_OVERRIDES(Fixed_Update)
ENGINE_DETAIL_OVERRIDES(Late_Update)
#undef ENGINE_DETAIL_OVERRIDES
}  // namespace detail

template <class T>
constexpr std::uint8_t Frame_Hooks_Of() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<std::uint8_t>((detail::Overrides_Update<T>() ? Hook_Update : 0) |
                                     (detail::Overrides_Fixed_Update<T>() ? Hook_Fixed_Update : 0) |
                                     (detail::Overrides_Late_Update<T>() ? Hook_Late_Update : 0));
}

}  // namespace engine
