// A play frame of the HUD at its busiest: a pickup every frame (counter rewrite, a new punch and
// the row's "+N" growing), a trap hit every half second (flash and "-N"), the progress bar moving
// and a message popup cycling through fade, hold and fade out. Reports the time per frame and
// heap allocations per frame (none once the texts have grown).
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/headless_world.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_canvas_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/ui/floating_text.h"
#include "game/ui/game_screen.h"
#include "game/ui/hit_flash.h"
#include "game/ui/message_popup.h"
#include "game/ui/progress_bar.h"

namespace {

void HUD_Frame(benchmark::State& state) {
    engine::Log::Set_Console(false);
    Quorv::Clear();
    bench::Headless_World world;
    Quorv::Game_Control = &world.Create_Object("Game_Control").Add_Component<Game_Control>();
    engine::Object& root = world.Create_Object("Game_UI");
    root.Add_Component<engine::UI_Canvas>();
    engine::Object& hud_object = world.Create_Object("Game_Screen", &root);
    auto& hud = hud_object.Add_Component<Game_Screen>();
    auto text = [&](const char* name) {
        return &world.Create_Object(name, &hud_object).Add_Component<engine::UI_Text>();
    };
    hud.Coins_Indicator = text("Coins");
    hud.BlueBall_Indicator = text("BlueBall");
    hud.RedBall_Indicator = text("RedBall");
    engine::Object& bar_object = world.Create_Object("Progress_Bar", &hud_object);
    auto& bar = bar_object.Add_Component<Progress_Bar>();
    bar.Progress_Fill = &world.Create_Object("Fill", &bar_object).Add_Component<engine::UI_Image>();
    hud.Progress_Bar = &bar;
    engine::Object& flash_object = world.Create_Object("Hit_Flash", &hud_object);
    auto& flash_image = flash_object.Add_Component<engine::UI_Image>();
    auto& flash = flash_object.Add_Component<Hit_Flash>();
    flash.Flash_Image = &flash_image;
    flash.Awake();
    hud.Hit_Flash = &flash;
    engine::Object& floating_object = world.Create_Object("Floating_Text", &hud_object);
    auto& floating = floating_object.Add_Component<Floating_Text>();
    for (const char* name : {"Text_1", "Text_2", "Text_3", "Text_4"})
        floating.Texts.push_back(
            &world.Create_Object(name, &floating_object).Add_Component<engine::UI_Text>());
    floating.Awake();
    hud.Floating_Text = &floating;
    engine::Object& popup_object = world.Create_Object("Message_Popup", &root);
    popup_object.Add_Component<engine::UI_Canvas_Group>();
    auto& popup = popup_object.Add_Component<Message_Popup>();
    popup.Message_Text = &world.Create_Object("Message_Text", &popup_object).Add_Component<engine::UI_Text>();

    Game_Control& game = *Quorv::Game_Control;
    game.Coins = 1000000;  // the widest counter text from the start
    int frame = 0;
    auto play_frame = [&] {
        ++game.Coins;
        ++game.RedBall;
        hud.Update_Screen();
        hud.Coin_Bumper();
        hud.RedBall_Bumper();
        // Rows of 40 pickups with a gap, so gain texts start, sum and fly off.
        if (frame % 60 < 40) hud.BlueBall_Gain_Feedback(3);
        if (frame % 30 == 0) hud.Trap_Hit_Feedback(frame % 90 + 1, engine::vec3(0.0f));
        bar.Set_Progress(static_cast<float>(frame % 600) / 600.0f);
        if (frame % 90 == 0) popup.Show_Mesage("NOT ENOUGH COINS!");
        world.Step(1.0f / 60);
        ++frame;
    };
    for (int i = 0; i < 120; ++i) play_frame();  // punches and popup in their steady cycle

    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) play_frame();
    const std::size_t allocations = bench::Allocation_Count() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (allocations != 0) state.SkipWithError("a steady HUD frame allocated");
    Quorv::Clear();
}
BENCHMARK(HUD_Frame);

}  // namespace

BENCHMARK_MAIN();
