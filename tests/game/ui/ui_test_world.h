#pragma once
// A World with a bootstrap (for delayed calls) and one screen-space canvas, for the UI
// tests of the game's screens and widgets.
#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_system.h"
#include "game/core/main_game_control.h"
#include "game/core/quorv.h"
#include "tests/test_support.h"

namespace test {

struct UI_Test_World {
    UI_Test_World() {
        Quorv::Clear();
        world.Create_Object("Main_Game_Control").Add_Component<Main_Game_Control>();
        canvas = &world.Create_Object("Canvas");
        canvas->Add_Component<engine::UI_Canvas>();
    }
    ~UI_Test_World() { Quorv::Clear(); }

    // A full-screen element under the canvas (or under parent).
    engine::Object& Element(std::string name, engine::Object* parent = nullptr) {
        engine::Object& o = world.Create_Object(std::move(name), parent ? parent : canvas);
        engine::Rect_Transform::Of(o).Set_Stretch();
        return o;
    }

    // Frames of dt (a binary fraction, so times add up exactly) covering real_seconds.
    void Run(double real_seconds, float dt = 0.0625f) {
        for (long i = std::lround(real_seconds / dt); i > 0; --i) world.Step(dt);
    }

    void Tap(engine::vec2 pixel) {
        engine::Push_Pointer_Down(world, pixel);
        engine::Push_Pointer_Up(world, pixel);
        world.Step(1.0f / 60.0f);
    }

    Quiet_Log quiet;
    Headless_World world{Test_Options()};
    engine::Object* canvas = nullptr;
};

}  // namespace test
