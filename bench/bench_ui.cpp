// UI layout, hit tests and draw-list building on a canvas of a few hundred elements
// (and on the main scene's canvas), with heap allocations per frame once warm.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// GCC cannot see that the counter's new and delete pair up (malloc/free) and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include "bench/alloc_counter.h"
#include "bench/headless_world.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_canvas_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/core/quorv.h"
#include "game/ui/home_screen.h"
#include "game/ui/ui_control.h"

namespace {

using engine::vec2;

// 20 panels of 15 elements: images, filled bars, counters and buttons, about 320 in all.
struct Big_Canvas {
    // Owns the objects and components that the two lists below point into, so those pointers are
    // good only while the world and its elements live.
    bench::Headless_World World;
    std::vector<engine::UI_Text*> Counters;
    std::vector<engine::UI_Image*> Bars;

    Big_Canvas() {
        engine::Log::Set_Console(false);
        engine::Object& canvas = World.Create_Object("Canvas");
        canvas.Add_Component<engine::UI_Canvas>();
        for (int p = 0; p < 20; ++p) {
            engine::Object& panel = World.Create_Object("Panel" + std::to_string(p), &canvas);
            auto& pr = panel.Add_Component<engine::Rect_Transform>();
            // Four columns by five rows of panels, each anchored at its cell's centre: panel 6 is
            // column 2, row 1, so its anchor is (0.625, 0.3).
            pr.Anchor_Min = pr.Anchor_Max = vec2((p % 4) * 0.25f + 0.125f, (p / 4) * 0.2f + 0.1f);
            pr.Size_Delta = {250, 360};
            panel.Add_Component<engine::UI_Image>().Color = {0.1f, 0.1f, 0.2f, 0.8f};
            panel.Add_Component<engine::UI_Canvas_Group>();
            for (int e = 0; e < 15; ++e) {
                engine::Object& o = World.Create_Object("E" + std::to_string(e), &panel);
                auto& r = o.Add_Component<engine::Rect_Transform>();
                // Splits the panel's height into 15 equal slots and anchors each element at its
                // slot's middle: about 0.967 for element 0, about 0.033 for element 14.
                r.Anchor_Min = r.Anchor_Max = vec2(0.5f, 1.0f - (e + 0.5f) / 15.0f);
                r.Size_Delta = {220, 20};
                // With 15 elements, cases 0 to 2 come up four times each and the default three
                // times, which gives 80 images, 80 bars, 80 counters and 60 buttons over the 20
                // panels.
                switch (e % 4) {
                    case 0:
                        o.Add_Component<engine::UI_Image>().Raycast_Target = false;
                        break;
                    case 1: {
                        auto& bar = o.Add_Component<engine::UI_Image>();
                        bar.Image_Type = engine::UI_Image_Type::Filled;
                        bar.Fill_Method = engine::UI_Fill_Method::Radial_360;
                        Bars.push_back(&bar);
                        break;
                    }
                    case 2: {
                        auto& t = o.Add_Component<engine::UI_Text>();
                        t.Font_Size = 18;
                        t.Set_Text("12345");
                        Counters.push_back(&t);
                        break;
                    }
                    default:
                        o.Add_Component<engine::UI_Image>();
                        o.Add_Component<engine::UI_Button>();
                        break;
                }
            }
        }
        // The layout, hit test and draw list benchmarks do no warm-up of their own, so this step
        // is the only one their canvas gets before timing.
        World.Step(1.0f / 60.0f);
    }
};

// One frame as the game sees it: a finger dragging, counters and bars changing, the
// renderer asking for the draw list.
void Frame(engine::World& w, Big_Canvas* big, int i) {
    const vec2 p(100.0f + float(i % 800), 300.0f + float(i % 1200));
    // A press lasts 30 frames: down on frame 0, moves on 1 to 28, up on 29. The event is pushed
    // before the step below, so that the same frame can handle it.
    if (i % 30 == 0)
        engine::Push_Pointer_Down(w, p);
    else if (i % 30 == 29)
        engine::Push_Pointer_Up(w, p);
    else
        engine::Push_Pointer_Move(w, p);
    // Null for the main scene, which then gets only the pointer, the step and the draw list.
    if (big) {
        char digits[16];
        // Runs from 10000 to 99999, so the text differs from one frame to the next but stays five
        // digits long, like the "12345" the counters start with.
        std::snprintf(digits, sizeof digits, "%d", 10000 + i % 90000);
        for (engine::UI_Text* t : big->Counters) t->Set_Text(digits);
        for (engine::UI_Image* b : big->Bars) b->Set_Fill_Amount(float(i % 100) / 100.0f);
    }
    w.Step(1.0f / 60.0f);
    benchmark::DoNotOptimize(engine::UI_System::Of(w).Build_UI_Draw_List({1080, 1920}).Vertices.data());
}

void BM_UI_Frame_Big_Canvas(benchmark::State& state) {
    Big_Canvas big;
    for (int i = 0; i < 120; ++i) Frame(big.World, &big, i);  // warm: buffers reach their size
    // Counting restarts at 0 without breaking a press: the 120 warm-up frames are four whole
    // presses and the last one ended with an up.
    int i = 0;
    // Read after the canvas is built and warmed, so neither counts towards the frames.
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) Frame(big.World, &big, i++);
    // The count is read before the Layout call below, which keeps that call's allocations out. The
    // max guards the division when no iteration ran; 500 allocations over 250 frames would give 2.
    state.counters["allocs_per_frame"] =
        double(bench::Allocation_Count() - before) / double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["nodes"] = double(engine::UI_System::Of(big.World).Layout({1080, 1920}).size());
}
BENCHMARK(BM_UI_Frame_Big_Canvas);

void BM_UI_Layout_Big_Canvas(benchmark::State& state) {
    Big_Canvas big;
    auto& ui = engine::UI_System::Of(big.World);
    // Nothing changes between iterations, so this times repeated layouts of the same tree at the
    // same size.
    for (auto _ : state) benchmark::DoNotOptimize(ui.Layout({1080, 1920}).data());
}
BENCHMARK(BM_UI_Layout_Big_Canvas);

void BM_UI_Hit_Test_Big_Canvas(benchmark::State& state) {
    Big_Canvas big;
    auto& ui = engine::UI_System::Of(big.World);
    int i = 0;
    for (auto _ : state) {
        ++i;
        // The strides share no factor with 1080 and 1920, so the points scatter over the canvas
        // instead of staying on a few columns or rows: iteration 1 tests (37, 53), iteration 30
        // tests (30, 1590).
        benchmark::DoNotOptimize(ui.Raycast({float(i * 37 % 1080), float(i * 53 % 1920)}));
    }
}
BENCHMARK(BM_UI_Hit_Test_Big_Canvas);

void BM_UI_Draw_List_Big_Canvas(benchmark::State& state) {
    Big_Canvas big;
    auto& ui = engine::UI_System::Of(big.World);
    std::size_t vertices = 0;
    // Overwritten on each pass, so the counter gives the size of one list and not a sum.
    for (auto _ : state) vertices = ui.Build_UI_Draw_List({1080, 1920}).Vertices.size();
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_UI_Draw_List_Big_Canvas);

// On failure the state is already marked as skipped with the scene's error, so a caller must
// return at once without entering its timing loop.
bool Load_Main_Scene(engine::World& w, benchmark::State& state) {
    const engine::Scene_Result r = w.Load_Scene_Now("Main");
    if (!r.Ok) state.SkipWithError(r.Error.c_str());
    return r.Ok;
}

// The main scene as it stands, with its canvas if it has one.
void BM_UI_Frame_Main_Scene(benchmark::State& state) {
    engine::Log::Set_Console(false);
    bench::Headless_World w;
    if (!Load_Main_Scene(w, state)) return;
    // Same warm-up length as the big canvas, so here too the pointer is up when the timed frames
    // begin again at 0.
    for (int i = 0; i < 120; ++i) Frame(w, nullptr, i);
    int i = 0;
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) Frame(w, nullptr, i++);
    state.counters["allocs_per_frame"] =
        double(bench::Allocation_Count() - before) / double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["nodes"] = double(engine::UI_System::Of(w).Layout({1080, 1920}).size());
}
BENCHMARK(BM_UI_Frame_Main_Scene);

// Layout and hit test alone, on the main scene's canvases once the home screen is up.
void BM_UI_Layout_And_Hit_Test_Main_Scene(benchmark::State& state) {
    engine::Log::Set_Console(false);
    bench::Headless_World w;
    if (!Load_Main_Scene(w, state)) return;
    for (int i = 0; i < 40; ++i) w.Step(1.0f / 60);
    auto& ui = engine::UI_System::Of(w);
    int i = 0;
    // Covers both calls in the loop, so the counter is the sum for one layout plus one hit test.
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) {
        ++i;
        benchmark::DoNotOptimize(ui.Layout({1080, 1920}).size());
        benchmark::DoNotOptimize(ui.Raycast({float(i * 37 % 1080), float(i * 53 % 1920)}));
    }
    state.counters["allocs_per_iteration"] =
        double(bench::Allocation_Count() - before) / double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["nodes"] = double(ui.Layout({1080, 1920}).size());
}
BENCHMARK(BM_UI_Layout_And_Hit_Test_Main_Scene);

// The home screen held up (as the shop holds it), its stage showing: the runner idling, the coins
// spinning, the trail emitting, the window watching the screen's size.
void BM_Home_Screen_Frame(benchmark::State& state) {
    engine::Log::Set_Console(false);
    // Quorv's state is reached without a world and so can outlast one. Clearing it first also
    // covers an earlier run that returned before the Clear at the end.
    Quorv::Clear();
    bench::Headless_World w;
    if (!Load_Main_Scene(w, state)) return;
    for (int i = 0; i < 10; ++i) w.Step(1.0f / 60);
    // Looked up only after the ten steps above; a missing control or screen, or an inactive one,
    // skips the benchmark instead of timing some other screen.
    Home_Screen* home = Quorv::UI_Control ? Quorv::UI_Control->Home_Screen : nullptr;
    if (!home || !home->Game_Object().Active_In_Hierarchy()) {
        state.SkipWithError("the home screen is not up");
        return;
    }
    // Must come before the warm-up: the 120 steps are two simulated seconds, and the screen has to
    // stay up through them and the timed loop, where it is not checked again.
    home->Hold_Auto_Play();
    for (int i = 0; i < 120; ++i) w.Step(1.0f / 60);
    const std::size_t before = bench::Allocation_Count();
    // Only the step is timed: unlike Frame, no pointer events are pushed and no draw list is
    // requested.
    for (auto _ : state) w.Step(1.0f / 60);
    state.counters["allocs_per_frame"] =
        double(bench::Allocation_Count() - before) / double(std::max<std::int64_t>(state.iterations(), 1));
    // Runs while the world is still alive, since w is destroyed only when the function returns.
    Quorv::Clear();
}
BENCHMARK(BM_Home_Screen_Frame);

}  // namespace

BENCHMARK_MAIN();
