#pragma once
// The states of an animator as an animation file describes them, and the reader of those
// files. A file (under assets/, e.g. animations/Runner.json) reads
//   {"states": {"Run": {"loop": true, "duration": 0.6, "next": "Idle",
//                       "tracks": [{"path": "Leg_L", "rotation": [[0, [20, 0, 0]], ...],
//                                   "position": [[t, [x, y, z]], ...], "scale": [...]}]}}}
// A track's "path" names a child of the animator's object ("Body", "Body/Head"), or "." for
// the object itself. Times in seconds from the start of the state, keys in time order; rotations in Euler
// degrees. "duration" defaults to the last key's time, "loop" to false; "next" is the state a
// clip that does not loop goes on to when it ends. Anything else is an error that names the
// file, the state, the track and the field.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Far above a humanoid's few states, far below what would hurt.
inline constexpr std::size_t Animation_File_Limit = std::size_t{4} << 20;

template <class V>
struct Anim_Key {
    float Time = 0.0f;
    V Value{};
};

// One child's channels; a channel without keys leaves that part of the pose alone.
struct Anim_Track {
    std::string Path;  // child path from the animator's object, "Body/Head"; "." is the object itself
    std::vector<Anim_Key<vec3>> Position;
    std::vector<Anim_Key<quat>> Rotation;
    std::vector<Anim_Key<vec3>> Scale;

    // Values at a time, holding the first key before it and the last after it.
    vec3 Position_At(float time) const;
    quat Rotation_At(float time) const;
    vec3 Scale_At(float time) const;
};

struct Anim_State {
    std::string Name;
    bool Loop = false;
    float Duration = 0.0f;
    int Next = -1;  // index of the state that follows a finished clip, or none
    std::vector<Anim_Track> Tracks;
};

struct Animation_Set {
    std::string File;  // the path it was read from, for messages
    std::vector<Anim_State> States;

    // Index of the state of that name, or -1.
    int Find(std::string_view name) const;
};

// Reads an animation file's text; false with error set (starting with file) when it is not one.
bool Parse_Animation_Set(std::string_view text, std::string_view file, Animation_Set& out,
                         std::string& error);

// The file at path under assets_root, read once and shared while anything holds it: every
// animator on one file gets the same set. Null with error set when it cannot be read.
std::shared_ptr<const Animation_Set> Load_Animation_Set(const std::filesystem::path& assets_root,
                                                        std::string_view path, std::string& error);
// The next load of that file reads it again (it was edited); animators bound to the old set
// keep it until they bind anew.
void Forget_Animation_Set(const std::filesystem::path& assets_root, std::string_view path);

}  // namespace engine
