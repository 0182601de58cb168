/*
 * Plays the states of an animation file on the animator's object and its children, applying key
 * values relative to the pose each had at binding. Bind loads the shared set and resolves the
 * tracks to objects once, so that Play and Update need no lookups by path. The bound tracks point
 * into the set and index the list of rest poses, so all three are replaced together. A current_ of
 * -1 means nothing plays. Changing state first returns the old state's channels to rest, then
 * applies the new state at time 0.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/anim/animation_set.h"
#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator);

namespace {

std::string Missing_Child(const Animation_Set& set, const Anim_State& state, const Anim_Track& track,
                          const Object& under) {
    return set.File + ": state \"" + state.Name + "\": track \"" + track.Path + "\": no child \"" +
           track.Path + "\" under \"" + under.Path() + "\"";
}

// Bind and Check_Data both resolve paths here, so they agree on what a path means. Null when no
// child matches.
engine::Transform* Track_Target(engine::Transform& self, const Anim_Track& track) {
    return track.Path == "." ? &self : self.Find(track.Path);
}

}  // namespace

void Animator::Reflect(Fields& f) {
    // Before creation Controller is still empty and the scene's value lives in the field alone.
    if (!Controller.empty()) controller_field_.Path = Controller;
    f.Field("Controller", controller_field_).Field("Default_State", Default_State);
}

// A path in the field replaces Controller. Binding now records the rest poses before any state of
// this animator has moved them.
void Animator::Awake() {
    if (!controller_field_.Empty()) Controller = controller_field_.Path;
    Bind();
}

// If Play has already started a state, Default_State does not replace it.
void Animator::Start() {
    Bind_If_Changed();
    if (!played_ && !Default_State.empty()) Play(Default_State);
}

// A new Controller takes effect at the next Play or Start; until then Update and Has_State go on
// with the old set. bound_ is needed because an empty Controller would otherwise match the empty
// initial path.
void Animator::Bind_If_Changed() {
    if (!bound_ || bound_controller_ != Controller) Bind();
}

void Animator::Bind() {
    // Must come before the clearing below, since it reads the old tracks and rest poses, and
    // before new rests are taken, or a pose in mid-animation would be recorded as rest.
    if (current_ >= 0) Restore_Rest(current_);
    current_ = -1;
    time_ = 0.0f;
    // Set before the load can fail, so a bad path logs its load error once and not at every Play.
    bound_ = true;
    bound_controller_ = Controller;
    set_.reset();
    rests_.clear();
    tracks_.clear();
    if (Controller.empty()) return;

    std::string error;
    set_ = Load_Animation_Set(World().Options().Assets_Root, Controller, error);
    if (!set_) {
        Log::Error("Animator on \"" + Game_Object().Path() + "\": " + error);
        return;
    }
    // One list for each state, even if its children are missing, so current_ indexes this and the
    // set's states alike.
    tracks_.resize(set_->States.size());
    for (size_t s = 0; s < set_->States.size(); ++s) {
        const Anim_State& state = set_->States[s];
        for (const Anim_Track& track : state.Tracks) {
            engine::Transform* child = Track_Target(Transform(), track);
            if (!child) {
                Log::Error(Missing_Child(*set_, state, track, Game_Object()));
                continue;
            }
            // One rest pose per object, shared by the states: if "Run" and "Idle" both move
            // "Body", both work from the same pose.
            size_t rest = 0;
            while (rest < rests_.size() && rests_[rest].Target.Get() != &child->Owner()) ++rest;
            if (rest == rests_.size())
                rests_.push_back({&child->Owner(), child->Local_Position(), child->Local_Rotation(),
                                  child->Local_Scale()});
            // The pointer stays valid because set_ keeps the set alive.
            tracks_[s].push_back({&track, rest});
        }
    }
}

// Makes the checks of Bind and Play without binding or moving anything, so a scene's data can be
// checked without playing it.
void Animator::Check_Data(Data_Check& check) const {
    const std::string& file = Controller_Path();
    if (file.empty()) {
        if (!Default_State.empty())
            check.Problem(*this, "Default_State", "no animation file to play it from");
        return;
    }
    std::string error;
    const auto set = Load_Animation_Set(World().Options().Assets_Root, file, error);
    if (!set) return check.Problem(*this, "Controller", error);
    for (const Anim_State& state : set->States)
        for (const Anim_Track& track : state.Tracks)
            if (!Track_Target(Transform(), track))
                check.Problem(*this, "Controller", Missing_Child(*set, state, track, Game_Object()));
    if (!Default_State.empty() && set->Find(Default_State) < 0)
        check.Problem(*this, "Default_State", "no state \"" + Default_State + "\" in " + file);
}

// Naming the state that already plays restarts it from 0, so call this on a change and not every
// frame. An unknown name leaves the current state running, unless the rebind has just ended it.
void Animator::Play(std::string_view state) {
    Bind_If_Changed();
    const int index = set_ ? set_->Find(state) : -1;
    if (index < 0) {
        Log::Warning("Animator: no state \"" + std::string(state) + "\" in " +
                     (Controller.empty() ? std::string("(no animation file)") : Controller));
        return;
    }
    played_ = true;
    Switch_To(index);
}

bool Animator::Has_State(std::string_view state) const {
    return set_ && set_->Find(state) >= 0;
}

// The view points into the bound set, so copy it to keep it past a rebind. A finished clip without
// a next state is still the current one.
std::string_view Animator::Current_State() const {
    if (!set_ || current_ < 0) return {};
    return set_->States[static_cast<size_t>(current_)].Name;
}

void Animator::Switch_To(int state) {
    // The new state may not drive the same channels: if "Run" turns a leg and "Idle" does not, the
    // leg would stay in mid-swing.
    if (current_ >= 0) Restore_Rest(current_);
    current_ = state;
    time_ = 0.0f;
    Apply(0.0f);
}

void Animator::Update() {
    if (current_ < 0) return;
    const Anim_State& state = set_->States[static_cast<size_t>(current_)];
    time_ += World().Time().Delta_Time;
    if (state.Loop) {
        // Kept inside one loop, so that a long run does not lose the float's precision.
        time_ = state.Duration > 0.0f ? std::fmod(time_, state.Duration) : 0.0f;
    } else if (time_ >= state.Duration) {
        // Without a next state the clip holds its final pose, applied again each frame.
        time_ = state.Duration;
        // Time past the end is dropped: at 0.52 of a 0.5 second clip the next state still starts
        // at 0. At most one switch happens per update, so zero-length states that name each other
        // cannot loop here.
        if (state.Next >= 0) return Switch_To(state.Next);
    }
    Apply(time_);
}

// Works from the rest pose and not the present one, so offsets do not pile up: rest x 2 and key x
// 0.5 give 2.5 every frame. Rotation keys multiply on the right and so turn about the rested
// child's own axes. Channels without keys are not written. Needs a current_ of 0 or more.
void Animator::Apply(float time) {
    for (const Bound_Track& b : tracks_[static_cast<size_t>(current_)]) {
        const Rest_Pose& rest = rests_[b.Rest];
        Object* target = rest.Target.Get();
        // The object can be gone since binding; its tracks are then skipped.
        if (!target) continue;
        engine::Transform& t = target->Transform();
        const Anim_Track& track = *b.Track;
        if (!track.Position.empty()) t.Set_Local_Position(rest.Position + track.Position_At(time));
        if (!track.Rotation.empty()) t.Set_Local_Rotation(rest.Rotation * track.Rotation_At(time));
        if (!track.Scale.empty()) t.Set_Local_Scale(rest.Scale * track.Scale_At(time));
    }
}

// Resets just the channels Apply writes for this state, so what other code set on the remaining
// channels is kept.
void Animator::Restore_Rest(int state) {
    for (const Bound_Track& b : tracks_[static_cast<size_t>(state)]) {
        const Rest_Pose& rest = rests_[b.Rest];
        Object* target = rest.Target.Get();
        if (!target) continue;
        engine::Transform& t = target->Transform();
        if (!b.Track->Position.empty()) t.Set_Local_Position(rest.Position);
        if (!b.Track->Rotation.empty()) t.Set_Local_Rotation(rest.Rotation);
        if (!b.Track->Scale.empty()) t.Set_Local_Scale(rest.Scale);
    }
}

}  // namespace engine
