#pragma once
// Short "+N" and "-N" texts over the HUD that pop, rise and fade: a few texts made in the scene
// and reused, the oldest taken again when all are in flight, so a steady frame allocates nothing.
// Gains that follow one another closely add up in one text (a row of pickups reads as one
// "+N"); each loss gets a text of its own.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class UI_Text;
}

class Floating_Text : public engine::Component {
  public:
    std::vector<engine::UI_Text*> Texts;  // the pool, anchored to the HUD's rectangle
    // Where a text starts: a point of the HUD's rectangle (shares of its width and height from
    // its bottom left), then an offset in canvas units.
    engine::vec2 Gain_Anchor{0.154f, 1.0f};
    engine::vec2 Gain_Offset{0.0f, -440.0f};
    engine::vec2 Loss_Anchor{0.5f, 0.7f};
    engine::vec2 Loss_Offset{0.0f, 0.0f};
    engine::vec4 Gain_Color{0.6f, 0.85f, 1.0f, 1.0f};
    engine::vec4 Loss_Color{1.0f, 0.28f, 0.24f, 1.0f};
    float Life = 0.8f;         // seconds of game time from pop to gone
    float Rise = 120.0f;       // canvas units risen over a life
    float Merge_Time = 0.35f;  // a gain this soon after the last adds to its text

    void Show_Gain(int amount);
    // x_share: where across the HUD it stands (0 left, 1 right), kept clear of the edges;
    // outside 0..1 (or not a number) it stands at Loss_Anchor.
    void Show_Loss(int amount, float x_share = -1.0f);
    // Every text gone at once.
    void Clear();
    // Texts in flight, and the amount one of them shows (tests and screenshots).
    int Live_Count() const;

    void Reflect(engine::Fields& f) override;
    void Check_Data(engine::Data_Check& check) const override;
    void Awake() override;
    void Update() override;

  private:
    struct Slot {
        float Age = -1.0f;  // below 0: free
        float Since_Add = 0.0f;
        int Amount = 0;
        bool Gain = false;
        engine::vec2 Anchor{0.5f};
        engine::vec2 Offset{0.0f};
    };
    int Take_Slot();
    void Start(int slot, int amount, bool gain, engine::vec2 anchor);
    void Place(int slot);

    std::vector<Slot> slots_;  // one per text, sized at creation
    int gain_slot_ = -1;
};
