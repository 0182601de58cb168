#pragma once
// Small helpers shared by tests: a World on the test assets, frame stepping, a run of the
// real runner binary.
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace test {

inline engine::World_Options Test_Options(const std::string& assets = RUNNER_TEST_DATA) {
    engine::World_Options o;
    o.Assets_Root = assets;
    o.Headless = true;
    return o;
}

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
