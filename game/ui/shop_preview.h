#pragma once
// The shop's preview: while the shop is open, the card last pressed shows on the home stage's
// runner, worn over the in-use set, from the moment the finger goes down on it; closing the shop
// takes it off. A preview buys, owns and saves nothing.
#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace engine {
class Object;
}
class Home_Stage;
class Shop_Item;

class Shop_Preview : public engine::Component {
  public:
    Home_Stage* Stage = nullptr;
    engine::Object* Cards = nullptr;  // the shop list's content: one Shop_Item_Button per child

    void Reflect(engine::Fields& f) override;
    void On_Enable() override;
    void On_Disable() override;
    void Late_Update() override;

    const Shop_Item* Previewed() const { return previewed_; }

  private:
    const Shop_Item* previewed_ = nullptr;
};
