#include "engine/core/json_text.h"

namespace engine {
namespace {

// The nesting is measured on the text before the library sees it: the library's own
// parser, copies and dumps of the result all recurse once per level.
Json_Parse_Result Check_Depth(std::string_view text, int max_depth) {
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth)
                return {false, "nested deeper than " + std::to_string(max_depth) + " levels", i};
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return {true, {}, 0};
}

template <class J>
Json_Parse_Result Parse(std::string_view text, J& out, int max_depth) {
    Json_Parse_Result r = Check_Depth(text, max_depth);
    if (!r.Ok) return r;
    try {
        out = J::parse(text);
    } catch (const typename J::parse_error& e) {
        return {false, e.what(), e.byte > 0 ? e.byte - 1 : 0};
    } catch (const typename J::exception& e) {
        // Out-of-range numbers (1e400) and any other complaint of the library.
        return {false, e.what(), 0};
    }
    r.Ok = true;
    return r;
}

}  // namespace

Json_Parse_Result Parse_Json_Text(std::string_view text, nlohmann::ordered_json& out, int max_depth) {
    return Parse(text, out, max_depth);
}
Json_Parse_Result Parse_Json_Text(std::string_view text, nlohmann::json& out, int max_depth) {
    return Parse(text, out, max_depth);
}

std::string Line_Column(std::string_view text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace engine
