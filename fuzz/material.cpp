// Material files: the input is read as the text of one; a material read must hold finite
// values and read back the same from what it writes.
#include <cmath>

#include "engine/core/json_fields.h"
#include "engine/render/material.h"
#include "fuzz/fuzz_support.h"

namespace {

bool Finite(const engine::Material& m) {
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(m.Base_Color[i])) return false;
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(m.Emission[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet_Log();
    std::string error;
    const auto m = engine::Parse_Material(fuzz::Text(data, size), "materials/Fuzz.json", error);
    if (!m) {
        if (error.rfind("materials/Fuzz.json: ", 0) != 0) fuzz::Broken("refused without naming the file");
        return 0;
    }
    if (!Finite(*m)) fuzz::Broken("a value that is not finite");
    engine::Material copy = *m;
    const std::string text = engine::To_Json(copy).dump();
    const auto again = engine::Parse_Material(text, "materials/Fuzz.json", error);
    if (!again || again->Base_Color != m->Base_Color || again->Emission != m->Emission ||
        again->Unlit != m->Unlit)
        fuzz::Broken("a material that does not read back");
    return 0;
}
