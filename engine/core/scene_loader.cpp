/*
 * Turns a scene's JSON into objects and components in two passes. The first walks the entries
 * depth first, creates each object with its header values and components, and expands prefab
 * instances in place; component fields are only queued, as layers of JSON. The second reads that
 * queue once the whole tree stands, so overrides are already stacked and an "@" path can find its
 * object. The queue points into the parsed documents and the builder's scopes, so both must stay
 * alive until it is read. The first error ends the load: it travels up as false or null, with its
 * text in the builder.
 */
#include "engine/core/scene_loader.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <optional>
#include <unordered_map>

#include "engine/core/component_registry.h"
#include "engine/core/json_fields.h"
#include "engine/core/json_text.h"
#include "engine/core/resource_file.h"

namespace engine {
namespace {

// A prefab file, read and parsed once per load however many instances use it.
struct Prefab {
    // The address of this string also identifies the prefab in the builder's chain, so a Prefab
    // must not move once loaded.
    std::string Path;  // under assets/, as messages show it
    // Owns the tree that Root and the queued layers point into; it has to outlive the second pass.
    Json Doc;
    const Json* Root = nullptr;
    std::string Root_Name;  // as written in the file: "@" paths starting with it mean the instance
};

// Where the entries being built were written: the scene file or a prefab file.
struct Source {
    // All three are borrowed pointers, and nested builds pass them down, so they must point at
    // strings and scopes that stay put. File and Used_In are dereferenced without a null check;
    // Scope is null for the scene file.
    const std::string* File;
    const Reference_Scope* Scope;  // for the "@" paths written there
    const std::string* Used_In;    // empty for the scene itself
};

// A component that exists but whose fields are still to be read. Layers run from the innermost
// writer to the outermost.
struct Pending_Fields {
    Component* Target;
    std::vector<Json_Layer> Layers;  // the component's entry, then the overrides on it
};

// What Fail returns: false for the steps that answer yes or no, null for those that make something.
struct Failure {
    operator bool() const { return false; }
    template <class T>
    operator T*() const {
        return nullptr;
    }
};

// A root has an empty parent and gets no leading slash: "Lid" under "" is "Lid", under
// "Room/Chest" it is "Room/Chest/Lid".
std::string Child_Path(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// Holds the state of one load, shared by the mutually recursive build steps. Call Build_Entry for
// each root entry first, then Apply_Fields once.
class Builder {
  public:
    Builder(World& world, Scene_Handle scene, std::string file)
        : world_(world), scene_(scene), file_(std::move(file)) {}

    // A plain object or a prefab instance; null when it failed (error is set).
    Object* Build_Entry(const Json& j, Object* parent, const std::string& parent_path, size_t index,
                        const Source& src, int depth) {
        // Until a valid name is known, messages can only locate the entry by index: the second
        // child of "Room" is "Room/children[1]". A prefab's root is built with an empty parent
        // path, so it shows as "objects[0]" of its own file.
        const std::string where = parent_path.empty()
                                      ? "objects[" + std::to_string(index) + "]"
                                      : parent_path + "/children[" + std::to_string(index) + "]";
        if (!j.is_object()) return Fail(src, where, "", "expected an object");
        // Prefabs inside prefabs could otherwise chain past what one file's nesting allows.
        if (depth > Scene_Max_Object_Depth)
            return Fail(src, where, "",
                        "objects nest at most " + std::to_string(Scene_Max_Object_Depth) +
                            " deep, through prefabs too");
        // Leaves before the object count below, because the prefab's root entry comes back through
        // this method and is counted then. Counting here as well would charge each instance twice.
        if (j.contains("prefab")) return Build_Instance(j, parent, parent_path, where, src, depth);
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get_ref<const std::string&>().empty())
            return Fail(src, where, "name", "every object needs a non-empty string \"name\"");
        const std::string& name = j["name"].get_ref<const std::string&>();
        const std::string path = Child_Path(parent_path, name);
        static constexpr std::string_view known[] = {"name",     "tag",   "active",     "position",
                                                     "rotation", "scale", "components", "children"};
        // A misspelt key is reported here, before the object is created, instead of being silently
        // ignored.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
                return Fail(src, path, it.key(), "unknown field");
        // Instances of instances multiply: a few small files could otherwise ask for billions.
        if (++objects_made_ > Scene_Max_Objects)
            return Fail(src, path, "",
                        "the scene makes more than " + std::to_string(Scene_Max_Objects) +
                            " objects, prefab instances included");
        // The object has to exist before its children, which take it as their parent. Its own
        // components are queued ahead of theirs.
        Object& o = world_.Create_Object(name, parent, scene_);
        if (!Apply_Header(j, o, path, src) || !Add_Components(j, o, path, src) ||
            !Add_Children(j, o, path, src, depth))
            return nullptr;
        return &o;
    }

    // Reads the queued fields in the order the components were added. Stops at the first component
    // that fails; those before it have already been given their values.
    bool Apply_Fields() {
        for (const Pending_Fields& p : pending_) {
            std::string err;
            // Target goes in as a Component pointer and the callback casts it back to exactly that
            // type, which a round trip through void* requires.
            if (!Read_Layered_Fields(
                    p.Layers, [](void* c, Fields& f) { static_cast<Component*>(c)->Reflect(f); }, p.Target,
                    err)) {
                error = err;
                return false;
            }
        }
        return true;
    }

    // No prefab encloses the scene file, hence the null scope. The result points into this builder
    // and must not outlive it.
    Source Scene_Source() const { return {&file_, nullptr, &no_user_}; }
    std::vector<std::string> Prefabs_Used() const { return used_; }

    // Names a single field, or only the object when field is empty. A bad tag on "Room" gives:
    // scenes/a.json: object "Room": field "tag": expected a string.
    Failure Fail(const Source& src, const std::string& path, const std::string& field,
                 const std::string& message) {
        return Fail_At(src, path, field.empty() ? "" : "field \"" + field + "\"", message);
    }
    // part: what inside the object, as written ("field \"X\"", "overrides \"Lid\"").
    Failure Fail_At(const Source& src, const std::string& path, const std::string& part,
                    const std::string& message) {
        // Replaces any earlier text, so error holds one message at a time.
        error = *src.File + ": object \"" + path + "\"";
        if (!part.empty()) error += ": " + part;
        error += ": " + message;
        // Inside a prefab, the file and path above are the prefab's own; this suffix tells which
        // instance, through every outer level, led there.
        if (!src.Used_In->empty()) error += " (" + *src.Used_In + ")";
        return {};
    }

    std::string error;

  private:
    // Builds the prefab's root as if it were written where the instance stands, then lays the
    // instance's own header, overrides, components and children over it. Parent and depth are
    // passed on unchanged, since the prefab's root takes the instance's place in the tree.
    Object* Build_Instance(const Json& j, Object* parent, const std::string& parent_path,
                           const std::string& where, const Source& src, int depth) {
        if (j.contains("name") && (!j["name"].is_string() || j["name"].get_ref<const std::string&>().empty()))
            return Fail(src, where, "name", "an instance's \"name\", when given, is a non-empty string");
        // Without a name of its own the instance takes the prefab's, which is unknown until the
        // file is loaded, so errors up to then use the index form.
        const std::string shown =
            j.contains("name") ? Child_Path(parent_path, j["name"].get<std::string>()) : where;
        const Prefab* prefab = Load_Prefab(j["prefab"], src, shown);
        if (!prefab) return nullptr;
        // Binds without a copy to the entry's JSON or to the cached prefab; both last for the
        // whole load.
        const std::string& name =
            j.contains("name") ? j["name"].get_ref<const std::string&>() : prefab->Root_Name;
        const std::string path = Child_Path(parent_path, name);
        static constexpr std::string_view known[] = {"prefab",     "name",     "tag",   "active",
                                                     "position",   "rotation", "scale", "overrides",
                                                     "components", "children"};
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
                return Fail(src, path, it.key(), "unknown field");
        // Comparing addresses is enough because the cache keeps a single Prefab per normalized
        // path. The text starts at the repeated prefab: if a.json uses b.json, which uses a.json
        // again, it reads "a.json -> b.json -> a.json".
        if (auto at = std::find(chain_.begin(), chain_.end(), &prefab->Path); at != chain_.end()) {
            std::string cycle;
            for (; at != chain_.end(); ++at) cycle += **at + " -> ";
            return Fail(src, path, "prefab", "prefab includes itself: " + cycle + prefab->Path);
        }
        // The chain holds only the prefabs around this one. With a limit of 8, the eighth level
        // still finds 7 entries and passes; a ninth finds 8 and is refused.
        if (chain_.size() >= Prefab_Max_Depth)
            return Fail(src, path, "prefab",
                        "prefabs nest at most " + std::to_string(Prefab_Max_Depth) + " deep");

        // The prefab's own content: its file, its own scope, and who uses it for messages.
        const std::string& used_in = strings_.emplace_back("in " + *src.File + ", object \"" + path + "\"" +
                                                           (src.Used_In->empty() ? "" : "; " + *src.Used_In));
        // Root is still null here because the object does not exist yet; it is filled in below,
        // before any field is read.
        Reference_Scope& inside = scopes_.emplace_back(Reference_Scope{prefab->Root_Name, nullptr, nullptr});
        // Components queued from this index on belong to this instance, which is what overrides
        // search. An index stays valid while the queue grows; an iterator might not.
        const size_t first_pending = pending_.size();
        chain_.push_back(&prefab->Path);
        Object* root =
            Build_Entry(*prefab->Root, parent, "", 0, Source{&prefab->Path, &inside, &used_in}, depth);
        // Popped before the instance's own children are built: those are written in the outer
        // file, so one of them may use the same prefab again without being a cycle.
        chain_.pop_back();
        if (!root) return nullptr;
        // The components inside were queued with a pointer to this scope, so setting the root now
        // reaches all of them.
        inside.Root = root;
        // The root was created under the name in the prefab file; the instance's name replaces it.
        root->Set_Name(name);

        // What the instance entry adds is written in the outer file; the prefab's root name means it.
        const Reference_Scope& entry =
            scopes_.emplace_back(Reference_Scope{prefab->Root_Name, root, src.Scope});
        // Errors in what the instance adds name the outer file, where that text is written, while
        // the new scope links back to the outer one.
        const Source outer{src.File, &entry, src.Used_In};
        // The order matters. The header's values replace the prefab's, and a key left out keeps
        // them. Overrides come before the instance's own components and children, so "Type#N" and
        // object paths count only what the prefab made.
        if (!Apply_Header(j, *root, path, outer) ||
            !Apply_Overrides(j, *root, path, outer, *prefab, first_pending) ||
            !Add_Components(j, *root, path, outer) || !Add_Children(j, *root, path, outer, depth))
            return nullptr;
        return root;
    }

    // Returns the cached prefab, or reads, parses and checks the file. The path is checked before
    // the cache and the disk are touched; null means error is set.
    const Prefab* Load_Prefab(const Json& value, const Source& src, const std::string& path) {
        if (!value.is_string() || value.get_ref<const std::string&>().empty())
            return Fail(src, path, "prefab", "expected the path of a prefab file under the assets folder");
        // A NUL would end the name the system sees, so two spellings could name one file.
        if (value.get_ref<const std::string&>().find('\0') != std::string::npos)
            return Fail(src, path, "prefab", "a prefab path may not contain a NUL character");
        const std::filesystem::path rel(value.get<std::string>());
        // Every ".." is refused, even one that would cancel out, as in "a/../b.json", because the
        // test runs on the path as written.
        if (rel.is_absolute() ||
            std::any_of(rel.begin(), rel.end(), [](const auto& part) { return part == ".."; }))
            return Fail(src, path, "prefab",
                        "prefab \"" + rel.generic_string() + "\" must stay inside the assets folder");
        // "prefabs/./a.json" and "prefabs/a.json" become one key, so the file is read once and the
        // cycle test sees one address.
        const std::string key = rel.lexically_normal().generic_string();
        if (auto it = prefabs_.find(key); it != prefabs_.end()) return it->second.get();

        const std::filesystem::path file = world_.Options().Assets_Root / rel;
        std::error_code ec;
        // A missing file gets a message of its own; any other obstacle is left to the read below,
        // which reports the reason.
        if (std::filesystem::status(file, ec).type() == std::filesystem::file_type::not_found)
            return Fail(src, path, "prefab", "prefab \"" + key + "\" not found under the assets folder");
        std::string read_error;
        const std::optional<std::string> text = Read_Resource_File(file, Scene_File_Limit, read_error);
        if (!text) return Fail(src, path, "prefab", read_error);

        auto prefab = std::make_unique<Prefab>();
        prefab->Path = key;
        const std::string used_in = "in " + *src.File + ", object \"" + path + "\"" +
                                    (src.Used_In->empty() ? "" : "; " + *src.Used_In);
        // Names the prefab file as the place of the mistake and the instance only as its user, the
        // reverse of Fail with the caller's source.
        auto file_error = [&](const std::string& message) -> const Prefab* {
            error = key + ": " + message + " (" + used_in + ")";
            return nullptr;
        };
        if (const Json_Parse_Result parsed = Parse_Json_Text(*text, prefab->Doc); !parsed.Ok)
            return file_error("malformed JSON at " + Line_Column(*text, parsed.Byte) + ": " + parsed.Error);
        const Json& doc = prefab->Doc;
        // The tests run from outside in, so "objects" and its first element are looked up only
        // once they are known to exist.
        if (!doc.is_object() || doc.size() != 1 || !doc.contains("objects") || !doc["objects"].is_array() ||
            doc["objects"].size() != 1 || !doc["objects"][0].is_object())
            return file_error(
                "field \"objects\": a prefab file is an object with an \"objects\" array of exactly one "
                "object, the prefab's root");
        prefab->Root = &doc["objects"][0];
        const Json& root = *prefab->Root;
        // Required even when the root is itself an instance of another prefab and could inherit a
        // name, since Root_Name is taken from this file alone.
        if (!root.contains("name") || !root["name"].is_string() ||
            root["name"].get_ref<const std::string&>().empty())
            return file_error(
                "object \"objects[0]\": field \"name\": a prefab's root needs a non-empty string \"name\"");
        prefab->Root_Name = root["name"].get<std::string>();
        used_.push_back(key);
        // Only the owning pointer moves into the map; the Prefab stays where it is, and so do the
        // addresses taken from it.
        return prefabs_.emplace(key, std::move(prefab)).first->second.get();
    }

    // "overrides": {"<path under the root>": {"<Type>[#N]": {<fields>}}}, read on top of the prefab's values.
    bool Apply_Overrides(const Json& j, Object& root, const std::string& path, const Source& src,
                         const Prefab& prefab, size_t first_pending) {
        if (!j.contains("overrides")) return true;
        const Json& all = j["overrides"];
        if (!all.is_object())
            return Fail(
                src, path, "overrides",
                "expected an object of {\"<object path inside the prefab>\": {\"<Type>\": {fields}}}");
        for (auto at = all.begin(); at != all.end(); ++at) {
            const std::string& inner = at.key();
            const std::string part = "overrides \"" + inner + "\"";
            Transform* found = root.Transform().Find(inner);
            // A trailing slash is refused even where the lookup would accept it.
            if (!found || (!inner.empty() && inner.back() == '/'))
                return Fail_At(src, path, part, "no object \"" + inner + "\" inside prefab " + prefab.Path);
            Object& target = found->Owner();
            if (!at->is_object())
                return Fail_At(src, path, part, "expected an object of {\"<Type>\": {fields}}");
            for (auto ct = at->begin(); ct != at->end(); ++ct) {
                // Find_Component has already set the error when it returns null.
                Component* c = Find_Component(target, ct.key(), src, path, part);
                if (!c) return false;
                const std::string owner = part + ": " + ct.key();
                if (!ct->is_object()) return Fail_At(src, path, owner, "expected an object of fields");
                // Each component the prefab made has one entry in this part of the queue, so a
                // match by address finds the layers to add to.
                auto pending =
                    std::find_if(pending_.begin() + static_cast<std::ptrdiff_t>(first_pending),
                                 pending_.end(), [&](const Pending_Fields& p) { return p.Target == c; });
                if (pending == pending_.end()) return Fail_At(src, path, owner, "component not found");
                // Instances nested in the prefab have already added their overrides, so the
                // outermost instance's layer comes last. The layer points at the JSON inside its
                // document instead of copying it.
                pending->Layers.push_back({&*ct, Context(src, path, owner)});
            }
        }
        return true;
    }

    // "Type" or "Type#N": the N-th component of that type on the object, from 0.
    Component* Find_Component(const Object& target, const std::string& key, const Source& src,
                              const std::string& path, const std::string& part) {
        // Without a "#" the whole key is the type and N stays 0, so "Light" means the same as
        // "Light#0", and "Light#1" is the second one.
        const size_t hash = key.find('#');
        const std::string type = key.substr(0, hash);
        int n = 0;
        if (hash != std::string::npos) {
            const char* first = key.data() + hash + 1;
            const char* last = key.data() + key.size();
            const auto [end, ec] = std::from_chars(first, last, n);
            // Refuses "Light#" (no digits), "Light#1x" (text left over), "Light#-1", and a number
            // too large for an int.
            if (first == last || ec != std::errc{} || end != last || n < 0)
                return Fail_At(src, path, part + ": " + key,
                               "expected \"Type\" or \"Type#N\" with N a number from 0");
        }
        // Tells a type that does not exist apart from one this object merely lacks.
        if (!Component_Registry::Find(type))
            return Fail_At(src, path, part + ": " + key, "unknown component type \"" + type + "\"");
        int seen = 0;
        // Only components of the right type advance the counter. When none matches, it holds their
        // total for the message: "Light#2" on an object with two yields "the object has 2 Lights,
        // no Light#2".
        for (const auto& c : target.Components())
            if (c->Type_Name() == type && seen++ == n) return c.get();
        return Fail_At(src, path, part + ": " + key,
                       "the object has " + std::to_string(seen) + " " + type + (seen == 1 ? "" : "s") +
                           (hash == std::string::npos ? "" : ", no " + key));
    }

    // Sets only the keys that are present. A prefab's root passes through here twice, first with
    // the prefab's entry and then with the instance's, so absent keys must leave the object alone.
    bool Apply_Header(const Json& j, Object& o, const std::string& path, const Source& src) {
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) return Fail(src, path, "tag", "expected a string");
            o.Set_Tag(j["tag"].get<std::string>());
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) return Fail(src, path, "active", "expected true or false");
            o.Set_Active(j["active"].get<bool>());  // no lifecycle runs inside the batch
        }
        vec3 v;
        if (j.contains("position")) {
            if (!Vec3(j["position"], src, path, "position", "expected an array of 3 numbers", v))
                return false;
            o.Transform().Set_Local_Position(v);
        }
        if (j.contains("rotation")) {
            if (!Vec3(j["rotation"], src, path, "rotation", "expected an array of 3 numbers (degrees)", v))
                return false;
            o.Transform().Set_Local_Euler_Angles(v);
        }
        if (j.contains("scale")) {
            if (!Vec3(j["scale"], src, path, "scale", "expected an array of 3 numbers", v)) return false;
            o.Transform().Set_Local_Scale(v);
        }
        return true;
    }

    // Attaches each component at once, so overrides can find it, but only queues its JSON. The
    // order in the file decides the N in "Type#N".
    bool Add_Components(const Json& j, Object& o, const std::string& path, const Source& src) {
        if (!j.contains("components")) return true;
        const Json& list = j["components"];
        if (!list.is_array()) return Fail(src, path, "components", "expected an array");
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            const std::string field = "components[" + std::to_string(i) + "]";
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                return Fail(src, path, field, "expected an object with a string \"type\"");
            const std::string& type = c["type"].get_ref<const std::string&>();
            const Component_Type* t = Component_Registry::Find(type);
            if (!t) return Fail(src, path, field + ".type", "unknown component type \"" + type + "\"");
            Component& added = o.Add_Component(t->Create());
            // This reference is good only until the next component is queued, which may move the
            // vector's elements.
            Pending_Fields& p = pending_.emplace_back();
            p.Target = &added;
            p.Layers.push_back({&c, Context(src, path, type)});
        }
        return true;
    }

    // The only step that goes one level deeper; an instance and its prefab's root share a level.
    bool Add_Children(const Json& j, Object& o, const std::string& path, const Source& src, int depth) {
        if (!j.contains("children")) return true;
        const Json& list = j["children"];
        if (!list.is_array()) return Fail(src, path, "children", "expected an array");
        for (size_t i = 0; i < list.size(); ++i)
            if (!Build_Entry(list[i], &o, path, i, src, depth + 1)) return false;
        return true;
    }

    // Gathers what the field reader needs for its messages and for resolving references. Scope
    // stays a pointer to be followed in the second pass, so it must not refer to a temporary.
    Json_Read_Context Context(const Source& src, const std::string& path, const std::string& owner) const {
        Json_Read_Context ctx;
        ctx.File = *src.File;
        ctx.Object_Path = path;
        ctx.Owner = owner;
        ctx.Used_In = *src.Used_In;
        ctx.World = &world_;
        ctx.Scene = scene_;
        ctx.Scope = src.Scope;
        ctx.Assets_Root = world_.Options().Assets_Root;
        return ctx;
    }

    // On failure out may be partly written; callers return at once and do not use it.
    bool Vec3(const Json& j, const Source& src, const std::string& path, const std::string& field,
              const std::string& expected, vec3& out) {
        if (!j.is_array() || j.size() != 3) return Fail(src, path, field, expected);
        for (int i = 0; i < 3; ++i) {
            if (!j[i].is_number()) return Fail(src, path, field, expected);
            if (!Float_From_Json(j[i], out[i]))
                return Fail(src, path, field, "number out of range, got " + j[i].dump());
        }
        return true;
    }

    World& world_;
    Scene_Handle scene_;
    std::string file_;
    // An empty string for the scene's source to point at, so Used_In is never null and Fail leaves
    // the suffix out.
    const std::string no_user_;
    // Shared by all nesting levels. The limit of 1 << 17 lets 131072 objects through and stops at
    // the next one.
    size_t objects_made_ = 0;
    std::vector<Pending_Fields> pending_;
    // Dropped with the builder: a prefab edited between two loads is read afresh by the second.
    std::unordered_map<std::string, std::unique_ptr<Prefab>> prefabs_;
    std::vector<std::string> used_;          // prefab paths in the order first used
    std::vector<const std::string*> chain_;  // the prefabs being built, outermost first
    // A deque keeps references to its elements valid when more are added at the end; a vector
    // would move them.
    std::deque<std::string> strings_;        // stable text that sources point at
    std::deque<Reference_Scope> scopes_;     // stable: contexts point at them until fields are read
};

}  // namespace

Scene_Result Build_Scene_From_File(World& world, const std::filesystem::path& file, Scene_Handle scene) {
    Scene_Result result;
    std::error_code ec;
    // Messages show the path relative to the assets folder, such as "scenes/a.json". A file
    // outside it, or one with no relative path, is shown as given.
    std::string shown = std::filesystem::relative(file, world.Options().Assets_Root, ec).generic_string();
    if (ec || shown.empty() || shown.starts_with("..")) shown = file.generic_string();
    if (std::filesystem::status(file, ec).type() == std::filesystem::file_type::not_found) {
        result.Error = shown + ": scene \"" + file.stem().string() + "\" not found";
        return result;
    }
    // Anything else in the way (a folder, a FIFO, a link loop, a name too long) gets its reason.
    std::string read_error;
    const std::optional<std::string> bytes = Read_Resource_File(file, Scene_File_Limit, read_error);
    if (!bytes) {
        result.Error = "scene \"" + file.stem().string() + "\": " + read_error;
        return result;
    }
    const std::string& text = *bytes;
    Json doc;
    if (const Json_Parse_Result parsed = Parse_Json_Text(text, doc); !parsed.Ok) {
        result.Error = shown + ": malformed JSON at " + Line_Column(text, parsed.Byte) + ": " + parsed.Error;
        return result;
    }
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        result.Error = shown + ": field \"objects\": a scene file is an object with an \"objects\" array";
        return result;
    }
    // A scene has "objects" as its only key, so anything beside it is reported rather than
    // dropped.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") {
            result.Error = shown + ": field \"" + it.key() + "\": unknown field";
            return result;
        }
    // Declared after doc, so it is destroyed first and its queued pointers into doc never dangle.
    Builder builder(world, scene, shown);
    const Json& objects = doc["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        // Roots have no parent and start at depth 1. The prefab list is handed over on failure
        // too.
        if (!builder.Build_Entry(objects[i], nullptr, "", i, builder.Scene_Source(), 1)) {
            result.Error = builder.error;
            result.Prefabs = builder.Prefabs_Used();
            return result;
        }
    }
    // Also on failure: the live watch follows the files a broken load read, to see them mended.
    result.Prefabs = builder.Prefabs_Used();
    // Must wait until the loop above has built every entry: later entries can still add objects
    // that a field refers to.
    if (!builder.Apply_Fields()) {
        result.Error = builder.error;
        return result;
    }
    result.Ok = true;
    return result;
}

}  // namespace engine
