#include "game/gameplay/finishline_controller.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/image_loader.h"
#include "engine/ui/ui_image.h"
#include "game/gameplay/final_multipler.h"

ENGINE_REGISTER_COMPONENT(FinishLine_Controller);

namespace {

bool Is_Digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The folder's sprite names in natural order; unreadable files are named in errors.
std::vector<std::string> Label_Names(const engine::World& world, std::vector<std::string>& errors) {
    std::vector<engine::Sprite> sprites =
        engine::Load_Sprites(world.Options().Assets_Root / Multiplier_Sprite_Folder, errors);
    std::vector<std::string> names;
    names.reserve(sprites.size());
    for (engine::Sprite& s : sprites) names.push_back(std::move(s.Name));
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return Natural_Name_Less(a, b); });
    return names;
}

}  // namespace

bool Natural_Name_Less(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (Is_Digit(a[i]) && Is_Digit(b[j])) {
            // Compare digit runs by value without converting: leading zeros skipped, then by
            // length, then digit by digit; equal values fall back to the shorter run first.
            size_t ai = i, bj = j;
            while (ai < a.size() && a[ai] == '0') ++ai;
            while (bj < b.size() && b[bj] == '0') ++bj;
            size_t ae = ai, be = bj;
            while (ae < a.size() && Is_Digit(a[ae])) ++ae;
            while (be < b.size() && Is_Digit(b[be])) ++be;
            if (ae - ai != be - bj) return ae - ai < be - bj;
            const int c = a.substr(ai, ae - ai).compare(b.substr(bj, be - bj));
            if (c != 0) return c < 0;
            if (ae - i != be - j) return ae - i < be - j;
            i = ae;
            j = be;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

void FinishLine_Controller::Awake() {
    Final_Multiplers.clear();
    Game_Object().Get_Components_In_Children<Final_Multipler>(Final_Multiplers);
    std::vector<std::string> errors;
    spriteArray.clear();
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
    if (labels < zones.size())
        check.Problem(*this, "spriteArray",
                      "fewer label sprites in \"" + std::string(Multiplier_Sprite_Folder) +
                          "\" than zones (" + std::to_string(labels) + " < " + std::to_string(zones.size()) +
                          ")");
}

void FinishLine_Controller::Set_Multiplers() {
    for (size_t k = 0; k < Final_Multiplers.size(); ++k) {
        Final_Multipler& zone = *Final_Multiplers[k];
        zone.Multipler_Coefficient = static_cast<int>(k) + 1;
        engine::UI_Image* label = zone.Game_Object().Get_Component_In_Children<engine::UI_Image>();
        if (!label) continue;
        if (k < spriteArray.size()) {
            label->Set_Sprite(spriteArray[k]);
        } else {
            // No label for this rank: show nothing rather than a bare rectangle.
            label->Set_Sprite({});
            label->Set_Enabled(false);
        }
    }
}
