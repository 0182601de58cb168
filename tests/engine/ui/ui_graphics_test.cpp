#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ui_canvas_group.h"
#include "engine/ui/ui_text.h"
#include "tests/engine/ui/ui_test_helpers.h"

using engine::vec2;
using engine::vec4;

namespace {

const engine::UI_Draw_List& Draw(ui_test::Ui_World& w) {
    return w.Ui().Build_UI_Draw_List({1080, 1920});
}

float Triangle_Area(const engine::UI_Draw_List& l) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < l.Vertices.size(); i += 3) {
        const vec2 a = l.Vertices[i].Position, b = l.Vertices[i + 1].Position, c = l.Vertices[i + 2].Position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

vec2 Min_Position(const engine::UI_Draw_List& l) {
    vec2 m(1e9f);
    for (const auto& v : l.Vertices) m = glm::min(m, v.Position);
    return m;
}
vec2 Max_Position(const engine::UI_Draw_List& l) {
    vec2 m(-1e9f);
    for (const auto& v : l.Vertices) m = glm::max(m, v.Position);
    return m;
}

}  // namespace

// A fade over one second of game time at time scale 0.5 takes two real seconds; an
// unscaled one takes one. The colour is left alone; only the drawn opacity changes.
TEST(UI_Graphics, Cross_Fade_Follows_Scaled_Or_Real_Time) {
    for (const bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled ? "unscaled" : "scaled");
        ui_test::Ui_World w;
        w.World.Time().Time_Scale = 0.5f;
        auto& img = w.Box("Cover", {540, 960}, {1080, 1920});
        img.Color = vec4(0, 0, 0, 1);
        w.World.Step(0.1f);
        img.Cross_Fade_Alpha(0.0f, 1.0f, unscaled);
        EXPECT_FLOAT_EQ(img.Fade_Alpha(), 1.0f);
        const int frames_to_end = unscaled ? 10 : 20;
        for (int i = 1; i <= frames_to_end; ++i) {
            w.World.Step(0.1f);
            if (i == frames_to_end / 2) {
                EXPECT_NEAR(img.Fade_Alpha(), 0.5f, 1e-4f);
            }
            if (i == frames_to_end - 1) {
                EXPECT_TRUE(img.Fading());
            }
        }
        EXPECT_FLOAT_EQ(img.Fade_Alpha(), 0.0f);
        EXPECT_FALSE(img.Fading());
        EXPECT_EQ(img.Color, vec4(0, 0, 0, 1));
        EXPECT_TRUE(Draw(w).Vertices.empty());  // fully faded out draws nothing
    }
}

TEST(UI_Graphics, Zero_Duration_Fade_Is_Immediate_And_Opacity_Reaches_The_Vertices) {
    ui_test::Ui_World w;
    auto& img = w.Box("Cover", {540, 960}, {1080, 1920});
    img.Color = vec4(1, 0, 0, 0.8f);
    img.Cross_Fade_Alpha(0.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(img.Fade_Alpha(), 0.0f);
    img.Cross_Fade_Alpha(0.5f, 0.0f, false);
    w.Canvas->Add_Component<engine::UI_Canvas_Group>().Set_Alpha(1.5f);  // kept in range
    EXPECT_FLOAT_EQ(w.Canvas->Get_Component<engine::UI_Canvas_Group>()->Alpha(), 1.0f);
    w.Canvas->Get_Component<engine::UI_Canvas_Group>()->Set_Alpha(0.5f);
    const auto& list = Draw(w);
    ASSERT_EQ(list.Vertices.size(), 6u);
    EXPECT_NEAR(list.Vertices[0].Color.w, 0.8f * 0.5f * 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(list.Vertices[0].Color.x, 1.0f);
    // A fade started and then the graphic disabled ends at its target.
    img.Cross_Fade_Alpha(1.0f, 5.0f, false);
    img.Set_Enabled(false);
    EXPECT_FLOAT_EQ(img.Fade_Alpha(), 1.0f);
}

// The box covers pixels (40..440, 1520..1720) on the reference screen.
TEST(UI_Graphics, Fill_Amount_Shapes_The_Geometry) {
    struct Case {
        engine::UI_Fill_Method Method;
        int Origin;
        float Amount;
        vec2 Min, Max;  // pixels
    };
    const Case cases[] = {
        {engine::UI_Fill_Method::Horizontal, 0, 0.25f, {40, 1520}, {140, 1720}},
        {engine::UI_Fill_Method::Horizontal, 1, 0.25f, {340, 1520}, {440, 1720}},
        {engine::UI_Fill_Method::Vertical, 0, 0.5f, {40, 1620}, {440, 1720}},  // from the bottom
        {engine::UI_Fill_Method::Vertical, 1, 0.5f, {40, 1520}, {440, 1620}},  // from the top
        // Half a turn clockwise from the bottom sweeps the left half.
        {engine::UI_Fill_Method::Radial_360, 0, 0.5f, {40, 1520}, {240, 1720}},
        // A quarter turn anticlockwise from the right covers the top-right quarter.
        {engine::UI_Fill_Method::Radial_360, 1, 0.25f, {240, 1520}, {440, 1620}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Method) * 10 + c.Origin);
        ui_test::Ui_World w;
        auto& img = w.Box("Bar", {240, 300}, {400, 200});
        img.Image_Type = engine::UI_Image_Type::Filled;
        img.Fill_Method = c.Method;
        img.Fill_Origin = c.Origin;
        img.Fill_Clockwise = !(c.Method == engine::UI_Fill_Method::Radial_360 && c.Origin == 1);
        img.Set_Fill_Amount(c.Amount);
        const auto& list = Draw(w);
        EXPECT_NEAR(Triangle_Area(list), 400.0f * 200.0f * c.Amount, 1.0f);
        EXPECT_NEAR(Min_Position(list).x, c.Min.x, 0.01f);
        EXPECT_NEAR(Min_Position(list).y, c.Min.y, 0.01f);
        EXPECT_NEAR(Max_Position(list).x, c.Max.x, 0.01f);
        EXPECT_NEAR(Max_Position(list).y, c.Max.y, 0.01f);
    }
    ui_test::Ui_World w;
    auto& img = w.Box("Bar", {240, 300}, {400, 200});
    img.Image_Type = engine::UI_Image_Type::Filled;
    img.Set_Fill_Amount(-1.0f);
    EXPECT_FLOAT_EQ(img.Fill_Amount(), 0.0f);
    EXPECT_TRUE(Draw(w).Vertices.empty());
    img.Set_Fill_Amount(7.0f);
    EXPECT_FLOAT_EQ(img.Fill_Amount(), 1.0f);
    EXPECT_EQ(Draw(w).Vertices.size(), 6u);
}

TEST(UI_Graphics, Text_Lays_Out_Glyph_Quads_In_Its_Rect) {
    ui_test::Ui_World w;
    engine::Object& o = w.Element("Label", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {800, 300});
    auto& text = o.Add_Component<engine::UI_Text>();
    text.Font_Size = 50;
    text.Set_Text("Hello World");
    text.Alignment = engine::UI_Text_Anchor::Middle_Left;
    const auto& left = text.Glyphs();
    ASSERT_EQ(left.size(), 10u);  // the space draws nothing
    EXPECT_EQ(text.Line_Count(), 1);
    EXPECT_NEAR(left.front().Rect.Min.x, 0.0f, 6.0f);  // rect-local, the pivot is the bottom-left
    const float left_x = left.front().Rect.Min.x;
    const float mid_y = (left.front().Rect.Min.y + left.front().Rect.Max.y) * 0.5f;
    EXPECT_NEAR(mid_y, 150.0f, 25.0f);

    text.Alignment = engine::UI_Text_Anchor::Middle_Center;
    const auto& centred = text.Glyphs();
    const float span_min = centred.front().Rect.Min.x, span_max = centred.back().Rect.Max.x;
    EXPECT_NEAR((span_min + span_max) * 0.5f, 400.0f, 6.0f);
    EXPECT_GT(span_min, left_x);

    // A narrow rect wraps the words onto two lines, the second below the first.
    o.Get_Component<engine::Rect_Transform>()->Size_Delta = {220, 300};
    EXPECT_EQ(text.Line_Count(), 2);
    EXPECT_LT(text.Glyphs().back().Rect.Max.y, text.Glyphs().front().Rect.Min.y);

    // Drawn from the font atlas, as glyph quads in screen pixels.
    const auto& list = Draw(w);
    ASSERT_EQ(list.Batches.size(), 1u);
    ASSERT_NE(list.Batches[0].Image, nullptr);
    EXPECT_EQ(list.Batches[0].Image->Width, 1024);
    EXPECT_EQ(list.Vertices.size(), 10u * 6u);
    // A shadow draws every glyph twice; an empty text draws nothing.
    text.Effect = engine::UI_Text_Effect::Shadow;
    EXPECT_EQ(Draw(w).Vertices.size(), 20u * 6u);
    text.Set_Text("");
    EXPECT_TRUE(Draw(w).Vertices.empty());
    // ...but an empty text still blocks touches: an invisible touch area.
    EXPECT_EQ(w.Hit({300, 1920 - 200}), &o);
}

TEST(UI_Graphics, Sprites_Load_Once_And_Missing_Ones_Are_Reported) {
    engine::Log::Set_Console(false);
    test::Headless_World world(engine::World_Options{RUNNER_TEST_DATA "/ui", {}, true});
    engine::Object& canvas = world.Create_Object("Canvas");
    canvas.Add_Component<engine::UI_Canvas>();
    engine::Object& a = world.Create_Object("A", &canvas);
    engine::Object& b = world.Create_Object("B", &canvas);
    auto& ia = a.Add_Component<engine::UI_Image>();
    auto& ib = b.Add_Component<engine::UI_Image>();
    ia.Set_Sprite({"sprites/red_blue.png"});
    ib.Set_Sprite({"sprites/red_blue.png"});
    ASSERT_NE(ia.Sprite_Image(), nullptr);
    EXPECT_EQ(ia.Sprite_Image(), ib.Sprite_Image());
    EXPECT_EQ(ia.Sprite_Image()->Width, 4);
    EXPECT_EQ(ia.Sprite_Image()->Rgba[0], 255);          // top row red
    EXPECT_EQ(ia.Sprite_Image()->Rgba[4 * 4 + 2], 255);  // bottom row blue
    ia.Set_Native_Size();
    EXPECT_EQ(ia.Rect().Size(), vec2(4, 2));

    engine::Log_Capture log;
    ib.Set_Sprite({"sprites/missing.png"});
    EXPECT_EQ(ib.Sprite_Image(), nullptr);
    EXPECT_TRUE(log.Contains("sprites/missing.png"));
    const auto& list = engine::UI_System::Of(world).Build_UI_Draw_List({1080, 1920});
    ASSERT_EQ(list.Batches.size(), 2u);  // the sprite, then plain colour
    EXPECT_EQ(list.Batches[0].Image, ia.Sprite_Image());
    EXPECT_EQ(list.Batches[1].Image, nullptr);
}
