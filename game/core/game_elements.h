#pragma once
// Scene elements that level objects use but do not own (the win confetti).
#include "engine/core/component.h"

class Confetti_Control;

class Game_Elements : public engine::Component {
  public:
    ::Confetti_Control* Confetti_Control = nullptr;
    void Reflect(engine::Fields& f) override;
};
