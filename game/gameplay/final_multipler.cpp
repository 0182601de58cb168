#include "game/gameplay/final_multipler.h"

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"

ENGINE_REGISTER_COMPONENT(Final_Multipler);

void Final_Multipler::Reflect(engine::Fields& f) {
    f.Field("Multipler_Coefficient", Multipler_Coefficient).Field("Materials", Materials);
}

void Final_Multipler::Check_Data(engine::Data_Check& check) const {
    if (Materials.empty()) check.Problem(*this, "Materials", "no materials: the zone never changes colour");
}

void Final_Multipler::Enter_MultiplerZone() {
    Animate_Multipler();
    Change_MultiplerZone_Color();
}

void Final_Multipler::Animate_Multipler() {
    engine::Tweens tweens = engine::Tweens::Of(World());
    tweens.Sequence().Insert(0.0f, tweens.Punch_Scale(Transform(), engine::vec3(1.25f), 0.2f, 10, 1.0f));
}

void Final_Multipler::Change_MultiplerZone_Color() {
    // Without materials there is nothing to draw from: the zone keeps its colour.
    if (Materials.empty()) return;
    const int i = Select_Random_Material();
    if (auto* mesh = Game_Object().Get_Component<engine::Mesh_Renderer>())
        mesh->Base_Color = Materials[static_cast<size_t>(i)];
}

int Final_Multipler::Select_Random_Material() const {
    // Integer Range excludes its upper end, so the last material is never drawn; one gives 0.
    return engine::Random::Range(0, static_cast<int>(Materials.size()) - 1);
}
