/*
 * Resolves the shop's in-use items and an optional preview into one skin, one hat and one trail,
 * then applies them to the meshes and objects. Awake records the scene's colours, Start subscribes
 * to the shop and dresses the character, and item notices and previews all go through
 * Apply_In_Use_Items. That method works the outfit out afresh on each run, so nothing has to be
 * undone by hand. Awake has to come before any painting, because Paint reads the recorded colours
 * by position.
 */
#include "game/gameplay/character_outfit.h"

#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/quorv.h"
#include "game/shop/shop_control.h"

ENGINE_REGISTER_COMPONENT(Character_Outfit);

void Outfit_Paint_Slot::Reflect(engine::Fields& f) {
    f.Field("Name", Name).Field("Meshes", Meshes, engine::Required);
}

void Outfit_Look::Reflect(engine::Fields& f) {
    f.Field("Item_Name", Item_Name)
        .Field("Colors", Colors)
        .Field("Hat", Hat, engine::Required)
        .Field("Trail", Trail, engine::Required);
}

void Character_Outfit::Reflect(engine::Fields& f) {
    f.Field("Paint_Slots", Paint_Slots).Field("Looks", Looks);
}

void Character_Outfit::Check_Data(engine::Data_Check& check) const {
    for (size_t i = 0; i < Looks.size(); ++i) {
        const std::string field = "Looks[" + std::to_string(i) + "]";
        const Outfit_Look& look = Looks[i];
        if (look.Item_Name.empty()) check.Problem(*this, field + ".Item_Name", "no item name");
        // Only earlier entries are compared, so the report lands on the later duplicate, the one
        // Find_Look never reaches. With the same name at 0, 1 and 2, entries 1 and 2 are reported,
        // both pointing at Looks[0].
        for (size_t j = 0; j < i; ++j)
            if (Looks[j].Item_Name == look.Item_Name) {
                check.Problem(
                    *this, field + ".Item_Name",
                    "\"" + look.Item_Name + "\" already has a look (Looks[" + std::to_string(j) + "])");
                break;
            }
        // Paint picks colours by slot index, so a colour past the last slot would never show.
        // Fewer colours than slots is allowed.
        if (look.Colors.size() > Paint_Slots.size())
            check.Problem(*this, field + ".Colors",
                          "more colours (" + std::to_string(look.Colors.size()) + ") than paint slots (" +
                              std::to_string(Paint_Slots.size()) + ")");
    }
}

void Character_Outfit::Awake() {
    // One flat list in slot order, then mesh order. Paint walks the slots the same way, so the
    // slots and their meshes must not be reordered or resized afterwards.
    scene_colors_.clear();
    for (const Outfit_Paint_Slot& slot : Paint_Slots)
        for (const engine::Mesh_Renderer* mesh : slot.Meshes) scene_colors_.push_back(mesh->Base_Color);
}

void Character_Outfit::Start() {
    // Kept so that On_Destroy unsubscribes from the shop that was subscribed to, whatever
    // Quorv::Shop_Control holds by then.
    shop_ = Quorv::Shop_Control;
    if (Shop_Control* shop = shop_.Get())
        shop->Add_Item_Change_Listener(engine::Bind<&Character_Outfit::Item_Changed>(this));
    Apply_In_Use_Items();
}

void Character_Outfit::On_Destroy() {
    // The shop outlives every level; a notice after this level unloads must not reach it.
    if (Shop_Control* shop = shop_.Get())
        shop->Remove_Item_Change_Listener(engine::Bind<&Character_Outfit::Item_Changed>(this));
    shop_.Reset();
}

void Character_Outfit::Item_Changed(const std::string& item_name, Shop_Item::e_Item_State) {
    // Displaced items are told first, so reading the whole shop again after each notice ends
    // on the same outfit as following the notices one by one would.
    if (Find_Look(item_name) >= 0) Apply_In_Use_Items();
}

void Character_Outfit::Preview_Item(const Shop_Item& item) {
    // Replaces a running preview directly, so moving from one item to another needs no End_Preview
    // in between.
    preview_ = &item;
    Apply_In_Use_Items();
}

void Character_Outfit::End_Preview() {
    if (!preview_) return;
    // Cleared before the outfit is worked out again, otherwise the item would be worn once more.
    preview_.Reset();
    Apply_In_Use_Items();
}

namespace {

// An item with no toggle groups shares none, so previewing it takes nothing off.
bool Share_A_Group(const Shop_Item& a, const Shop_Item& b) {
    for (const Shop_Item::e_Shop_Toggle_Group g : a.Toggle_Groups)
        if (b.In_Toggle_Group(g)) return true;
    return false;
}

}  // namespace

void Character_Outfit::Apply_In_Use_Items() {
    int skin = -1, hat = -1, trail = -1;
    // Each part is overwritten only when the look supplies it, so the last supplier wins part by
    // part. If look 2 has colours and a hat and look 5 follows with only a hat, the result is skin
    // 2, hat 5, trail -1.
    const auto wear = [&](const Shop_Item& item) {
        const int look = Find_Look(item.Item_Name());
        if (look < 0) return;
        const Outfit_Look& l = Looks[static_cast<size_t>(look)];
        if (!l.Colors.empty()) skin = look;
        if (!l.Hat.empty()) hat = look;
        if (!l.Trail.empty()) trail = look;
    };
    const Shop_Item* preview = preview_.Get();
    if (const Shop_Control* shop = shop_.Get()) {
        for (const Shop_Item* item : shop->Shop_Items()) {
            if (item->State != Shop_Item::e_Item_State::In_Use) continue;
            // What putting the previewed item in use would take off.
            if (preview && item != preview && Share_A_Group(*item, *preview)) continue;
            wear(*item);
        }
    }
    // Over the rest; an item without colours (the default skin) shows what the group took off.
    if (preview) wear(*preview);
    // Called for -1 as well, which is how a part that is no longer worn gets cleared.
    Paint(skin);
    Show(&Outfit_Look::Hat, hat);
    Show(&Outfit_Look::Trail, trail);
    worn_skin_ = skin;
    worn_hat_ = hat;
    worn_trail_ = trail;
}

int Character_Outfit::Find_Look(const std::string& item_name) const {
    for (size_t i = 0; i < Looks.size(); ++i)
        if (Looks[i].Item_Name == item_name) return static_cast<int>(i);
    return -1;
}

void Character_Outfit::Paint(int look) {
    static const std::vector<engine::vec4> none;
    // Without a look the list is empty, so every slot falls back to its scene colour.
    const std::vector<engine::vec4>& colors = look >= 0 ? Looks[static_cast<size_t>(look)].Colors : none;
    size_t k = 0;
    for (size_t s = 0; s < Paint_Slots.size(); ++s)
        for (engine::Mesh_Renderer* mesh : Paint_Slots[s].Meshes) {
            mesh->Base_Color = s < colors.size() ? colors[s] : scene_colors_[k];
            // Counts meshes across all slots and advances even where a look's colour was used.
            // With slots of 2 and 3 meshes and one colour, slot 0 is painted while k runs over 0
            // and 1, and slot 1 restores entries 2 to 4.
            ++k;
        }
}

// The member pointer selects the hat or trail list, so both follow the same rule; -1 hides that
// part of every look.
void Character_Outfit::Show(std::vector<engine::Object*> Outfit_Look::*part, int look) {
    // Hidden first, then shown: an object that two looks share stays up when either is worn.
    for (size_t i = 0; i < Looks.size(); ++i)
        if (static_cast<int>(i) != look)
            for (engine::Object* o : Looks[i].*part) o->Set_Active(false);
    if (look >= 0)
        for (engine::Object* o : Looks[static_cast<size_t>(look)].*part) o->Set_Active(true);
}
