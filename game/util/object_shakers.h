#pragma once
// Idle motion without tweens: swing a local position, rotation or scale around the value
// it had when play began, on the game clock (slow motion slows the swing).
#include "engine/core/component.h"
#include "engine/core/math.h"

class Object_Shaker_Base : public engine::Component {
  public:
    float Animate_Speed = 8.0f;
    engine::vec3 Animate_Amount{0.05f, 0.05f, 0.05f};
    void Reflect(engine::Fields& f) override;

  protected:
    engine::vec3 Swing(engine::vec3 base) const;
};

class Object_Position_Shaker : public Object_Shaker_Base {
  public:
    void Start() override;
    void Update() override;

  private:
    engine::vec3 Base_Position{0.0f};
};

class Object_Rotate_Shaker : public Object_Shaker_Base {
  public:
    void Start() override;
    void Update() override;

  private:
    engine::vec3 Base_Rotation{0.0f};
};

class Object_Scale_Shaker : public Object_Shaker_Base {
  public:
    void Start() override;
    void Update() override;

  private:
    engine::vec3 Base_Scale{1.0f};
};
