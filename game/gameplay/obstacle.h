#pragma once
// Obstacles as level data only: nothing reads their amount, and touching one costs nothing.
#include "engine/core/component.h"

class Obstacle : public engine::Component {
  public:
    int LosingBall_Amount = 0;
    void Reflect(engine::Fields& f) override;
};

class Heavy_Obstacle : public Obstacle {};
class Light_Obstacle : public Obstacle {};
class Medium_Obstacle : public Obstacle {};
