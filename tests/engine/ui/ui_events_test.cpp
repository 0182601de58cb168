#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas_group.h"
#include "engine/ui/ui_text.h"
#include "tests/engine/ui/ui_test_helpers.h"

using engine::vec2;

namespace {

// Records every pointer event it receives.
struct Recorder : engine::Component,
                  engine::Pointer_Down_Handler,
                  engine::Pointer_Up_Handler,
                  engine::Pointer_Click_Handler,
                  engine::Begin_Drag_Handler,
                  engine::Drag_Handler,
                  engine::End_Drag_Handler {
    std::vector<std::string> Events;
    std::vector<vec2> Drag_Deltas;
    engine::Pointer_Data Last;
    void Note(const char* e, const engine::Pointer_Data& d) {
        Events.emplace_back(e);
        Last = d;
    }
    void On_Pointer_Down(const engine::Pointer_Data& d) override { Note("down", d); }
    void On_Pointer_Up(const engine::Pointer_Data& d) override { Note("up", d); }
    void On_Pointer_Click(const engine::Pointer_Data& d) override { Note("click", d); }
    void On_Begin_Drag(const engine::Pointer_Data& d) override { Note("begin", d); }
    void On_Drag(const engine::Pointer_Data& d) override {
        Note("drag", d);
        Drag_Deltas.push_back(d.Delta);
    }
    void On_End_Drag(const engine::Pointer_Data& d) override { Note("end", d); }
};

using Events = std::vector<std::string>;

}  // namespace

// Pixels are top-left origin; the test canvas is one unit per pixel, so canvas y = 1920 - pixel y.
TEST(UI_Events, Hit_Test_Finds_Top_Most_Touch_Blocking_Graphic) {
    ui_test::Ui_World w;
    auto& back = w.Box("Back", {540, 960}, {1080, 1920});
    auto& panel = w.Box("Panel", {540, 960}, {600, 600});
    auto& button = w.Box("Button", {300, 300}, {200, 200}, &panel.Game_Object());  // the panel's centre
    auto& glow = w.Box("Glow", {540, 960}, {300, 300});  // drawn over the button, lets touches through
    glow.Raycast_Target = false;

    EXPECT_EQ(w.Hit({540, 960}), &button.Game_Object());
    EXPECT_EQ(w.Hit({300, 960}), &panel.Game_Object());
    EXPECT_EQ(w.Hit({50, 50}), &back.Game_Object());

    // A later sibling is on top of the earlier one and its children.
    auto& cover = w.Box("Cover", {540, 960}, {1080, 1920});
    cover.Color.w = 0.0f;  // invisible yet still blocking, as a loading cover does
    EXPECT_EQ(w.Hit({540, 960}), &cover.Game_Object());
    cover.Raycast_Target = false;
    EXPECT_EQ(w.Hit({540, 960}), &button.Game_Object());

    // A canvas group that does not block raycasts lets touches through its whole subtree.
    auto& group = panel.Game_Object().Add_Component<engine::UI_Canvas_Group>();
    group.Blocks_Raycasts = false;
    EXPECT_EQ(w.Hit({540, 960}), &back.Game_Object());
    group.Blocks_Raycasts = true;

    // Inactive objects and disabled graphics receive nothing.
    button.Game_Object().Set_Active(false);
    EXPECT_EQ(w.Hit({540, 960}), &panel.Game_Object());
    panel.Set_Enabled(false);
    EXPECT_EQ(w.Hit({540, 960}), &back.Game_Object());

    // A canvas of higher sort order is on top even when made later or earlier.
    engine::Object& overlay = w.World.Create_Object("Overlay");
    overlay.Add_Component<engine::UI_Canvas>().Sort_Order = 5;
    w.Canvas->Get_Component<engine::UI_Canvas>()->Sort_Order = 10;
    auto& popup = w.Box("Popup", {540, 960}, {100, 100}, &overlay);
    EXPECT_EQ(w.Hit({540, 960}), &back.Game_Object());
    w.Canvas->Get_Component<engine::UI_Canvas>()->Sort_Order = 0;
    EXPECT_EQ(w.Hit({540, 960}), &popup.Game_Object());
}

TEST(UI_Events, Click_Is_Down_And_Up_On_The_Same_Element) {
    ui_test::Ui_World w;
    auto& a = w.Box("A", {300, 960}, {200, 200});
    auto& b = w.Box("B", {800, 960}, {200, 200});
    auto& ra = a.Game_Object().Add_Component<Recorder>();
    auto& rb = b.Game_Object().Add_Component<Recorder>();

    engine::Push_Pointer_Down(w.World, {300, 960});
    engine::Push_Pointer_Up(w.World, {302, 961});
    w.World.Step(0.016f);
    EXPECT_EQ(ra.Events, (Events{"down", "up", "click"}));
    EXPECT_EQ(ra.Last.Pressed, &a.Game_Object());
    EXPECT_TRUE(engine::Screen::Of(w.World).Pending_Pointers().empty());

    // Pressed on A, released over B: A hears the release, nobody clicks.
    ra.Events.clear();
    engine::Push_Pointer_Down(w.World, {300, 960});
    w.World.Step(0.016f);
    engine::Push_Pointer_Up(w.World, {800, 960});
    w.World.Step(0.016f);
    EXPECT_EQ(ra.Events, (Events{"down", "up"}));
    EXPECT_TRUE(rb.Events.empty());
    EXPECT_EQ(ra.Last.Hovered, &b.Game_Object());
}

TEST(UI_Events, Events_Bubble_To_The_Nearest_Handler_Above) {
    ui_test::Ui_World w;
    auto& panel = w.Box("Panel", {540, 960}, {600, 600});
    auto& icon = w.Box("Icon", {300, 300}, {100, 100}, &panel.Game_Object());
    auto& label = icon.Game_Object().Add_Component<engine::UI_Text>();  // second graphic, same object
    (void)label;
    auto& r = panel.Game_Object().Add_Component<Recorder>();
    // Icon centre: panel bottom-left (240, 660) + (300, 300) = canvas (540, 960).
    engine::Push_Pointer_Down(w.World, {540, 960});
    engine::Push_Pointer_Up(w.World, {540, 960});
    w.World.Step(0.016f);
    EXPECT_EQ(r.Events, (Events{"down", "up", "click"}));
    EXPECT_EQ(r.Last.Pressed, &icon.Game_Object());
    // A touch on nothing reaches no one and does no harm.
    r.Events.clear();
    engine::Push_Pointer_Down(w.World, {5, 5});
    engine::Push_Pointer_Move(w.World, {100, 5});
    engine::Push_Pointer_Up(w.World, {100, 5});
    w.World.Step(0.016f);
    EXPECT_TRUE(r.Events.empty());
}

TEST(UI_Events, Drag_Sends_Begin_Deltas_And_End) {
    ui_test::Ui_World w;
    auto& surface = w.Box("Touch", {540, 960}, {1080, 1920});
    auto& r = surface.Game_Object().Add_Component<Recorder>();
    engine::Push_Pointer_Down(w.World, {100, 200});
    engine::Push_Pointer_Move(w.World, {103, 200});  // under the threshold: no drag yet
    w.World.Step(0.016f);
    engine::Push_Pointer_Move(w.World, {120, 200});
    w.World.Step(0.016f);
    engine::Push_Pointer_Move(w.World, {125, 197});
    engine::Push_Pointer_Up(w.World, {125, 197});
    w.World.Step(0.016f);
    EXPECT_EQ(r.Events, (Events{"down", "begin", "drag", "drag", "up", "click", "end"}));
    ASSERT_EQ(r.Drag_Deltas.size(), 2u);
    // No movement is lost to the threshold: the deltas sum to the whole move.
    EXPECT_EQ(r.Drag_Deltas[0], vec2(20, 0));
    EXPECT_EQ(r.Drag_Deltas[1], vec2(5, -3));
    EXPECT_EQ(r.Last.Press_Position, vec2(100, 200));
    EXPECT_EQ(r.Last.Position, vec2(125, 197));
}

TEST(UI_Events, Two_Pointers_Are_Tracked_Apart) {
    ui_test::Ui_World w;
    auto& surface = w.Box("Touch", {540, 960}, {1080, 1920});
    auto& r = surface.Game_Object().Add_Component<Recorder>();
    engine::Push_Pointer_Down(w.World, {100, 100}, 0);
    engine::Push_Pointer_Down(w.World, {500, 500}, 1);
    engine::Push_Pointer_Move(w.World, {500, 540}, 1);
    engine::Push_Pointer_Move(w.World, {130, 100}, 0);
    w.World.Step(0.016f);
    EXPECT_EQ(r.Drag_Deltas, (std::vector<vec2>{{0, 40}, {30, 0}}));
}

TEST(UI_Events, Buttons_Respect_Interactable_And_Canvas_Groups) {
    ui_test::Ui_World w;
    auto& img = w.Box("Button", {540, 960}, {300, 100});
    auto& button = img.Game_Object().Add_Component<engine::UI_Button>();
    int clicks = 0;
    button.On_Click = engine::Action::From([p = &clicks] { ++*p; });
    auto tap = [&] {
        engine::Push_Pointer_Down(w.World, {540, 960});
        engine::Push_Pointer_Up(w.World, {540, 960});
        w.World.Step(0.016f);
    };
    tap();
    EXPECT_EQ(clicks, 1);

    // Press feedback while held, gone after release.
    engine::Push_Pointer_Down(w.World, {540, 960});
    w.World.Step(0.016f);
    EXPECT_TRUE(button.Pressed());
    EXPECT_EQ(img.Tint, button.Pressed_Color);
    EXPECT_FLOAT_EQ(img.Rect().Visual_Scale, button.Pressed_Scale);
    engine::Push_Pointer_Up(w.World, {540, 960});
    w.World.Step(0.016f);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(img.Tint, engine::vec4(1.0f));

    button.Interactable = false;
    tap();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(img.Tint, button.Disabled_Color);
    button.Interactable = true;
    w.Canvas->Add_Component<engine::UI_Canvas_Group>().Interactable = false;
    tap();
    EXPECT_EQ(clicks, 2);
}

namespace {
struct UI_Test_Click_Counter : engine::Component {
    int Clicks = 0;
    void Play_Clicked() { ++Clicks; }
    void Reflect(engine::Fields& f) override {
        f.Method<&UI_Test_Click_Counter::Play_Clicked>("Play_Clicked", this);
    }
};
ENGINE_REGISTER_COMPONENT(UI_Test_Click_Counter);
}  // namespace

TEST(UI_Events, Button_On_Click_Bound_From_A_Scene_File) {
    engine::Log::Set_Console(false);
    test::Headless_World w(engine::World_Options{RUNNER_TEST_DATA "/ui", {}, true});
    const engine::Scene_Result r = w.Load_Scene_Now("Button_Scene");
    ASSERT_TRUE(r.Ok) << r.Error;
    auto* counter = w.Find_Path(w.Main_Scene(), "Canvas/Handler")->Get_Component<UI_Test_Click_Counter>();
    // The button sits 100 units above the bottom centre, 200 tall: pixel y 1920 - 200.
    engine::Push_Pointer_Down(w, {540, 1720});
    engine::Push_Pointer_Up(w, {540, 1720});
    w.Step(0.016f);
    EXPECT_EQ(counter->Clicks, 1);
    // The label does not block touches; a tap beside the button clicks nothing.
    engine::Push_Pointer_Down(w, {100, 1720});
    engine::Push_Pointer_Up(w, {100, 1720});
    w.Step(0.016f);
    EXPECT_EQ(counter->Clicks, 1);
}

TEST(UI_Events, Unbound_Handler_Names_Are_Reported_With_The_File) {
    engine::Log::Set_Console(false);
    engine::World w(engine::World_Options{RUNNER_TEST_DATA "/ui", {}, true});
    const engine::Scene_Result r = w.Load_Scene_Now("Button_Scene_Bad_Method");
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("Button_Scene_Bad_Method.json"), std::string::npos) << r.Error;
    EXPECT_NE(r.Error.find("Missing_Clicked"), std::string::npos) << r.Error;
}
