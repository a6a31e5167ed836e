/*
 * Reads a text script of timed keyboard and mouse input and replays it through the event manager.
 * readInputScript turns the text into ScriptLine entries and gives up at the first line it cannot
 * understand. InputScript takes that list and, on each step event, dispatches the entries whose
 * frame has been reached. One index moves forward through the list in file order, so an entry with
 * an earlier frame placed after a later one waits for the later one.
 */
#include "InputScript.hpp"

// ---- engine headers ----
#include "engine/core/LogManager.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventMouse.hpp"
#include "engine/events/EventStep.hpp"

#include <array>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

struct NamedKey {
    const char* name;
    vq::Key key;
};
// Read in both directions, by keyFromName and keyName; names match exactly, case included. The
// array size must equal the number of entries, since a spare slot would hold a null name that the
// string comparison cannot take.
constexpr std::array<NamedKey, 11> keys{{{"Left", vq::Key::Left},
                                         {"Right", vq::Key::Right},
                                         {"Up", vq::Key::Up},
                                         {"Down", vq::Key::Down},
                                         {"W", vq::Key::W},
                                         {"A", vq::Key::A},
                                         {"S", vq::Key::S},
                                         {"D", vq::Key::D},
                                         {"Space", vq::Key::Space},
                                         {"Enter", vq::Key::Enter},
                                         {"Escape", vq::Key::Escape}}};

vq::Key keyFromName(const std::string& name) {
    for (const NamedKey& named : keys) {
        if (name == named.name) {
            return named.key;
        }
    }
    return vq::Key::Undefined;
}

vq::MouseButton buttonFromName(const std::string& name) {
    if (name == "Left") {
        return vq::MouseButton::Left;
    }
    if (name == "Right") {
        return vq::MouseButton::Right;
    }
    return name == "Middle" ? vq::MouseButton::Middle : vq::MouseButton::Undefined;
}

void sendMouse(vq::MouseAction action, vq::MouseButton button, const vq::Vector& position) {
    vq::EventMouse event;
    event.setMouseAction(action);
    event.setMouseButton(button);
    event.setMousePosition(position);
    vq::EventManager::getInstance().dispatch(event);
}

} // namespace

// Keys outside the table, Undefined included, give "other", so the result is never null.
const char* keyName(vq::Key key) {
    for (const NamedKey& named : keys) {
        if (key == named.key) {
            return named.name;
        }
    }
    return "other";
}

// Entries are appended to lines without clearing it first, and those read before a bad line stay
// there when the result is false. error is written only on failure.
bool readInputScript(const std::string& fileName, std::vector<ScriptLine>& lines,
                     std::string& error) {
    std::ifstream file(fileName);
    if (!file) {
        error = "cannot read " + fileName;
        return false;
    }
    std::string text;
    // The number advances in the loop header so that skipped lines count too, and an error names
    // the line's place in the file, counted from 1.
    for (int number = 1; std::getline(file, text); ++number) {
        std::istringstream words(text);
        ScriptLine line;
        std::string argument;
        if (!(words >> line.frame)) {
            continue; // blank lines and comments
        }
        words >> line.event >> argument;
        // A negative frame parses as a number, so "-1 press Left" is not skipped as a comment but
        // refused as an error.
        bool understood = line.frame >= 0;
        if (line.event == "press" || line.event == "release") {
            line.key = keyFromName(argument);
            understood = understood && line.key != vq::Key::Undefined;
        } else if (line.event == "click") {
            line.button = buttonFromName(argument);
            understood = understood && line.button != vq::MouseButton::Undefined;
        } else if (line.event == "move") {
            // The x coordinate has already been taken as text into argument, so it is converted
            // from there and only y still comes from words: "12 move 40 7" gives frame 12 and
            // position (40, 7).
            float y = 0.0f;
            std::istringstream(argument) >> line.position.x;
            understood = understood && !argument.empty() && static_cast<bool>(words >> y);
            line.position.y = y;
        } else {
            understood = false;
        }
        if (!understood) {
            error = fileName + ":" + std::to_string(number) + ": cannot read \"" + text + "\"";
            return false;
        }
        lines.push_back(line);
    }
    return true;
}

InputScript::InputScript(std::vector<ScriptLine> scriptLines) : lines(std::move(scriptLines)) {
    setType("script");
    setSolidness(vq::Solidness::Intangible);
    if (vq::EventManager::getInstance().subscribe(this, vq::stepEvent) != 0) {
        vq::LogManager::getInstance().writeLog("script: not subscribed to steps; nothing plays");
    }
}

int32_t InputScript::eventHandler(const vq::Event& event) {
    if (event.getType() != vq::stepEvent) {
        return 0;
    }
    const int64_t frame = static_cast<const vq::EventStep&>(event).getStepCount();
    // next persists between steps, so each entry is sent once. With frames 3, 3 and 5, step 3
    // sends two entries, step 4 none and step 5 the last. Comparing with <= rather than == also
    // sends entries whose frame passed before this object received a step.
    for (; next < lines.size() && lines[next].frame <= frame; ++next) {
        const ScriptLine& line = lines[next];
        vq::EventManager& events = vq::EventManager::getInstance();
        if (line.event == "press" || line.event == "release") {
            events.dispatch(vq::EventKeyboard(line.key, line.event == "press"
                                                            ? vq::KeyAction::Pressed
                                                            : vq::KeyAction::Released));
        } else if (line.event == "move") {
            sendMouse(vq::MouseAction::Moved, vq::MouseButton::Undefined, line.position);
        } else {
            // A quick click arrives as the window delivers it: pressed, clicked, released.
            sendMouse(vq::MouseAction::Pressed, line.button, line.position);
            sendMouse(vq::MouseAction::Clicked, line.button, line.position);
            sendMouse(vq::MouseAction::Released, line.button, line.position);
        }
    }
    return 1;
}
