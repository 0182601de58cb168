#pragma once
// What the runner wears: the shop's in-use items, each turned into a look that the player
// prefab describes by item name. A skin paints the meshes of every evolution stage, a hat
// shows objects on each stage's head (so it rides on whichever model is active), a trail
// shows effects that leave particles behind the runner. The outfit reads the shop when the
// level starts and follows its change notices, so an item put in use shows at once.
//
// A preview (the shop's, for the item under the finger) wears one more item as if it were put in
// use: the in-use items sharing a toggle group with it come off and its parts go over the rest.
// It changes nothing in the shop.
//
// Items with no look are ignored. Where several in-use items give the same part of a look
// (two hats, which share no toggle group, or a hat and a costume's hat), the last of them in
// shop order is worn; the others stay hidden.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/shop/shop_item.h"

namespace engine {
class Mesh_Renderer;
class Object;
}  // namespace engine
class Shop_Control;

// Meshes that a skin paints one colour, gathered from every stage's model.
struct Outfit_Paint_Slot {
    std::string Name;  // for the reader of the prefab ("Body", "Legs")
    std::vector<engine::Mesh_Renderer*> Meshes;

    void Reflect(engine::Fields& f);
};

// How one shop item looks when worn; any part may be empty.
struct Outfit_Look {
    std::string Item_Name;
    // One colour per paint slot, in slot order; slots past the list keep their scene colour.
    std::vector<engine::vec4> Colors;
    std::vector<engine::Object*> Hat;    // shown while this item's hat is worn
    std::vector<engine::Object*> Trail;  // shown while this item's trail is worn

    void Reflect(engine::Fields& f);
};

class Character_Outfit : public engine::Component {
  public:
    std::vector<Outfit_Paint_Slot> Paint_Slots;
    std::vector<Outfit_Look> Looks;

    void Reflect(engine::Fields& f) override;
    void Check_Data(engine::Data_Check& check) const override;
    void Awake() override;
    void Start() override;
    void On_Destroy() override;

    // Wears what the shop has in use now (nothing but the scene's colours without a shop).
    void Apply_In_Use_Items();
    // The shop's change notice: an item with a look changes what is worn.
    void Item_Changed(const std::string& item_name, Shop_Item::e_Item_State new_state);
    // Wears item over the in-use set until End_Preview (or another preview); the shop is not touched.
    void Preview_Item(const Shop_Item& item);
    void End_Preview();
    const Shop_Item* Previewed_Item() const { return preview_.Get(); }

    // Index into Looks of the look worn for each part, or -1.
    int Worn_Skin() const { return worn_skin_; }
    int Worn_Hat() const { return worn_hat_; }
    int Worn_Trail() const { return worn_trail_; }

  private:
    int Find_Look(const std::string& item_name) const;
    void Paint(int look);
    void Show(std::vector<engine::Object*> Outfit_Look::*part, int look);

    std::vector<engine::vec4> scene_colors_;  // every slot's meshes in order, as the prefab made them
    engine::Ref<Shop_Control> shop_;          // the shop listened to; gone first when the run ends
    engine::Ref<const Shop_Item> preview_;
    int worn_skin_ = -1;
    int worn_hat_ = -1;
    int worn_trail_ = -1;
};
