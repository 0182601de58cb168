#pragma once
// The sample stage: takes input while it runs; when it completes it switches input off
// (ending a held press first) and hands over after a second of game time.
#include "engine/core/fields.h"
#include "engine/core/routine.h"
#include "game/flow/level_section.h"

class Sample_Section : public Level_Section {
  public:
    using Level_Section::Start_Section;

    void On_Pointer_Down(engine::vec2 pos) override;
    void On_Drag(engine::vec2 pos) override;
    void On_Pointer_Up(engine::vec2 pos) override;

    // The stage's button; nothing in the shipped scenes binds it yet.
    void Button_Clicked();

    void Reflect(engine::Fields& f) override;

  protected:
    void Start_Section() override;

  private:
    void Show_UI();
    void Init_Section();
    void Complete_Section();
    engine::Routine Delay_Show_Final_View();
};
