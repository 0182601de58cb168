#include "engine/core/random.h"

#include <random>

namespace engine::Random {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine(0x5eed);
    return engine;
}
}  // namespace
void Seed(std::uint64_t seed) {
    Engine().seed(seed);
}
float Value() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(Engine());
}
float Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(Engine());
}
int Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Engine());
}
}  // namespace engine::Random
