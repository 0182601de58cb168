/*
 * Exposes the level's scene references to the loader and checks that the track object can be
 * walked. The player's start looks up the same two components on Level_Spline and refuses to run
 * without them, so the data check reports early what would otherwise leave the runner standing.
 */
#include "game/gameplay/level_elements.h"

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/track/spline_mesh_tiling.h"
#include "engine/track/spline_path.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/finishline_controller.h"
#include "game/gameplay/projectile_control.h"

ENGINE_REGISTER_COMPONENT(Level_Elements);

void Level_Elements::Reflect(engine::Fields& f) {
    f.Field("Level_Spline", Level_Spline, engine::Required)
        .Field("Final_Enemy", Final_Enemy, engine::Required)
        .Field("Final_Camera", Final_Camera, engine::Required)
        .Field("Level_Finish_Camera", Level_Finish_Camera, engine::Required)
        .Field("Projectile_Control", Projectile_Control, engine::Required)
        .Field("FinishLine_Controller", FinishLine_Controller, engine::Required);
}

void Level_Elements::Check_Data(engine::Data_Check& check) const {
    if (!Level_Spline) return;  // the loader reports an empty required reference
    // The two checks are independent, so a track object lacking both components yields two
    // problems in one pass.
    if (!Level_Spline->Get_Component<engine::Spline_Path>())
        check.Problem(*this, "Level_Spline", "object \"" + Level_Spline->Path() + "\" has no Spline_Path");
    if (!Level_Spline->Get_Component<engine::Spline_Mesh_Tiling>())
        check.Problem(*this, "Level_Spline",
                      "object \"" + Level_Spline->Path() + "\" has no Spline_Mesh_Tiling");
}
