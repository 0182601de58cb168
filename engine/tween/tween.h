#pragma once
// Tweens: a value of a target (a transform's position, rotation or scale, a camera's field of
// view, a float) glides from where it is when the tween starts to an end value over time.
// Made through engine::Tweens::Of(world), tuned with the fluent setters and advanced by the
// Tween_Runner once per frame. A Tween is a small handle that stays safe to use after its tween
// has finished: it then does nothing and reports inactive. Handles must not outlive the World.
//
//   engine::Tweens::Of(world).Move(transform, target, 0.5f).Set_Ease(engine::Ease::Out_Quad).On_Complete(cb);
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/callback.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"

namespace engine {

class Camera;
class Object;
class Transform;
class World;
class Tween_Runner;

enum class Loop_Type {
    Restart,      // each loop runs again from the start value
    Yoyo,         // every other loop runs backwards
    Incremental,  // each loop adds the same change again
};
std::span<const std::string_view> Enum_Names(Loop_Type);

inline constexpr int Endless_Loops = -1;

struct Tween_Settings {
    Ease Default_Ease = Ease::Out_Quad;
    // Tween records made ready up front; the pool grows past it only when more are alive at once.
    std::size_t Capacity = 512;
};

class Tween {
  public:
    Tween() = default;

    Tween& Set_Ease(Ease ease);
    // loops < 0 (Endless_Loops) repeats for ever.
    Tween& Set_Loops(int loops, Loop_Type type = Loop_Type::Restart);
    // Seconds before the tween starts; its start value is read when the delay is over.
    Tween& Set_Delay(float seconds);
    // Real time instead of game time: slow motion and a time scale of 0 do not touch it.
    Tween& Set_Unscaled(bool unscaled = true);
    // Called once when the tween reaches its end (or is killed with completion).
    Tween& On_Complete(Action action);
    // Called once when the tween stops for any reason: completed, killed, or its target destroyed.
    Tween& On_Kill(Action action);
    Tween& Play();
    Tween& Pause();

    // Stops the tween where it is, or first jumps it to its end and calls its completion.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    bool Is_Active() const;
    bool Is_Playing() const;
    // Seconds advanced so far, delay included.
    float Elapsed() const;
    // One loop, delay excluded.
    float Duration() const;
    explicit operator bool() const { return Is_Active(); }

  protected:
    friend class Tween_Runner;
    friend class Tweens;
    friend class Sequence;
    Tween(Tween_Runner* runner, std::uint32_t slot, std::uint32_t generation)
        : runner_(runner), slot_(slot), generation_(generation) {}

    Tween_Runner* runner_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// Tweens run side by side on one timeline; the sequence ends when the last of them has.
class Sequence : public Tween {
  public:
    Sequence() = default;
    // A tween that has not started yet joins at `at` seconds from the sequence's start; its own
    // loops play inside the sequence (endless ones play once).
    Sequence& Insert(float at, Tween tween);
    // Joins after everything inserted so far.
    Sequence& Append(Tween tween);

  private:
    friend class Tweens;
    using Tween::Tween;
};

// The tween factory of one World. Every tween starts on the next frame's tween pass.
class Tweens {
  public:
    // The World's runner (a stand-in that never runs, with an error, when none was added).
    static Tweens Of(World& world);
    // Applies settings to the World's runner.
    static void Init(World& world, Tween_Settings settings = {});

    Tween Move(Transform& target, vec3 to, float duration);
    Tween Local_Move(Transform& target, vec3 to, float duration);
    // Shortest way to the world rotation.
    Tween Rotate(Transform& target, quat to, float duration);
    Tween Rotate(Transform& target, vec3 to_euler_degrees, float duration);
    Tween Local_Rotate(Transform& target, quat to, float duration);
    Tween Local_Rotate(Transform& target, vec3 to_euler_degrees, float duration);
    Tween Scale(Transform& target, vec3 to, float duration);
    Tween Field_Of_View(Camera& camera, float to, float duration);
    // Kept from running on once owner (when given) is destroyed.
    Tween Float(float& value, float to, float duration, const Life_Holder* owner = nullptr);

    // The local scale swings about its start value, vibrato times a second, and comes back to it
    // exactly. Elasticity 0 keeps the swings on the punch's side, 1 lets them go as far beyond.
    // Punches overlapping on one target compound, each swinging about the scale the other had
    // when it began: to punch again mid-swing, stop the running one and set the rest scale first.
    Tween Punch_Scale(Transform& target, vec3 punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
    // The world position jumps about its start value, vibrato times a second, each jump turned
    // up to `randomness` degrees from straight back, and comes back to it exactly. The start is
    // kept relative to the parent: under a moving parent the jumps ride along with it.
    Tween Shake_Position(Transform& target, float duration, vec3 strength, int vibrato = 10,
                         float randomness = 90.0f, bool fade_out = true);
    Tween Shake_Position(Transform& target, float duration, float strength = 1.0f, int vibrato = 10,
                         float randomness = 90.0f, bool fade_out = true) {
        return Shake_Position(target, duration, vec3(strength), vibrato, randomness, fade_out);
    }

    engine::Sequence Sequence();

    // Every running tween of the target; returns how many.
    int Kill(const Transform& target, bool complete = false);
    int Kill(const Object& target, bool complete = false);
    int Kill(const Camera& target, bool complete = false);
    int Kill(const float& target, bool complete = false);
    int Kill_All(bool complete = false);

    // Top-level tweens and sequences still running.
    std::size_t Active_Count() const;
    Tween_Runner& Runner() const { return *runner_; }

  private:
    explicit Tweens(Tween_Runner& runner) : runner_(&runner) {}
    Tween_Runner* runner_;
};

}  // namespace engine
