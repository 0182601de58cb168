#pragma once
// Plays keyframed clips on the child transforms of its object, by state name. The states
// and clips come from a data file under assets/; an unknown state name logs one line and
// changes nothing.
//
// Poses are relative to the rest pose each animated child has when the animator binds (at
// creation): a position key is an offset added to the rest position, a rotation key turns
// on top of the rest rotation, a scale key multiplies the rest scale. Channels a state has
// no keys for are left alone; switching state puts the previous state's channels back at
// rest first. Time is the scaled frame time, so slow motion slows the clips.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

struct Animation_Set;
struct Anim_Track;

class Animator : public Component {
  public:
    std::string Controller;     // resource path under assets/, e.g. "animations/Runner.json"
    std::string Default_State;  // played when the animator starts; empty plays nothing

    void Reflect(Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    // The file, its states' children and the default state, as the level checker sees them.
    void Check_Data(Data_Check& check) const override;

    // Restarts a known state from time 0, also the one playing.
    void Play(std::string_view state);
    bool Has_State(std::string_view state) const;
    std::string_view Current_State() const;
    // Seconds into the current state (within the loop for a looping one).
    float State_Time() const { return time_; }

  private:
    struct Rest_Pose {
        Ref<Object> Target;
        vec3 Position;
        quat Rotation;
        vec3 Scale;
    };
    struct Bound_Track {
        const Anim_Track* Track;
        size_t Rest;  // index into rests_
    };

    // The scene's value before creation has copied it, the code's after.
    const std::string& Controller_Path() const {
        return Controller.empty() ? controller_field_.Path : Controller;
    }
    void Bind();
    void Bind_If_Changed();
    void Switch_To(int state);
    void Apply(float time);
    void Restore_Rest(int state);

    Resource_Path controller_field_;  // the scene's value, checked as a resource at load
    bool bound_ = false;
    std::string bound_controller_;
    std::shared_ptr<const Animation_Set> set_;
    std::vector<Rest_Pose> rests_;
    std::vector<std::vector<Bound_Track>> tracks_;  // per state
    int current_ = -1;
    float time_ = 0.0f;
    bool played_ = false;
};

}  // namespace engine
