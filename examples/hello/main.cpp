// hello: the smallest game on the installed velquon engine. An '@' walks a small walled map with
// the arrow keys, a status line counts its moves and Escape quits. Every character is a glyph
// object, with no sprite file. "hello --frames N" ends by itself after N frames, and
// "hello --script hello.script" plays keys and checks what the script expects.
#include "engine/core/LogManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/loop/GameEntry.hpp"
#include "engine/loop/GameManager.hpp"
#include "engine/world/Object.hpp"
#include "engine/world/WorldManager.hpp"

#include <cstdio>
#include <string>

namespace {

constexpr int mapTop = 2;
// clang-format off
const char* const map[] = {"####################",
                           "#..................#",
                           "#..####......###...#",
                           "#..#.........#.....#",
                           "#......###.........#",
                           "####################"};
// clang-format on
int moves = 0;

class Walker : public vq::Object {
public:
    Walker() {
        setType("walker");
        setGlyph('@', vq::Yellow);
        setSolidness(vq::Solidness::Solid); // the walls stop it
        setPosition(vq::Vector(1, mapTop + 1));
        // Refused (-1) only while the engine is not running or when already subscribed.
        if (vq::EventManager::getInstance().subscribe(this, vq::keyboardEvent) != 0) {
            vq::LogManager::getInstance().writeLog("walker: not subscribed to the keyboard");
        }
    }

    int32_t eventHandler(const vq::Event& event) override {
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
        const float dx = key == vq::Key::Right ? 1.0f : (key == vq::Key::Left ? -1.0f : 0.0f);
        const float dy = key == vq::Key::Down ? 1.0f : (key == vq::Key::Up ? -1.0f : 0.0f);
        if ((dx != 0.0f || dy != 0.0f) && vq::WorldManager::getInstance().moveObject(
                                              this, getPosition() + vq::Vector(dx, dy)) == 0) {
            vq::LogManager::getInstance().writeLog("walker: move %d", ++moves);
        }
        return 1;
    }

    int32_t draw() override {
        const std::string status =
            "moves: " + std::to_string(moves) + "   arrows walk, Escape quits";
        vq::DisplayManager::getInstance().drawText(vq::Vector(0, 0), status,
                                                   vq::Justification::Left, vq::White);
        return Object::draw(); // the glyph
    }
};

} // namespace

int main(int argc, char* argv[]) {
    // The engine opens vq-font.ttf in the working folder unless told another file.
    vq::DisplayManager::getInstance().setFontFile(HELLO_FONT_FILE);
    const int code = vq::runEngine(argc, argv, [] {
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; map[row][column] != '\0'; ++column) {
                // A solid wall or a floor that nothing collides with; the world owns it.
                auto* cell = new vq::Object;
                const bool wall = map[row][column] == '#';
                cell->setType(wall ? "wall" : "floor");
                cell->setGlyph(map[row][column], vq::Green);
                cell->setSolidness(wall ? vq::Solidness::Solid : vq::Solidness::Intangible);
                cell->setPosition(vq::Vector(column, row + mapTop));
            }
        }
        new Walker();
    });
    std::printf("hello: %d moves\n", moves);
    return code;
}
