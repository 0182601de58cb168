/*
 * Turns contact with multiplier zones into the number the final enemy later reports for the
 * payout. Awake reserves the space, and each trigger entry then notifies the zone and records its
 * coefficient if it is new.
 */
#include "game/gameplay/on_trigger_overlap.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/final_multipler.h"

ENGINE_REGISTER_COMPONENT(OnTrigger_Overlap);

void OnTrigger_Overlap::Awake() {
    // Room for every zone of the level, so that recording one in flight allocates nothing.
    std::vector<Final_Multipler*> zones;
    for (const engine::Object* root : World().Root_Objects(Game_Object().Scene()))
        root->Get_Components_In_Children(zones, true);
    multipler_count.reserve(zones.size());
}

void OnTrigger_Overlap::On_Trigger_Enter(engine::Collider& other) {
    Final_Multipler* zone = other.Game_Object().Get_Component<Final_Multipler>();
    Enemy* enemy = Game_Object().Get_Component_In_Parent<Enemy>();
    if (!zone) return;
    // Runs on every entry, even for a zone already recorded; only the list and the enemy's number
    // are guarded against repeats.
    zone->Enter_MultiplerZone();
    multipler_num = zone->Multipler_Coefficient;
    // Repeats are told by coefficient, not by zone object: entering 2, 3, 2 leaves the list at 2,
    // 3 and the enemy at 3, while multipler_num ends at 2.
    if (std::find(multipler_count.begin(), multipler_count.end(), multipler_num) != multipler_count.end())
        return;
    multipler_count.push_back(multipler_num);
    if (enemy) enemy->Set_Triggered_Multipler_Number(multipler_num);
}
