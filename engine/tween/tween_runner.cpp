/*
 * Keeps tween records in one pool and moves the top-level ones forward once per frame. Late_Update
 * calls Advance, which runs Step_Top on the listed slots: Begin reads the start value once,
 * Evaluate turns time into an eased fraction, and Apply writes the target, while a sequence's
 * Evaluate drives its children in turn. Ending a tween only marks it Killed and sets dirty_;
 * Compact frees the slots outside the stepping loop. Callbacks may create tweens and so move the
 * pool, which is why code that follows a callback goes back through the slot number.
 */
#include "engine/tween/tween_runner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace engine {

namespace {

constexpr double Two_Pi = 2.0 * std::numbers::pi;

// Each step can be undone in 32 bits, so different inputs give different results; 0 stays 0.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// In [0, 1).
float Unit(std::uint32_t h) {
    // The top 24 bits fit a float exactly, so the largest result stays below 1 and is not rounded
    // up to it.
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

// The end lands on `to` to the bit, whatever rounding the blend would do.
template <class T>
T Blend(T from, T to, double p) {
    if (p == 1.0) return to;
    return from + (to - from) * static_cast<float>(p);
}

}  // namespace

Tween_Runner::Tween_Runner(Tween_Settings settings) {
    Apply_Settings(settings);
}

// The pool grows but never shrinks here. A new default curve reaches only tweens created
// afterwards, since Create copies it into the record.
void Tween_Runner::Apply_Settings(Tween_Settings settings) {
    settings_ = settings;
    if (records_.capacity() < settings_.Capacity) records_.reserve(settings_.Capacity);
    free_.reserve(records_.capacity());
    active_.reserve(records_.capacity());
}

void Tween_Runner::Late_Update(World& world) {
    Advance(world.Time().Delta_Time, world.Time().Unscaled_Delta_Time);
}

void Tween_Runner::Shutdown(World&) {
    // Targets are about to go; nothing more is called back.
    records_.clear();
    free_.clear();
    active_.clear();
    dirty_ = false;
}

std::size_t Tween_Runner::Active_Count() const {
    std::size_t n = 0;
    for (std::uint32_t slot : active_) {
        const Record& r = records_[slot];
        // Until the next Compact, active_ may still list killed tweens and children that have
        // joined a sequence.
        if (r.In_Use && !r.Killed && r.Parent == None) ++n;
    }
    return n;
}

Tween Tween_Runner::Create(Kind kind, void* target, const std::shared_ptr<Life>* life, float duration) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
        // Freeing and listing never outgrow the pool, so a steady frame never allocates.
        if (free_.capacity() < records_.capacity()) free_.reserve(records_.capacity());
        if (active_.capacity() < records_.capacity()) active_.reserve(records_.capacity());
    }
    active_.push_back(slot);
    Record& r = records_[slot];
    // Generation 0 is kept for default-made handles, so such a handle can never match a record.
    if (r.Generation == 0) r.Generation = 1;
    // Only fields that differ from a fresh Record are set from here on; Free has already reset a
    // reused slot.
    r.In_Use = true;
    r.Type = kind;
    r.Curve = settings_.Default_Ease;
    r.Target = target;
    if (life) r.Target_Life = *life;
    // A negative duration becomes 0, which jumps to the end on the first step after the delay.
    r.Duration = std::max(duration, 0.0f);
    return Tween(this, slot, r.Generation);
}

Tween_Runner::Record* Tween_Runner::Find(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= records_.size()) return nullptr;
    Record& r = records_[slot];
    // Free raises the generation, so a handle to the slot's former tween fails this test once the
    // slot is reused.
    return r.In_Use && r.Generation == generation ? &r : nullptr;
}

double Tween_Runner::Total(const Record& r) const {
    if (Endless(r)) return INFINITY;
    return static_cast<double>(r.Duration) * std::max(r.Loops, 1);
}

void Tween_Runner::Advance(float scaled_dt, float unscaled_dt) {
    // Clears out tweens killed or inserted into sequences since the last pass. It must not run
    // inside the loop, where removing entries would shift the indexes.
    if (dirty_) Compact();
    // Tweens made by callbacks during the pass start on the next frame.
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t slot = active_[i];
        Step_Top(slot, records_[slot].Unscaled ? unscaled_dt : scaled_dt);
    }
    if (dirty_) Compact();
}

void Tween_Runner::Step_Top(std::uint32_t slot, float dt) {
    Record& r = records_[slot];
    // Children are skipped because their sequence moves them; stepping them here as well would
    // advance them twice.
    if (!r.In_Use || r.Killed || !r.Playing || r.Parent != None) return;
    if (Target_Gone(r)) {
        Stop(slot, false);
        return;
    }
    r.Elapsed += dt;
    // Time past the delay is carried over: with a delay of 0.5 and 0.6 elapsed, the tween begins
    // at 0.1.
    const double t = r.Elapsed - r.Delay;
    if (t < 0.0) return;
    if (!r.Started) Begin(slot);
    // Asked for after Begin, which sets the length of a sequence.
    const double total = Total(records_[slot]);
    // Frame times summed in float fall a hair short of a whole duration; that counts as the end.
    if (t >= total - 1e-6) {
        Evaluate(slot, total, true);
        // Evaluate may have stopped this tween, through a lost target or a child's callback, and
        // its actions must not run a second time.
        if (!records_[slot].Killed) Finish(slot);
    } else {
        Evaluate(slot, t, false);
    }
}

void Tween_Runner::Begin(std::uint32_t slot) {
    Record& r = records_[slot];
    r.Started = true;
    // Used only in the transform cases; the camera and float cases cast Target to their own type,
    // and a sequence has none.
    auto* transform = static_cast<Transform*>(r.Target);
    switch (r.Type) {
        case Kind::Move:
            r.From = transform->Position();
            break;
        case Kind::Local_Move:
            r.From = transform->Local_Position();
            break;
        case Kind::Scale:
        case Kind::Punch_Scale:
            r.From = transform->Local_Scale();
            break;
        case Kind::Shake_Position: {
            // Kept relative to the parent, so an object that moves with its parent is shaken
            // where it goes and ends back in its own place, not where the shake began.
            r.From = transform->Local_Position();
            // One random direction for the whole shake (kept in Axis) and a side to turn it about (in To).
            const float z = 2.0f * Unit(Hash(r.Seed)) - 1.0f;
            // An even spread of z together with an even angle about it spreads the directions
            // evenly over the unit sphere.
            const float phi = static_cast<float>(Two_Pi) * Unit(Hash(r.Seed ^ 0x9e3779b9u));
            const float xy = std::sqrt(std::max(0.0f, 1.0f - z * z));
            r.Axis = vec3(xy * std::cos(phi), xy * std::sin(phi), z);
            // The cross product vanishes when both vectors are parallel, so an axis close to
            // vertical is crossed with Vec3_Right instead.
            r.To = glm::normalize(glm::cross(r.Axis, std::abs(r.Axis.y) < 0.9f ? Vec3_Up : Vec3_Right));
            break;
        }
        case Kind::Field_Of_View:
            r.From.x = static_cast<Camera*>(r.Target)->Field_Of_View;
            break;
        case Kind::Float:
            r.From.x = *static_cast<float*>(r.Target);
            break;
        case Kind::Rotate:
        case Kind::Local_Rotate: {
            r.Rotation_From = r.Type == Kind::Rotate ? transform->Rotation() : transform->Local_Rotation();
            // The turn that leads from start to end. For 270 degrees about +Y, w is cos 135 =
            // -0.707; negating the quaternion gives the same rotation as 90 degrees about -Y.
            quat delta = r.Rotation_To * glm::inverse(r.Rotation_From);
            if (delta.w < 0.0f) delta = -delta;  // the short way round
            const vec3 v(delta.x, delta.y, delta.z);
            const float len = glm::length(v);
            r.Angle = 2.0f * std::atan2(len, delta.w);
            // With almost no turn there is no direction to normalize, and any unit axis will do.
            r.Axis = len > 1e-7f ? v / len : vec3(0.0f, 1.0f, 0.0f);
            break;
        }
        case Kind::Sequence: {
            // Children may have been tuned after they joined.
            float span = 0.0f;
            for (std::uint32_t c = r.First_Child; c != None; c = records_[c].Next_Sibling) {
                const Record& cr = records_[c];
                span = std::max(span, cr.Insert_At + cr.Delay + static_cast<float>(Total(cr)));
            }
            r.Duration = span;
            break;
        }
    }
}

void Tween_Runner::Evaluate(std::uint32_t slot, double t, bool at_end) {
    Record& r = records_[slot];
    if (Target_Gone(r)) {
        Stop(slot, false);
        return;
    }
    const int loops = std::max(r.Loops, 1);
    double loop = 0.0;
    double frac = 1.0;
    // The end is set directly, because the division below would put it at the start of a loop that
    // does not exist: 3 loops of 0.5 at t = 1.5 would give loop 3, fraction 0. It also keeps a
    // zero duration out of the division.
    if (at_end || r.Duration <= 0.0f || (!Endless(r) && t >= Total(r))) {
        loop = r.Loops < 0 ? 0.0 : loops - 1;
    } else {
        // With a duration of 0.5 and t = 1.2, loop is 2 and frac is 0.4.
        loop = std::floor(t / r.Duration);
        frac = std::clamp((t - loop * r.Duration) / r.Duration, 0.0, 1.0);
    }
    // Loops with an odd index run backwards, so a yoyo of 2 loops ends at its start value and one
    // of 3 ends at its target.
    if (r.Loop == Loop_Type::Yoyo && std::fmod(loop, 2.0) == 1.0) frac = 1.0 - frac;
    const float eased = Evaluate_Ease(r.Curve, static_cast<float>(frac));
    if (r.Type != Kind::Sequence) {
        Apply(r, r.Loop == Loop_Type::Incremental ? loop : 0.0, eased);
        return;
    }

    // The children's clock. It runs backwards when a yoyo sequence returns, and jumps back when
    // the sequence restarts.
    const double local = static_cast<double>(eased) * r.Duration;
    for (std::uint32_t c = r.First_Child; c != None;) {
        const std::uint32_t next = records_[c].Next_Sibling;
        if (!records_[c].Killed) {
            double ct = local - records_[c].Insert_At - records_[c].Delay;
            // A child that is not yet due is left untouched, so it reads its start value when its
            // time comes. One that has started is still evaluated before its time, clamped to 0,
            // which puts it back at its start on a rewind.
            if (ct >= 0.0 || records_[c].Started) {
                if (Target_Gone(records_[c])) {
                    Stop(c, false);
                    c = next;
                    continue;
                }
                if (!records_[c].Started) Begin(c);
                const double span = Total(records_[c]);
                ct = std::clamp(ct, 0.0, span);
                Evaluate(c, ct, ct >= span);
                Record& cr = records_[c];
                if (!cr.Killed) {
                    // Completed runs once on reaching the end, and can run again after the clock
                    // has been seen short of it. The child is not marked Killed, so its kill
                    // action waits for the end of the sequence.
                    if (ct < span) {
                        cr.Child_Done = false;
                    } else if (!cr.Child_Done) {
                        cr.Child_Done = true;
                        // Copied before the call, since the callback may move the record or
                        // replace the action.
                        const Action done = cr.Completed;
                        done();
                    }
                }
            }
        }
        c = next;
    }
}

void Tween_Runner::Apply(Record& r, double loop, float eased) {
    // Whole loops push the blend past the end: from 0 to 10, loop 2 at 0.5 gives p = 2.5 and the
    // value 25.
    const double p = loop + eased;
    auto* transform = static_cast<Transform*>(r.Target);
    switch (r.Type) {
        case Kind::Move:
            transform->Set_Position(Blend(r.From, r.To, p));
            break;
        case Kind::Local_Move:
            transform->Set_Local_Position(Blend(r.From, r.To, p));
            break;
        case Kind::Scale:
            transform->Set_Local_Scale(Blend(r.From, r.To, p));
            break;
        case Kind::Field_Of_View:
            static_cast<Camera*>(r.Target)->Field_Of_View = Blend(r.From.x, r.To.x, p);
            break;
        case Kind::Float:
            *static_cast<float*>(r.Target) = Blend(r.From.x, r.To.x, p);
            break;
        case Kind::Rotate:
        case Kind::Local_Rotate: {
            quat q;
            if (p == 0.0) {
                q = r.Rotation_From;
            } else if (p == 1.0) {
                q = r.Rotation_To;
            } else {
                // Endless incremental spins keep their precision by wrapping the angle.
                const double angle = std::fmod(p * r.Angle, 2.0 * Two_Pi);
                // The turn goes on the left of the start rotation, matching how Begin built it.
                // The angle wraps at two full turns because a quaternion takes half the angle and
                // changes sign after one.
                q = glm::normalize(glm::angleAxis(static_cast<float>(angle), r.Axis) * r.Rotation_From);
            }
            if (r.Type == Kind::Rotate)
                transform->Set_Rotation(q);
            else
                transform->Set_Local_Rotation(q);
            break;
        }
        case Kind::Punch_Scale: {
            float wave = 0.0f;
            if (eased > 0.0f && eased < 1.0f) {
                // A whole number of half waves brings the sine back to zero at the end. Vibrato 10
                // over 0.5 seconds gives 10 half waves, or 5 full swings.
                const int half_waves =
                    std::max(1, static_cast<int>(std::lround(2.0 * r.Vibrato * r.Duration)));
                wave = std::sin(std::numbers::pi_v<float> * static_cast<float>(half_waves) * eased);
                if (wave < 0.0f) wave *= r.Shape;
                wave *= 1.0f - eased;
            }
            transform->Set_Local_Scale(wave == 0.0f ? r.From : r.From + r.Amount * wave);
            break;
        }
        case Kind::Shake_Position: {
            if (eased <= 0.0f || eased >= 1.0f) {
                transform->Set_Local_Position(r.From);
                break;
            }
            // Vibrato 10 over 0.5 seconds gives 5 steps; eased 0.5 is then halfway between keys 2
            // and 3. At least 2 steps are needed to leave one jump between the resting ends.
            const int keys = std::max(2, static_cast<int>(std::lround(r.Vibrato * r.Duration)));
            const float pos = eased * static_cast<float>(keys);
            const int i = static_cast<int>(pos);
            const float f = pos - static_cast<float>(i);
            auto key = [&](int k) -> vec3 {
                if (k <= 0 || k >= keys) return vec3(0.0f);
                // The shake's direction, flipped at every jump and turned up to Shape degrees.
                const vec3 base = r.Axis;
                const vec3 side = r.To;
                const vec3 other = glm::cross(base, side);
                // Depends only on the seed and k, so a key has the same offset in each frame that
                // uses it and the path stays unbroken.
                const std::uint32_t h = Hash(r.Seed + static_cast<std::uint32_t>(k) * 0x9e3779b9u);
                const float turn = (2.0f * Unit(h) - 1.0f) * glm::radians(r.Shape);
                const float around = static_cast<float>(Two_Pi) * Unit(Hash(h));
                const vec3 axis = std::cos(around) * side + std::sin(around) * other;
                // Odd keys go along the base direction and even keys against it, each tilted about
                // a random axis at right angles to it. With Shape 0 the shake runs along a
                // straight line.
                const vec3 dir = glm::angleAxis(turn, axis) * (k % 2 == 1 ? base : -base);
                // Key 3 of 5 keeps 1 - 3/5 = 0.4 of the strength.
                const float amp = r.Fade_Out ? 1.0f - static_cast<float>(k) / static_cast<float>(keys) : 1.0f;
                return r.Amount * dir * amp;
            };
            const vec3 a = key(i);
            const vec3 b = key(i + 1);
            // The jumps are world offsets from the object's place this frame.
            const vec3 offset = a + (b - a) * f;
            if (const Transform* parent = transform->Parent())
                transform->Set_Position(parent->Transform_Point(r.From) + offset);
            else
                transform->Set_Local_Position(r.From + offset);
            break;
        }
        case Kind::Sequence:
            break;
    }
}

void Tween_Runner::Finish(std::uint32_t slot) {
    Record& r = records_[slot];
    // Marked before the callbacks, so a Kill made from inside one of them finds nothing left to
    // stop.
    r.Killed = true;
    dirty_ = true;
    const Action done = r.Completed;
    done();
    Notify_Killed(slot);
}

void Tween_Runner::Stop(std::uint32_t slot, bool complete) {
    {
        Record& r = records_[slot];
        if (!r.In_Use || r.Killed) return;
        // A lost target cannot be moved to its end, so this becomes a plain stop: no completion,
        // but the kill action still runs.
        if (complete && Target_Gone(r)) complete = false;
        if (complete) {
            if (!r.Started) Begin(slot);
            // An endless tween passes infinity here, which is harmless because the end branch does
            // not use t; it lands at the end of its first loop.
            Evaluate(slot, Total(records_[slot]), true);
        }
    }
    // Looked up again, because callbacks run by Evaluate may have moved the pool.
    Record& r = records_[slot];
    if (r.Killed) return;  // a callback of the jump to the end got there first
    r.Killed = true;
    dirty_ = true;
    if (complete) {
        const Action done = r.Completed;
        done();
    }
    Notify_Killed(slot);
}

// The caller must have marked this slot Killed already. Children are marked and notified before
// their parent, without running their completion.
void Tween_Runner::Notify_Killed(std::uint32_t slot) {
    for (std::uint32_t c = records_[slot].First_Child; c != None;) {
        const std::uint32_t next = records_[c].Next_Sibling;
        if (!records_[c].Killed) {
            records_[c].Killed = true;
            Notify_Killed(c);
        }
        c = next;
    }
    const Action killed = records_[slot].Killed_Action;
    killed();
}

// Searches the whole pool instead of active_, because children of sequences have left that list.
int Tween_Runner::Kill_Target(const void* target, bool complete) {
    int n = 0;
    const std::size_t count = records_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Record& r = records_[i];
        if (!r.In_Use || r.Killed || r.Target != target || r.Type == Kind::Sequence) continue;
        Stop(static_cast<std::uint32_t>(i), complete);
        ++n;
    }
    return n;
}

bool Tween_Runner::Insert(std::uint32_t sequence, float at, std::uint32_t child) {
    if (sequence == child) return false;
    Record& s = records_[sequence];
    Record& c = records_[child];
    if (s.Type != Kind::Sequence || s.Started || s.Killed || c.Started || c.Killed || c.Parent != None)
        return false;
    // Refuses a sequence that already contains this one at some depth; the loop would make the
    // recursive walks endless.
    for (std::uint32_t p = s.Parent; p != None; p = records_[p].Parent)
        if (p == child) return false;
    c.Parent = sequence;
    c.Insert_At = std::max(at, 0.0f);
    // Added at the tail, so children are evaluated in the order they were inserted, and the later
    // one wins when two write the same value.
    if (s.Last_Child == None)
        s.First_Child = child;
    else
        records_[s.Last_Child].Next_Sibling = child;
    s.Last_Child = child;
    // Inserted at 0.5 with a delay of 0.2 and a length of 0.3, a child ends at 1.0.
    s.Duration = std::max(s.Duration, c.Insert_At + c.Delay + static_cast<float>(Total(c)));
    dirty_ = true;  // the child leaves the top-level list
    return true;
}

void Tween_Runner::Compact() {
    std::erase_if(active_, [this](std::uint32_t slot) {
        Record& r = records_[slot];
        // Freeing a sequence also frees its children, whose own entries may still come later in
        // this list; the In_Use test drops those without freeing them twice.
        if (!r.In_Use || r.Parent != None) return true;
        if (!r.Killed) return false;
        Free(slot);
        return true;
    });
    dirty_ = false;
}

void Tween_Runner::Free(std::uint32_t slot) {
    for (std::uint32_t c = records_[slot].First_Child; c != None;) {
        // Read first, because Free wipes the child's links.
        const std::uint32_t next = records_[c].Next_Sibling;
        Free(c);
        c = next;
    }
    Record& r = records_[slot];
    std::uint32_t generation = r.Generation + 1;
    // Skips 0 when the counter wraps around.
    if (generation == 0) generation = 1;
    r = Record{};
    r.Generation = generation;
    free_.push_back(slot);
}

}  // namespace engine
