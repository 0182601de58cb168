#pragma once
// What lies on the track to be picked up: blue balls, red balls and coins. The item collector
// finds the Collectable on the object it touches; the character decides what it is worth.
#include <cstdint>
#include <span>
#include <string_view>
#include <typeinfo>

#include "engine/core/component.h"

namespace engine {
class Particle_Effect;
}

enum class e_Item_Type : std::int32_t { Blue_Ball = 0, Red_Ball = 1, Coin = 2 };
std::span<const std::string_view> Enum_Names(e_Item_Type);

class Collectable : public engine::Component {
  public:
    // Blue balls before the stage factor, red balls, or coins.
    int CarryingBall_Amount = 0;
    engine::Particle_Effect* Collect_Particle = nullptr;  // may be absent

    virtual e_Item_Type Item_Type() const = 0;
    // The item's object goes away at the end of the frame.
    void Collected();
    // Moves the effect under the level elements' object, keeping where it is, so that it
    // outlives the item, and plays it.
    void Activate_Collect_Particle();
    // The kind's type for an item type; null for any other value.
    static const std::type_info* Get_Item_Type(e_Item_Type kind);

    void Reflect(engine::Fields& f) override;
    void Check_Data(engine::Data_Check& check) const override;
};

class BlueBall : public Collectable {
  public:
    e_Item_Type Item_Type() const override { return e_Item_Type::Blue_Ball; }
};

class RedBall : public Collectable {
  public:
    e_Item_Type Item_Type() const override { return e_Item_Type::Red_Ball; }
};

class Coin : public Collectable {
  public:
    e_Item_Type Item_Type() const override { return e_Item_Type::Coin; }
};
