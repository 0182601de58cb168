#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "tests/engine/ui/ui_test_helpers.h"

using engine::vec2;
using engine::vec3;
using engine::vec4;

namespace {

// A canvas 200 x 100 units at (1, 2, 3), a hundredth of a unit per canvas unit, with one
// red image on its left half.
struct World_Canvas : ::testing::Test {
    ui_test::Ui_World w;
    engine::UI_Canvas* canvas = nullptr;
    engine::UI_Image* left = nullptr;

    void SetUp() override {
        canvas = w.Canvas->Get_Component<engine::UI_Canvas>();
        canvas->Reference_Resolution = vec2(200.0f, 100.0f);
        canvas->Set_World_Space(nullptr);
        w.Canvas->Transform().Set_Position(vec3(1.0f, 2.0f, 3.0f));
        w.Canvas->Transform().Set_Local_Scale(vec3(0.01f));
        left = &w.Box("Left", {50, 50}, {100, 100});
        left->Color = vec4(1, 0, 0, 1);
    }
    vec3 To_World(vec2 canvas_point) const {
        return vec3(canvas->World_From_Canvas() * vec4(canvas_point, 0.0f, 1.0f));
    }
};

TEST_F(World_Canvas, Takes_Its_Size_From_The_Canvas_Not_The_Screen) {
    EXPECT_EQ(canvas->Scale_Factor(), 1.0f);
    EXPECT_EQ(canvas->Size(), vec2(200.0f, 100.0f));
    w.Set_Screen(300, 500);
    EXPECT_EQ(canvas->Size(), vec2(200.0f, 100.0f));
    EXPECT_EQ(left->Rect().Canvas_Rect().Max, vec2(100.0f, 100.0f));
}

// The canvas faces its object's +Z; seen from there, canvas x runs to the viewer's right,
// which is the object's -X.
TEST_F(World_Canvas, Centre_At_The_Object_Reading_Right_Way_Round_From_Its_Front) {
    const vec3 centre = To_World({100, 50});
    EXPECT_NEAR(glm::distance(centre, vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
    const vec3 right = To_World({200, 50}) - centre, up = To_World({100, 100}) - centre;
    EXPECT_NEAR(glm::distance(right, vec3(-1.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(up, vec3(0.0f, 0.5f, 0.0f)), 0.0f, 1e-5f);

    // Turned to look at a viewer, +X of the viewer's own frame (its right) is canvas x.
    const vec3 viewer(1.0f, 2.0f, -7.0f);
    w.Canvas->Transform().Look_At(viewer);
    const vec3 viewer_right = glm::cross(engine::Vec3_Up, glm::normalize(centre - viewer));
    EXPECT_GT(glm::dot(To_World({200, 50}) - To_World({0, 50}), viewer_right), 1.9f);

    // The pivot of the canvas's rect sits on the object.
    w.Canvas->Transform().Set_Rotation(engine::quat(1, 0, 0, 0));
    w.Canvas->Get_Component<engine::Rect_Transform>()->Pivot = vec2(0.0f, 0.0f);
    EXPECT_NEAR(glm::distance(To_World({0, 0}), vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
}

TEST_F(World_Canvas, Draws_Into_The_World_Part_Of_The_List_In_Canvas_Units) {
    // A screen canvas beside it keeps its own batches.
    auto& screen = w.World.Create_Object("Screen_Canvas");
    screen.Add_Component<engine::UI_Canvas>();
    auto& on_screen = w.World.Create_Object("On_Screen", &screen);
    on_screen.Add_Component<engine::UI_Image>();

    const engine::UI_Draw_List& l = w.Ui().Build_UI_Draw_List({1080, 1920});
    ASSERT_EQ(l.World_Canvases.size(), 1u);
    const engine::UI_World_Canvas& c = l.World_Canvases[0];
    ASSERT_EQ(c.Batch_Count, 1u);
    const engine::UI_Batch& b = l.World_Batches[c.First_Batch];
    vec2 lo(1e9f), hi(-1e9f);
    for (uint32_t i = b.First_Vertex; i < b.First_Vertex + b.Vertex_Count; ++i) {
        lo = glm::min(lo, l.Vertices[i].Position);
        hi = glm::max(hi, l.Vertices[i].Position);
        EXPECT_EQ(l.Vertices[i].Color, vec4(1, 0, 0, 1));
    }
    EXPECT_EQ(lo, vec2(0.0f, 0.0f));
    EXPECT_EQ(hi, vec2(100.0f, 100.0f));
    EXPECT_EQ(c.World_From_Canvas, canvas->World_From_Canvas());

    ASSERT_EQ(l.Batches.size(), 1u);
    EXPECT_EQ(l.Batches[0].Vertex_Count, 6u);
    // Screen pixels: the default 100-unit box sits at the middle of the screen.
    const uint32_t first = l.Batches[0].First_Vertex;
    EXPECT_EQ((l.Vertices[first].Position + l.Vertices[first + 2].Position) * 0.5f, vec2(540.0f, 960.0f));
}

TEST_F(World_Canvas, Two_Canvases_Never_Share_A_Batch) {
    auto& other = w.World.Create_Object("Other");
    other.Add_Component<engine::UI_Canvas>().Set_World_Space(nullptr);
    w.World.Create_Object("Plain", &other).Add_Component<engine::UI_Image>().Color = vec4(1, 0, 0, 1);
    const engine::UI_Draw_List& l = w.Ui().Build_UI_Draw_List({1080, 1920});
    ASSERT_EQ(l.World_Canvases.size(), 2u);
    EXPECT_EQ(l.World_Batches.size(), 2u);
    for (const auto& c : l.World_Canvases) EXPECT_EQ(c.Batch_Count, 1u);
    EXPECT_TRUE(l.Batches.empty());
}

TEST_F(World_Canvas, Is_Not_Hit_By_Touches) {
    // Canvas point (50, 50) would be pixel (50, 1870) if it were laid out on the screen.
    EXPECT_EQ(w.Hit({50, 1870}), nullptr);
    canvas->Render_Mode = engine::Canvas_Render_Mode::Screen_Space;
    EXPECT_EQ(w.Hit({50, 1870}), &left->Game_Object());
}

TEST_F(World_Canvas, Camera_Reference_Reads_Null_Once_The_Camera_Is_Gone) {
    auto& cam = w.World.Create_Object("Cam").Add_Component<engine::Camera>();
    canvas->Set_World_Space(&cam);
    EXPECT_EQ(canvas->World_Camera.Get(), &cam);
    w.World.Destroy(cam.Game_Object());
    w.World.Step(0.1f);
    EXPECT_EQ(canvas->World_Camera.Get(), nullptr);
    EXPECT_EQ(w.Ui().Build_UI_Draw_List({1080, 1920}).World_Canvases.size(), 1u);
}

}  // namespace
