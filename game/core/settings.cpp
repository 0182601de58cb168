/*
 * Registers a component whose one reflected field is an object pointer.
 */
#include "game/core/settings.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"

void Settings::Reflect(engine::Fields& f) {
    f.Field("Sample_Object", Sample_Object);
}
ENGINE_REGISTER_COMPONENT(Settings);
