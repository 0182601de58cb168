#pragma once
// One evolution stage, as the scene lists them on the evolution pop-up.
#include <string>

#include "engine/core/fields.h"

struct Evolve_Properties {
    std::string evolve_name;      // shown on the bar
    int Total_RedBall_Count = 0;  // red balls to collect in this stage to evolve to the next

    void Reflect(engine::Fields& f) {
        f.Field("evolve_name", evolve_name).Field("Total_RedBall_Count", Total_RedBall_Count);
    }
};
