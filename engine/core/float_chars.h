#pragma once
// Floats to and from text without locale, as std::from_chars and std::to_chars do. The
// browser toolchain's libc++ has those for integers only; there the portable versions stand
// in, with the same rules: no leading space or '+', no hex, and out of range is an error.
#include <charconv>
#include <string_view>
#include <system_error>

namespace engine {

// The whole of text must be the number.
bool Parse_Float_Portable(std::string_view text, float& out);
bool Parse_Float_Portable(std::string_view text, double& out);
// The shortest text that reads back as the same float; returns the end written, or null when
// the buffer is too small.
char* Float_Text_Portable(char* first, char* last, float value);

template <class T>
bool Parse_Float(std::string_view text, T& out) {
#if defined(__cpp_lib_to_chars)
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
#else
    return Parse_Float_Portable(text, out);
#endif
}

inline char* Float_Text(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars)
    auto [p, ec] = std::to_chars(first, last, value);
    return ec == std::errc() ? p : nullptr;
#else
    return Float_Text_Portable(first, last, value);
#endif
}

}  // namespace engine
