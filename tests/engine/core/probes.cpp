/*
 * Holds the single trace vector that probes append to, and registers four probe components under
 * unqualified alias names such as Test_Probe.
 */
#include "tests/engine/core/probes.h"

#include "engine/core/component_registry.h"

namespace test {
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}
std::span<const std::string_view> Enum_Names(Probe_Mode) {
    // Listed in enumerator order, so index 2 is Fly; static storage keeps the returned span valid.
    static constexpr std::string_view names[] = {"Walk", "Run", "Fly"};
    return names;
}
}  // namespace test

using Test_Probe = test::Probe;
using Test_Early_Probe = test::Early_Probe;
using Test_Field_Probe = test::Field_Probe;
using Test_Required_Probe = test::Required_Probe;
ENGINE_REGISTER_COMPONENT(Test_Probe);
ENGINE_REGISTER_COMPONENT_ORDER(Test_Early_Probe, -100);
ENGINE_REGISTER_COMPONENT(Test_Field_Probe);
ENGINE_REGISTER_COMPONENT(Test_Required_Probe);
