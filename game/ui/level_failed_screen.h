#pragma once
// The panel of a lost level; its next button hands back to the flow through the callback.
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "game/ui/screen_callbacks.h"

class Level_Failed_Screen : public engine::Component, public Screen_1_Callback {
  public:
    engine::Action Next_Callback;

    void Show(engine::Action next_callback) override;
    void Hide() override;
    void Next_Clicked();

    void Reflect(engine::Fields& f) override;
};
