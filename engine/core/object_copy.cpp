/*
 * Copies an object tree in two passes inside one world batch. Build creates the objects and
 * components depth first and records which original each copy came from. Copy_Fields then copies
 * the declared values, passing references and handlers through those records so that links inside
 * the tree lead to the copies. The passes cannot be merged, since a field may refer to a part that
 * is built later.
 */
#include "engine/core/object_copy.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// Name only views the text passed to Visit_Method, so that text has to outlive the entry.
struct Handler_Entry {
    std::string_view Name;
    Action Handler;
};

// A component's declared fields and handlers, in declaration order.
class Field_List : public Fields {
  public:
    // The name is dropped because fields are paired by position; handlers keep theirs because they
    // are looked up by name.
    void Visit(std::string_view, const Field_Ref& ref) override { Refs.push_back(ref); }
    void Visit_Method(std::string_view name, const Action& a) override { Methods.push_back({name, a}); }
    std::vector<Field_Ref> Refs;
    std::vector<Handler_Entry> Methods;
};

// Serves one copy: Build runs first and fills the maps, then Copy_Fields runs once over everything
// recorded.
class Copier {
  public:
    explicit Copier(World& world) : world_(world) {}

    Object& Build(const Object& from, Object* parent) {
        // Taken first: a copy made under its own original must not walk the children it adds.
        const std::vector<Transform*> children(from.Transform().Children().begin(),
                                               from.Transform().Children().end());
        // Only a copy without a parent is given the original's scene; one with a parent is created
        // with an empty handle.
        Object& to = world_.Create_Object(from.Name(), parent, parent ? Scene_Handle{} : from.Scene());
        to.Set_Tag(from.Tag());
        to.Set_Active(from.Active_Self());  // inside the batch: no lifecycle yet
        to.Transform().Set_Local_Position(from.Transform().Local_Position());
        to.Transform().Set_Local_Rotation(from.Transform().Local_Rotation());
        to.Transform().Set_Local_Scale(from.Transform().Local_Scale());
        objects_[&from] = &to;
        for (const auto& c : from.Components()) {
            const Component& component = *c;
            const Component_Type* type = Component_Registry::Find(std::type_index(typeid(component)));
            if (!type) {
                Log::Error("Copy_Object: object \"" + from.Path() +
                           "\": a component of a type with no "
                           "registered name is left out");
                // Skipping also keeps the component out of components_, so Map returns references
                // to it unchanged.
                continue;
            }
            Component& made = to.Add_Component(type->Create());
            made.Set_Enabled(c->Enabled());
            components_[c.get()] = &made;
            pairs_.emplace_back(c.get(), &made);
        }
        for (const Transform* child : children) Build(child->Owner(), &to);
        return to;
    }

    // After every part exists, so references inside the subtree find their copies.
    void Copy_Fields() {
        // Handlers of all originals are gathered before the first value is copied, because an
        // action in an early component may be bound to a later one.
        for (auto& [from, to] : pairs_) {
            Field_List a, b;
            from->Reflect(a);
            to->Reflect(b);
            methods_[from] = std::move(a.Methods);
            lists_.emplace_back(std::move(a.Refs), std::move(b.Refs));
        }
        // Both lists come from the same registered type, so equal positions mean the same field;
        // the shorter length bounds the walk if the declarations differ.
        for (auto& [a, b] : lists_)
            for (size_t i = 0; i < a.size() && i < b.size(); ++i) Copy(a[i], b[i]);
    }

  private:
    // The casts are unchecked: T has to be the type that the field's kind stands for.
    template <class T>
    static void Same(const Field_Ref& a, const Field_Ref& b) {
        *static_cast<T*>(b.Ptr) = *static_cast<const T*>(a.Ptr);
    }

    // Anything that was not copied, null included, comes back as it is, which keeps references
    // leading out of the tree.
    Object* Map(Object* o) const {
        const auto it = objects_.find(o);
        return it == objects_.end() ? o : it->second;
    }
    Component* Map(Component* c) const {
        const auto it = components_.find(c);
        return it == components_.end() ? c : it->second;
    }
    // A handler bound to a copied component is bound to the copy's handler of the same name.
    Action Map(const Action& a) const {
        // Finds which original declares an equal handler, then asks its copy for the one of the
        // same name. An action equal to what the original declares as "Open" thus becomes what the
        // copy declares as "Open". With no match the action is kept.
        for (const auto& [owner, methods] : methods_)
            for (const Handler_Entry& m : methods)
                if (m.Handler == a) {
                    Field_List copy;
                    Map(owner)->Reflect(copy);
                    for (const Handler_Entry& n : copy.Methods)
                        if (n.Name == m.Name) return n.Handler;
                }
        return a;
    }

    void Copy(const Field_Ref& a, const Field_Ref& b) {
        if (a.Kind != b.Kind) return;
        switch (a.Kind) {
            case Field_Kind::Bool:
                Same<bool>(a, b);
                break;
            case Field_Kind::Int:
                Same<int>(a, b);
                break;
            case Field_Kind::Float:
                Same<float>(a, b);
                break;
            case Field_Kind::Double:
                Same<double>(a, b);
                break;
            case Field_Kind::String:
                Same<std::string>(a, b);
                break;
            case Field_Kind::Vec2:
                Same<vec2>(a, b);
                break;
            case Field_Kind::Vec3:
                Same<vec3>(a, b);
                break;
            case Field_Kind::Vec4:
                Same<vec4>(a, b);
                break;
            case Field_Kind::Quat:
                Same<quat>(a, b);
                break;
            case Field_Kind::Resource:
                Same<Resource_Path>(a, b);
                break;
            case Field_Kind::Enum:
                // The enum's own type is not known here, so the value travels through the field's
                // accessors.
                b.Enum_Set(b.Ptr, a.Enum_Get(a.Ptr));
                break;
            case Field_Kind::Object_Ref:
                *static_cast<Object**>(b.Ptr) = Map(*static_cast<Object* const*>(a.Ptr));
                break;
            case Field_Kind::Component_Ref:
                b.Set_Component(b.Ptr, Map(a.Get_Component(a.Ptr)));
                break;
            case Field_Kind::Ref:
                // A component getter marks a reference to a component; with only an object setter
                // it is mapped as an object.
                if (a.Get_Component) {
                    b.Set_Component(b.Ptr, Map(a.Get_Component(a.Ptr)));
                } else if (a.Set_Object) {
                    b.Set_Object(b.Ptr, Map(static_cast<const Ref<Object>*>(a.Ptr)->Get()));
                }
                break;
            case Field_Kind::Action:
                *static_cast<Action*>(b.Ptr) = Map(*static_cast<const Action*>(a.Ptr));
                break;
            // Members are copied one by one instead of assigning the whole record, so references
            // nested in it are mapped too.
            case Field_Kind::Record: {
                Field_List x, y;
                a.Reflect(a.Ptr, x);
                b.Reflect(b.Ptr, y);
                for (size_t i = 0; i < x.Refs.size() && i < y.Refs.size(); ++i) Copy(x.Refs[i], y.Refs[i]);
                break;
            }
            case Field_Kind::List: {
                const size_t n = a.Size(a.Ptr);
                // Resized before any element is taken, so the element references point into the
                // final storage. With 3 entries in the original and 1 in the copy, the copy grows
                // to 3 and entries 0 to 2 are then copied; an empty original empties the copy.
                b.Resize(b.Ptr, n);
                for (size_t i = 0; i < n; ++i) Copy(a.Element(a.Ptr, i), b.Element(b.Ptr, i));
                break;
            }
        }
    }

    World& world_;
    std::unordered_map<const Object*, Object*> objects_;
    std::unordered_map<Component*, Component*> components_;
    // Keeps the order in which components were built, which the unordered maps do not.
    std::vector<std::pair<Component*, Component*>> pairs_;
    std::unordered_map<Component*, std::vector<Handler_Entry>> methods_;
    std::vector<std::pair<std::vector<Field_Ref>, std::vector<Field_Ref>>> lists_;
};

}  // namespace

Object& Copy_Object(const Object& original, Object* parent) {
    World& world = original.Scene_World();
    world.Begin_Batch();
    Copier copier(world);
    Object& copy = copier.Build(original, parent);
    copier.Copy_Fields();
    // Ends only after the fields are copied, so creation and enable see the final values and
    // references.
    world.End_Batch();
    return copy;
}

}  // namespace engine
