// Placeholder bodies so that code written against the animator header builds; replaced by
// the clip player.
#include "engine/anim/animator.h"
#include "engine/core/component_registry.h"
#include "engine/core/fields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator);

void Animator::Reflect(Fields& f) { f.Field("Controller", Controller).Field("Default_State", Default_State); }
void Animator::Awake() {}
void Animator::Play(std::string_view) {}
bool Animator::Has_State(std::string_view) const { return false; }
std::string_view Animator::Current_State() const { return {}; }

}  // namespace engine
