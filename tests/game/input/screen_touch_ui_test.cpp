/*
 * Pushes pointer events in at the window end and checks that they come out of the dispatcher in
 * pixels, having passed through the UI system and an invisible touch surface stretched over the
 * canvas. Pushed events are handled in the next world step, so each stage is pushed first and
 * stepped after.
 */
#include <gtest/gtest.h>

#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "game/core/quorv.h"
#include "game/input/input_control.h"
#include "game/input/screen_touch.h"
#include "tests/test_support.h"

namespace {
struct Drag_Log : engine::Component {
    std::vector<engine::vec2> drags, downs;
    void On_Drag(engine::vec2 d) { drags.push_back(d); }
    void On_Down(engine::vec2 p) { downs.push_back(p); }
};
}  // namespace

// The window's pointer events reach the dispatcher through the UI event system, in pixels.
TEST(Screen_Touch, UiPointerEventsReachTheDispatcherInScreenPixels) {
    Quorv::Clear();
    test::Headless_World w(test::Test_Options());
    engine::UI_System::Of(w);
    engine::Object& canvas = w.Create_Object("Canvas");
    canvas.Add_Component<engine::UI_Canvas>();
    engine::Object& surface = w.Create_Object("Surface", &canvas);
    auto& rect = surface.Add_Component<engine::Rect_Transform>();
    rect.Set_Stretch();
    auto& image = surface.Add_Component<engine::UI_Image>();
    image.Color = {0, 0, 0, 0};  // invisible, still catches touches
    auto& touch = surface.Add_Component<Screen_Touch>();
    auto& input = w.Create_Object("Input").Add_Component<Input_Control>();
    Quorv::Input_Control = &input;
    auto& log = w.Create_Object("Log").Add_Component<Drag_Log>();
    input.Add_Drag_Listener(engine::Bind<&Drag_Log::On_Drag>(&log));
    input.Add_Pointer_Down_Listener(engine::Bind<&Drag_Log::On_Down>(&log));
    input.Enable_Input();
    w.Step(1.0f / 60);
    EXPECT_NEAR(touch.Height(), 1920.0f, 0.5f);

    engine::Push_Pointer_Down(w, {500, 900});
    w.Step(1.0f / 60);
    engine::Push_Pointer_Move(w, {530, 900});
    w.Step(1.0f / 60);
    // The last move and the up share one frame, and the move must still arrive as a drag before
    // the release.
    engine::Push_Pointer_Move(w, {540, 905});
    engine::Push_Pointer_Up(w, {540, 905});
    w.Step(1.0f / 60);
    ASSERT_EQ(log.downs.size(), 1u);
    EXPECT_EQ(log.downs[0], engine::vec2(500, 900));
    engine::vec2 sum{0.0f};
    // The sum is checked because the number of drags is not fixed: 30 + 10 = 40 across and 0 + 5 =
    // 5 up.
    for (auto d : log.drags) sum += d;
    EXPECT_EQ(sum, engine::vec2(40, 5));
    EXPECT_FALSE(input.Pointer_Down);
    // The registry would otherwise keep a pointer into a world that dies with this test.
    Quorv::Clear();
}
