#include "game/shop/shop_control.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Shop_Control);
