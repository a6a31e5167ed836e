// hello: the smallest game on the installed velquon engine. An '@' walks a small walled map with
// the arrow keys, a status line counts its moves and Escape quits. "--frames N" ends it by itself
// after N frames, for unattended runs.
#include "engine/core/LogManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/loop/GameEntry.hpp"
#include "engine/loop/GameManager.hpp"
#include "engine/world/Object.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int mapTop = 2;
constexpr int mapWidth = 21; // 20 cells and the line's '\n'
const std::string map = "####################\n"
                        "#..................#\n"
                        "#..####......###...#\n"
                        "#..#.........#.....#\n"
                        "#......###.........#\n"
                        "####################\n";

class Walker : public vq::Object {
public:
    explicit Walker(long frameLimit) : frameLimit(frameLimit) {
        setPosition(vq::Vector(1, mapTop + 1));
        // A subscription is refused (-1) only while the engine is not running or when the object
        // already listens to that type.
        vq::EventManager& events = vq::EventManager::getInstance();
        if (events.subscribe(this, vq::stepEvent) != 0 ||
            events.subscribe(this, vq::keyboardEvent) != 0) {
            vq::LogManager::getInstance().writeLog("walker: not subscribed to its events");
        }
    }

    int32_t eventHandler(const vq::Event& event) override {
        if (event.getType() == vq::stepEvent) {
            if (frameLimit > 0 && ++frames >= frameLimit) {
                vq::GameManager::getInstance().setGameOver(true);
            }
            return 1;
        }
        if (event.getType() != vq::keyboardEvent) {
            return 0;
        }
        const auto& keyboard = static_cast<const vq::EventKeyboard&>(event);
        const vq::Key key = keyboard.getKey();
        if (keyboard.getKeyboardAction() != vq::KeyAction::Pressed) {
            return 0;
        }
        if (key == vq::Key::Escape) {
            vq::GameManager::getInstance().setGameOver(true);
            return 1;
        }
        const int dx = key == vq::Key::Right ? 1 : (key == vq::Key::Left ? -1 : 0);
        const int dy = key == vq::Key::Down ? 1 : (key == vq::Key::Up ? -1 : 0);
        return dx != 0 || dy != 0 ? walk(dx, dy) : 0;
    }

    int32_t draw() override {
        vq::DisplayManager& display = vq::DisplayManager::getInstance();
        display.drawText(vq::Vector(0, mapTop), map, vq::Justification::Left, vq::Green);
        display.drawChar(getPosition(), '@', vq::Yellow);
        const std::string status =
            "moves: " + std::to_string(moves) + "   arrows walk, Escape quits";
        return display.drawText(vq::Vector(0, 0), status, vq::Justification::Left, vq::White);
    }

    static inline int moves = 0;

private:
    int32_t walk(int dx, int dy) {
        const int column = static_cast<int>(getPosition().getX()) + dx;
        const int row = static_cast<int>(getPosition().getY()) + dy;
        if (map[static_cast<size_t>((row - mapTop) * mapWidth + column)] == '#') {
            return 0;
        }
        setPosition(vq::Vector(static_cast<float>(column), static_cast<float>(row)));
        ++moves;
        return 1;
    }

    long frameLimit;
    long frames = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    const bool limited = argc == 3 && std::strcmp(argv[1], "--frames") == 0;
    const long frameLimit = limited ? std::atol(argv[2]) : 0;
    // The engine opens vq-font.ttf in the working folder unless told another file.
    vq::DisplayManager::getInstance().setFontFile(HELLO_FONT_FILE);
    const int code = vq::runEngine([frameLimit] { new Walker(frameLimit); });
    std::printf("hello: %d moves\n", Walker::moves);
    return code;
}
