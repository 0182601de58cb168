/*
 * Holds what the pickup kinds share: the check on their amount, their removal, their collect
 * effect and the mapping from an item kind to its class. Removal and effect are separate calls,
 * and the effect is moved off the item so that destroying the item does not cut it short.
 */
#include "game/gameplay/collectable.h"

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/particle_effect.h"
#include "game/core/quorv.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"

ENGINE_REGISTER_COMPONENT(BlueBall);
ENGINE_REGISTER_COMPONENT(RedBall);
ENGINE_REGISTER_COMPONENT(Coin);

std::span<const std::string_view> Enum_Names(e_Item_Type) {
    // Listed in the order of the enum's values, so index 2 is Coin. Static storage keeps the
    // returned span valid after the call.
    static constexpr std::string_view names[] = {"Blue_Ball", "Red_Ball", "Coin"};
    return names;
}

void Collectable::Reflect(engine::Fields& f) {
    f.Field("CarryingBall_Amount", CarryingBall_Amount).Field("Collect_Particle", Collect_Particle);
}

void Collectable::Check_Data(engine::Data_Check& check) const {
    // A pickup that takes away is a trap's job; the HUD and the stage factor assume a gain.
    if (CarryingBall_Amount < 0) check.Problem(*this, "CarryingBall_Amount", "must not be negative");
}

void Collectable::Collected() {
    World().Destroy(Game_Object());
}

void Collectable::Activate_Collect_Particle() {
    if (!Collect_Particle) return;
    // Without a level to hold it, the effect keeps its present parent and is still played.
    if (Quorv::Level_Control && Quorv::Level_Control->Level_Elements)
        Collect_Particle->Transform().Set_Parent(&Quorv::Level_Control->Level_Elements->Transform(), true);
    Collect_Particle->Play();
}

const std::type_info* Collectable::Get_Item_Type(e_Item_Type kind) {
    switch (kind) {
        case e_Item_Type::Blue_Ball:
            return &typeid(BlueBall);
        case e_Item_Type::Red_Ball:
            return &typeid(RedBall);
        case e_Item_Type::Coin:
            return &typeid(Coin);
    }
    // Reached only by a value outside the enum's names, such as 3 cast from an integer.
    return nullptr;
}
