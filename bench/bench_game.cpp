// A game frame with a whole generated map, the owl and three bugs, and building a generated map
// into objects.
#include "engine/core/Clock.hpp"
#include "engine/core/detail/RunTape.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/display/detail/DisplayManagerAccess.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/events/TimerManager.hpp"
#include "engine/loop/GameManager.hpp"
#include "engine/world/WorldManager.hpp"
#include "game/core/GameAssets.hpp"
#include "game/level/MapBuilder.hpp"
#include "game/objects/Enemy.hpp"
#include "game/owl/Hero.hpp"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

namespace {

// The owl's level time, shown in its status line, follows this clock, so each benchmark decides
// how often the picture changes.
int64_t fakeNanos = 0;
// CPU time of the whole process, every thread included (the software renderer draws on threads
// of its own, which the benchmark's CPU column leaves out).
double processCpuMillis() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto millis = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) * 1000.0 +
               static_cast<double>(time.tv_usec) / 1000.0;
    };
    return millis(usage.ru_utime) + millis(usage.ru_stime);
}
int64_t fakeClock() {
    return fakeNanos;
}

// The whole engine with the game's assets, an owl on a built game map and some bugs (which
// wriggle, changing the picture, every eighth frame).
class PlayingGame {
public:
    explicit PlayingGame(int bugs = 3) {
        Hero::setClockSource(fakeClock);
        if (vq::GameManager::getInstance().startUp(false) != 0) {
            return;
        }
        nivlet::loadGameAssets();
        owl = new Hero();
        builder = new nivlet::MapBuilder();
        nivlet::MapSettings settings = nivlet::gameMapSettings();
        settings.seed = 20261215;
        if (builder->startGenerateMap(settings, owl) != 0) {
            return;
        }
        for (int i = 0; i < 5000 && builder->getStage() != stageValue(nivlet::MapStage::Done);
             ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            vq::EventManager::getInstance().dispatch(vq::EventStep(i));
            vq::WorldManager::getInstance().update();
        }
        ready = builder->getStage() == stageValue(nivlet::MapStage::Done) &&
                vq::WorldManager::getInstance().countByType(nivlet::enemyType) +
                        nivlet::spawnEnemies(bugs, 30, owl) ==
                    bugs;
    }
    ~PlayingGame() {
        vq::GameManager::getInstance().shutDown();
        Hero::setClockSource(vq::steadyNanos);
    }
    PlayingGame(const PlayingGame&) = delete;
    PlayingGame& operator=(const PlayingGame&) = delete;

    bool check(benchmark::State& state) const {
        if (!ready) {
            state.SkipWithError("no game map (X display, vq-font.ttf and Resources needed)");
        }
        return ready;
    }

    Hero* owl = nullptr;
    nivlet::MapBuilder* builder = nullptr;
    bool ready = false;
};

// Step, timers, world update and composing the frame, with the run tape's work at the frame's
// start and end as the loop does it; nothing is drawn to the screen. recorded: the run is
// written to a record (in the system's temporary folder) as it goes, which is what the frame's
// recording costs.
void gameFrames(benchmark::State& state, bool recorded) {
    vq::detail::RunTape& tape = vq::detail::RunTape::get();
    const std::string record =
        (std::filesystem::temp_directory_path() / "bench_game.vqrec").string();
    std::string error;
    if (recorded && !tape.useRecord(record, "bench", "0", false, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    PlayingGame game;
    if (!game.check(state)) {
        return;
    }
    auto& display = vq::DisplayManager::getInstance();
    auto& world = vq::WorldManager::getInstance();
    int64_t step = 0;
    for (auto _ : state) {
        tape.frameStarts(step);
        vq::EventManager::getInstance().dispatch(vq::EventStep(step));
        vq::TimerManager::getInstance().update();
        world.update();
        world.draw();
        state.PauseTiming();
        state.counters["vertices"] =
            static_cast<double>(vq::detail::DisplayManagerAccess::vertexCount(display));
        vq::detail::DisplayManagerAccess::discardFrame(display);
        state.ResumeTiming();
        static_cast<void>(tape.frameEnds(step, display.getFrameHash()));
        ++step;
    }
    tape.finish(step);
    state.counters["objects"] = world.objectCount();
    std::error_code ignored;
    std::filesystem::remove(record, ignored);
}

void BM_GameFrame(benchmark::State& state) {
    gameFrames(state, false);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

void BM_GameFrameRecorded(benchmark::State& state) {
    gameFrames(state, true);
}
BENCHMARK(BM_GameFrameRecorded)->Unit(benchmark::kMicrosecond);

// Composing the game frame (untimed) and putting it on the (virtual) screen, with the level
// time advancing by the given nanoseconds per frame: 0 leaves every frame of a map without
// bugs as the one before, 100 ms changes the status line in every frame, 33 ms (one frame of
// play) in every third, and the three bugs in every eighth.
void showGameFrames(benchmark::State& state, int64_t nanosPerFrame, int bugs) {
    PlayingGame game(bugs);
    if (!game.check(state)) {
        return;
    }
    auto& display = vq::DisplayManager::getInstance();
    const double cpuBefore = processCpuMillis();
    for (auto _ : state) {
        state.PauseTiming();
        fakeNanos += nanosPerFrame;
        vq::WorldManager::getInstance().draw();
        state.ResumeTiming();
        display.swapBuffers();
    }
    // Composing the frames is counted here too; it is a small part (see BM_GameFrame).
    state.counters["process_cpu_ms"] =
        (processCpuMillis() - cpuBefore) / static_cast<double>(state.iterations());
}

void BM_GameShowUnchangedFrame(benchmark::State& state) {
    showGameFrames(state, 0, 0);
}
BENCHMARK(BM_GameShowUnchangedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GameShowChangedFrame(benchmark::State& state) {
    showGameFrames(state, 100'000'000, 3);
}
BENCHMARK(BM_GameShowChangedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GameShowFramesAsInPlay(benchmark::State& state) {
    showGameFrames(state, 33'000'000, 3);
}
BENCHMARK(BM_GameShowFramesAsInPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

// Building the whole generated game map into objects in one call, as the builder does in one
// frame with the game's settings.
void BM_BuildWholeGameMap(benchmark::State& state) {
    PlayingGame game;
    if (!game.check(state)) {
        return;
    }
    auto& world = vq::WorldManager::getInstance();
    const nivlet::MapGrid grid = game.builder->getFinishedGrid();
    const nivlet::MapSettings settings = game.builder->getWorkingSettings();
    for (auto _ : state) {
        state.PauseTiming();
        auto* builder = new nivlet::MapBuilder();
        builder->buildMap(settings, grid, game.owl);
        nivlet::BuildState build = builder->getBuildState();
        state.ResumeTiming();
        builder->buildMapV2(build);
        state.PauseTiming();
        benchmark::DoNotOptimize(build.complete);
        for (vq::Object* built : build.builtObjects) {
            world.markForDelete(built);
        }
        world.markForDelete(builder);
        world.update();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildWholeGameMap)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
