#pragma once
// The screen the game draws to, in pixels (top-left origin), and the pointer events
// (mouse or touch) that arrived since the UI last took them. Headless runs keep the
// default portrait size so layout and hit tests behave as on a phone.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"

namespace engine {

struct Pointer_Event {
    enum class Type { Down, Move, Up };
    Type Kind = Type::Down;
    int Pointer_Id = 0;
    vec2 Position{0.0f};  // pixels, top-left origin
};

class Screen : public System {
  public:
    int Width = 1080;
    int Height = 1920;

    // The World's screen (one of the default size stands in, with an error, when none was added).
    static Screen& Of(World& world);

    void Push_Pointer(Pointer_Event e) { pending_.push_back(e); }
    // The UI takes the queue once per frame (its input step).
    std::vector<Pointer_Event>& Pending_Pointers() { return pending_; }

  private:
    std::vector<Pointer_Event> pending_;
};

}  // namespace engine
