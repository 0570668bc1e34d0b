// Which buildings lie under which, found at a level's start: the grid search beside a
// comparison of every pair, for a city spread over 2,000 by 2,000 units (towers of up to four
// storeys on a street grid) at the story level's 238 buildings and at the 2,048 objects a
// script may make, and for 2,048 blocks heaped at one point.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "city/support_search.h"
#include "platform/system/crt_rand.h"

namespace {

constexpr std::size_t kKept = 16;

std::vector<SupportBox> SpreadCity(int count) {
    crt::SeedRand(5);
    std::vector<SupportBox> boxes;
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(crt::Rand() % 100) * 20.0f - 1000.0f;
        const float z = static_cast<float>(crt::Rand() % 100) * 20.0f - 1000.0f;
        const float y = static_cast<float>(crt::Rand() % 4) * 10.0f + 5.0f;
        boxes.push_back({Vector(x, y, z), Vector(6.0f, 5.0f, 6.0f), Vector(5.7f, 4.75f, 5.7f)});
    }
    return boxes;
}

std::vector<SupportBox> Heap(int count) {
    return std::vector<SupportBox>(
        static_cast<std::size_t>(count),
        {Vector(-60.0f, 5.0f, 900.0f), Vector(5.0f, 5.0f, 5.0f), Vector(4.75f, 4.75f, 4.75f)});
}

// What the buildings did before: every pair compared, every meeting pair kept.
std::size_t EveryPair(const std::vector<SupportBox>& boxes) {
    std::vector<std::vector<i32>> supports(boxes.size());
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            if (SupportBoxesMeet(boxes[a], boxes[b])) {
                const bool aHigher = boxes[a].position.y > boxes[b].position.y;
                supports[aHigher ? a : b].push_back(static_cast<i32>(aHigher ? b : a));
            }
        }
    }
    return supports.size();
}

void BM_GridSpread(benchmark::State& state) {
    const std::vector<SupportBox> boxes = SpreadCity(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindSupports(boxes, kKept));
    }
}
BENCHMARK(BM_GridSpread)->Arg(238)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_EveryPairSpread(benchmark::State& state) {
    const std::vector<SupportBox> boxes = SpreadCity(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(EveryPair(boxes));
    }
}
BENCHMARK(BM_EveryPairSpread)->Arg(238)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_GridHeap(benchmark::State& state) {
    const std::vector<SupportBox> boxes = Heap(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindSupports(boxes, kKept));
    }
}
BENCHMARK(BM_GridHeap)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_EveryPairHeap(benchmark::State& state) {
    const std::vector<SupportBox> boxes = Heap(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(EveryPair(boxes));
    }
}
BENCHMARK(BM_EveryPairHeap)->Arg(2048)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
