#pragma once
// Int arithmetic that stops at the ends of the range. Amounts from data (a pickup's gain, a
// zone's multiplier) are multiplied by counts that grow in play; a wrapped result would hand the
// player a negative wallet or push a body backwards, and signed overflow is undefined besides.
#include <climits>

constexpr int Saturating_Add(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT_MAX : INT_MIN;
}

constexpr int Saturating_Sub(int a, int b) {
    int difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? INT_MAX : INT_MIN;
}

constexpr int Saturating_Mul(int a, int b) {
    int product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a < 0) == (b < 0) ? INT_MAX : INT_MIN;
}
