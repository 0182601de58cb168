#pragma once
// Screen component; its behaviour arrives with the screens work.
#include "engine/core/component.h"

class Confetti_Control : public engine::Component {
public:
};
