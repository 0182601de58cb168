#pragma once
// The panel of a lost level; its next button hands back to the flow through the callback.
#include "engine/core/callback.h"
#include "engine/core/component.h"

class Level_Failed_Screen : public engine::Component {
  public:
    engine::Action Next_Callback;

    void Show(engine::Action next_callback);
    void Hide();
    void Next_Clicked();

    void Reflect(engine::Fields& f) override;
};
