#pragma once
// The scene objects of a level that the run and its finale reach through the level
// controller: the track, the finale's actors and the two camera poses of the end.
#include "engine/core/component.h"

namespace engine {
class Camera;
class Object;
}  // namespace engine
class Enemy;
class Projectile_Control;
class FinishLine_Controller;

class Level_Elements : public engine::Component {
  public:
    // Carries the track's Spline_Path and Spline_Mesh_Tiling.
    engine::Object* Level_Spline = nullptr;
    Enemy* Final_Enemy = nullptr;
    // Poses only: position, rotation and field of view.
    engine::Camera* Final_Camera = nullptr;
    engine::Camera* Level_Finish_Camera = nullptr;
    ::Projectile_Control* Projectile_Control = nullptr;
    ::FinishLine_Controller* FinishLine_Controller = nullptr;

    void Reflect(engine::Fields& f) override;
    void Check_Data(engine::Data_Check& check) const override;
};
