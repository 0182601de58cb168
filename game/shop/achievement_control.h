#pragma once
// Main-scene controller of the shop items a level unlocks. There is no reward table yet, so
// nothing unlocks: Unlock_Achievements reports completion at once.
#include "engine/core/callback.h"
#include "engine/core/component.h"

class Achievement_Control : public engine::Component {
  public:
    // Reveals what the current level unlocks, then calls show_complete once; with nothing to
    // reveal (for now always), at once.
    void Unlock_Achievements(engine::Action show_complete);
};
