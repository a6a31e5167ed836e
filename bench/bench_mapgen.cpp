// Generation of whole maps with the game's settings, one new seed per iteration. Besides the mean
// that Google Benchmark reports, the counters give the spread per map (median, 99th percentile,
// maximum), measured around generateMap alone.
#include "game/mapgen/MapGenerator.hpp"
#include "game/mapgen/MapSettings.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

double percentile(const std::vector<double>& sorted, double fraction) {
    const auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

void BM_GenerateMap(benchmark::State& state) {
    nivlet::MapSettings settings = nivlet::gameMapSettings();
    nivlet::MapGenerator generator;
    std::vector<double> micros;
    uint32_t seed = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        settings.seed = seed++;
        generator.prepareRun(settings);
        const auto start = std::chrono::steady_clock::now();
        generator.generateMap();
        const auto stop = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
        if (generator.getRun().getStage() !=
            nivlet::stageValue(nivlet::MapStage::WaitingForThreadExit)) {
            state.SkipWithError("a map failed to generate");
            break;
        }
        benchmark::DoNotOptimize(generator.getFinishedGrid().data());
    }
    if (micros.empty()) {
        return;
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.counters["max_us"] = micros.back();
}

// Seeds from 1, and again from an arbitrary large start, 5000 maps each.
BENCHMARK(BM_GenerateMap)->Arg(1)->Arg(3000000000)->Iterations(5000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
