#include "engine/core/float_chars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {
namespace {

// What std::from_chars takes in its general format: an optional '-', then digits with an
// optional point and exponent, or inf, infinity or nan (any case, nan with its parentheses).
bool Looks_Like_Float(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    if (s.empty()) return false;
    const char c = s.front();
    if (c == '.' || (c >= '0' && c <= '9')) {
        for (const char d : s)
            if (d == 'x' || d == 'X') return false;  // strtod would read hex
        return true;
    }
    return c == 'i' || c == 'I' || c == 'n' || c == 'N';
}

template <class T, class Read>
bool Parse(std::string_view text, T& out, Read read) {
    if (!Looks_Like_Float(text)) return false;
    const std::string copy(text);  // strto* needs the end marked
    char* end = nullptr;
    errno = 0;
    const T value = read(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    // Too large, or too small to be anything but zero; a subnormal value is still a value.
    if (errno == ERANGE && (value == 0 || std::isinf(value))) return false;
    out = value;
    return true;
}

}  // namespace

bool Parse_Float_Portable(std::string_view text, float& out) {
    return Parse(text, out, [](const char* s, char** end) { return std::strtof(s, end); });
}

bool Parse_Float_Portable(std::string_view text, double& out) {
    return Parse(text, out, [](const char* s, char** end) { return std::strtod(s, end); });
}

char* Float_Text_Portable(char* first, char* last, float value) {
    char buf[32];
    int n = 0;
    if (std::isnan(value)) {
        n = std::snprintf(buf, sizeof buf, "%s", std::signbit(value) ? "-nan" : "nan");
    } else if (std::isinf(value)) {
        n = std::snprintf(buf, sizeof buf, "%s", value < 0 ? "-inf" : "inf");
    } else {
        // The fewest significant digits that read back as the same float.
        for (int digits = 1; digits <= 9; ++digits) {
            n = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
            if (std::strtof(buf, nullptr) == value) break;
        }
    }
    if (n <= 0 || n > last - first) return nullptr;
    std::memcpy(first, buf, static_cast<std::size_t>(n));
    return first + n;
}

}  // namespace engine
