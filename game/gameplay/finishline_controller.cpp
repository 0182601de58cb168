/*
 * Numbers the finish line's zones and hands each its label sprite. Awake collects the child zones
 * and builds the sprite paths, and Set_Multiplers then pairs the two lists by index, so both must
 * be filled before it runs. The order of the zones in the hierarchy therefore decides their
 * coefficients, and the natural order of the file names decides which label each one shows.
 */
#include "game/gameplay/finishline_controller.h"

#include <algorithm>
#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/image_loader.h"
#include "engine/render/sprite_renderer.h"
#include "game/gameplay/final_multipler.h"

ENGINE_REGISTER_COMPONENT(FinishLine_Controller);

namespace {

// The folder's sprite names in natural order; unreadable entries are named in errors.
std::vector<std::string> Label_Names(const engine::World& world, std::vector<std::string>& errors) {
    return engine::List_Sprite_Names(world.Options().Assets_Root / Multiplier_Sprite_Folder, errors);
}

}  // namespace

void FinishLine_Controller::Awake() {
    Final_Multiplers.clear();
    Game_Object().Get_Components_In_Children<Final_Multipler>(Final_Multiplers);
    std::vector<std::string> errors;
    spriteArray.clear();
    // Names come without folder or extension, so both are added here to form a path under the
    // assets folder.
    for (std::string& name : Label_Names(World(), errors))
        spriteArray.push_back({std::string(Multiplier_Sprite_Folder) + "/" + name + ".png"});
    for (const std::string& e : errors) engine::Log::Warning("FinishLine_Controller: " + e);
    Set_Multiplers();
}

void FinishLine_Controller::Check_Data(engine::Data_Check& check) const {
    std::vector<Final_Multipler*> zones;
    Game_Object().Get_Components_In_Children<Final_Multipler>(zones);
    std::vector<std::string> errors;
    const size_t labels = Label_Names(World(), errors).size();
    // Spare labels are fine. With 8 labels and 10 zones the problem is reported, and the zones at
    // index 8 and 9 stay blank. Zones and names are gathered anew, independent of Awake.
    if (labels < zones.size())
        check.Problem(*this, "spriteArray",
                      "fewer label sprites in \"" + std::string(Multiplier_Sprite_Folder) +
                          "\" than zones (" + std::to_string(labels) + " < " + std::to_string(zones.size()) +
                          ")");
}

void FinishLine_Controller::Set_Multiplers() {
    for (size_t k = 0; k < Final_Multiplers.size(); ++k) {
        Final_Multipler& zone = *Final_Multiplers[k];
        // The index starts at 0 and the coefficient at 1, so the third zone, k = 2, multiplies by
        // 3. It is set before the label is looked up, so a zone without a label still gets its
        // number.
        zone.Multipler_Coefficient = static_cast<int>(k) + 1;
        engine::Sprite_Renderer* label =
            zone.Game_Object().Get_Component_In_Children<engine::Sprite_Renderer>();
        if (!label) continue;
        if (k < spriteArray.size()) {
            label->Set_Sprite(spriteArray[k]);
        } else {
            // No label for this rank: show nothing rather than a stray one.
            label->Set_Sprite({});
            label->Set_Enabled(false);
        }
    }
}
