/*
 * Turns a component's complaint about its data into stored text, working out the object's path and
 * scene file at the moment of the report, so that the list of problems stays readable after the
 * objects are gone.
 */
#include "engine/core/data_check.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

std::string Data_Problem::Text() const {
    std::string text = File;
    if (!Object_Path.empty()) text += ": object \"" + Object_Path + "\"";
    if (!Component.empty()) text += ": " + Component;
    if (!Field.empty()) text += ": field \"" + Field + "\"";
    return text + ": " + Message;
}

void Data_Check::Problem(const Component& where, std::string_view field, std::string_view message) {
    const Object& object = where.Game_Object();
    std::string path = object.Name();
    // Walks up the parents, putting names in front: Handle under Door under House gives
    // House/Door/Handle.
    for (const Transform* t = object.Transform().Parent(); t; t = t->Parent())
        path = t->Owner().Name() + "/" + path;
    const World& world = object.Scene_World();
    const std::string file = "scenes/" + std::string(world.Scene_Name(object.Scene())) + ".json";
    problems_.push_back({file, std::move(path), std::string(where.Type_Name()), std::string(field),
                         std::string(message)});
}

}  // namespace engine
