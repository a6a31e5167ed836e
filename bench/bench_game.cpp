// A game frame with a whole generated map, the owl and three bugs, and building a generated map
// into objects.
#include "engine/core/GameManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/events/TimerManager.hpp"
#include "engine/world/WorldManager.hpp"
#include "game/level/MapBuilder.hpp"
#include "game/play/Enemy.hpp"
#include "game/play/GameAssets.hpp"
#include "game/play/Hero.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

// The whole engine with the game's assets, an owl on a built game map and three bugs.
class PlayingGame {
public:
    PlayingGame() {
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
                        nivlet::spawnEnemies(3, 30, owl) ==
                    3;
    }
    ~PlayingGame() { vq::GameManager::getInstance().shutDown(); }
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

// Step, timers, world update and composing the frame; nothing is drawn to the screen.
void BM_GameFrame(benchmark::State& state) {
    PlayingGame game;
    if (!game.check(state)) {
        return;
    }
    auto& display = vq::DisplayManager::getInstance();
    auto& world = vq::WorldManager::getInstance();
    int64_t step = 0;
    for (auto _ : state) {
        vq::EventManager::getInstance().dispatch(vq::EventStep(step++));
        vq::TimerManager::getInstance().update();
        world.update();
        world.draw();
        state.PauseTiming();
        state.counters["vertices"] = static_cast<double>(display.vertexCount());
        display.discardFrame();
        state.ResumeTiming();
    }
    state.counters["objects"] = world.objectCount();
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

// Putting a composed game frame on the (virtual) screen.
void BM_GameSwapBuffers(benchmark::State& state) {
    PlayingGame game;
    if (!game.check(state)) {
        return;
    }
    auto& display = vq::DisplayManager::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        vq::WorldManager::getInstance().draw();
        state.ResumeTiming();
        display.swapBuffers();
    }
}
BENCHMARK(BM_GameSwapBuffers)->Unit(benchmark::kMillisecond);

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
