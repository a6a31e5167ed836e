// tutorial: the game docs/tutorial.md builds step by step. A beetle gathers gems in a walled field
// larger than the window while comets cross it; the mouse aims stones at the comets. Everything
// that happens is written to velquon.log. "--frames N" ends the game after N frames and
// "--script FILE" plays keys and mouse actions from a file and checks what it expects, for
// unattended runs (demo.script).

// ---- engine headers ----
#include "engine/core/Box.hpp"
#include "engine/core/LogManager.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Vector.hpp"
#include "engine/display/CameraManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "engine/events/EventCollision.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventMouse.hpp"
#include "engine/events/EventOut.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/events/TimerEvent.hpp"
#include "engine/events/TimerManager.hpp"
#include "engine/loop/GameEntry.hpp"
#include "engine/loop/GameManager.hpp"
#include "engine/loop/Script.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "engine/world/Object.hpp"
#include "engine/world/WorldManager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// ---- Step 1: the program ----------------------------------------------------------------------
vq::LogManager& logger() {
    return vq::LogManager::getInstance();
}
vq::WorldManager& world() {
    return vq::WorldManager::getInstance();
}
vq::ResourceManager& resources() {
    return vq::ResourceManager::getInstance();
}
// Subscribes an object to an event type. The engine refuses (-1) only while it is not running or
// when the object already listens to that type; the log then says so.
void listen(vq::Object* object, const char* eventType) {
    if (vq::EventManager::getInstance().subscribe(object, eventType) != 0) {
        logger().writeLog("%s: not subscribed to %s", object->getType().c_str(), eventType);
    }
}
// Starts a timer. The engine refuses (-1) a taken name or a period below 1 ms; the log then says
// so.
void startTimer(const char* name, int64_t periodMs, bool repeating) {
    if (vq::TimerManager::getInstance().addTimer(name, periodMs, repeating) != 0) {
        logger().writeLog("timer %s not started", name);
    }
}

const std::string dataFolder = TUTORIAL_DATA; // the sprites and the sounds the build made

// ---- Step 3: a world larger than the window ---------------------------------------------------
constexpr float worldWidth = 160.0f;
constexpr float worldHeight = 48.0f;
constexpr auto columns = static_cast<float>(vq::DisplayManager::windowColumns);
constexpr auto rows = static_cast<float>(vq::DisplayManager::windowRows);

struct Score {
    int gems = 0;
    int gemsLeft = 0;
    int comets = 0;
    int lives = 3;
    int secondsLeft = 90;
    bool over = false;
    std::string ending = "still playing"; // until the game ends
    int points() const { return 10 * gems + 5 * comets; }
};
Score score;

// The one of the two collided objects that is not self.
vq::Object* otherThan(const vq::Event& event, const vq::Object* self) {
    const auto& hit = static_cast<const vq::EventCollision&>(event);
    return hit.getObject1() == self ? hit.getObject2() : hit.getObject1();
}

// ---- Step 6: a clean game over ----------------------------------------------------------------
// Stops the play and leaves the result on screen for two seconds; the "end" timer then ends
// the loop.
void endGame(const std::string& why) {
    if (score.over) {
        return;
    }
    score.over = true;
    score.ending = why;
    resources().stopMusic("theme");
    vq::TimerManager::getInstance().removeTimer("comet");
    startTimer("end", 2000, false);
    logger().writeLog("game over: %s, score %d", why.c_str(), score.points());
}

// ---- Step 3: solid walls, intangible grass, soft gems -----------------------------------------
class Wall : public vq::Object {
public:
    Wall(float x, float y, float width, float height) {
        setType("wall");
        setSolidness(vq::Solidness::Solid);
        setPosition(vq::Vector(x, y));
        setBox(vq::Box(vq::Vector(0, 0), width, height)); // right and down from the position
    }
    int32_t draw() override {
        const vq::Box box = getWorldBox();
        for (float y = box.corner.y; y < box.corner.y + box.height; ++y) {
            for (float x = box.corner.x; x < box.corner.x + box.width; ++x) {
                vq::DisplayManager::getInstance().drawChar(vq::Vector(x, y), '#', vq::Brown);
            }
        }
        return 0;
    }
};

class Grass : public vq::Object {
public:
    explicit Grass(const vq::Vector& where) {
        setType("grass");
        setGlyph('"', vq::Green);                // one character, no sprite file
        setSolidness(vq::Solidness::Intangible); // never collides: the beetle walks over it
        setPosition(where);
        setAltitude(0); // drawn first, under everything else
    }
};

class Gem : public vq::Object {
public:
    explicit Gem(const vq::Vector& where) {
        setType("gem");
        setSprite("gem"); // Soft, the default: it collides but blocks nothing
        setPosition(where);
        ++score.gemsLeft;
    }
    int32_t eventHandler(const vq::Event& event) override {
        if (event.getType() != vq::collisionEvent ||
            otherThan(event, this)->getType() != "player" || world().isMarkedForDelete(this)) {
            return 0;
        }
        world().markForDelete(this);
        ++score.gems;
        --score.gemsLeft;
        resources().playSound("pickup");
        logger().writeLog("collision: the player picked up a gem, %d left", score.gemsLeft);
        logger().writeLog("sound: pickup");
        if (score.gemsLeft == 0) {
            endGame("every gem found");
        }
        return 1;
    }
};

// ---- Step 4: a comet every 1.5 seconds, gone when it leaves the world ------------------------
class Comet : public vq::Object {
public:
    explicit Comet(float row) {
        setType("comet");
        setSprite("comet");
        setPosition(vq::Vector(2, row));
        setDirection(vq::Vector(1, 0));
        setSpeed(1.0f); // cells per frame; the world moves it
    }
    int32_t eventHandler(const vq::Event& event) override {
        if (event.getType() == vq::outEvent) {
            if (world().markForDelete(this) == 0) {
                logger().writeLog("out: comet %lld left the world",
                                  static_cast<long long>(getId()));
            }
            return 1;
        }
        if (event.getType() != vq::collisionEvent ||
            otherThan(event, this)->getType() != "player" || world().isMarkedForDelete(this)) {
            return 0;
        }
        world().markForDelete(this);
        --score.lives;
        resources().playSound("hit");
        logger().writeLog("collision: a comet hit the player, %d lives left", score.lives);
        logger().writeLog("sound: hit");
        if (score.lives == 0) {
            endGame("out of lives");
        }
        return 1;
    }
};

// ---- Step 5: stones thrown at the mouse pointer -----------------------------------------------
class Stone : public vq::Object {
public:
    Stone(const vq::Vector& from, const vq::Vector& direction) {
        setType("stone");
        setPosition(from);
        // Without a sprite the box is 0 x 0, a point that can pass through a one-cell wall.
        setBox(vq::Box(vq::Vector(0, 0), 1, 1));
        setDirection(direction);
        setSpeed(1.0f);
    }
    int32_t draw() override {
        const vq::Vector cell(std::round(getPosition().x), std::round(getPosition().y));
        return vq::DisplayManager::getInstance().drawChar(cell, 'o', vq::White);
    }
    int32_t eventHandler(const vq::Event& event) override {
        if (event.getType() == vq::outEvent) {
            world().markForDelete(this);
            return 1;
        }
        if (event.getType() != vq::collisionEvent || world().isMarkedForDelete(this)) {
            return 0;
        }
        vq::Object* other = otherThan(event, this);
        if (other->getType() == "wall") {
            world().markForDelete(this);
            logger().writeLog("collision: a stone hit a wall");
        } else if (other->getType() == "comet" && !world().isMarkedForDelete(other)) {
            world().markForDelete(this);
            world().markForDelete(other);
            ++score.comets;
            logger().writeLog("collision: a stone hit a comet");
        }
        return 1;
    }
};

// ---- Step 2: the player, walking with the keyboard --------------------------------------------
class Player : public vq::Object {
public:
    Player() {
        setType("player");
        setSprite("player");
        setSolidness(vq::Solidness::Solid); // walls stop it
        setPosition(vq::Vector(20, 24));
        setAltitude(3);
        getAnimation().setSlowdownCount(-1); // frozen while it stands still
        listen(this, vq::keyboardEvent);
        listen(this, vq::stepEvent);
        follow();
    }

    int32_t eventHandler(const vq::Event& event) override {
        if (event.getType() == vq::keyboardEvent) {
            return key(static_cast<const vq::EventKeyboard&>(event));
        }
        if (event.getType() == vq::stepEvent) {
            return step(static_cast<const vq::EventStep&>(event).getStepCount());
        }
        return 0;
    }

    void throwStone(const vq::Vector& target) {
        const vq::Vector way = target - getPosition();
        const float length = std::sqrt(way.x * way.x + way.y * way.y);
        if (!score.over && length >= 1.0f) {
            new Stone(getPosition(), way * (1.0f / length));
        }
    }

private:
    // Keys do not repeat: a held key sends one press and one release.
    int32_t key(const vq::EventKeyboard& event) {
        const bool pressed = event.getKeyboardAction() == vq::KeyAction::Pressed;
        logger().writeLog("keyboard: %s %s", vq::keyName(event.getKey()),
                          pressed ? "pressed" : "released");
        switch (event.getKey()) {
        case vq::Key::Left:
        case vq::Key::A:
            left = pressed;
            return 1;
        case vq::Key::Right:
        case vq::Key::D:
            right = pressed;
            return 1;
        case vq::Key::Up:
        case vq::Key::W:
            up = pressed;
            return 1;
        case vq::Key::Down:
        case vq::Key::S:
            down = pressed;
            return 1;
        case vq::Key::Escape:
            if (pressed) {
                endGame("you quit");
            }
            return 1;
        default:
            return 0;
        }
    }

    // One cell every second step (15 cells a second) while a key is held.
    int32_t step(int64_t count) {
        const int dx = static_cast<int>(right) - static_cast<int>(left);
        const int dy = static_cast<int>(down) - static_cast<int>(up);
        const bool moving = (dx != 0 || dy != 0) && !score.over;
        if (moving != walking) {
            getAnimation().setSlowdownCount(moving ? 0 : -1);
            walking = moving;
        }
        if (moving && count % 2 == 0) {
            const vq::Vector to =
                getPosition() + vq::Vector(static_cast<float>(dx), static_cast<float>(dy));
            world().moveObject(this, to);
            follow();
        }
        return 1;
    }

    // ---- Step 3: the camera keeps the player in the middle, never showing beyond the world ----
    void follow() const {
        const float x = std::clamp(getPosition().x - columns / 2, 0.0f, worldWidth - columns);
        const float y = std::clamp(getPosition().y - rows / 2, 0.0f, worldHeight - rows);
        vq::CameraManager::getInstance().setViewPosition("main", vq::Vector(x, y));
    }

    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    bool walking = false;
};

// ---- Step 5: the mouse pointer ----------------------------------------------------------------
// The engine hides the system's pointer, so the game draws its own. Mouse positions are window
// cells, and a button event carries none: the pointer keeps the last position it was moved to.
class Pointer : public vq::Object {
public:
    explicit Pointer(Player& player) : thrower(player) {
        setType("pointer");
        setGlyph('+', vq::White);
        setSolidness(vq::Solidness::Intangible);
        setViewRelative(false); // window cells, like the mouse
        setAltitude(4);
        setVisible(false); // until the mouse first moves
        listen(this, vq::mouseEvent);
    }
    int32_t eventHandler(const vq::Event& event) override {
        if (event.getType() != vq::mouseEvent) {
            return 0;
        }
        const auto& mouse = static_cast<const vq::EventMouse&>(event);
        if (mouse.getMouseAction() == vq::MouseAction::Moved) {
            const vq::Vector& at = mouse.getMousePosition();
            setPosition(vq::Vector(std::floor(at.x), std::floor(at.y)));
            setVisible(true);
            return 1;
        }
        if (mouse.getMouseAction() != vq::MouseAction::Pressed ||
            mouse.getMouseButton() != vq::MouseButton::Left) {
            return 0;
        }
        const vq::Vector view =
            vq::CameraManager::getInstance().viewOffset().value_or(vq::Vector());
        const vq::Vector target = getPosition() + view; // window cell to world cell
        logger().writeLog(
            "mouse: left button pressed at window cell %.0f,%.0f, world cell %.0f,%.0f",
            getPosition().x, getPosition().y, target.x, target.y);
        thrower.throwStone(target);
        return 1;
    }

private:
    Player& thrower;
};

// ---- Step 3: text in the world and on the window ----------------------------------------------
class Sign : public vq::Object {
public:
    Sign(const vq::Vector& where, const std::string& words) : text(words) {
        setType("sign");
        setSolidness(vq::Solidness::Intangible);
        setPosition(where); // view-relative (the default): a world position, it scrolls
    }
    int32_t draw() override {
        return vq::DisplayManager::getInstance().drawText(getPosition(), text,
                                                          vq::Justification::Center, vq::Cyan);
    }

private:
    std::string text;
};

// ---- Steps 3, 4 and 6: the status line, the timers and the end ------------------------------
// Keeps the score on the top row of the window, runs the timers and ends the game.
class Referee : public vq::Object {
public:
    Referee() {
        setType("referee");
        setSolidness(vq::Solidness::Intangible);
        setViewRelative(false); // the status line stays on the window's top row
        setAltitude(4);
        listen(this, vq::stepEvent);
        listen(this, vq::timerEvent);
        startTimer("comet", 1500, true);
        startTimer("clock", 1000, true);
    }

    int32_t eventHandler(const vq::Event& event) override {
        if (event.getType() == vq::stepEvent) {
            return step(static_cast<const vq::EventStep&>(event).getStepCount());
        }
        if (event.getType() == vq::timerEvent) {
            return timer(static_cast<const vq::TimerEvent&>(event).getName());
        }
        return 0;
    }

    int32_t draw() override {
        char line[160];
        std::snprintf(line, sizeof line,
                      " gems %d/%d   comets hit %d   lives %d   time %d   score %d", score.gems,
                      score.gems + score.gemsLeft, score.comets, score.lives, score.secondsLeft,
                      score.points());
        std::string text = line;
        text.resize(vq::DisplayManager::windowColumns, ' '); // blanks hide the world below
        vq::DisplayManager& display = vq::DisplayManager::getInstance();
        display.drawText(vq::Vector(0, 0), text, vq::Justification::Left, vq::White);
        if (score.over) {
            const std::string end =
                " GAME OVER: " + score.ending + ", score " + std::to_string(score.points()) + " ";
            display.drawText(vq::Vector(columns / 2, rows / 2), end, vq::Justification::Center,
                             vq::Yellow);
        }
        return 0;
    }

private:
    int32_t step(int64_t count) {
        if (count % 100 == 0) {
            logger().writeLog("step: %lld", static_cast<long long>(count));
        }
        return 1;
    }

    int32_t timer(const std::string& name) {
        logger().writeLog("timer: %s", name.c_str());
        if (name == "comet") {
            new Comet(static_cast<float>(random.between(3, static_cast<int>(worldHeight) - 4)));
        } else if (name == "clock" && !score.over && --score.secondsLeft == 0) {
            endGame("time is up");
        } else if (name == "end") {
            vq::GameManager::getInstance().setGameOver(true);
        }
        return 1;
    }

    // The same rows in every game, and on every platform: vq::Random's draws are its own.
    vq::Random random{2026};
};

// ---- Step 3: the field ------------------------------------------------------------------------
void buildField() {
    new Wall(0, 0, worldWidth, 1);
    new Wall(0, worldHeight - 1, worldWidth, 1);
    new Wall(0, 1, 1, worldHeight - 2);
    new Wall(worldWidth - 1, 1, 1, worldHeight - 2);
    new Wall(50, 2, 2, 18);
    new Wall(70, 30, 30, 2);
    new Wall(120, 8, 2, 25);
    vq::Random random(7);
    for (int i = 0; i < 300; ++i) {
        const int x = random.between(1, static_cast<int>(worldWidth) - 3);
        const int y = random.between(1, static_cast<int>(worldHeight) - 3);
        new Grass(vq::Vector(static_cast<float>(x), static_cast<float>(y)));
    }
    const float gems[][2] = {{26, 24},  {10, 40},  {55, 5},  {85, 40},
                             {100, 20}, {130, 40}, {150, 5}, {150, 44}};
    for (const auto& at : gems) {
        new Gem(vq::Vector(at[0], at[1]));
    }
    new Sign(vq::Vector(20, 20), "gather the gems, shoot the comets");
}

// ---- Step 1: what the engine calls once it runs; step 6: a start that can fail ---------------
vq::StartStatus startGame() {
    const char* sprites[] = {"player", "gem", "comet"};
    for (const char* name : sprites) {
        // The engine writes how each load went to the log.
        const std::string file = dataFolder + "/" + name + ".sprite";
        if (resources().loadSprite(file, name) != 0) {
            return vq::StartStatus::failed("cannot load the sprite " + file);
        }
    }
    // ---- Step 6: sounds play once, the music streams and loops ----
    if (resources().loadSound(dataFolder + "/pickup.wav", "pickup") != 0 ||
        resources().loadSound(dataFolder + "/hit.wav", "hit") != 0 ||
        resources().loadMusic(dataFolder + "/theme.wav", "theme") != 0) {
        return vq::StartStatus::failed("cannot load the sounds from " + dataFolder);
    }

    world().setBoundary(vq::Box(vq::Vector(0, 0), worldWidth, worldHeight));
    vq::CameraManager::getInstance().addView("main", vq::Vector(0, 0));
    vq::CameraManager::getInstance().selectView("main");
    buildField();
    Player* player = new Player();
    new Pointer(*player);
    new Referee();
    resources().playMusic("theme", true);
    logger().writeLog("music: theme %s",
                      resources().isMusicPlaying("theme") ? "playing" : "silent");
    return vq::StartStatus::ok();
}

} // namespace

int main(int argc, char* argv[]) {
    // The engine opens vq-font.ttf in the working folder unless told another file.
    vq::DisplayManager::getInstance().setFontFile(TUTORIAL_FONT_FILE);
    // With the command line, the engine takes --frames N and --script FILE for unattended runs.
    const int code = vq::runEngine(argc, argv, startGame);
    std::printf("tutorial: %s, score %d\n", score.ending.c_str(), score.points());
    return code;
}
