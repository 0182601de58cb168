#pragma once
// The evolution pop-up that travels with the character and faces the camera: counts red
// balls against the current stage, evolves the character when the stage is full (the new
// model appears one second later), and weighs blue balls by the stage.
#include <vector>

#include "engine/core/component.h"
#include "game/gameplay/evolve_properties.h"

namespace engine {
class Camera;
class Object;
class UI_Canvas;
}  // namespace engine
class Evolve_Bar;
class Character_Control;

class Evolve_Progress : public engine::Component {
  public:
    engine::UI_Canvas* PopUp_Canvas = nullptr;
    std::vector<::Evolve_Properties> Evolve_Properties;  // stage 0 is the starting form
    // Bound when the level starts playing.
    engine::Camera* Camera = nullptr;
    int evolve_Level = 0;
    ::Evolve_Bar* Evolve_Bar = nullptr;
    ::Character_Control* Character_Control = nullptr;
    std::vector<engine::Object*> Evolve_Character;

    void Init_PopUp();
    void Earn_RedBall(int gain_amount);
    void Evolving_Progress();
    // A blue ball is worth its amount times the stage counted from 1.
    void Evolve_Based_Earn_BlueBall(int gain_amount);
    void Update_LookAt_Canvas();
    void Deactivate_Evolve_Progress();

    void Reflect(engine::Fields& f) override;
    void Check_Data(engine::Data_Check& check) const override;

  private:
    void Set_Evolve_Text(int level);
    // Reads the stage when it runs, so two quick evolutions both show the latest model.
    void Evolve_Continue();
    void Evolve_Character_Apperiance(int level);
};
