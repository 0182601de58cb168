#pragma once
// Declared fields of a component or plain record, visited by name. Scene files set
// them; plain records go to and from JSON through the same declarations.
#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Object;
class Component;
class Fields;

// A path under the assets folder (a sprite, a sound, a folder of sprites).
struct Resource_Path {
    std::string Path;
    bool Empty() const { return Path.empty(); }
    friend bool operator==(const Resource_Path&, const Resource_Path&) = default;
};

// An enumeration takes part in scene files when an Enum_Names(E) overload, found by
// argument-dependent lookup, gives its value names in order from 0.
template <class E>
concept Named_Enum = std::is_enum_v<E> && requires(E e) {
    { Enum_Names(e) } -> std::convertible_to<std::span<const std::string_view>>;
};

template <class T>
concept Record = !std::is_base_of_v<Component, T> && requires(T & t, Fields& f) {
    t.Reflect(f);
};

enum class Field_Kind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    Enum,
    Object_Ref,
    Component_Ref,
    Ref,  // an engine::Ref to an object or a component, read like the raw references
    Resource,
    Action,
    Record,
    List
};

struct Field_Ref {
    Field_Kind Kind{};
    void* Ptr = nullptr;
    // A reference (or list of references) a scene must set: empty, it is a load error.
    bool Required = false;
    const std::type_info* Type = nullptr;  // of the referenced component (or Object, for a Ref)
    std::span<const std::string_view> Enum_Names;
    int (*Enum_Get)(const void*) = nullptr;
    void (*Enum_Set)(void*, int) = nullptr;
    bool (*Accepts)(Component*) = nullptr;
    void (*Set_Component)(void*, Component*) = nullptr;
    Component* (*Get_Component)(const void*) = nullptr;
    void (*Set_Object)(void*, Object*) = nullptr;  // a Ref to an object; one to a component has Accepts
    void (*Reflect)(void*, Fields&) = nullptr;
    std::size_t (*Size)(const void*) = nullptr;
    void (*Resize)(void*, std::size_t) = nullptr;
    Field_Ref (*Element)(void*, std::size_t) = nullptr;
};

template <class T>
Field_Ref Make_Field_Ref(T& value);

// Object and component references, alone or in a list: the fields that can be required.
template <class T>
inline constexpr bool Is_Reference_Field = std::is_same_v<T, Object*> ||
                                           (std::is_pointer_v<T> &&
                                            std::is_base_of_v<Component, std::remove_pointer_t<T>>);
template <class T>
inline constexpr bool Is_Reference_Field<Ref<T>> = true;
template <class T>
inline constexpr bool Is_Reference_Field<std::vector<T>> = Is_Reference_Field<T>;

template <class T>
inline constexpr bool Is_Object_Ref = false;
template <>
inline constexpr bool Is_Object_Ref<Ref<Object>> = true;
template <class T>
inline constexpr bool Is_Component_Ref = false;
template <class T>
inline constexpr bool Is_Component_Ref<Ref<T>> = std::is_base_of_v<Component, T>;

// Declares a reference the code calls through without checking: f.Field("Name", Name, engine::Required).
struct Required_Tag {
    explicit constexpr Required_Tag() = default;
};
inline constexpr Required_Tag Required{};

class Fields {
  public:
    virtual ~Fields() = default;

    template <class T>
    Fields& Field(std::string_view name, T& value) {
        Visit(name, Make_Field_Ref(value));
        return *this;
    }
    template <class T>
    Fields& Field(std::string_view name, T& value, Required_Tag) {
        static_assert(Is_Reference_Field<T>, "only references to objects or components can be required");
        Field_Ref r = Make_Field_Ref(value);
        r.Required = true;
        Visit(name, r);
        return *this;
    }
    // A public handler that scene data may bind to by name (buttons).
    template <auto Member, class T>
    Fields& Method(std::string_view name, T* self) {
        Visit_Method(name, Bind<Member>(self));
        return *this;
    }

    virtual void Visit(std::string_view name, const Field_Ref& ref) = 0;
    virtual void Visit_Method(std::string_view, const Action&) {}
};

template <class T>
Field_Ref Make_Field_Ref(T& value) {
    Field_Ref r;
    r.Ptr = &value;
    if constexpr (std::is_same_v<T, bool>) {
        r.Kind = Field_Kind::Bool;
    } else if constexpr (std::is_same_v<T, int>) {
        r.Kind = Field_Kind::Int;
    } else if constexpr (std::is_same_v<T, float>) {
        r.Kind = Field_Kind::Float;
    } else if constexpr (std::is_same_v<T, double>) {
        r.Kind = Field_Kind::Double;
    } else if constexpr (std::is_same_v<T, std::string>) {
        r.Kind = Field_Kind::String;
    } else if constexpr (std::is_same_v<T, vec2>) {
        r.Kind = Field_Kind::Vec2;
    } else if constexpr (std::is_same_v<T, vec3>) {
        r.Kind = Field_Kind::Vec3;
    } else if constexpr (std::is_same_v<T, vec4>) {
        r.Kind = Field_Kind::Vec4;
    } else if constexpr (std::is_same_v<T, quat>) {
        r.Kind = Field_Kind::Quat;
    } else if constexpr (std::is_same_v<T, Resource_Path>) {
        r.Kind = Field_Kind::Resource;
    } else if constexpr (std::is_same_v<T, Action>) {
        r.Kind = Field_Kind::Action;
    } else if constexpr (Named_Enum<T>) {
        r.Kind = Field_Kind::Enum;
        r.Enum_Names = Enum_Names(T{});
        r.Enum_Get = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
        r.Enum_Set = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
    } else if constexpr (std::is_same_v<T, Object*>) {
        r.Kind = Field_Kind::Object_Ref;
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
        using C = std::remove_pointer_t<T>;
        r.Kind = Field_Kind::Component_Ref;
        r.Type = &typeid(C);
        r.Accepts = [](Component* c) { return dynamic_cast<C*>(c) != nullptr; };
        r.Set_Component = [](void* p, Component* c) { *static_cast<C**>(p) = dynamic_cast<C*>(c); };
        r.Get_Component = [](const void* p) -> Component* { return *static_cast<C* const*>(p); };
    } else if constexpr (Is_Object_Ref<T>) {
        r.Kind = Field_Kind::Ref;
        r.Type = &typeid(typename T::element_type);  // dependent: Object may be incomplete here
        r.Set_Object = [](void* p, Object* o) { *static_cast<T*>(p) = T(o); };
    } else if constexpr (Is_Component_Ref<T>) {
        using C = typename T::element_type;
        r.Kind = Field_Kind::Ref;
        r.Type = &typeid(C);
        r.Accepts = [](Component* c) { return dynamic_cast<C*>(c) != nullptr; };
        r.Set_Component = [](void* p, Component* c) { *static_cast<T*>(p) = T(dynamic_cast<C*>(c)); };
        r.Get_Component = [](const void* p) -> Component* { return static_cast<const T*>(p)->Get(); };
    } else if constexpr (Record<T>) {
        r.Kind = Field_Kind::Record;
        r.Reflect = [](void* p, Fields& f) { static_cast<T*>(p)->Reflect(f); };
    } else if constexpr (requires { typename T::value_type; } &&
                         std::is_same_v<T, std::vector<typename T::value_type>>) {
        using E = typename T::value_type;
        r.Kind = Field_Kind::List;
        r.Size = [](const void* p) { return static_cast<const T*>(p)->size(); };
        r.Resize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
        r.Element = [](void* p, std::size_t i) { return Make_Field_Ref<E>((*static_cast<T*>(p))[i]); };
    } else {
        static_assert(sizeof(T) == 0, "this field type cannot be declared");
    }
    return r;
}

}  // namespace engine
