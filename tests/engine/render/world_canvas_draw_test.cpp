// World-space canvases drawn offscreen inside the 3D view.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "offscreen_fixture.h"

namespace {

using engine::vec2;
using engine::vec3;
using engine::vec4;
using render_test::Near_Rgb;
using render_test::Pixel;

// The camera at z = -5 looks along +Z at a canvas 2 x 1 units at the origin, turned to face
// it. At that distance the 96-pixel-high view spans 5.77 units: 16.6 pixels per unit.
class World_Canvas_Draw : public render_test::Offscreen {
  protected:
    void SetUp() override {
        Offscreen::SetUp();
        if (IsSkipped()) return;
        World().Add_System<engine::UI_System>(World());
        auto& cam = World().Create_Object("Camera");
        cam.Transform().Set_Position(vec3(0.0f, 0.0f, -5.0f));
        auto& camera = cam.Add_Component<engine::Camera>();
        camera.Clear_Color = vec4(0.0f, 0.0f, 1.0f, 1.0f);

        canvas_object = &World().Create_Object("Popup");
        // Scales the 200 x 100 reference units of the canvas down to 2 x 1 world units.
        canvas_object->Transform().Set_Local_Scale(vec3(0.01f));
        canvas = &canvas_object->Add_Component<engine::UI_Canvas>();
        canvas->Reference_Resolution = vec2(200.0f, 100.0f);
        canvas->Set_World_Space(&camera);
        // Aimed at the camera's own position, so the content is seen from the front and not
        // mirrored.
        canvas_object->Transform().Look_At(vec3(0.0f, 0.0f, -5.0f));

        // A bar filled halfway from the start of the text line: red on the left as read.
        auto& bar_object = World().Create_Object("Bar", canvas_object);
        bar_object.Add_Component<engine::Rect_Transform>().Set_Stretch();
        bar = &bar_object.Add_Component<engine::UI_Image>();
        bar->Color = vec4(1.0f, 0.0f, 0.0f, 1.0f);
        bar->Image_Type = engine::UI_Image_Type::Filled;
        // Half of the 2-unit width is 1 unit, so the red part runs from about pixel 15 to the
        // middle at 32, and from about row 40 to row 56.
        bar->Set_Fill_Amount(0.5f);
    }

    // Halfway between the camera and the canvas, this small box covers about 11 pixels around the
    // centre, leaving red visible on its left. It is unlit because the scene has no light.
    engine::Mesh_Renderer& Box_In_Front() {
        auto& o = World().Create_Object("Box");
        o.Transform().Set_Position(vec3(0.0f, 0.0f, -2.5f));
        o.Transform().Set_Local_Scale(vec3(0.3f));
        auto& m = o.Add_Component<engine::Mesh_Renderer>();
        m.Base_Color = vec4(1.0f, 1.0f, 0.0f, 1.0f);
        m.Unlit = true;
        return m;
    }

    engine::Object* canvas_object = nullptr;
    engine::UI_Canvas* canvas = nullptr;
    engine::UI_Image* bar = nullptr;
};

TEST_F(World_Canvas_Draw, Shows_Its_Image_At_Its_Place_Read_The_Right_Way_Round) {
    const engine::Image_Data img = Frame();
    EXPECT_THAT(Pixel(img, 32 - 8, 48), Near_Rgb(255, 0, 0, 0));
    EXPECT_THAT(Pixel(img, 32 + 8, 48), Near_Rgb(0, 0, 255, 0));       // the unfilled half
    EXPECT_THAT(Pixel(img, 32 - 8, 48 - 12), Near_Rgb(0, 0, 255, 0));  // above the canvas
    EXPECT_THAT(Pixel(img, 32 - 20, 48), Near_Rgb(0, 0, 255, 0));      // past its left edge
    // Batches of a world-space canvas go into the same counter as those on the screen.
    EXPECT_EQ(Renderer().Stats().UI_Batches, 1);

    // Fades work as on the screen.
    bar->Cross_Fade_Alpha(0.5f, 0.0f, false);
    // The fade has a duration of zero, so it is complete in the very next frame: half red over the
    // blue background.
    EXPECT_THAT(Pixel(Frame(), 32 - 8, 48), Near_Rgb(128, 0, 127, 2));
}

TEST_F(World_Canvas_Draw, Shows_Its_Text) {
    // Empties the bar so that only the text can change the background.
    bar->Set_Fill_Amount(0.0f);
    auto& label = World().Create_Object("Name", canvas_object);
    label.Add_Component<engine::Rect_Transform>().Set_Stretch();
    auto& text = label.Add_Component<engine::UI_Text>();
    text.Font_Size = 90.0f;
    text.Set_Text("#");
    // Without a font there are no glyphs to look for, so the test is skipped, not failed.
    if (!engine::UI_System::Of(World()).Font()) GTEST_SKIP() << "no UI font installed";
    const engine::Image_Data img = Frame();
    // Counts bright pixels in a 16 x 16 square around the middle. Asking for both red and blue
    // excludes the blue background, and a low threshold avoids depending on the exact glyph shape
    // of the installed font.
    int white = 0;
    for (int y = 40; y < 56; ++y)
        for (int x = 24; x < 40; ++x)
            if (Pixel(img, x, y).R > 200 && Pixel(img, x, y).B > 200) ++white;
    EXPECT_GT(white, 10);
}

TEST_F(World_Canvas_Draw, Is_Hidden_Behind_An_Opaque_Box_In_Front_Of_It) {
    Box_In_Front();
    const engine::Image_Data img = Frame();
    EXPECT_THAT(Pixel(img, 32, 48), Near_Rgb(255, 255, 0, 0));
    // Twelve pixels left of the middle is outside the box but still on the red half, which shows
    // that the box hides only what it covers.
    EXPECT_THAT(Pixel(img, 32 - 12, 48), Near_Rgb(255, 0, 0, 0));
}

TEST_F(World_Canvas_Draw, Covers_A_Box_Behind_It) {
    Box_In_Front().Transform().Set_Position(vec3(0.0f, 0.0f, 2.0f));
    const engine::Image_Data img = Frame();
    // The box now spans about pixels 30 to 34, so pixel 30 is one where it lies behind the red
    // half. Right of the middle the bar is unfilled and the box would rightly show through.
    EXPECT_THAT(Pixel(img, 30, 48), Near_Rgb(255, 0, 0, 0));
}

}  // namespace
