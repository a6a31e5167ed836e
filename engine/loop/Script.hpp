#pragma once

#include "engine/core/InputTypes.hpp"
#include "engine/core/Vector.hpp"
#include "engine/events/EventHandler.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vq {

/// One line of a script: at a frame, an input to send or an expectation to check. The format is
/// on the page \ref scripted-runs "Scripted runs".
struct ScriptLine {
    /// What the line does.
    enum class Action {
        Press,        ///< press KEY: a keyboard event, Pressed.
        Release,      ///< release KEY: a keyboard event, Released.
        Move,         ///< move COLUMN ROW: a mouse event, Moved, at that window cell.
        Click,        ///< click BUTTON: mouse events Pressed, Clicked and Released.
        MousePress,   ///< mouse-press BUTTON: a mouse event, Pressed.
        MouseRelease, ///< mouse-release BUTTON: a mouse event, Released.
        ExpectExists, ///< expect exists TYPE: at least one object of that type.
        ExpectCount,  ///< expect count TYPE N: exactly N objects of that type.
        ExpectAt,     ///< expect at TYPE COLUMN ROW: an object of that type at that position.
        ExpectLog,    ///< expect log TEXT: a log entry so far holds the text.
        ExpectNoLog,  ///< expect no-log TEXT: no log entry so far holds the text.
    };
    /// The frame of lines written with `end`: checked once the loop has ended.
    static constexpr int64_t atEnd = -1;

    int64_t frame = 0;                           ///< Step number it runs at, or atEnd.
    Action action = Action::Press;               ///< What it does.
    int32_t lineNumber = 0;                      ///< Its line in the script, counted from 1.
    Key key = Key::Undefined;                    ///< The key of Press and Release.
    MouseButton button = MouseButton::Undefined; ///< The button of Click, MousePress, MouseRelease.
    Vector position{-1.0f, -1.0f};               ///< The cell of Move and ExpectAt.
    std::string text;                            ///< The object type, or the log text.
    int32_t count = 0;                           ///< The number of ExpectCount.

    /// Whether it is an expectation rather than an input.
    bool isExpectation() const { return action >= Action::ExpectExists; }
};

/// A script as read: its lines in the order they run (by frame, lines of one frame in the order
/// written, the end lines last).
struct Script {
    std::string name;              ///< The file name, used in every message about its lines.
    std::vector<ScriptLine> lines; ///< In running order.
};

/// Longest line a script may hold, in characters.
inline constexpr size_t scriptLineLimit = 4096;
/// Most lines a script may hold, comments and blank lines included.
inline constexpr int32_t scriptLinesLimit = 100000;

/// Reads a script from its text; name goes into the messages. true with every line in script, or
/// false with the first problem in error, as "name:line: what is wrong: "the line"" (script is
/// then left empty). Never throws.
bool parseScript(const std::string& text, const std::string& name, Script& script,
                 std::string& error);
/// Reads a script file as parseScript does. Only a regular file is read; a missing, unreadable
/// or other file gives false with the reason in error.
bool loadScript(const std::string& fileName, Script& script, std::string& error);

/// Plays a script in a running engine and checks its expectations. It is no game object: the
/// world does not hold it, queries do not find it, and a game that deletes every object does not
/// stop it. Subscribed to step events, it runs the lines of frame N in the step phase of frame N,
/// after the step handlers that subscribed before it: inputs go out through the event manager
/// as the input phase sends real ones, and expectations look at the world and the log as they
/// are at that moment. Every result is written to the log as a line starting "script: ", and
/// every failure also to the standard error.
class ScriptPlayer : public EventHandler {
public:
    /// A player of script that, when frameLimit is above 0, ends the loop after that many frames
    /// (the frame numbered frameLimit - 1 is the last).
    ScriptPlayer(Script script, int64_t frameLimit);
    /// Leaves the step event subscription.
    ~ScriptPlayer() override;
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    /// Subscribes to step events and has the log flushed after every entry, for the log
    /// expectations: 0, or -1 while the event manager is stopped.
    int32_t start();
    /// Runs the lines that are due at a step event; 1 for a step, 0 for any other event.
    int32_t eventHandler(const Event& event) override;
    /// Checks the end lines and counts every expectation that never ran (the run ended before
    /// its frame) as failed. Call once, after the loop and before the shut-down. Returns the
    /// number of failed expectations.
    int32_t finish();

    /// Expectations checked so far, met or not.
    int32_t checkedCount() const { return checked; }
    /// Expectations that failed so far.
    int32_t failedCount() const { return failed; }

private:
    void runLine(const ScriptLine& line);
    void check(const ScriptLine& line);
    void report(const ScriptLine& line, bool met, const std::string& detail);

    Script script;
    int64_t limit;
    size_t next = 0;
    int64_t lastFrame = -1;
    int32_t checked = 0;
    int32_t failed = 0;
};

} // namespace vq
