/*
 * Points the main camera at the home stage while its panel is enabled and undoes that when the
 * panel is disabled. Enabling saves the camera's view before cutting away, and disabling restores
 * it only if returning_ says one was saved. Late updates compare the screen size with framed_for_
 * and place View again when it differs.
 */
#include "game/ui/stage_window.h"

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas.h"
#include "game/core/quorv.h"
#include "game/gameplay/camera_control.h"
#include "game/ui/home_stage.h"

ENGINE_REGISTER_COMPONENT(Stage_Window);

void Stage_Window::Reflect(engine::Fields& f) {
    f.Field("Stage", Stage, engine::Required)
        .Field("View", View, engine::Required)
        .Field("Return_View", Return_View)
        .Field("Covered_Canvases", Covered_Canvases, engine::Required);
}

void Stage_Window::On_Enable() {
    for (engine::UI_Canvas* canvas : Covered_Canvases) canvas->Set_Enabled(false);
    Camera_Control* cameras = Quorv::Camera_Control;
    // Cleared first, so a view saved by an earlier opening is not restored when there is no camera
    // to save from now.
    returning_ = false;
    if (Return_View && cameras && cameras->Camera) {
        // Where a glide still running would have left it.
        cameras->Finish_Glides();
        const engine::Transform& view = cameras->Camera->Transform();
        return_position_ = view.Position();
        return_rotation_ = view.Rotation();
        return_field_of_view_ = cameras->Camera->Field_Of_View;
        returning_ = true;
    }
    Stage->Show();
    // Cuts the camera, so it has to follow the saving above; otherwise the stage's pose would be
    // stored as the view to return to.
    Frame(true);
}

void Stage_Window::On_Disable() {
    // The run is ending: what the window hid goes with it.
    if (Game_Object().Destroy_Requested()) return;
    for (engine::UI_Canvas* canvas : Covered_Canvases) canvas->Set_Enabled(true);
    Stage->End_Preview();
    if (returning_ && Quorv::Camera_Control)
        Quorv::Camera_Control->Cut_To(return_position_, return_rotation_, return_field_of_view_);
    returning_ = false;
}

void Stage_Window::Late_Update() {
    const engine::Screen& screen = engine::Screen::Of(World());
    if (engine::vec2(float(screen.Width), float(screen.Height)) == framed_for_) return;
    // Only the window whose view is up takes the camera along: the home screen stays open under
    // the shop.
    const Camera_Control* cameras = Quorv::Camera_Control;
    // Tested before Frame moves View, while the camera can still be matched with the old pose. A
    // gap of 0.0005 counts as standing there, one of 0.01 does not.
    const bool shown =
        cameras && cameras->Camera &&
        glm::distance(cameras->Camera->Transform().Position(), View->Transform().Position()) < 1e-3f;
    Frame(shown);
}

void Stage_Window::Frame(bool cut) {
    const engine::Screen& screen = engine::Screen::Of(World());
    // Recorded before the rect is looked up, so a window without one waits for the next size
    // change instead of trying every frame.
    framed_for_ = engine::vec2(float(screen.Width), float(screen.Height));
    const engine::Rect_Transform* rect = Game_Object().Get_Component<engine::Rect_Transform>();
    if (!rect) return;
    const Camera_Control* cameras = Quorv::Camera_Control;
    const float fit = cameras && cameras->Camera ? cameras->Camera->Fit_Width_Aspect : 0.0f;
    Stage->Frame(*View, rect->Screen_Rect(), framed_for_, fit);
    if (cut && Quorv::Camera_Control) Quorv::Camera_Control->Cut_To(*View);
}
