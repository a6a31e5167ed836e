// Composing and showing frames of the character grid. Run from the run folder (it needs
// vq-font.ttf) with an X display, for example: cd build/rel/run && xvfb-run -a
// ../bench/bench_display. The window, and so the scale, follows the screen: a screen of
// 3840 x 2160 (xvfb-run -s "-screen 0 3840x2160x24") measures scale 2.
#include "engine/display/CameraManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/display/detail/DisplayManagerAccess.hpp"

#include <benchmark/benchmark.h>

namespace {

constexpr int columns = vq::DisplayManager::windowColumns;
constexpr int rows = vq::DisplayManager::windowRows;

// Starts the managers drawing needs for one benchmark and stops them again.
class DisplaySession {
public:
    DisplaySession() {
        ok = vq::CameraManager::getInstance().startUp() == 0 &&
             vq::DisplayManager::getInstance().startUp() == 0;
    }
    ~DisplaySession() {
        vq::DisplayManager::getInstance().shutDown();
        vq::CameraManager::getInstance().shutDown();
    }
    DisplaySession(const DisplaySession&) = delete;
    DisplaySession& operator=(const DisplaySession&) = delete;
    bool ok = false;
};

// Every cell of the window gets a printable character in one of the eleven fixed colours; the
// variant shifts the characters, so two variants make two different frames.
void composeWindow(vq::DisplayManager& display, int variant = 0) {
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int mix = column + row + variant;
            display.drawChar(vq::Vector(static_cast<float>(column), static_cast<float>(row)),
                             static_cast<char>('!' + mix % 94), mix % 11);
        }
    }
}

void reportCharacters(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * columns * rows);
}

void composeFullWindow(benchmark::State& state) {
    DisplaySession session;
    auto& display = vq::DisplayManager::getInstance();
    if (!session.ok) {
        state.SkipWithError(display.getFailureReason().c_str());
        return;
    }
    for (auto _ : state) {
        composeWindow(display);
        benchmark::DoNotOptimize(vq::detail::DisplayManagerAccess::vertexCount(display));
        vq::detail::DisplayManagerAccess::discardFrame(display);
    }
    reportCharacters(state);
}
BENCHMARK(composeFullWindow)->Unit(benchmark::kMicrosecond);

// Every frame differs from the one before, so every frame is drawn and shown.
void composeAndShowChangedFullWindow(benchmark::State& state) {
    DisplaySession session;
    auto& display = vq::DisplayManager::getInstance();
    if (!session.ok) {
        state.SkipWithError(display.getFailureReason().c_str());
        return;
    }
    int variant = 0;
    for (auto _ : state) {
        composeWindow(display, variant);
        variant = 1 - variant;
        display.swapBuffers();
    }
    reportCharacters(state);
}
BENCHMARK(composeAndShowChangedFullWindow)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same frame again and again, as on a title screen where nothing moves.
void composeAndShowSameFullWindow(benchmark::State& state) {
    DisplaySession session;
    auto& display = vq::DisplayManager::getInstance();
    if (!session.ok) {
        state.SkipWithError(display.getFailureReason().c_str());
        return;
    }
    for (auto _ : state) {
        composeWindow(display);
        display.swapBuffers();
    }
    reportCharacters(state);
}
BENCHMARK(composeAndShowSameFullWindow)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A full window in which one cell changes every frame, as in play when a bug steps or the level
// time ticks.
void composeAndShowFullWindowOneCellChanged(benchmark::State& state) {
    DisplaySession session;
    auto& display = vq::DisplayManager::getInstance();
    if (!session.ok) {
        state.SkipWithError(display.getFailureReason().c_str());
        return;
    }
    char ch = 'a';
    for (auto _ : state) {
        composeWindow(display);
        display.drawChar(vq::Vector(60, 15), ch, vq::White);
        ch = ch == 'a' ? 'b' : 'a';
        display.swapBuffers();
    }
    reportCharacters(state);
}
BENCHMARK(composeAndShowFullWindowOneCellChanged)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A frame of one character that changes every time: clearing and presenting the window with
// next to nothing to draw, to tell the cost of the one draw call from that of the window.
void showOneChangedCharacter(benchmark::State& state) {
    DisplaySession session;
    auto& display = vq::DisplayManager::getInstance();
    if (!session.ok) {
        state.SkipWithError(display.getFailureReason().c_str());
        return;
    }
    char ch = 'a';
    for (auto _ : state) {
        display.drawChar(vq::Vector(1, 1), ch, vq::White);
        ch = ch == 'a' ? 'b' : 'a';
        display.swapBuffers();
    }
}
BENCHMARK(showOneChangedCharacter)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
