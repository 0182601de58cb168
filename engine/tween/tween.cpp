/*
 * Turns handle calls into edits of records owned by a Tween_Runner, and builds new tweens by
 * asking that runner for a record and filling in its end value. A handle carries only a runner, a
 * slot and a generation; each setter looks the record up again and skips the write when none is
 * found, so a stale handle does nothing. The factory stores where a tween goes but not where it
 * comes from, because the runner reads the start value when the tween begins. Kills end in the
 * runner's Stop, which also deals with callbacks and sequence children.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <array>
#include <climits>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_runner.h"

namespace engine {

std::span<const std::string_view> Enum_Names(Loop_Type) {
    // Static storage, because the returned span points into this array after the function has
    // ended.
    static constexpr std::array<std::string_view, 3> names = {"Restart", "Yoyo", "Incremental"};
    return names;
}

// ---------------------------------------------------------------- handles

Tween& Tween::Set_Ease(Ease ease) {
    if (auto* r = Tween_Runner::Record_Of(*this)) r->Curve = ease;
    return *this;
}

Tween& Tween::Set_Loops(int loops, Loop_Type type) {
    if (auto* r = Tween_Runner::Record_Of(*this)) {
        // Any negative count becomes Endless_Loops and 0 becomes a single play: -5 gives -1, 0
        // gives 1, 3 stays 3.
        r->Loops = loops < 0 ? Endless_Loops : std::max(loops, 1);
        r->Loop = type;
    }
    return *this;
}

Tween& Tween::Set_Delay(float seconds) {
    if (auto* r = Tween_Runner::Record_Of(*this)) r->Delay = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::Set_Unscaled(bool unscaled) {
    if (auto* r = Tween_Runner::Record_Of(*this)) r->Unscaled = unscaled;
    return *this;
}

// Replaces an action set earlier; the two are not chained.
Tween& Tween::On_Complete(Action action) {
    if (auto* r = Tween_Runner::Record_Of(*this)) r->Completed = std::move(action);
    return *this;
}

Tween& Tween::On_Kill(Action action) {
    if (auto* r = Tween_Runner::Record_Of(*this)) r->Killed_Action = std::move(action);
    return *this;
}

Tween& Tween::Play() {
    if (auto* r = Tween_Runner::Record_Of(*this)) r->Playing = true;
    return *this;
}

Tween& Tween::Pause() {
    if (auto* r = Tween_Runner::Record_Of(*this)) r->Playing = false;
    return *this;
}

void Tween::Kill(bool complete) {
    // Stop only marks the record. The slot is freed later by the runner's Compact, so a kill from
    // inside a callback does not pull records away from a running pass.
    if (Tween_Runner::Record_Of(*this)) runner_->Stop(slot_, complete);
}

bool Tween::Is_Active() const {
    const auto* r = Tween_Runner::Record_Of(*this);
    // A killed record can still be found until its slot is freed, so the flag is tested as well as
    // the lookup.
    return r && !r->Killed;
}

bool Tween::Is_Playing() const {
    const auto* r = Tween_Runner::Record_Of(*this);
    return r && !r->Killed && r->Playing;
}

float Tween::Elapsed() const {
    const auto* r = Tween_Runner::Record_Of(*this);
    return r ? static_cast<float>(r->Elapsed) : 0.0f;
}

// For a sequence this is the end of its latest child so far: Insert raises it and Begin measures
// it again.
float Tween::Duration() const {
    const auto* r = Tween_Runner::Record_Of(*this);
    return r ? r->Duration : 0.0f;
}

Sequence& Sequence::Insert(float at, Tween tween) {
    // The order matters: this handle's record is checked before runner_ is used, and the runners
    // are compared before the slot is passed on, since a slot number means nothing in another
    // runner.
    const bool ok = Tween_Runner::Record_Of(*this) && tween.runner_ == runner_ &&
                    Tween_Runner::Record_Of(tween) && runner_->Insert(slot_, at, tween.slot_);
    if (!ok)
        Log::Error(
            "Tween sequence: only a tween that has not started can join a sequence that has not started");
    return *this;
}

Sequence& Sequence::Append(Tween tween) {
    // With one 0.5 second tween inserted at 0, the next joins at 0.5; if it lasts 0.3 seconds,
    // Duration becomes 0.8.
    return Insert(Duration(), tween);
}

// ---------------------------------------------------------------- factory

Tweens Tweens::Of(World& world) {
    Tween_Runner* runner = world.Get_System<Tween_Runner>();
    if (!runner) runner = &world.Stand_In_System<Tween_Runner>("Tween_Runner");
    return Tweens(*runner);
}

void Tweens::Init(World& world, Tween_Settings settings) {
    Of(world).runner_->Apply_Settings(settings);
}

Tween Tweens::Move(Transform& target, vec3 to, float duration) {
    Tween t = runner_->Create(Tween_Runner::Kind::Move, &target, &target.Owner().Life_Token(), duration);
    // The record is reached by slot only after Create has returned, because Create may grow the
    // pool and move the records.
    runner_->records_[t.slot_].To = to;
    return t;
}

Tween Tweens::Local_Move(Transform& target, vec3 to, float duration) {
    Tween t =
        runner_->Create(Tween_Runner::Kind::Local_Move, &target, &target.Owner().Life_Token(), duration);
    runner_->records_[t.slot_].To = to;
    return t;
}

Tween Tweens::Rotate(Transform& target, quat to, float duration) {
    Tween t = runner_->Create(Tween_Runner::Kind::Rotate, &target, &target.Owner().Life_Token(), duration);
    // Begin takes the inverse and the angle of this rotation, which needs unit length.
    runner_->records_[t.slot_].Rotation_To = glm::normalize(to);
    return t;
}

Tween Tweens::Rotate(Transform& target, vec3 to_euler_degrees, float duration) {
    // A quaternion holds an orientation and not a number of turns, so 270 degrees about one axis,
    // starting from no rotation, is reached by turning 90 degrees the other way.
    return Rotate(target, Quat_From_Euler(to_euler_degrees), duration);
}

Tween Tweens::Local_Rotate(Transform& target, quat to, float duration) {
    Tween t =
        runner_->Create(Tween_Runner::Kind::Local_Rotate, &target, &target.Owner().Life_Token(), duration);
    runner_->records_[t.slot_].Rotation_To = glm::normalize(to);
    return t;
}

Tween Tweens::Local_Rotate(Transform& target, vec3 to_euler_degrees, float duration) {
    return Local_Rotate(target, Quat_From_Euler(to_euler_degrees), duration);
}

Tween Tweens::Scale(Transform& target, vec3 to, float duration) {
    Tween t = runner_->Create(Tween_Runner::Kind::Scale, &target, &target.Owner().Life_Token(), duration);
    runner_->records_[t.slot_].To = to;
    return t;
}

Tween Tweens::Field_Of_View(Camera& camera, float to, float duration) {
    Tween t = runner_->Create(Tween_Runner::Kind::Field_Of_View, &camera, &camera.Life_Token(), duration);
    // Single-number tweens use only the x part of To and From.
    runner_->records_[t.slot_].To.x = to;
    return t;
}

Tween Tweens::Float(float& value, float to, float duration, const Life_Holder* owner) {
    // With no owner there is no life token to tell that the float is gone, so the caller must keep
    // it alive or kill the tween first.
    Tween t =
        runner_->Create(Tween_Runner::Kind::Float, &value, owner ? &owner->Life_Token() : nullptr, duration);
    runner_->records_[t.slot_].To.x = to;
    return t;
}

Tween Tweens::Punch_Scale(Transform& target, vec3 punch, float duration, int vibrato, float elasticity) {
    Tween t =
        runner_->Create(Tween_Runner::Kind::Punch_Scale, &target, &target.Owner().Life_Token(), duration);
    auto& r = runner_->records_[t.slot_];
    r.Amount = punch;
    // A vibrato of 0 is allowed here; Apply still makes at least one half swing.
    r.Vibrato = std::max(vibrato, 0);
    r.Shape = std::clamp(elasticity, 0.0f, 1.0f);
    r.Curve = Ease::Linear;  // the swing has its own fade
    return t;
}

Tween Tweens::Shake_Position(Transform& target, float duration, vec3 strength, int vibrato, float randomness,
                             bool fade_out) {
    Tween t =
        runner_->Create(Tween_Runner::Kind::Shake_Position, &target, &target.Owner().Life_Token(), duration);
    auto& r = runner_->records_[t.slot_];
    r.Amount = strength;
    r.Vibrato = std::max(vibrato, 0);
    r.Shape = std::clamp(randomness, 0.0f, 180.0f);
    r.Fade_Out = fade_out;
    // Drawn once per tween. Apply works out every jump again from this seed, so no list of jumps
    // is stored and each loop repeats the same shake.
    r.Seed = static_cast<std::uint32_t>(Random::Range(0, INT_MAX));
    r.Curve = Ease::Linear;
    return t;
}

engine::Sequence Tweens::Sequence() {
    Tween t = runner_->Create(Tween_Runner::Kind::Sequence, nullptr, nullptr, 0.0f);
    // The eased fraction of a sequence is the clock of its children, so only a linear curve plays
    // them at their own speed.
    runner_->records_[t.slot_].Curve = Ease::Linear;
    return engine::Sequence(runner_, t.slot_, t.generation_);
}

int Tweens::Kill(const Transform& target, bool complete) {
    return runner_->Kill_Target(&target, complete);
}
int Tweens::Kill(const Object& target, bool complete) {
    // Transform tweens store the transform's address as their target, so an object is matched
    // through its transform.
    return runner_->Kill_Target(&target.Transform(), complete);
}
int Tweens::Kill(const Camera& target, bool complete) {
    return runner_->Kill_Target(&target, complete);
}
int Tweens::Kill(const float& target, bool complete) {
    return runner_->Kill_Target(&target, complete);
}

int Tweens::Kill_All(bool complete) {
    int n = 0;
    // The count is taken first: callbacks may append new tweens to active_, and those are left
    // running.
    const std::size_t count = runner_->active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t slot = runner_->active_[i];
        const auto& r = runner_->records_[slot];
        // Children are passed over and not counted; stopping their sequence takes them down with
        // it.
        if (!r.In_Use || r.Killed || r.Parent != Tween_Runner::None) continue;
        runner_->Stop(slot, complete);
        ++n;
    }
    return n;
}

std::size_t Tweens::Active_Count() const {
    return runner_->Active_Count();
}

}  // namespace engine
