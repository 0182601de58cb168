#pragma once
// A stage inside one level scene: hidden until it is started, fed pointer operations by
// whoever drives it, and reporting its end through the callback handed to Start_Section.
// The stage does not hide itself at the end; the starter decides what follows.
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

class Level_Section : public engine::Component {
  public:
    engine::Action Section_Completed_Callback;

    // Shows the stage and runs its own start; starting again replaces the callback.
    virtual void Start_Section(engine::Action section_completed);
    virtual void On_Pointer_Down(engine::vec2 pos) = 0;
    virtual void On_Drag(engine::vec2 pos) = 0;
    virtual void On_Pointer_Up(engine::vec2 pos) = 0;

    // A stage nobody has started yet hides its own object.
    void Awake() override;

  protected:
    virtual void Start_Section() = 0;
    // Calls the completion callback, if one was given.
    virtual void End_Section();

    bool Section_Started() const { return Started_Section; }

  private:
    bool Started_Section = false;
};
