#pragma once
// Screen component; its behaviour arrives with the screens work.
#include "engine/core/component.h"

class Loading_Screen : public engine::Component {
public:
};
