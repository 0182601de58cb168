#pragma once
// Small helpers shared by tests: a World on the test assets, frame stepping, a run of the
// real runner binary.
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/standard_systems.h"

namespace test {

inline engine::World_Options Test_Options(const std::string& assets = RUNNER_TEST_DATA) {
    engine::World_Options o;
    o.Assets_Root = assets;
    o.Headless = true;
    return o;
}

// The systems a headless run has, in the run's order, for a test's own World.
inline void Add_Headless_Systems(engine::World& w) {
    engine::App_Options o;
    o.Headless = true;
    engine::Add_Standard_Systems(w, o);
}

// A World with those systems, for a test that needs the whole run around what it checks.
struct Headless_World : engine::World {
    explicit Headless_World(engine::World_Options o = {}) : World(std::move(o)) {
        Add_Headless_Systems(*this);
    }
};

inline void Step_Frames(engine::World& w, int frames, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) w.Step(dt);
}

// Keeps test output readable; every line still reaches Log_Capture sinks.
struct Quiet_Log {
    Quiet_Log() { engine::Log::Set_Console(false); }
    ~Quiet_Log() { engine::Log::Set_Console(true); }
};

struct Run_Result {
    int Exit_Code = -1;
    std::string Output;  // standard output and standard error together
};

inline Run_Result Run_Command(const std::string& command) {
    Run_Result r;
    std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.Output.append(buf, n);
    const int status = ::pclose(p);
    r.Exit_Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace test
