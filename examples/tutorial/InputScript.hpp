// Scripted input for unattended runs: a file of "frame event arguments" lines whose keyboard and
// mouse events are sent to the game at the start of the frames they name, through the same
// event manager the real keyboard and mouse use.
#pragma once

// ---- engine headers ----
#include "engine/core/InputTypes.hpp"
#include "engine/world/Object.hpp"

#include <cstdint>
#include <string>
#include <vector>

// The name of a key the tutorial uses ("Left", "Escape", ...), or "other".
const char* keyName(vq::Key key);

struct ScriptLine {
    int64_t frame = 0;
    std::string event; // press, release, move or click
    vq::Key key = vq::Key::Undefined;
    vq::MouseButton button = vq::MouseButton::Undefined;
    vq::Vector position{-1.0f, -1.0f}; // window cells for move; a real click has none
};

// Reads a script; false, with the reason in error, when a line cannot be read.
bool readInputScript(const std::string& fileName, std::vector<ScriptLine>& lines,
                     std::string& error);

// Plays a script from its first step event on. It is invisible and takes part in no collision.
class InputScript : public vq::Object {
public:
    explicit InputScript(std::vector<ScriptLine> scriptLines);
    int32_t eventHandler(const vq::Event& event) override;
    int32_t draw() override { return 0; }

private:
    std::vector<ScriptLine> lines;
    size_t next = 0;
};
