#pragma once
// Screen component; its behaviour arrives with the screens work.
#include "engine/core/component.h"

class Not_Enough_Coins_Popup : public engine::Component {
public:
};
