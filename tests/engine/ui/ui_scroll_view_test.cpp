#include <gtest/gtest.h>

#include "engine/ui/ui_button.h"
#include "engine/ui/ui_layout_group.h"
#include "engine/ui/ui_scroll_view.h"
#include "tests/engine/ui/ui_test_helpers.h"

using engine::vec2;

namespace {

// A 400x400 viewport at the canvas centre (pixels 340..740, 760..1160) holding ten
// 100-tall rows: 1000 units of content, 600 of them scrollable.
struct Scroll_Fixture {
    ui_test::Ui_World W;
    engine::UI_Scroll_View* View = nullptr;
    engine::Rect_Transform* Content = nullptr;
    std::vector<engine::UI_Button*> Rows;
    int Clicks = 0;

    Scroll_Fixture() {
        auto& frame = W.Box("List", {540, 960}, {400, 400});
        engine::Object& content =
            W.Element("Content", &frame.Game_Object(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
        Content = content.Get_Component<engine::Rect_Transform>();
        auto& group = content.Add_Component<engine::UI_Layout_Group>();
        group.Fit_Content = true;
        for (int i = 0; i < 10; ++i) {
            engine::Object& row =
                W.Element("Row" + std::to_string(i), &content, {}, {}, {0.5f, 0.5f}, {}, {400, 100});
            row.Add_Component<engine::UI_Image>();
            auto& b = row.Add_Component<engine::UI_Button>();
            b.On_Click = engine::Action::From([p = &Clicks] { ++*p; });
            Rows.push_back(&b);
        }
        View = &frame.Game_Object().Add_Component<engine::UI_Scroll_View>();
        View->Content = Content;
        View->Inertia = false;
        W.World.Step(0.016f);
    }
    engine::Object* Row(int i) { return &Rows[size_t(i)]->Game_Object(); }
};

}  // namespace

TEST(UI_Scroll_View, Drag_Scrolls_Content_Within_Range_And_Clips_To_The_Viewport) {
    Scroll_Fixture f;
    EXPECT_NEAR(f.View->Normalized_Position().y, 1.0f, 1e-4f);  // starts at the top
    EXPECT_EQ(f.W.Hit({540, 800}), f.Row(0));
    // Row 4 lies below the viewport: neither drawn over the rest nor touchable there.
    EXPECT_EQ(f.W.Hit({540, 1210}), nullptr);

    // Dragging the finger up by 250 pixels moves the content up by 250 units.
    engine::Push_Pointer_Down(f.W.World, {540, 1100});
    engine::Push_Pointer_Move(f.W.World, {540, 950});
    engine::Push_Pointer_Move(f.W.World, {540, 850});
    engine::Push_Pointer_Up(f.W.World, {540, 850});
    f.W.World.Step(0.016f);
    EXPECT_NEAR(f.View->Normalized_Position().y, 1.0f - 250.0f / 600.0f, 1e-3f);
    EXPECT_EQ(f.W.Hit({540, 800}), f.Row(2));  // 250 units in: row 2's lower half
    EXPECT_EQ(f.Clicks, 0);                    // a drag on the list is not a click on a row

    // Far past the end stops at the bottom.
    engine::Push_Pointer_Down(f.W.World, {540, 1100});
    engine::Push_Pointer_Move(f.W.World, {540, 100});
    engine::Push_Pointer_Up(f.W.World, {540, 100});
    f.W.World.Step(0.016f);
    EXPECT_NEAR(f.View->Normalized_Position().y, 0.0f, 1e-4f);

    // The list draws in one batch clipped to the viewport; rows outside it are still
    // sent (the clip hides them) but nothing beyond the viewport is touchable.
    const auto& list = f.W.Ui().Build_UI_Draw_List({1080, 1920});
    ASSERT_EQ(list.Batches.size(), 1u);
    EXPECT_EQ(list.Batches[0].Clip, engine::vec4(340, 760, 400, 400));
    EXPECT_EQ(f.W.Hit({540, 700}), nullptr);

    // A tap on a row still clicks it; scrolling back by position works.
    engine::Push_Pointer_Down(f.W.World, {540, 1100});
    engine::Push_Pointer_Up(f.W.World, {540, 1100});
    f.W.World.Step(0.016f);
    EXPECT_EQ(f.Clicks, 1);
    f.View->Set_Vertical_Normalized_Position(1.0f);
    EXPECT_EQ(f.W.Hit({540, 800}), f.Row(0));
}

TEST(UI_Scroll_View, Inertia_Glides_On_And_Slows_Down) {
    Scroll_Fixture f;
    f.View->Inertia = true;
    engine::Push_Pointer_Down(f.W.World, {540, 1100});
    f.W.World.Step(0.016f);
    engine::Push_Pointer_Move(f.W.World, {540, 1080});
    f.W.World.Step(0.016f);
    engine::Push_Pointer_Move(f.W.World, {540, 1060});
    f.W.World.Step(0.016f);
    engine::Push_Pointer_Up(f.W.World, {540, 1060});
    f.W.World.Step(0.016f);
    const float released = f.View->Normalized_Position().y;
    const float speed = f.View->Velocity().y;
    EXPECT_GT(speed, 0.0f);
    for (int i = 0; i < 10; ++i) f.W.World.Step(0.016f);
    EXPECT_LT(f.View->Normalized_Position().y, released);
    EXPECT_LT(f.View->Velocity().y, speed);
}
