#include "engine/platform/browser_loop.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <memory>
#include <utility>

#include "engine/core/world.h"
#endif

namespace engine {

int Display_Frames_Per_Step(int frame_rate_cap) {
    if (frame_rate_cap <= 0) return 1;
    return std::max(1, 60 / frame_rate_cap);
}

#ifdef __EMSCRIPTEN__
namespace {

struct Browser_Loop {
    World* Game_World = nullptr;
    std::function<bool()> Step;
    std::function<void()> Finish;
    int Applied_Cap = -1;
};

void Apply_Cap(Browser_Loop& loop) {
    const int cap = loop.Game_World->Time().Frame_Rate_Cap;
    if (cap == loop.Applied_Cap) return;
    loop.Applied_Cap = cap;
    emscripten_set_main_loop_timing(EM_TIMING_RAF, Display_Frames_Per_Step(cap));
}

void On_Frame(void* arg) {
    auto& loop = *static_cast<Browser_Loop*>(arg);
    if (!loop.Step()) {
        emscripten_cancel_main_loop();
        loop.Finish();
        return;
    }
    // The player's setting can change in any frame; the page follows it from the next one.
    Apply_Cap(loop);
}

}  // namespace

void Run_Browser_Loop(World& world, std::function<bool()> step, std::function<void()> finish) {
    // Lives as long as the page: the loop's callback holds it.
    static Browser_Loop loop;
    loop = Browser_Loop{&world, std::move(step), std::move(finish), -1};
    emscripten_set_main_loop_arg(On_Frame, &loop, 0, 0);
    Apply_Cap(loop);
    // Leaves the call stack to the page without unwinding it, so the caller's locals live on.
    emscripten_unwind_to_js_event_loop();
}
#endif

}  // namespace engine
