/*
 * Resolves a zone's material files once at creation, then answers every entry with a scale punch
 * and a randomly drawn material for the object's mesh. Awake must run before the first entry,
 * because the colour change reads only the list it fills. Unreadable files are reported but cost
 * no more than a skipped colour change.
 */
#include "game/gameplay/final_multipler.h"

#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"

ENGINE_REGISTER_COMPONENT(Final_Multipler);

namespace {

// Names one list entry for messages: index 2 gives "Materials[2]".
std::string Entry(size_t i) {
    return "Materials[" + std::to_string(i) + "]";
}

}  // namespace

void Final_Multipler::Reflect(engine::Fields& f) {
    f.Field("Multipler_Coefficient", Multipler_Coefficient).Field("Materials", Materials);
}

void Final_Multipler::Awake() {
    engine::Material_Library& library = engine::Material_Library::Of(World());
    Loaded_Materials.clear();
    for (size_t i = 0; i < Materials.size(); ++i) {
        std::string error;
        const engine::Material* material = library.Get(Materials[i], error);
        if (!material)
            engine::Log::Warning("Final_Multipler on \"" + Game_Object().Path() + "\": field \"" + Entry(i) +
                                 "\": " + error);
        // A null is stored too, so indices match Materials: if the second of three files fails,
        // slot 1 holds null and slot 2 still holds the third file.
        Loaded_Materials.push_back(material);
    }
}

// Asks the library again instead of reading Loaded_Materials, so the result does not depend on
// Awake having run.
void Final_Multipler::Check_Data(engine::Data_Check& check) const {
    if (Materials.empty()) check.Problem(*this, "Materials", "no materials: the zone never changes colour");
    engine::Material_Library& library = engine::Material_Library::Of(World());
    for (size_t i = 0; i < Materials.size(); ++i) {
        std::string error;
        if (!library.Get(Materials[i], error)) check.Problem(*this, Entry(i), error);
    }
}

void Final_Multipler::Enter_MultiplerZone() {
    Animate_Multipler();
    Change_MultiplerZone_Color();
}

void Final_Multipler::Animate_Multipler() {
    // While a punch runs, the current scale is a mid-swing value, so the saved Rest_Scale is
    // restored. Only with no punch active is the current scale the true one and worth saving.
    if (Punch.Is_Active()) {
        Punch.Kill();
        Transform().Set_Local_Scale(Rest_Scale);
    } else {
        Rest_Scale = Transform().Local_Scale();
    }
    engine::Tweens tweens = engine::Tweens::Of(World());
    Punch =
        tweens.Sequence().Insert(0.0f, tweens.Punch_Scale(Transform(), engine::vec3(1.25f), 0.2f, 10, 1.0f));
}

void Final_Multipler::Change_MultiplerZone_Color() {
    // Without materials there is nothing to draw from: the zone keeps its colour, as it does
    // when the drawn one could not be read.
    if (Loaded_Materials.empty()) return;
    // The empty list has to be ruled out first: the draw would otherwise get an upper end of -1
    // and its result would index nothing.
    const int i = Select_Random_Material();
    const engine::Material* material = Loaded_Materials[static_cast<size_t>(i)];
    if (!material) return;
    if (auto* mesh = Game_Object().Get_Component<engine::Mesh_Renderer>()) mesh->Set_Material(*material);
}

int Final_Multipler::Select_Random_Material() const {
    // Integer Range excludes its upper end, so the last material is never drawn; one gives 0.
    return engine::Random::Range(0, static_cast<int>(Loaded_Materials.size()) - 1);
}
