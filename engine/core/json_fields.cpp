/*
 * Moves declared fields to and from JSON by handing a Reader or a Writer to the target's reflect
 * function, which visits the fields by name. Several layers can be read over the same target in
 * order, so a later value overwrites an earlier one. Reading stops at the first error, and fields
 * read before it keep their new values. The check for unknown keys has to come after reflect,
 * since it compares the keys with the names visited. References and handlers are resolved during
 * the read, so the objects they name must already exist by then.
 */
#include "engine/core/json_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/component_registry.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Counted in bytes of dumped text. It limits the value part of a message, not the type name in
// front of it.
constexpr std::size_t Shown_Length = 40;

// room is one byte more than the space left, so that a long string pushes out past the limit and
// Describe can tell that a cut is needed. With 10 bytes in out, room is 31; with 41 or more it is
// 0 and just the quotes are added. The min keeps the unsigned subtraction from wrapping.
void Append_Text(std::string_view s, std::string& out) {
    // A cut may split a character: the replacing handler keeps the dump from throwing.
    const std::size_t room = Shown_Length + 1 - std::min(out.size(), Shown_Length + 1);
    out += Json(s.substr(0, room)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The start of a value's text only: a value of megabytes is not written out to show 40 characters.
void Append_Short(const Json& v, std::string& out) {
    if (v.is_object()) {
        out += '{';
        // The whole recursion shares out, so this size test also ends the loops of the outer
        // values. Since a nested level adds at least its bracket, deep nesting stops too, after at
        // most 41 levels.
        for (auto it = v.begin(); it != v.end() && out.size() <= Shown_Length; ++it) {
            if (it != v.begin()) out += ',';
            Append_Text(it.key(), out);
            out += ':';
            Append_Short(it.value(), out);
        }
        out += '}';
    } else if (v.is_array()) {
        out += '[';
        for (auto it = v.begin(); it != v.end() && out.size() <= Shown_Length; ++it) {
            if (it != v.begin()) out += ',';
            Append_Short(*it, out);
        }
        out += ']';
    } else if (v.is_string()) {
        Append_Text(v.get_ref<const std::string&>(), out);
    } else {
        out += v.dump();
    }
}

// Up to 40 bytes of value are shown as they are; from 41 on, the first 37 and three dots.
std::string Describe(const Json& v) {
    std::string d;
    Append_Short(v, d);
    if (d.size() > Shown_Length) d = d.substr(0, Shown_Length - 3) + "...";
    return std::string(v.type_name()) + " " + d;
}

// An unregistered type falls back to the typeid name, whose form depends on the compiler, so the
// result is fit for messages but not for lookups.
std::string Component_Type_Name(const std::type_info* t) {
    if (!t) return "component";
    if (const Component_Type* ct = Component_Registry::Find(std::type_index(*t))) return ct->Name;
    return t->name();
}

// Finds a named handler among an object's components.
class Method_Finder : public Fields {
  public:
    // Reflect runs here just to list handlers, so fields are ignored and the first handler with
    // the name wins. The name is kept as a view: the string passed in must outlive the finder.
    explicit Method_Finder(std::string_view name) : name_(name) {}
    void Visit(std::string_view, const Field_Ref&) override {}
    void Visit_Method(std::string_view name, const Action& a) override {
        if (!found && name == name_) {
            found = true;
            action = a;
        }
    }
    bool found = false;
    Action action;

  private:
    std::string_view name_;
};

// The same level of the other layers (the objects that hold this reader's fields there).
struct Other_Layers {
    // Layers already read and layers still to come, seen from the one being read. These are plain
    // pointers, so the JSON must outlive the read.
    std::vector<const Json*> Earlier;
    std::vector<const Json*> Later;
};

// contains gives false for JSON that is not an object, so a malformed layer counts as lacking the
// key here and is judged on its own turn.
bool Any_Has(const std::vector<const Json*>& layers, const std::string& key) {
    return std::any_of(layers.begin(), layers.end(), [&](const Json* j) { return j->contains(key); });
}

class Reader : public Fields {
  public:
    // Keeps references to the object, the context and the error string, which must all outlive the
    // reader. The prefix goes in front of field names in messages, such as "Stats." for a nested
    // record. Without others the object is read as the single source of values.
    Reader(const Json& obj, const Json_Read_Context& ctx, std::string prefix, std::string& error,
           const Other_Layers* others = nullptr)
        : obj_(obj), ctx_(ctx), prefix_(std::move(prefix)), error_(error), others_(others) {}

    void Visit(std::string_view name, const Field_Ref& ref) override {
        if (failed_) return;
        // Noted before the value is looked at; Check_Unknown later accepts these names.
        seen_.emplace_back(name);
        const std::string key(name);
        auto it = obj_.find(key);
        const bool set_later = others_ && Any_Has(others_->Later, key);
        if (it == obj_.end()) {
            // Reported once, against the first layer, when no layer has it.
            const bool first = !others_ || others_->Earlier.empty();
            // With three layers and a required key in the third alone, the first stays quiet
            // because of set_later and the second because it is not first. With the key in none of
            // them, the first reports it.
            if (ref.Required && Is_Reference(ref.Kind) && first && !set_later)
                Fail(prefix_ + key, "required reference is missing");
            // An absent key leaves the field as it was, with its default or the value from an
            // earlier layer.
            return;
        }
        if (!set_later) return Read_Value(*it, ref, prefix_ + key, &key);
        // An overridden value is still read in full: a wrong type or a reference that does not
        // resolve is an error even though a later layer replaces it. Just being empty is forgiven.
        Field_Ref shadowed = ref;
        shadowed.Required = false;  // a later layer gives the value that counts
        Read_Value(*it, shadowed, prefix_ + key, &key);
    }

    // Returns whether the reader is still without error. After a failure Visit returns early and
    // seen_ is incomplete, so known fields would be reported as unknown; hence the early exit.
    // allowed lists keys that are legal without being fields.
    bool Check_Unknown(std::initializer_list<std::string_view> allowed) {
        if (failed_ || !ctx_.Reject_Unknown) return !failed_;
        for (auto it = obj_.begin(); it != obj_.end(); ++it) {
            const std::string& key = it.key();
            if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
            if (std::find(seen_.begin(), seen_.end(), key) == seen_.end()) {
                Fail(prefix_ + key, "unknown field");
                return false;
            }
        }
        return true;
    }
    bool Failed() const { return failed_; }

  private:
    // Keeps the first error, so later steps cannot overwrite the cause. A full message reads:
    // scenes/a.json: object "House/Door": Switch: field "Target": unknown field. Context parts
    // that are empty are left out.
    void Fail(const std::string& field, const std::string& message) {
        if (failed_) return;
        failed_ = true;
        error_ = ctx_.File;
        if (!ctx_.Object_Path.empty()) error_ += ": object \"" + ctx_.Object_Path + "\"";
        if (!ctx_.Owner.empty()) error_ += ": " + ctx_.Owner;
        error_ += ": field \"" + field + "\": " + message;
        if (!ctx_.Used_In.empty()) error_ += " (" + ctx_.Used_In + ")";
    }

    // Lists are not counted, so a required list may be absent from the JSON; Required then applies
    // to the entries it does have.
    static bool Is_Reference(Field_Kind k) {
        return k == Field_Kind::Object_Ref || k == Field_Kind::Component_Ref || k == Field_Kind::Ref;
    }

    // The shape is checked before out is touched, but the numbers are stored one by one: if the
    // third is out of range, the first two have already been written.
    bool Numbers(const Json& v, float* out, size_t n, const std::string& field) {
        if (!v.is_array() || v.size() != n ||
            !std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); })) {
            Fail(field, "expected an array of " + std::to_string(n) + " numbers, got " + Describe(v));
            return false;
        }
        for (size_t i = 0; i < n; ++i)
            if (!Float_From_Json(v[i], out[i])) {
                Fail(field, "number out of range, got " + Describe(v[i]));
                return false;
            }
        return true;
    }

    // An empty reference (null or "") is null, or a load error when the field is required.
    Object* Resolve_Object(const Json& v, const std::string& field, bool& ok, bool required = false) {
        // Null is returned both for an empty reference and for an error; ok tells them apart, and
        // callers must look at it before using the result.
        ok = true;
        if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
            if (required) {
                Fail(field, "required reference is empty");
                ok = false;
            }
            return nullptr;
        }
        // Empty strings were dealt with above, so index 0 is a real character.
        if (!v.is_string() || v.get<std::string>()[0] != '@') {
            Fail(field, "expected a reference \"@Path/To/Object\", got " + Describe(v));
            ok = false;
            return nullptr;
        }
        const std::string path = v.get<std::string>().substr(1);
        const std::string_view first = std::string_view(path).substr(0, path.find('/'));
        // Goes from the innermost prefab scope outwards and takes the first whose root has the
        // name that starts the path. For "@Door/Handle" that name is "Door"; an inner Door hides
        // an outer one. If no scope matches, the full path is looked up in the scene.
        const Reference_Scope* scope = ctx_.Scope;
        while (scope && scope->Root_Name != first) scope = scope->Outer;
        Object* o = nullptr;
        if (scope) {
            // "Door/Handle" leaves "Handle". A bare "Door" must not reach substr(5), which would
            // throw on four characters, so it gets an empty rest.
            const std::string_view rest = first.size() < path.size()
                                              ? std::string_view(path).substr(first.size() + 1)
                                              : std::string_view{};
            Transform* t = scope->Root->Transform().Find(rest);
            o = t ? &t->Owner() : nullptr;
        } else if (ctx_.World) {
            o = ctx_.World->Find_Path(ctx_.Scene, path);
        }
        // A matching scope is final: when the rest of the path is not found in it, the scene is
        // not tried. With neither a scope nor a world, the reference fails here as well.
        if (!o) {
            Fail(field, "reference \"@" + path + "\" does not resolve to an object of this " +
                            (scope ? "prefab instance" : "scene"));
            ok = false;
        }
        return o;
    }

    // A raw component pointer or a Ref to a component: the same reading, through ref's setter.
    void Read_Component(const Json& v, const Field_Ref& ref, const std::string& field) {
        bool ok;
        Object* o = Resolve_Object(v, field, ok, ref.Required);
        if (!ok) return;
        if (!o) return ref.Set_Component(ref.Ptr, nullptr);
        // Accepts is a dynamic_cast, so a reference to a base class binds to the first component
        // in the object's order that derives from it.
        for (const auto& c : o->Components())
            if (ref.Accepts(c.get())) return ref.Set_Component(ref.Ptr, c.get());
        return Fail(field, "object \"" + o->Path() + "\" has no " + Component_Type_Name(ref.Type));
    }

    // key: the member's name when v is a member of this reader's object (not a list element).
    void Read_Value(const Json& v, const Field_Ref& ref, const std::string& field,
                    const std::string* key = nullptr) {
        // Ptr is cast on the strength of Kind alone, so the two must agree, as Make_Field_Ref
        // arranges. The JSON type is tested before the get calls because get throws on a mismatch
        // or converts between number types.
        switch (ref.Kind) {
            case Field_Kind::Bool:
                if (!v.is_boolean()) return Fail(field, "expected true or false, got " + Describe(v));
                *static_cast<bool*>(ref.Ptr) = v.get<bool>();
                return;
            case Field_Kind::Int:
                // A number written as 1.0 is floating point to the JSON library and is refused
                // here.
                if (!v.is_number_integer()) return Fail(field, "expected an integer, got " + Describe(v));
                // A value past int would otherwise wrap silently into some other number.
                if (v.is_number_unsigned() ? v.get<std::uint64_t>() > std::numeric_limits<int>::max()
                                           : v.get<std::int64_t>() < std::numeric_limits<int>::min())
                    return Fail(field, "integer out of range, got " + Describe(v));
                *static_cast<int*>(ref.Ptr) = v.get<int>();
                return;
            case Field_Kind::Float:
                if (!v.is_number()) return Fail(field, "expected a number, got " + Describe(v));
                if (!Float_From_Json(v, *static_cast<float*>(ref.Ptr)))
                    return Fail(field, "number out of range, got " + Describe(v));
                return;
            case Field_Kind::Double:
                if (!v.is_number()) return Fail(field, "expected a number, got " + Describe(v));
                *static_cast<double*>(ref.Ptr) = v.get<double>();
                return;
            case Field_Kind::String:
                if (!v.is_string()) return Fail(field, "expected a string, got " + Describe(v));
                *static_cast<std::string*>(ref.Ptr) = v.get<std::string>();
                return;
            case Field_Kind::Vec2:
                // Passes the address of the first component and relies on the others following it
                // in memory.
                Numbers(v, &(*static_cast<vec2*>(ref.Ptr))[0], 2, field);
                return;
            case Field_Kind::Vec3:
                Numbers(v, &(*static_cast<vec3*>(ref.Ptr))[0], 3, field);
                return;
            case Field_Kind::Vec4:
                Numbers(v, &(*static_cast<vec4*>(ref.Ptr))[0], 4, field);
                return;
            case Field_Kind::Quat: {
                // Rotations are stored in JSON as three Euler angles. They go through a temporary,
                // so a bad array leaves the quaternion unchanged.
                vec3 e;
                if (Numbers(v, &e[0], 3, field)) *static_cast<quat*>(ref.Ptr) = Quat_From_Euler(e);
                return;
            }
            case Field_Kind::Enum: {
                if (v.is_string()) {
                    const std::string s = v.get<std::string>();
                    for (size_t i = 0; i < ref.Enum_Names.size(); ++i)
                        if (ref.Enum_Names[i] == s) return ref.Enum_Set(ref.Ptr, static_cast<int>(i));
                }
                // Reached both by a value that is not a string and by a name that matches nothing.
                std::string names;
                for (auto n : ref.Enum_Names) names += (names.empty() ? "" : ", ") + std::string(n);
                return Fail(field, "expected one of " + names + ", got " + Describe(v));
            }
            case Field_Kind::Object_Ref:
            case Field_Kind::Ref: {
                // A Ref to a component carries no Set_Object. A raw Object pointer has none
                // either, which is why Kind is tested too; that case is assigned directly below.
                if (ref.Kind == Field_Kind::Ref && !ref.Set_Object) return Read_Component(v, ref, field);
                bool ok;
                Object* o = Resolve_Object(v, field, ok, ref.Required);
                if (!ok) return;
                if (ref.Set_Object)
                    ref.Set_Object(ref.Ptr, o);
                else
                    *static_cast<Object**>(ref.Ptr) = o;
                return;
            }
            case Field_Kind::Component_Ref:
                return Read_Component(v, ref, field);
            case Field_Kind::Resource: {
                if (!v.is_string()) return Fail(field, "expected a resource path, got " + Describe(v));
                const std::string p = v.get<std::string>();
                if (!p.empty()) {
                    const std::filesystem::path rel(p);
                    // Compared part by part: "ui/../a.png" is refused, while a file called
                    // "a..b.png" is accepted.
                    const bool escapes =
                        rel.is_absolute() ||
                        std::any_of(rel.begin(), rel.end(), [](const auto& part) { return part == ".."; });
                    if (escapes)
                        return Fail(field, "resource path \"" + p + "\" must stay inside the assets folder");
                    // Without an assets root the path's form is checked but not whether the file
                    // exists.
                    if (!ctx_.Assets_Root.empty()) {
                        // A name too long, a link loop or a folder we may not search: said, not thrown.
                        std::error_code ec;
                        const auto status = std::filesystem::status(ctx_.Assets_Root / rel, ec);
                        // Tested before ec, because a missing file may set ec as well and would
                        // then get the less exact message.
                        if (status.type() == std::filesystem::file_type::not_found)
                            return Fail(field, "resource \"" + p + "\" not found under the assets folder");
                        if (ec)
                            return Fail(field,
                                        "resource \"" + p + "\" cannot be reached (" + ec.message() + ")");
                    }
                }
                static_cast<Resource_Path*>(ref.Ptr)->Path = p;
                return;
            }
            case Field_Kind::Action: {
                Action& a = *static_cast<Action*>(ref.Ptr);
                if (v.is_null()) {
                    a = Action{};
                    return;
                }
                if (!v.is_object() || !v.contains("target") || !v.contains("method") ||
                    !v["method"].is_string())
                    return Fail(field,
                                "expected {\"target\": \"@Path\", \"method\": \"Name\"}, got " + Describe(v));
                bool ok;
                Object* o = Resolve_Object(v["target"], field + ".target", ok);
                if (!ok) return;
                // Resolve_Object was not told that the target is required, so an empty one comes
                // back as null with ok true and has to be refused here.
                if (!o) return Fail(field + ".target", "a handler needs a target object");
                const std::string method = v["method"].get<std::string>();
                for (const auto& c : o->Components()) {
                    // Components are asked in order with a new finder, and the first one that
                    // declares the handler supplies the action.
                    Method_Finder finder(method);
                    c->Reflect(finder);
                    if (finder.found) {
                        a = finder.action;
                        return;
                    }
                }
                return Fail(field, "object \"" + o->Path() + "\" has no handler \"" + method + "\"");
            }
            case Field_Kind::Record: {
                if (!v.is_object()) return Fail(field, "expected an object, got " + Describe(v));
                Other_Layers inner;
                const bool layered = others_ && key;
                // Gathers the objects that the other layers hold under the same key, so that
                // missing and overridden members are judged one by one: a required Stats.Target
                // absent from the first layer is fine if the second sets it. List elements arrive
                // without a key, so records inside lists are read as if there were no other
                // layers.
                if (layered) {
                    for (auto [from, to] : {std::pair{&others_->Earlier, &inner.Earlier},
                                            std::pair{&others_->Later, &inner.Later}})
                        for (const Json* j : *from)
                            if (auto it = j->find(*key); it != j->end() && it->is_object())
                                to->push_back(&*it);
                }
                Reader nested(v, ctx_, field + ".", error_, layered ? &inner : nullptr);
                ref.Reflect(ref.Ptr, nested);
                nested.Check_Unknown({});
                // The nested reader writes to the same error string but has its own flag. Without
                // this copy the outer reader would carry on and could replace the message.
                if (nested.Failed()) failed_ = true;
                return;
            }
            case Field_Kind::List: {
                if (!v.is_array()) return Fail(field, "expected an array, got " + Describe(v));
                // Resizing a vector keeps the elements already there, so a record entry that omits
                // a member keeps what that slot held, for example from an earlier layer.
                ref.Resize(ref.Ptr, v.size());
                for (size_t i = 0; i < v.size() && !failed_; ++i) {
                    Field_Ref element = ref.Element(ref.Ptr, i);
                    element.Required = ref.Required;  // a required list wants every entry set
                    Read_Value(v[i], element, field + "[" + std::to_string(i) + "]");
                }
                return;
            }
        }
    }

    const Json& obj_;
    const Json_Read_Context& ctx_;
    std::string prefix_;
    std::string& error_;
    const Other_Layers* others_;
    bool failed_ = false;
    std::vector<std::string> seen_;
};

class Writer : public Fields {
  public:
    explicit Writer(Json& out) : out_(out) {}
    // Ends up with one key for a given name; visiting the name again replaces the value.
    void Visit(std::string_view name, const Field_Ref& ref) override { out_[std::string(name)] = Value(ref); }

    static Json Value(const Field_Ref& ref) {
        switch (ref.Kind) {
            case Field_Kind::Bool:
                return *static_cast<bool*>(ref.Ptr);
            case Field_Kind::Int:
                return *static_cast<int*>(ref.Ptr);
            case Field_Kind::Float:
                return *static_cast<float*>(ref.Ptr);
            case Field_Kind::Double:
                return *static_cast<double*>(ref.Ptr);
            case Field_Kind::String:
                return *static_cast<std::string*>(ref.Ptr);
            case Field_Kind::Vec2: {
                auto v = *static_cast<vec2*>(ref.Ptr);
                return Json::array({v.x, v.y});
            }
            case Field_Kind::Vec3: {
                auto v = *static_cast<vec3*>(ref.Ptr);
                return Json::array({v.x, v.y, v.z});
            }
            case Field_Kind::Vec4: {
                auto v = *static_cast<vec4*>(ref.Ptr);
                return Json::array({v.x, v.y, v.z, v.w});
            }
            case Field_Kind::Quat: {
                // Mirrors Reader, which expects three angles and would refuse four numbers.
                auto e = Euler_From_Quat(*static_cast<quat*>(ref.Ptr));
                return Json::array({e.x, e.y, e.z});
            }
            case Field_Kind::Enum: {
                const int i = ref.Enum_Get(ref.Ptr);
                if (i >= 0 && static_cast<size_t>(i) < ref.Enum_Names.size())
                    return std::string(ref.Enum_Names[i]);
                // A value outside the name table is written as its number, whereas Reader accepts
                // names alone.
                return i;
            }
            case Field_Kind::Resource:
                return static_cast<Resource_Path*>(ref.Ptr)->Path;
            case Field_Kind::Record: {
                Json j = Json::object();
                Writer w(j);
                ref.Reflect(ref.Ptr, w);
                return j;
            }
            case Field_Kind::List: {
                Json a = Json::array();
                const size_t n = ref.Size(ref.Ptr);
                for (size_t i = 0; i < n; ++i) a.push_back(Value(ref.Element(ref.Ptr, i)));
                return a;
            }
            // Actions end here too. The key is still written, with null, and Reader takes null as
            // an empty reference or action, unless the reference is required.
            default:
                return nullptr;  // references are scene-only
        }
    }

  private:
    Json& out_;
};

}  // namespace

bool Float_From_Json(const Json& v, float& out) {
    if (!v.is_number()) return false;
    // Every integer JSON holds fits a float; a double past the float range would convert undefined.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Written as a negated comparison so that NaN, which fails every comparison, is refused
        // along with values such as 1e39. There is no lower limit: 1e-50 passes and becomes 0. On
        // failure out is left alone.
        if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
    }
    out = v.get<float>();
    return true;
}

// target must point to the type that reflect casts to, as nothing here can check it.
bool Read_Fields(const Json& object, void (*reflect)(void*, Fields&), void* target,
                 const Json_Read_Context& ctx, const std::string& field_prefix, std::string& error) {
    if (!object.is_object()) {
        error = ctx.File + ": expected a JSON object, got " + Describe(object);
        return false;
    }
    Reader reader(object, ctx, field_prefix, error);
    reflect(target, reader);
    // An owner marks the object as a component's entry, whose "type" key is not a declared field.
    // A plain record gets no such exception.
    if (ctx.Owner.empty())
        reader.Check_Unknown({});
    else
        reader.Check_Unknown({"type"});
    return !reader.Failed();
}

bool Read_Layered_Fields(std::span<const Json_Layer> layers, void (*reflect)(void*, Fields&), void* target,
                         std::string& error) {
    // A single layer has nothing to be compared with. An empty span passes both this test and the
    // loop, and returns true with the target untouched.
    if (layers.size() == 1)
        return Read_Fields(*layers[0].Values, reflect, target, layers[0].Context, "", error);
    Other_Layers others;
    for (const Json_Layer& l : layers) others.Later.push_back(l.Values);
    for (size_t i = 0; i < layers.size(); ++i) {
        const Json_Layer& layer = layers[i];
        // The current layer leaves Later before it is read and joins Earlier afterwards. With
        // layers A, B and C, reading B sees A as earlier and C as later. If B stayed in Later, its
        // own keys would count as overridden and its empty required references would pass.
        others.Later.erase(others.Later.begin());
        if (!layer.Values->is_object()) {
            error = layer.Context.File + ": expected a JSON object, got " + Describe(*layer.Values);
            return false;
        }
        Reader reader(*layer.Values, layer.Context, "", error, &others);
        reflect(target, reader);
        // Only the component's own entry carries its "type".
        if (i == 0 && !layer.Context.Owner.empty())
            reader.Check_Unknown({"type"});
        else
            reader.Check_Unknown({});
        // Layers read before the failure have already changed the target, so a caller gets it
        // partly filled.
        if (reader.Failed()) return false;
        others.Earlier.push_back(layer.Values);
    }
    return true;
}

// target is not const because the same reflect function serves reading; Writer itself just looks
// at the values.
Json Write_Fields(void (*reflect)(void*, Fields&), void* target) {
    Json j = Json::object();
    Writer w(j);
    reflect(target, w);
    return j;
}

}  // namespace engine
