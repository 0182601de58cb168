/*
 * Each late update looks up the running duel, shows or hides the bar to match, and writes one
 * share to both the fill and the marker, so the two agree.
 */
#include "game/ui/duel_meter.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "game/core/quorv.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/level_section.h"
#include "game/gameplay/projectile.h"
#include "game/gameplay/projectile_control.h"

ENGINE_REGISTER_COMPONENT(Duel_Meter);

namespace {

// Null unless the level is in its final fight and both projectiles exist, so a caller may use the
// projectiles of a non-null result unchecked.
const Projectile_Control* Fight() {
    const Level_Control* level = Quorv::Level_Control;
    if (!level || level->Current_Section != e_Level_Section::Final_Fight_Section || !level->Level_Elements)
        return nullptr;
    const Projectile_Control* duel = level->Level_Elements->Projectile_Control;
    return duel && duel->Player_Project && duel->Enemy_Project ? duel : nullptr;
}

}  // namespace

void Duel_Meter::Reflect(engine::Fields& f) {
    f.Field("Meter", Meter, engine::Required)
        .Field("Player_Fill", Player_Fill, engine::Required)
        .Field("Meeting_Point", Meeting_Point, engine::Required);
}

float Duel_Meter::Player_Share(const Projectile_Control& duel) {
    // Negated so that a NaN total also gives the even split.
    if (!(duel.Total_Scale_Lenght > 0.0f)) return 0.5f;
    // A depth of 6 in a total of 8 gives 0.75; a depth of 9 is held at 1.
    return std::clamp(duel.Player_Project->Get_Scale_Projectile().z / duel.Total_Scale_Lenght, 0.0f, 1.0f);
}

void Duel_Meter::Late_Update() {
    const Projectile_Control* duel = Fight();
    if (Meter->Active_Self() != (duel != nullptr)) Meter->Set_Active(duel != nullptr);
    if (!duel) return;
    const float share = Player_Share(*duel);
    Player_Fill->Set_Fill_Amount(share);
    Meeting_Point->Anchor_Min.x = Meeting_Point->Anchor_Max.x = share;
}
