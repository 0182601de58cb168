#include "engine/core/natural_order.h"

#include <cctype>
#include <cstddef>

namespace engine {

namespace {
bool Is_Digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
}  // namespace

bool Natural_Name_Less(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (Is_Digit(a[i]) && Is_Digit(b[j])) {
            // Compare digit runs by value without converting: leading zeros skipped, then by
            // length, then digit by digit; equal values fall back to the shorter run first.
            std::size_t ai = i, bj = j;
            while (ai < a.size() && a[ai] == '0') ++ai;
            while (bj < b.size() && b[bj] == '0') ++bj;
            std::size_t ae = ai, be = bj;
            while (ae < a.size() && Is_Digit(a[ae])) ++ae;
            while (be < b.size() && Is_Digit(b[be])) ++be;
            if (ae - ai != be - bj) return ae - ai < be - bj;
            const int c = a.substr(ai, ae - ai).compare(b.substr(bj, be - bj));
            if (c != 0) return c < 0;
            if (ae - i != be - j) return ae - i < be - j;
            i = ae;
            j = be;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

}  // namespace engine
