#pragma once
// The home stage: the runner in its shop items, idling on a stretch of road, seen behind the home
// screen and through the shop's preview window. It stands far from where any level lies, so a view
// of it never shows a level that is still loaded behind the home screen. A window onto it shows it
// (Stage_Window); a level beginning to play hides it, so nothing of it updates or draws in a level.
// A save applied at start-up tells no listener, so showing the stage reads the shop again.
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_rect.h"

namespace engine {
class Camera;
class Object;
}  // namespace engine
class Character_Outfit;
class Game_Control;
class Shop_Item;

class Home_Stage : public engine::Component {
  public:
    engine::Object* Stage = nullptr;     // what shows and hides
    Character_Outfit* Outfit = nullptr;  // the runner's
    engine::Object* Subject = nullptr;   // the runner, standing at its origin: what a window frames
    float Subject_Height = 2.3f;         // from the feet to the top of the tallest hat
    float Subject_Width = 1.4f;
    float Fill = 0.8f;  // the share of a window's height (or width, if that is tighter) it fills

    void Reflect(engine::Fields& f) override;
    void Check_Data(engine::Data_Check& check) const override;
    void Start() override;
    void On_Destroy() override;

    void Show();
    void Hide();
    bool Shown() const;
    // Places pose, keeping its rotation and field of view, so that the subject fills window
    // (screen pixels, top-left origin) on a screen of the given size, seen through a camera that
    // widens its vertical view on screens narrower than fit_width_aspect (0: it never does).
    void Frame(engine::Camera& pose, const engine::UI_Rect& window, engine::vec2 screen,
               float fit_width_aspect = 0.0f) const;
    // The runner wears item over its in-use set until End_Preview; nothing is bought or saved.
    void Preview_Item(const Shop_Item& item);
    void End_Preview();

  private:
    engine::Ref<Game_Control> game_;
};
