#include "game/ui/progress_bar.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Progress_Bar);
