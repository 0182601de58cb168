#pragma once
// Bullet's heap blocks, for the whole process: small ones come from free lists by size that
// keep what they are given back, so Bullet's broadphase tree, which frees and makes nodes as
// proxies move between its two trees every step, allocates only while the lists grow. Installed
// through btAlignedAllocSetCustomAligned before main; nothing else may replace that hook.
#include <cstddef>

namespace engine {

struct Bullet_Pool_Statistics {
    std::size_t Chunks = 0;             // taken from the heap for small blocks, never given back
    std::size_t Large_Allocations = 0;  // blocks too big for the lists, each from the heap
};

Bullet_Pool_Statistics Bullet_Pool_Stats();

}  // namespace engine
