#pragma once
// Main-scene controller; its behaviour arrives with its own work.
#include "engine/core/component.h"

class Section_Control : public engine::Component {
  public:
};

// Starts the loader section when the flow sections are present; a no-op before then.
void Section_Control_Start_Entry(Section_Control* control);
