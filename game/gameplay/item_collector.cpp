/*
 * Sorts what touches the character into items and traps and passes each on. An item is credited to
 * the character, marked for destruction and dropped from the magnet, while a trap shakes the
 * camera, plays its effects and costs balls. Touches do nothing if Awake found no
 * Character_Control.
 */
#include "game/gameplay/item_collector.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/core/quorv.h"
#include "game/gameplay/camera_control.h"
#include "game/gameplay/camera_follow_control.h"
#include "game/gameplay/character_control.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/item_puller.h"
#include "game/gameplay/trap.h"
#include "game/services/audio_control.h"

ENGINE_REGISTER_COMPONENT(Item_Collector);

void Item_Collector::Reflect(engine::Fields& f) {
    f.Field("Item_Puller", Item_Puller, engine::Required);
}

void Item_Collector::Awake() {
    character_Control = Game_Object().Get_Component_In_Parent<Character_Control>();
}

void Item_Collector::On_Trigger_Enter(engine::Collider& other) {
    if (!character_Control) return;
    engine::Object& object = other.Game_Object();
    Collectable* item = object.Get_Component<Collectable>();
    // An item with two volumes can enter twice in one step; it is worth one take.
    if (item && !object.Destroy_Requested()) {
        character_Control->OnTrigger_Collectable(item->CarryingBall_Amount, *item);
        Collect_Item(*item);
        if (Quorv::Audio_Control) Quorv::Audio_Control->Play_Haptic_Medium();
        return;
    }
    // Reached by an item already taken; it must not go on to be tested as a trap.
    if (item) return;
    ITrap* trap = object.Get_Component<ITrap>();
    if (!trap) return;
    if (Quorv::Camera_Control && character_Control->CameraFollow_Control)
        Quorv::Camera_Control->Shake_GameCamera(&character_Control->CameraFollow_Control->Transform());
    character_Control->Play_BloodFX();
    if (Quorv::Audio_Control) Quorv::Audio_Control->Play("Obstacle_Hit");
    character_Control->OnTrigger_Obstacle(trap->Get_LoseBall_Amount());
}

void Item_Collector::Collect_Item(Collectable& item) {
    // The object lasts until the end of the frame, so the magnet can still look up its body in the
    // next call.
    item.Collected();
    if (Item_Puller) Item_Puller->Item_Collected(item);
}
