#pragma once
// Copies an object and everything under it, as a scene load would build it again: names, tags,
// activation, local transforms, components with every declared field. References that point
// into the copied subtree (objects, components, handlers bound to its components) point to
// the matching part of the copy; references elsewhere are kept. Undeclared state is not
// copied: the copy starts as its scene data, and creation and enable run for it afterwards,
// in execution order, for the parts that are active.
#include "engine/core/object.h"

namespace engine {

// The copy becomes the last child of parent, or a root of the original's scene without one.
Object& Copy_Object(const Object& original, Object* parent);

}  // namespace engine
