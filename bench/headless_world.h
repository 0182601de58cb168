#pragma once
// A World with the systems a headless run has, in the run's order, for benchmarks of
// components that need them.
#include "engine/core/world.h"
#include "engine/platform/standard_systems.h"

namespace bench {

struct Headless_World : engine::World {
    explicit Headless_World(engine::World_Options o = {}) : World(std::move(o)) {
        engine::App_Options app;
        app.Headless = true;
        engine::Add_Standard_Systems(*this, app);
    }
};

}  // namespace bench
