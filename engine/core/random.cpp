#include "engine/core/random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace engine::Random {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine(Default_Seed);
    return engine;
}
// The standard distribution leaves its upper end out; widen by one float and clamp back.
float Closed(float min, float max) {
    const float above = std::nextafter(max, std::numeric_limits<float>::infinity());
    return std::min(std::uniform_real_distribution<float>(min, above)(Engine()), max);
}
}  // namespace
void Seed(std::uint64_t seed) {
    Engine().seed(seed);
}
float Value() {
    return Closed(0.0f, 1.0f);
}
float Range(float min, float max) {
    if (!(max > min)) return min;
    return Closed(min, max);
}
int Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Engine());
}
}  // namespace engine::Random
