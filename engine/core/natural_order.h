#pragma once
// The order in which the engine lists resources of a folder: names with their digit runs
// compared as numbers, so "x2" comes before "x10"; equal values with more leading zeros
// come after ("x01" after "x1"); everything else byte by byte.
#include <string_view>

namespace engine {

bool Natural_Name_Less(std::string_view a, std::string_view b);

}  // namespace engine
