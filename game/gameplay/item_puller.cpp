/*
 * Pulls nearby collectables towards the character by giving their bodies an impulse on each
 * physics step. Trigger entry and exit maintain Pulled_Items, and Fixed_Update walks that list.
 * The list holds references that turn null once a body is destroyed, and Item_Collected clears
 * such entries out after a take.
 */
#include "game/gameplay/item_puller.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/gameplay/collectable.h"

ENGINE_REGISTER_COMPONENT(Item_Puller);

namespace {
// Items in the magnet at once before the list has to grow.
constexpr size_t Expected_Pulled_Items = 64;
}  // namespace

void Item_Puller::Awake() {
    Pulled_Items.reserve(Expected_Pulled_Items);
}

void Item_Puller::On_Trigger_Enter(engine::Collider& other) {
    if (other.Game_Object().Get_Component<Collectable>()) Add_Object_To_List(other);
}

void Item_Puller::On_Trigger_Exit(engine::Collider& other) {
    Remove_Object_From_List(other.Game_Object());
}

void Item_Puller::Add_Object_To_List(engine::Collider& collider) {
    engine::Rigid_Body* body = collider.Game_Object().Get_Component<engine::Rigid_Body>();
    // Without a rigid body there is nothing to apply an impulse to, so the item is not listed.
    if (!body) return;
    // An object with several colliders can enter more than once; a second entry in the list would
    // double its pull.
    if (std::find(Pulled_Items.begin(), Pulled_Items.end(), body) == Pulled_Items.end())
        Pulled_Items.emplace_back(body);
}

void Item_Puller::Remove_Object_From_List(engine::Object& object) {
    if (engine::Rigid_Body* body = object.Get_Component<engine::Rigid_Body>()) Remove_Body_From_List(*body);
}

void Item_Puller::Remove_Body_From_List(engine::Rigid_Body& body) {
    const auto it = std::find(Pulled_Items.begin(), Pulled_Items.end(), &body);
    if (it != Pulled_Items.end()) Pulled_Items.erase(it);
}

void Item_Puller::Item_Collected(Collectable& item) {
    // Removed by hand because the item's object still exists at this point, so the clean-up below
    // would find its Collectable and keep it.
    Remove_Object_From_List(item.Game_Object());
    Update_Pulled_Items();
}

void Item_Puller::Update_Pulled_Items() {
    // The index advances only past entries that are kept, since an erase moves the rest down by
    // one.
    for (size_t i = 0; i < Pulled_Items.size();) {
        const engine::Rigid_Body* body = Pulled_Items[i].Get();
        if (body && body->Game_Object().Get_Component<Collectable>()) {
            ++i;
            continue;
        }
        // The next entry slides into this place and is looked at next.
        Pulled_Items.erase(Pulled_Items.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Item_Puller::Fixed_Update() {
    const engine::vec3 magnet = Transform().Position();
    for (size_t i = 0; i < Pulled_Items.size(); ++i) {
        engine::Rigid_Body* body = Pulled_Items[i].Get();
        // A destroyed entry holds up the walk until the next take's clean-up removes it.
        if (!body) break;
        const engine::vec3 to_magnet = magnet - body->Transform().Position();
        const float distance = glm::length(to_magnet);
        // Dividing by the length leaves only the direction, and the test avoids dividing by 0 when
        // the item sits exactly on the magnet.
        const engine::vec3 direction = distance > 0.0f ? to_magnet / distance : engine::vec3(0.0f);
        // The pull is equally strong at any distance: an offset of (3, 0, 4) has length 5 and
        // direction (0.6, 0, 0.8), giving an impulse of (60, 0, 80).
        body->Add_Impulse(direction * Pull_Force);
    }
}
