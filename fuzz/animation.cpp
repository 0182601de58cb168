// Animation files: the input is read as the text of one, then as animations/Fuzz.json under an
// animator on a humanoid rig that plays every state it finds for a few frames.
#include <cmath>

#include "engine/anim/animation_set.h"
#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "fuzz/fuzz_support.h"

namespace {

bool Finite(engine::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(engine::quat q) {
    return std::isfinite(q.w) && Finite(engine::vec3(q.x, q.y, q.z));
}

// Keys with equal times pass; only a step backwards in time is reported. An empty list passes too.
template <class V>
void Check_Keys(const std::vector<engine::Anim_Key<V>>& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        // Written as a negated comparison so that NaN fails it as well; infinity is left to
        // isfinite.
        if (!(keys[i].Time >= 0.0f) || !std::isfinite(keys[i].Time)) fuzz::Broken("a key time out of range");
        if (i > 0 && keys[i].Time < keys[i - 1].Time) fuzz::Broken("keys out of time order");
        if (!Finite(keys[i].Value)) fuzz::Broken("a key value that is not finite");
    }
}

// What a read set promises the animator: named states, sorted finite keys, a next in range.
void Check_Set(const engine::Animation_Set& set) {
    for (const engine::Anim_State& s : set.States) {
        if (s.Name.empty()) fuzz::Broken("a state without a name");
        // Asks only that the name is found, not that it leads back to this same state.
        if (set.Find(s.Name) < 0) fuzz::Broken("a state that Find does not find");
        if (!(s.Duration >= 0.0f) || !std::isfinite(s.Duration)) fuzz::Broken("a duration out of range");
        // With three states, -1 to 2 pass.
        if (s.Next < -1 || s.Next >= static_cast<int>(set.States.size())) fuzz::Broken("next out of range");
        for (const engine::Anim_Track& t : s.Tracks) {
            if (t.Path.empty()) fuzz::Broken("a track without a path");
            Check_Keys(t.Position);
            Check_Keys(t.Rotation);
            Check_Keys(t.Scale);
        }
    }
}

}  // namespace

// A refused input ends after its message is checked. An accepted one is written to disk for the
// animator to load by path, and the set parsed here supplies the state names to play.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet_Log();
    engine::Animation_Set set;
    std::string error;
    const bool ok = engine::Parse_Animation_Set(fuzz::Text(data, size), "animations/Fuzz.json", set, error);
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    if (!ok && error.rfind("animations/Fuzz.json: ", 0) != 0) fuzz::Broken("refused without naming the file");
    if (!ok) return 0;
    Check_Set(set);

    // Static, so the folder is created once per process and later inputs overwrite the same file
    // in it.
    static const fuzz::Temp_Folder assets("animation");
    static const bool made = [] {
        std::filesystem::create_directory(assets.Path() / "animations");
        return true;
    }();
    (void)made;
    fuzz::Write_File(assets.Path() / "animations" / "Fuzz.json", fuzz::Text(data, size));
    engine::World_Options wo;
    wo.Assets_Root = assets.Path();
    // A new World for each input keeps objects and poses from carrying over to the next.
    engine::World world(wo);
    engine::Object& model = world.Create_Object("Model");
    // Holds every transform whose pose is checked at the end; the model comes first, so Body is at
    // index 1.
    std::vector<engine::Transform*> parts{&model.Transform()};
    for (const char* name : {"Body", "Arm_L", "Arm_R", "Leg_L", "Leg_R"})
        parts.push_back(&world.Create_Object(name, &model).Transform());
    // The head hangs under Body rather than the model, which gives the rig a second level.
    parts.push_back(&world.Create_Object("Head", &parts[1]->Owner()).Transform());
    world.Begin_Batch();
    auto& animator = model.Add_Component<engine::Animator>();
    // Set inside the batch, so the path is in place before End_Batch runs.
    animator.Controller = "animations/Fuzz.json";
    world.End_Batch();
    // Each state from its start, over a loop's end and a clip's hand-over to its next.
    for (const engine::Anim_State& s : set.States) {
        animator.Play(s.Name);
        // Checked before any step, while no time has passed that could move the animator on to
        // another state.
        if (animator.Current_State() != s.Name) fuzz::Broken("a state read from the file did not play");
        // Starts with a zero step and adds up to about 0.95 seconds per state.
        for (float dt : {0.0f, 0.02f, 0.3f, 0.3f, 1.0f / 3.0f}) world.Step(dt);
    }
    // Runs once, after all the states have played in turn on the same rig.
    for (const engine::Transform* t : parts)
        if (!Finite(t->Local_Position()) || !Finite(t->Local_Rotation()) || !Finite(t->Local_Scale()))
            fuzz::Broken("a pose that is not finite");
    return 0;
}
