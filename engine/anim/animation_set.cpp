/*
 * Turns the JSON text of an animation file into an Animation_Set, samples its tracks at a given
 * time, and shares loaded sets through one process-wide cache. Parsing goes down from document to
 * states, tracks and keys. A reader that meets a problem puts the message in the caller's error
 * string and returns false, and the levels above pass that false straight up. Names in "next"
 * become indices only after the states have been read. Sampling does no checks of its own and
 * relies on the key order that parsing enforced. Nothing here locks the cache, so calls that use
 * it must not overlap.
 */
#include "engine/anim/animation_set.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/json_fields.h"
#include "engine/core/json_text.h"
#include "engine/core/resource_file.h"

namespace engine {
namespace {

// Where in the file a problem is, for the message: file: state "S": track 2 ("Leg_L"): "field".
struct Reader {
    // Both members refer to the caller's data, so a Reader must not outlive the parse call that
    // makes it.
    std::string_view File;
    std::string& Error;

    // The result is false in every case, so a reader can report and stop in one return statement.
    bool Fail(const std::string& where, const std::string& what) {
        Error = std::string(File) + ": " + where + what;
        return false;
    }
};

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// On false, out may already hold the first components; Read_Keys gives up on the whole file then,
// so they are not used.
bool Read_Vec3(const Json& v, vec3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (!Float_From_Json(v[static_cast<size_t>(i)], out[i])) return false;
    return true;
}

// convert runs once per key while loading, so rotations are stored as quaternions and sampling
// does no Euler conversion. An empty list is accepted and leaves the channel without keys.
template <class V, class Convert>
bool Read_Keys(Reader& r, const Json& v, const std::string& where, std::vector<Anim_Key<V>>& out,
               Convert convert) {
    if (!v.is_array()) return r.Fail(where, ": expected a list of [time, [x, y, z]] keys");
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const Json& k = v[i];
        const std::string at = where + ": key " + std::to_string(i);
        float t = 0.0f;
        vec3 value{};
        if (!k.is_array() || k.size() != 2 || !Float_From_Json(k[0], t) || !Read_Vec3(k[1], value))
            return r.Fail(at, ": expected [time, [x, y, z]] with numbers in the range of a float");
        if (t < 0.0f) return r.Fail(at, ": time must not be negative");
        // Equal times pass, which allows a jump: with keys at 0, 0.5, 0.5 and 1, the value blends
        // towards the second key until 0.5 and is the third key's from 0.5 on.
        if (!out.empty() && t < out.back().Time) return r.Fail(at, ": keys must be in time order");
        out.push_back({t, convert(value)});
    }
    return true;
}

bool Read_Track(Reader& r, const Json& v, const std::string& where, Anim_Track& track) {
    if (!v.is_object()) return r.Fail(where, ": expected an object with \"path\" and keys");
    // Looked up ahead of the loop so that messages about the other fields can name the track,
    // wherever "path" stands in the object.
    const auto path = v.find("path");
    if (path == v.end() || !path->is_string() || path->get_ref<const std::string&>().empty())
        return r.Fail(where, ": \"path\": expected the child's path");
    track.Path = path->get<std::string>();
    const std::string at = where + " (" + Quoted(track.Path) + ")";
    for (const auto& [key, value] : v.items()) {
        const std::string field = at + ": " + Quoted(key);
        bool ok = true;
        if (key == "path")
            continue;
        else if (key == "position")
            ok = Read_Keys(r, value, field, track.Position, [](vec3 p) { return p; });
        else if (key == "scale")
            ok = Read_Keys(r, value, field, track.Scale, [](vec3 s) { return s; });
        else if (key == "rotation")
            ok = Read_Keys(r, value, field, track.Rotation, [](vec3 deg) { return Quat_From_Euler(deg); });
        else
            return r.Fail(field, ": unknown field (path, position, rotation, scale)");
        // Read_Keys has already written the message, so only the result goes up.
        if (!ok) return false;
    }
    return true;
}

// The last key of a channel is its latest because Read_Keys enforces the order. A state without
// keys gives 0.
float Last_Key_Time(const Anim_State& s) {
    float t = 0.0f;
    for (const Anim_Track& tr : s.Tracks) {
        if (!tr.Position.empty()) t = std::max(t, tr.Position.back().Time);
        if (!tr.Rotation.empty()) t = std::max(t, tr.Rotation.back().Time);
        if (!tr.Scale.empty()) t = std::max(t, tr.Scale.back().Time);
    }
    return t;
}

// next goes back as a name because the state it refers to may not have been read yet;
// Parse_Animation_Set resolves it.
bool Read_State(Reader& r, const std::string& name, const Json& v, Anim_State& state, std::string& next) {
    const std::string where = "state " + Quoted(name);
    if (!v.is_object()) return r.Fail(where, ": expected an object");
    state.Name = name;
    // A flag and not a test for zero, since 0 is a duration a file may give explicitly.
    bool has_duration = false;
    for (const auto& [key, value] : v.items()) {
        const std::string field = where + ": " + Quoted(key);
        if (key == "loop") {
            if (!value.is_boolean()) return r.Fail(field, ": expected true or false");
            state.Loop = value.get<bool>();
        } else if (key == "duration") {
            if (!Float_From_Json(value, state.Duration) || state.Duration < 0.0f)
                return r.Fail(field, ": expected a number of seconds, 0 or more");
            has_duration = true;
        } else if (key == "next") {
            if (!value.is_string()) return r.Fail(field, ": expected a state name");
            next = value.get<std::string>();
        } else if (key == "tracks") {
            if (!value.is_array()) return r.Fail(field, ": expected a list of tracks");
            // Sized once, so each track is filled in place.
            state.Tracks.resize(value.size());
            for (size_t i = 0; i < value.size(); ++i)
                if (!Read_Track(r, value[i], where + ": track " + std::to_string(i), state.Tracks[i]))
                    return false;
        } else {
            return r.Fail(field, ": unknown field (loop, duration, next, tracks)");
        }
    }
    // Has to wait for the end of the loop, when the tracks are in. Rotation keys up to 0.4 and
    // position keys up to 0.6 give 0.6.
    if (!has_duration) state.Duration = Last_Key_Time(state);
    return true;
}

// Index of the last key at or before time; the keys are in time order and not empty.
template <class V>
size_t Key_Before(const std::vector<Anim_Key<V>>& keys, float time) {
    // Finds the first key later than time, so the key wanted is the one in front of it. With keys
    // at 0, 0.5 and 1, time 0.7 finds index 2 and the result is 1.
    const auto it = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Anim_Key<V>& k) { return t < k.Time; });
    // When time lies before the first key there is nothing in front, and subtracting 1 would wrap
    // the unsigned index.
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

// fallback is the answer for a channel without keys; Key_Before must not be called on an empty
// list.
template <class V, class Mix>
V Value_At(const std::vector<Anim_Key<V>>& keys, float time, V fallback, Mix mix) {
    if (keys.empty()) return fallback;
    const size_t i = Key_Before(keys, time);
    // Holds the end values: the first test covers the last key and later, the second covers times
    // up to the first key and exact hits.
    if (i + 1 >= keys.size() || !(time > keys[i].Time)) return keys[i].Value;
    const float span = keys[i + 1].Time - keys[i].Time;
    // Keys at 0.2 and 0.6 with time 0.3 give a span of 0.4 and a fraction of 0.25. The zero test
    // keeps the division defined.
    const float f = span > 0.0f ? std::clamp((time - keys[i].Time) / span, 0.0f, 1.0f) : 1.0f;
    return mix(keys[i].Value, keys[i + 1].Value, f);
}

}  // namespace

// The fallbacks of the three samplers are neutral when combined with a rest pose: no offset, scale
// 1 and the identity rotation.
vec3 Anim_Track::Position_At(float time) const {
    return Value_At(Position, time, vec3(0.0f), [](vec3 a, vec3 b, float f) { return glm::mix(a, b, f); });
}
vec3 Anim_Track::Scale_At(float time) const {
    return Value_At(Scale, time, vec3(1.0f), [](vec3 a, vec3 b, float f) { return glm::mix(a, b, f); });
}
// slerp takes the shorter way round: from 0 to 270 degrees about one axis it turns 90 degrees
// backwards. A longer turn needs keys in between. The result is normalized so that rounding does
// not leave a quaternion off unit length.
quat Anim_Track::Rotation_At(float time) const {
    return Value_At(Rotation, time, quat(1.0f, 0.0f, 0.0f, 0.0f),
                    [](quat a, quat b, float f) { return glm::normalize(glm::slerp(a, b, f)); });
}

int Animation_Set::Find(std::string_view name) const {
    for (size_t i = 0; i < States.size(); ++i)
        if (States[i].Name == name) return static_cast<int>(i);
    return -1;
}

// out is emptied first and filled as reading goes on, so after a false it may hold part of a file
// and should be dropped.
bool Parse_Animation_Set(std::string_view text, std::string_view file, Animation_Set& out,
                         std::string& error) {
    out = Animation_Set{};
    out.File = std::string(file);
    Reader r{file, error};
    Json doc;
    const Json_Parse_Result parsed = Parse_Json_Text(text, doc);
    if (!parsed.Ok)
        return r.Fail("", "malformed JSON at " + Line_Column(text, parsed.Byte) + ": " + parsed.Error);
    if (!doc.is_object()) return r.Fail("", "expected an object with \"states\"");
    for (const auto& [key, value] : doc.items())
        if (key != "states") return r.Fail(Quoted(key), ": unknown field (states)");
    const auto states = doc.find("states");
    if (states == doc.end() || !states->is_object())
        return r.Fail("\"states\"", ": expected an object of states by name");

    // Runs parallel to out.States. Both get their full size before the loop, so references to
    // their elements stay valid while states are read.
    std::vector<std::string> next(states->size());
    out.States.resize(states->size());
    size_t i = 0;
    for (const auto& [name, value] : states->items()) {
        if (name.empty()) return r.Fail("state \"\"", ": a state needs a name");
        if (!Read_State(r, name, value, out.States[i], next[i])) return false;
        ++i;
    }
    // A second pass, because "next" may name a state further down the file or the state itself. An
    // empty name counts as none and leaves Next at -1.
    for (i = 0; i < out.States.size(); ++i) {
        if (next[i].empty()) continue;
        out.States[i].Next = out.Find(next[i]);
        if (out.States[i].Next < 0)
            return r.Fail("state " + Quoted(out.States[i].Name) + ": \"next\"",
                          ": no state " + Quoted(next[i]));
    }
    return true;
}

namespace {
// Held weakly: a set lives as long as an animator uses it, so a level's files are read
// once per load of the level and let go with it.
std::map<std::string, std::weak_ptr<const Animation_Set>, std::less<>>& Animation_Cache() {
    // An entry whose set has died stays in the map until its key is loaded again or forgotten.
    static std::map<std::string, std::weak_ptr<const Animation_Set>, std::less<>> cache;
    return cache;
}
// Loading and forgetting must build the key the same way. Normalizing is purely textual, so
// "animations/./Runner.json" and "animations/Runner.json" share an entry without the disk being
// touched.
std::string Cache_Key(const std::filesystem::path& assets_root, std::string_view path) {
    return (assets_root / std::filesystem::path(path)).lexically_normal().string();
}
}  // namespace

void Forget_Animation_Set(const std::filesystem::path& assets_root, std::string_view path) {
    Animation_Cache().erase(Cache_Key(assets_root, path));
}

// Failures are not cached: the next call reads the file again, so a corrected file loads without
// being forgotten first.
std::shared_ptr<const Animation_Set> Load_Animation_Set(const std::filesystem::path& assets_root,
                                                        std::string_view path, std::string& error) {
    auto& cache = Animation_Cache();
    const std::string key = Cache_Key(assets_root, path);
    if (const auto it = cache.find(key); it != cache.end())
        if (auto held = it->second.lock()) return held;

    const std::filesystem::path rel(path);
    // An absolute path would replace assets_root in the join below instead of extending it.
    if (rel.empty() || rel.is_absolute() ||
        std::any_of(rel.begin(), rel.end(), [](const auto& part) { return part == ".."; })) {
        error = Quoted(path) + ": an animation file must be a path inside the assets folder";
        return nullptr;
    }
    const std::optional<std::string> text =
        Read_Resource_File(assets_root / rel, Animation_File_Limit, error);
    if (!text) return nullptr;
    auto set = std::make_shared<Animation_Set>();
    if (!Parse_Animation_Set(*text, path, *set, error)) return nullptr;
    // Stored only once the whole file has parsed; this also overwrites an expired entry.
    cache[key] = set;
    return set;
}

}  // namespace engine
