#include "game/ui/not_enough_coins_popup.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Not_Enough_Coins_Popup);
