#pragma once
// One row of the level-reward table: the shop item a level rewards and the level index from
// which it is due. Rows are set in the main scene; a row must name its item.
#include "engine/core/fields.h"
#include "game/shop/shop_item.h"

struct Unlock_Info {
    ::Shop_Item* Shop_Item = nullptr;
    int Unlock_Level = 0;

    void Reflect(engine::Fields& f) {
        f.Field("Shop_Item", Shop_Item, engine::Required).Field("Unlock_Level", Unlock_Level);
    }
};
