// The sub-allocator against the C library's malloc/free on the same pre-generated workload:
// a mix of 16 to 512-byte allocations and frees over a set of live slots, as the engine's
// strings and records produce. Each op picks a slot: a live slot is freed, an empty one gets a
// new block whose first bytes are written. Each iteration ends by freeing what is left, so
// every iteration starts from the same state.
// Goal: ours at most 0.6 of malloc/free in every case (cpu and real time; Release build,
// pinned, median of 5).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "common/suballoc.h"

using namespace ::common;
using namespace ::platform;

namespace {

struct Op {
    uint32_t slot;
    uint32_t size;
};

struct Workload {
    uint32_t slots;
    std::vector<Op> ops;
};

const Workload& MakeWorkload(uint32_t slots) {
    static std::vector<Workload*> cache;
    for (Workload* w : cache) {
        if (w->slots == slots) return *w;
    }
    auto* w = new Workload{slots, {}};
    std::mt19937 rng(12345 + slots);
    constexpr size_t kOps = 200000;
    w->ops.reserve(kOps);
    for (size_t i = 0; i < kOps; ++i) {
        // Sizes skewed towards the small end, as strings and records are.
        const uint32_t r = rng() % 100;
        const uint32_t size = r < 60   ? 16 + rng() % 113
                              : r < 90 ? 16 + rng() % 241
                                       : 16 + rng() % 497;
        w->ops.push_back({uint32_t(rng() % slots), size});
    }
    cache.push_back(w);
    return *w;
}

template <typename Alloc, typename Free>
void Run(benchmark::State& state, uint32_t slots, Alloc alloc, Free free) {
    const Workload& w = MakeWorkload(slots);
    std::vector<void*> live(w.slots, nullptr);
    for (auto _ : state) {
        for (const Op& op : w.ops) {
            void*& slot = live[op.slot];
            if (slot) {
                free(slot);
                slot = nullptr;
            } else {
                slot = alloc(op.size);
                std::memset(slot, 0x5a, 16);
            }
        }
        for (void*& slot : live) {
            if (slot) free(slot);
            slot = nullptr;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(w.ops.size()));
}

// Slots of the workload: about half of them hold a block at any time.
template <uint32_t kSlots>
void Ours(benchmark::State& state) {
    Run(
        state, kSlots, [](uint32_t n) { return PoolAlloc(n); }, [](void* p) { PoolFree(p); });
}

template <uint32_t kSlots>
void Malloc(benchmark::State& state) {
    Run(
        state, kSlots, [](uint32_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
}

}  // namespace

BENCHMARK(Ours<2000>)->Name("mixed_1k_live/ours");
BENCHMARK(Malloc<2000>)->Name("mixed_1k_live/malloc");
BENCHMARK(Ours<40000>)->Name("mixed_20k_live/ours");
BENCHMARK(Malloc<40000>)->Name("mixed_20k_live/malloc");
