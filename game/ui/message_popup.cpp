#include "game/ui/message_popup.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Message_Popup);
