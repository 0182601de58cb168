#include "engine/physics/bullet_pool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define RUNNER_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define RUNNER_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define RUNNER_POISON(p, n) ((void)(p), (void)(n))
#define RUNNER_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

namespace {

constexpr std::size_t Header_Bytes = 16;  // keeps the payload at Bullet's usual 16
constexpr std::size_t Class_Step = 16;
// Payloads up to 1 KB: tree nodes, proxies, and the 1 KB stack a tree query takes for each
// proxy made (a body that wakes outside the world comes back in).
constexpr std::uint32_t Class_Count = 64;
constexpr std::uint32_t Large = Class_Count;
constexpr std::size_t Chunk_Bytes = 16 * 1024;

struct Header {
    // A free block: the next free one; a large block: its start as allocated. Eight bytes wide
    // everywhere, so the header stays 16 bytes where pointers take 4 (WebAssembly).
    union {
        void* Link;
        std::uint64_t Link_Room;
    };
    std::uint32_t Class;
    std::uint32_t Unused;
};
static_assert(sizeof(Header) == Header_Bytes);
// Where the heap aligns less than a header, chunks and large blocks ask for the alignment.
constexpr bool Heap_Aligns_Headers = __STDCPP_DEFAULT_NEW_ALIGNMENT__ >= Header_Bytes;

struct Pool {
    std::mutex Lock;  // Bullet's default allocator may be called from any thread; so may this
    Header* Free[Class_Count] = {};
    Bullet_Pool_Statistics Stats;
};

// Never destroyed: Bullet objects in static storage may give blocks back after main.
Pool& The_Pool() {
    struct Storage {
        alignas(Pool) std::byte Bytes[sizeof(Pool)];
        Storage() { std::construct_at(reinterpret_cast<Pool*>(Bytes)); }
    };
    static Storage storage;
    return *std::launder(reinterpret_cast<Pool*>(storage.Bytes));
}

std::size_t Block_Bytes(std::uint32_t c) {
    return Header_Bytes + (c + 1) * Class_Step;
}

void Grow(Pool& pool, std::uint32_t c) {
    // The heap's own allocation (counted by the benchmarks' operator new), kept for good.
    auto* chunk = static_cast<std::byte*>(Heap_Aligns_Headers
                                              ? ::operator new(Chunk_Bytes)
                                              : ::operator new (Chunk_Bytes, std::align_val_t{Header_Bytes}));
    const std::size_t size = Block_Bytes(c);
    for (std::size_t at = Chunk_Bytes / size; at-- > 0;) {
        auto* h = reinterpret_cast<Header*>(chunk + at * size);
        h->Class = c;
        h->Link = pool.Free[c];
        RUNNER_POISON(chunk + at * size + Header_Bytes, size - Header_Bytes);
        pool.Free[c] = h;
    }
    ++pool.Stats.Chunks;
}

void* Allocate(std::size_t size, int alignment) {
    const std::size_t align =
        alignment > static_cast<int>(Header_Bytes) ? static_cast<std::size_t>(alignment) : Header_Bytes;
    Pool& pool = The_Pool();
    if (align == Header_Bytes && size <= Class_Step * Class_Count) {
        const auto c = static_cast<std::uint32_t>(size == 0 ? 0 : (size - 1) / Class_Step);
        std::lock_guard<std::mutex> hold(pool.Lock);
        if (!pool.Free[c]) Grow(pool, c);
        Header* h = pool.Free[c];
        pool.Free[c] = static_cast<Header*>(h->Link);
        std::byte* payload = reinterpret_cast<std::byte*>(h) + Header_Bytes;
        RUNNER_UNPOISON(payload, Block_Bytes(c) - Header_Bytes);
        return payload;
    }
    // Room to move the payload up to a wider alignment (a power of two, as Bullet asks).
    const std::size_t extra = align > Header_Bytes || !Heap_Aligns_Headers ? align : 0;
    auto* start = static_cast<std::byte*>(::operator new(size + Header_Bytes + extra));
    auto at = reinterpret_cast<std::uintptr_t>(start + Header_Bytes);
    at = (at + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1);
    auto* h = reinterpret_cast<Header*>(at - Header_Bytes);
    h->Link = start;
    h->Class = Large;
    {
        std::lock_guard<std::mutex> hold(pool.Lock);
        ++pool.Stats.Large_Allocations;
    }
    return reinterpret_cast<void*>(at);
}

void Free(void* p) {
    if (!p) return;
    auto* h = reinterpret_cast<Header*>(static_cast<std::byte*>(p) - Header_Bytes);
    if (h->Class == Large) {
        ::operator delete(h->Link);
        return;
    }
    const std::uint32_t c = h->Class;
    RUNNER_POISON(p, Block_Bytes(c) - Header_Bytes);
    Pool& pool = The_Pool();
    std::lock_guard<std::mutex> hold(pool.Lock);
    h->Link = pool.Free[c];
    pool.Free[c] = h;
}

// Before main: every Bullet block the program makes comes from here and goes back here.
[[maybe_unused]] const bool installed = [] {
    The_Pool();
    btAlignedAllocSetCustomAligned(Allocate, Free);
    return true;
}();

}  // namespace

Bullet_Pool_Statistics Bullet_Pool_Stats() {
    Pool& pool = The_Pool();
    std::lock_guard<std::mutex> hold(pool.Lock);
    return pool.Stats;
}

}  // namespace engine
