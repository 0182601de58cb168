#pragma once
// What the item collector looks for on a touched object to make it hurt: the trap interface,
// and the base that the three trap kinds share for their volumes, tween and cost.
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/tween/tween.h"

class ITrap {
  public:
    virtual ~ITrap() = default;
    // The running motion, or an inactive handle.
    virtual engine::Tween GetTween() const = 0;
    virtual std::span<engine::Collider* const> GetColliders() const = 0;
    virtual void SetCollidersFalse() = 0;
    // Blue balls one contact costs.
    virtual int Get_LoseBall_Amount() const = 0;
    // A barrier across the road is kept clear of by its volumes' whole width; the other traps
    // by the places of their volumes' objects, which they turn about.
    virtual bool Is_Barrier() const { return false; }
};

class Trap : public engine::Component, public ITrap {
  public:
    std::vector<engine::Collider*> _colliders;
    int LosingBall_Amount = 0;

    engine::Tween GetTween() const override { return _tween; }
    std::span<engine::Collider* const> GetColliders() const override { return _colliders; }
    void SetCollidersFalse() override;
    int Get_LoseBall_Amount() const override { return LosingBall_Amount; }

    void Reflect(engine::Fields& f) override;
    void Check_Data(engine::Data_Check& check) const override;

  protected:
    engine::Tween _tween;
};
