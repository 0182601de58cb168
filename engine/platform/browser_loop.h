#pragma once
// The main loop in a browser, where nothing may block: the page calls the frame step once per
// display frame, held to the clock's frame-rate cap (every second frame at a cap of 30).
#include <functional>

namespace engine {

class World;

// The display frames per step for a frame-rate cap on a 60 Hz display: at least 1.
int Display_Frames_Per_Step(int frame_rate_cap);

#ifdef __EMSCRIPTEN__
// Hands the loop to the page and never returns; finish runs once the step returns false.
[[noreturn]] void Run_Browser_Loop(World& world, std::function<bool()> step, std::function<void()> finish);
#endif

}  // namespace engine
