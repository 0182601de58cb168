#pragma once
// Where the sections find each other: one reference per section, all set in the scene.
#include "engine/core/component.h"
#include "engine/core/fields.h"

class Section;

class Section_Control : public engine::Component {
  public:
    ::Section* Loader_Section = nullptr;
    ::Section* Home_Section = nullptr;
    ::Section* Game_Section = nullptr;
    ::Section* Level_Complete_Section = nullptr;
    ::Section* Level_Failed_Section = nullptr;
    ::Section* Achievement_Unlock_Section = nullptr;

    // Starts the loader, as the bootstrap does before its first frame.
    void Start_Entry_Section();

    void Reflect(engine::Fields& f) override;
};
