// World frame cost: the deletion and movement phase plus composing every object's characters,
// and the collision walk of one hop, each among 2,000 objects.
#include "engine/display/CameraManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/display/detail/DisplayManagerAccess.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "engine/world/Object.hpp"
#include "engine/world/WorldManager.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int objectCount = 2000;
constexpr const char* pairLabel = "bench-pair";

// Starts the managers a frame needs and loads one 2 x 1 sprite; stops them again on exit.
class Engine {
public:
    Engine() {
        managersStarted = vq::CameraManager::getInstance().startUp() == 0;
        displayStarted = vq::DisplayManager::getInstance().startUp() == 0;
        managersStarted = vq::WorldManager::getInstance().startUp() == 0 && managersStarted;
        managersStarted = vq::EventManager::getInstance().startUp() == 0 && managersStarted;
        managersStarted = vq::ResourceManager::getInstance().startUp() == 0 && managersStarted;

        const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                           ("vq-bench-pair-" + std::to_string(::getpid()));
        std::ofstream(file) << "1\n2\n1\n4\ngreen\nab\n";
        spriteLoaded = vq::ResourceManager::getInstance().loadSprite(file.string(), pairLabel) == 0;
        std::filesystem::remove(file);
    }
    ~Engine() {
        vq::WorldManager::getInstance().shutDown();
        vq::EventManager::getInstance().shutDown();
        vq::ResourceManager::getInstance().shutDown();
        vq::DisplayManager::getInstance().shutDown();
        vq::CameraManager::getInstance().shutDown();
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    bool ready(benchmark::State& state) const {
        if (!managersStarted) {
            state.SkipWithError("the camera, world, event or resource manager did not start");
            return false;
        }
        if (!displayStarted) {
            state.SkipWithError("the display did not start (X display and vq-font.ttf needed)");
            return false;
        }
        if (!spriteLoaded) {
            state.SkipWithError("the 2 x 1 sprite did not load");
            return false;
        }
        return true;
    }

private:
    bool managersStarted = false;
    bool displayStarted = false;
    bool spriteLoaded = false;
};

// Soft 2 x 1 objects laid out in tile columns, row after row from the top.
void fillWorld(int rowsBeforeWrap) {
    constexpr int tilesPerRow = vq::DisplayManager::windowColumns / 2;
    for (int i = 0; i < objectCount; ++i) {
        auto* object = new vq::Object;
        object->setSprite(pairLabel);
        object->setPosition(vq::Vector(static_cast<float>(2 * (i % tilesPerRow) + 1),
                                       static_cast<float>((i / tilesPerRow) % rowsBeforeWrap)));
    }
}

void BM_WorldUpdateAndDraw(benchmark::State& state) {
    Engine engine;
    if (!engine.ready(state)) {
        return;
    }
    // Every object inside the window, so every character is composed.
    fillWorld(vq::DisplayManager::windowRows);
    vq::WorldManager& world = vq::WorldManager::getInstance();
    vq::DisplayManager& display = vq::DisplayManager::getInstance();
    vq::detail::DisplayManagerAccess::discardFrame(display);
    size_t vertices = 0;
    for (auto _ : state) {
        world.update();
        world.draw();
        vertices = vq::detail::DisplayManagerAccess::vertexCount(display);
        vq::detail::DisplayManagerAccess::discardFrame(display);
    }
    state.counters["objects"] = world.objectCount();
    state.counters["chars_per_frame"] = static_cast<double>(vertices) / 12.0;
}
BENCHMARK(BM_WorldUpdateAndDraw)->Unit(benchmark::kMillisecond);

void BM_MoveObjectTwoCellHop(benchmark::State& state) {
    Engine engine;
    if (!engine.ready(state)) {
        return;
    }
    // Rows 0 to 35; the mover hops back and forth on row 40 with nothing in its way, so each hop
    // runs the full walk: two cell steps and the target test, each a scan of every object.
    fillWorld(1000);
    auto* mover = new vq::Object;
    mover->setSprite(pairLabel);
    mover->setSolidness(vq::Solidness::Solid);
    mover->setPosition(vq::Vector(11.0f, 40.0f));
    vq::WorldManager& world = vq::WorldManager::getInstance();
    float step = 2.0f;
    int64_t failed = 0;
    for (auto _ : state) {
        const vq::Vector target(mover->getPosition().x + step, 40.0f);
        failed += world.moveObject(mover, target) != 0 ? 1 : 0;
        step = -step;
    }
    if (failed != 0) {
        state.SkipWithError("a hop was blocked");
    }
    state.counters["objects"] = world.objectCount();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoveObjectTwoCellHop)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
