// nivlet-mapgen: prints a generated map, or generates many and checks them independently.
#include "game/mapgen/MapGenerator.hpp"
#include "game/mapgen/MapSettings.hpp"
#include "tools/mapgen/MapCheck.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Also bounds the memory that runCount reserves up front. The error text for --count in main
// spells this number out, so the two must change together.
constexpr uint64_t maxCount = 10000000;
// Applies separately to failed generations and failed checks, so one run details at most 20 maps;
// the totals go on counting past it.
constexpr int reportedProblems = 10;

// Returns the exit code for bad usage, so main can return the call directly; 1 is kept for maps
// that fail.
int usage(const char* message) {
    std::fprintf(stderr,
                 "nivlet-mapgen: %s\n"
                 "usage: nivlet-mapgen --seed N    print the map of seed N (1 to 4294967295)\n"
                 "       nivlet-mapgen --seeds N M print the maps of seeds N to M, each after a\n"
                 "                                 line \"seed N\" (one run for many maps, to\n"
                 "                                 compare builds)\n"
                 "       nivlet-mapgen --count N   generate N maps (1 to %llu) from clock seeds,\n"
                 "                                 report times and check every map\n",
                 message, static_cast<unsigned long long>(maxCount));
    return 2;
}

// Accepts text only if all of it is digits: "12x" stops at the x and is refused, as are an empty
// string, a sign, a leading space and a number too big for 64 bits. value may already be
// overwritten when the range test fails, so use it only after a true result.
bool parseNumber(const char* text, uint64_t minimum, uint64_t maximum, uint64_t& value) {
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end && stop != text && value >= minimum &&
           value <= maximum;
}

// Prints nothing when the run has no generation log.
void printErrors(const nivlet::MapGenerator& generator) {
    if (const auto* log = generator.getRun().getGenerationLog()) {
        for (const auto& text : log->errors()) {
            std::fprintf(stderr, "%s\n", text.c_str());
        }
    }
}

// Any stage other than this one counts as failure. Call it after generateMap and before using the
// finished grid, as both callers do.
bool succeeded(const nivlet::MapGenerator& generator) {
    return generator.getRun().getStage() ==
           nivlet::stageValue(nivlet::MapStage::WaitingForThreadExit);
}

int printSeed(uint32_t seed) {
    nivlet::MapSettings settings = nivlet::gameMapSettings();
    // Must not be 0, which would make the generator pick a clock seed; main only passes numbers
    // from 1 up.
    settings.seed = seed;
    nivlet::MapGenerator generator;
    generator.prepareRun(settings);
    generator.generateMap();
    if (!succeeded(generator)) {
        printErrors(generator);
        return 1;
    }
    std::fputs(nivlet::debugMapText(generator.getFinishedGrid()).c_str(), stdout);
    return 0;
}

// Nearest-rank percentile of a sorted list.
template <typename T> T percentile(const std::vector<T>& sorted, double fraction) {
    // With 4 values, 0.5 gives rank 2, the second smallest; with 10 values, 0.99 gives ceil(9.9) =
    // 10, the largest. The clamp lifts rank 0 to 1. The list must not be empty, since the clamp's
    // bounds would then be reversed.
    const auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

int runCount(uint64_t count) {
    const nivlet::MapSettings settings = nivlet::gameMapSettings();
    nivlet::MapGenerator generator;
    std::vector<double> micros;
    std::vector<double> cpuMicros;
    std::vector<int32_t> seedCounts;
    // All three lists gain one entry per successfully generated map, so the size of micros is the
    // success count and its emptiness stands for all three.
    micros.reserve(count);
    cpuMicros.reserve(count);
    seedCounts.reserve(count);
    uint64_t generationFailures = 0;
    uint64_t checkFailures = 0;
    for (uint64_t i = 0; i < count; ++i) {
        // Seed 0 lets the generator take its seed from the clock, as the game does.
        generator.prepareRun(settings);
        // Only generateMap lies between the clock readings; preparing the run, checking the grid
        // and printing stay out of the times.
        const std::clock_t cpuStart = std::clock();
        const auto start = std::chrono::steady_clock::now();
        generator.generateMap();
        const auto stop = std::chrono::steady_clock::now();
        const std::clock_t cpuStop = std::clock();
        // settings still holds the 0 it was prepared with, so the seed to report has to come from
        // the generator.
        const uint32_t seed = generator.getWorkingSettings().seed;
        if (!succeeded(generator)) {
            // The increment comes before the comparison, so failures are still counted once the
            // reports stop.
            if (++generationFailures <= reportedProblems) {
                std::fprintf(stderr, "seed %u: generation failed:\n", seed);
                printErrors(generator);
            }
            continue;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
        // Converts clock ticks to microseconds: at 1000 ticks per second, 3 ticks become 3000.
        cpuMicros.push_back(static_cast<double>(cpuStop - cpuStart) * 1e6 / CLOCKS_PER_SEC);
        const nivlet::MapCheckResult check = nivlet::checkFinishedMap(
            generator.getFinishedGrid(), settings.minSeeds, settings.maxSeeds);
        // These are the seed tiles on the map, not the generator's seed number. A grid refused
        // partway through the check's scan adds only the tiles counted so far.
        seedCounts.push_back(check.seeds);
        if (!check.passed && ++checkFailures <= reportedProblems) {
            std::fprintf(stderr, "seed %u: check failed: %s\n", seed, check.problem.c_str());
        }
    }

    std::printf("maps: %llu generated, %zu succeeded, %llu failed\n",
                static_cast<unsigned long long>(count), micros.size(),
                static_cast<unsigned long long>(generationFailures));
    if (!micros.empty()) {
        // Ascending order is what makes front the minimum, back the maximum and percentile valid.
        // Sorting each list by itself breaks the pairing by map, which nothing below needs.
        std::sort(micros.begin(), micros.end());
        std::sort(cpuMicros.begin(), cpuMicros.end());
        std::sort(seedCounts.begin(), seedCounts.end());
        std::printf("seeds per map: min %d, median %d, max %d\n", seedCounts.front(),
                    percentile(seedCounts, 0.5), seedCounts.back());
        std::printf("generation time per map (us): min %.1f, median %.1f, p99 %.1f, max %.1f\n",
                    micros.front(), percentile(micros, 0.5), percentile(micros, 0.99),
                    micros.back());
        // On a busy machine the wall time includes waiting for a core; the CPU time does not.
        std::printf("generation CPU time per map (us): min %.1f, median %.1f, p99 %.1f, max %.1f\n",
                    cpuMicros.front(), percentile(cpuMicros, 0.5), percentile(cpuMicros, 0.99),
                    cpuMicros.back());
    }
    // The subtraction cannot wrap below zero: a map is checked only after its time was added to
    // micros, and it fails at most once.
    std::printf("independent check: %llu passed, %llu failed\n",
                static_cast<unsigned long long>(micros.size() - checkFailures),
                static_cast<unsigned long long>(checkFailures));
    return checkFailures == 0 ? 0 : 1;
}

} // namespace

// --seeds is matched first because it alone takes two numbers; every other call must have exactly
// one option and one value.
int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--seeds") {
        uint64_t first = 0;
        uint64_t last = 0;
        // The first number becomes the minimum for the second, so "9 5" is refused. This relies on
        // || parsing the first before the second.
        if (!parseNumber(argv[2], 1, UINT32_MAX, first) ||
            !parseNumber(argv[3], first, UINT32_MAX, last)) {
            return usage("the seeds must be whole numbers from 1 to 4294967295, the first not "
                         "above the last");
        }
        int status = 0;
        // The counter is 64 bits wide because last may be 4294967295, where a 32-bit one would
        // wrap to 0 and never end the loop.
        for (uint64_t seed = first; seed <= last; ++seed) {
            std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
            // A failed seed turns the exit code to 1 but doesn't stop the later ones. Its errors
            // go to stderr, so its heading on stdout has no map below it.
            status |= printSeed(static_cast<uint32_t>(seed));
        }
        return status;
    }
    if (argc != 3) {
        return usage("expected one option and its number");
    }
    const std::string option = argv[1];
    uint64_t value = 0;
    if (option == "--seed") {
        if (!parseNumber(argv[2], 1, UINT32_MAX, value)) {
            return usage("the seed must be a whole number from 1 to 4294967295");
        }
        return printSeed(static_cast<uint32_t>(value));
    }
    if (option == "--count") {
        if (!parseNumber(argv[2], 1, maxCount, value)) {
            return usage("the count must be a whole number from 1 to 10000000");
        }
        return runCount(value);
    }
    return usage("unknown option");
}
