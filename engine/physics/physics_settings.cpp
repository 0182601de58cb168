/*
 * Hands a scene's gravity, layers and ignored layer pairs to the Physics_World when the component
 * awakes. The same pair test serves Awake, which logs a bad entry and goes on, and Check_Data,
 * which reports it without touching the physics.
 */
#include "engine/physics/physics_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Physics_Settings);

namespace {
// Empty when the entry is no "A/B" pair of the given layers, else the reason.
std::string Ignore_Problem(std::string_view entry, const std::vector<std::string>& layers) {
    // Splits at the first slash: "A/B/C" is read as the layers "A" and "B/C".
    const size_t slash = entry.find('/');
    if (slash == std::string_view::npos) return "\"" + std::string(entry) + "\" is not \"A/B\"";
    // "Default" passes even when it is not listed, because Set_Layers puts it first by itself.
    for (std::string_view name : {entry.substr(0, slash), entry.substr(slash + 1)})
        if (name != "Default" && std::find(layers.begin(), layers.end(), name) == layers.end())
            return "\"" + std::string(entry) + "\" names unknown layer \"" + std::string(name) + "\"";
    return {};
}
}  // namespace

void Physics_Settings::Reflect(Fields& f) {
    f.Field("Layers", Layers).Field("Ignore", Ignore).Field("Gravity", Gravity);
}

void Physics_Settings::Awake() {
    Physics_World& physics = Physics_World::Of(World());
    // One non-finite component rejects the whole vector, and the world keeps the gravity it had.
    if (std::isfinite(Gravity.x) && std::isfinite(Gravity.y) && std::isfinite(Gravity.z))
        physics.Set_Gravity(Gravity);
    // Must come before the pairs: Set_Layers makes all layers meet again, which would undo them,
    // and Set_Layers_Meet refuses names it does not know yet.
    physics.Set_Layers(Layers);
    for (const std::string& entry : Ignore) {
        if (std::string problem = Ignore_Problem(entry, Layers); !problem.empty()) {
            Log::Error("object \"" + Game_Object().Path() +
                       "\": Physics_Settings: field \"Ignore\": " + problem);
            continue;
        }
        // The slash is certain to be found, since Ignore_Problem has already turned away entries
        // without one.
        const size_t slash = entry.find('/');
        physics.Set_Layers_Meet(std::string_view(entry).substr(0, slash),
                                std::string_view(entry).substr(slash + 1), false);
    }
}

void Physics_Settings::Check_Data(Data_Check& check) const {
    if (Layers.size() > static_cast<size_t>(Physics_World::Maximum_Layers))
        check.Problem(*this, "Layers",
                      "at most " + std::to_string(Physics_World::Maximum_Layers) + " layers");
    for (const std::string& entry : Ignore)
        if (std::string problem = Ignore_Problem(entry, Layers); !problem.empty())
            check.Problem(*this, "Ignore", problem);
}

}  // namespace engine
