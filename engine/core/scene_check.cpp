/*
 * Walks a scene depth first from its root objects and passes one shared Data_Check to the
 * components it meets, an object's own before those of its children.
 */
#include "engine/core/scene_check.h"

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {
namespace {

void Check_Object(const Object& object, Data_Check& check) {
    for (const auto& c : object.Components()) c->Check_Data(check);
    for (const Transform* child : object.Transform().Children()) Check_Object(child->Owner(), check);
}

}  // namespace

void Check_Scene_Data(const World& world, Scene_Handle scene, Data_Check& check) {
    for (const Object* root : world.Root_Objects(scene)) Check_Object(*root, check);
}

}  // namespace engine
