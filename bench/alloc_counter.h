#pragma once
// Counts heap allocations in a benchmark program: include it in exactly one .cpp of the
// program (it replaces the global operator new), then read Allocation_Count() around the
// measured work.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <new>

// The replacements below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
inline std::size_t& Allocation_Counter() {
    static std::size_t count = 0;
    return count;
}
inline std::size_t Allocation_Count() {
    return Allocation_Counter();
}
// Counters every steady benchmark reports: allocations per iteration since `before` was read,
// and the time per item when each iteration handles `items` of them.
inline double Allocations_Per_Iteration(const benchmark::State& state, std::size_t before) {
    return static_cast<double>(Allocation_Count() - before) / static_cast<double>(state.iterations());
}
inline benchmark::Counter Time_Per_Item(const benchmark::State& state, double items) {
    return benchmark::Counter(static_cast<double>(state.iterations()) * items,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
}  // namespace bench

void* operator new(std::size_t size) {
    ++bench::Allocation_Counter();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
// Counted too, and paired with the free below: std::stable_sort's buffer comes from these.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++bench::Allocation_Counter();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return ::operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
