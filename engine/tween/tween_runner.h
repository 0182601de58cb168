#pragma once
// Advances every running tween once per frame, in the systems' late-update pass: by the
// frame's scaled time, or by its real time for tweens that ask for it. Tweens live in a pool
// of records reused through a free list, so a running tween costs no allocation per frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/tween/tween.h"

namespace engine {

class Tween_Runner : public System {
  public:
    explicit Tween_Runner(Tween_Settings settings = {});

    void Late_Update(World& world) override;
    void Shutdown(World& world) override;

    // One frame's tween pass; Late_Update calls it with the World's clock.
    void Advance(float scaled_dt, float unscaled_dt);

    void Apply_Settings(Tween_Settings settings);
    const Tween_Settings& Settings() const { return settings_; }
    std::size_t Active_Count() const;
    // Records the pool holds, running or free.
    std::size_t Pool_Size() const { return records_.size(); }

  private:
    friend class Tween;
    friend class Sequence;
    friend class Tweens;

    static constexpr std::uint32_t None = 0xffffffffu;

    enum class Kind : std::uint8_t {
        Move,
        Local_Move,
        Scale,
        Rotate,
        Local_Rotate,
        Field_Of_View,
        Float,
        Punch_Scale,
        Shake_Position,
        Sequence
    };

    struct Record {
        std::uint32_t Generation = 0;
        Kind Type = Kind::Float;
        Ease Curve = Ease::Linear;
        Loop_Type Loop = Loop_Type::Restart;
        bool In_Use = false;
        bool Playing = true;
        bool Started = false;
        bool Killed = false;
        bool Unscaled = false;
        bool Child_Done = false;
        bool Fade_Out = true;
        int Loops = 1;
        int Vibrato = 10;
        float Duration = 0.0f;
        float Delay = 0.0f;
        float Insert_At = 0.0f;
        double Elapsed = 0.0;
        std::uint32_t Parent = None;
        std::uint32_t First_Child = None;
        std::uint32_t Last_Child = None;
        std::uint32_t Next_Sibling = None;
        std::uint32_t Seed = 0;
        void* Target = nullptr;
        std::shared_ptr<Life> Target_Life;
        vec3 From{0.0f};
        vec3 To{0.0f};
        vec3 Amount{0.0f};  // punch or shake strength
        quat Rotation_From{1.0f, 0.0f, 0.0f, 0.0f};
        quat Rotation_To{1.0f, 0.0f, 0.0f, 0.0f};
        vec3 Axis{0.0f, 1.0f, 0.0f};
        float Angle = 0.0f;  // radians from Rotation_From to Rotation_To the short way
        float Shape = 0.0f;  // punch elasticity or shake randomness
        Action Completed;
        Action Killed_Action;
    };

    Tween Create(Kind kind, void* target, const std::shared_ptr<Life>* life, float duration);
    Record* Find(std::uint32_t slot, std::uint32_t generation);
    // The record a handle names, or none once its tween has been freed.
    static Record* Record_Of(const Tween& t) {
        return t.runner_ ? t.runner_->Find(t.slot_, t.generation_) : nullptr;
    }
    bool Target_Gone(const Record& r) const { return r.Target_Life && !r.Target_Life->Alive; }

    void Step_Top(std::uint32_t slot, float dt);
    void Begin(std::uint32_t slot);
    // Applies the value at local time t (delay excluded), clamped to the tween's length.
    void Evaluate(std::uint32_t slot, double t, bool at_end);
    void Apply(Record& r, double loop, float eased);
    void Finish(std::uint32_t slot);
    void Stop(std::uint32_t slot, bool complete);
    void Notify_Killed(std::uint32_t slot);
    int Kill_Target(const void* target, bool complete);
    bool Insert(std::uint32_t sequence, float at, std::uint32_t child);
    void Compact();
    void Free(std::uint32_t slot);
    // Length of all loops; a child's endless loops count once inside its sequence.
    double Total(const Record& r) const;
    static bool Endless(const Record& r) { return r.Loops < 0 && r.Parent == None; }

    Tween_Settings settings_;
    std::vector<Record> records_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> active_;  // top-level tweens and sequences, in creation order
    bool dirty_ = false;
};

}  // namespace engine
