/*
 * Registers a level's sky and fog with the camera controller while enabled, and converts between
 * those values and a camera's own fields. The look travels as a plain value, so one can be
 * captured from a camera, kept, and applied again later. The data check catches unset values and
 * fog that ends beyond what the camera draws.
 */
#include "game/gameplay/level_environment.h"

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/fields.h"
#include "engine/render/camera.h"
#include "game/core/quorv.h"
#include "game/gameplay/camera_control.h"

ENGINE_REGISTER_COMPONENT(Level_Environment);

Camera_Look Camera_Look::Of(const engine::Camera& camera) {
    return {camera.Draw_Sky, camera.Sky_Top, camera.Sky_Horizon, camera.Fog_Start, camera.Fog_End};
}

// Writes just the sky and fog fields; pose, field of view and clip distances stay as they are.
void Camera_Look::Apply_To(engine::Camera& camera) const {
    camera.Draw_Sky = Draw_Sky;
    camera.Sky_Top = Sky_Top;
    camera.Sky_Horizon = Sky_Horizon;
    camera.Fog_Start = Fog_Start;
    camera.Fog_End = Fog_End;
}

void Level_Environment::Reflect(engine::Fields& f) {
    f.Field("Sky_Top", Sky_Top)
        .Field("Sky_Horizon", Sky_Horizon)
        .Field("Fog_Start", Fog_Start)
        .Field("Fog_End", Fog_End);
}

namespace {
// Rejects the unset default of -1, and NaN too, because the comparison is negated.
bool Is_Colour(engine::vec3 c) {
    for (int i = 0; i < 3; ++i)
        if (!(c[i] >= 0.0f && c[i] <= 1.0f)) return false;
    return true;
}
}  // namespace

void Level_Environment::Check_Data(engine::Data_Check& check) const {
    if (!Is_Colour(Sky_Top)) check.Problem(*this, "Sky_Top", "must be set, each channel from 0 to 1");
    if (!Is_Colour(Sky_Horizon)) check.Problem(*this, "Sky_Horizon", "must be set, each channel from 0 to 1");
    if (!(Fog_Start >= 0.0f)) check.Problem(*this, "Fog_Start", "must be set, 0 or more");
    // Without fog the far clip cuts the ground and the scenery off in plain view.
    if (!(Fog_End > Fog_Start)) check.Problem(*this, "Fog_End", "must be set, past Fog_Start");
    // Without a camera controller or its camera there is no far clip to compare with, so this part
    // is skipped.
    const Camera_Control* cameras = Quorv::Camera_Control;
    if (cameras && cameras->Camera && Fog_End > cameras->Camera->Far_Clip)
        check.Problem(*this, "Fog_End",
                      "must be within the main camera's far clip (" +
                          std::to_string(static_cast<int>(cameras->Camera->Far_Clip)) + ")");
}

void Level_Environment::On_Enable() {
    // The controller is remembered so that On_Disable leaves the same one it joined, even if the
    // global pointer has changed or been cleared by then.
    cameras_ = Quorv::Camera_Control;
    if (Camera_Control* cameras = cameras_.Get()) cameras->Add_Environment(this);
}

void Level_Environment::On_Disable() {
    if (Camera_Control* cameras = cameras_.Get()) cameras->Remove_Environment(this);
    cameras_.Reset();
}

// The sky is switched on unconditionally: an environment has no setting to turn it off.
Camera_Look Level_Environment::Look() const {
    return {true, Sky_Top, Sky_Horizon, Fog_Start, Fog_End};
}
