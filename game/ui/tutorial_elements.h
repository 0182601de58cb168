#pragma once
// Screen component; its behaviour arrives with the screens work.
#include "engine/core/component.h"

class Tutorial_Elements : public engine::Component {
public:
};
