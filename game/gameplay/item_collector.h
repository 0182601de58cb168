#pragma once
// The character's touch zone: a collectable that enters is taken, a trap that enters hurts.
// It reacts only when a volume enters; staying inside or leaving does nothing.
#include "engine/core/component.h"

class Item_Puller;
class Character_Control;
class Collectable;

class Item_Collector : public engine::Component {
  public:
    ::Item_Puller* Item_Puller = nullptr;

    void Reflect(engine::Fields& f) override;
    void Awake() override;
    void On_Trigger_Enter(engine::Collider& other) override;

  private:
    void Collect_Item(Collectable& item);

    Character_Control* character_Control = nullptr;  // on this object or its nearest ancestor
};
