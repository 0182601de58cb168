#pragma once
// Main-scene controller; its behaviour arrives with its own work.
#include "engine/core/component.h"

class Analytics_Control : public engine::Component {
  public:
};
