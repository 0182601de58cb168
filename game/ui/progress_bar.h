#pragma once
// Screen component; its behaviour arrives with the screens work.
#include "engine/core/component.h"

class Progress_Bar : public engine::Component {
public:
};
