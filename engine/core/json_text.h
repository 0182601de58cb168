#pragma once
// Parses JSON text that comes from outside the program (save files, scenes, save strings).
// Nothing here throws: bad text, a number past the range of a double and nesting deeper than
// the limit all come back as an error, so no file can abort the game or overflow the stack
// of the code that walks the document afterwards.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Arrays and objects inside one another, counted from the document itself as 1. Our deepest
// shipped document uses 14; prefabs and levels nest a little deeper at most.
inline constexpr int Json_Max_Depth = 128;

struct Json_Parse_Result {
    bool Ok = false;
    std::string Error;     // without the file's name; the caller adds it
    std::size_t Byte = 0;  // where the problem was found, for line and column
};

Json_Parse_Result Parse_Json_Text(std::string_view text, nlohmann::ordered_json& out,
                                  int max_depth = Json_Max_Depth);
Json_Parse_Result Parse_Json_Text(std::string_view text, nlohmann::json& out, int max_depth = Json_Max_Depth);

// "line L, column C" of a byte offset, for messages.
std::string Line_Column(std::string_view text, std::size_t byte);

}  // namespace engine
