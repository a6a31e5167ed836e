/*
 * Turns a text script into a list of timed actions and expectations and plays it against the
 * running game. parseScript and loadScript pass each line through addLine to parseLine, stop at
 * the first bad one and sort the result by frame. A ScriptPlayer, once start has subscribed it,
 * gets the step event, dispatches the key and mouse events that are due and checks the
 * expectations that are due. finish, called after the loop, deals with the lines left over and
 * returns how many expectations failed. Both walk the list through the shared index next, so a
 * line already played is not played again.
 */
#include "engine/loop/Script.hpp"

#include "engine/core/LogManager.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventManager.hpp"
#include "engine/events/EventMouse.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/loop/GameManager.hpp"
#include "engine/resources/TextFileReader.hpp"
#include "engine/world/Object.hpp"
#include "engine/world/WorldManager.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>
#include <utility>

namespace vq {

namespace {

// Compares without regard to case. The casts matter because tolower is undefined for a negative
// char, which is what a byte above 127 can be.
bool sameLetters(const std::string& a, const char* b) {
    const size_t length = std::strlen(b);
    if (a.size() != length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

struct Word {
    std::string text;
    // Lets parseLine go back to the raw line and take the rest of it with its spacing kept.
    size_t end = 0; // just past the word in its line
};

std::vector<Word> splitWords(const std::string& line) {
    std::vector<Word> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            ++at;
        }
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
            ++at;
        }
        // Blanks at the end of a line leave at equal to start, and no word is added. Every word is
        // therefore at least one character long, which parseLine relies on when it reads text[0].
        if (at > start) {
            words.push_back({line.substr(start, at - start), at});
        }
    }
    return words;
}

// A whole number of decimal digits only, no sign, that fits.
bool readCount(const std::string& word, int64_t& value) {
    // The empty test is needed because all_of is true for an empty range. The digit test is what
    // refuses "-5", since from_chars accepts a minus for a signed type.
    if (word.empty() ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Digits alone can still be too large: 9223372036854775808 is one over the int64_t maximum, so
    // from_chars reports an error and the word is refused.
    return problem == std::errc() && end == word.data() + word.size();
}

// A decimal number as a script writes it: an optional minus, digits with at most one point, an
// optional exponent. No plus sign, space, hexadecimal, infinity or NaN.
bool isDecimal(const std::string& word) {
    // The position at moves through the word, and the word is accepted only if it ends up past the
    // last character. For "-.5e3" it skips the minus, finds no digit, passes the point, counts one
    // digit, then reads the exponent and stops at 5, the length. "5." passes too; "." fails for
    // want of a digit and "1e" for want of an exponent.
    size_t at = word.starts_with('-') ? 1 : 0;
    const auto digits = [&word, &at] {
        const size_t first = at;
        while (at < word.size() && word[at] >= '0' && word[at] <= '9') {
            ++at;
        }
        return at - first;
    };
    size_t mantissa = digits();
    if (at < word.size() && word[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return false;
    }
    if (at < word.size() && (word[at] == 'e' || word[at] == 'E')) {
        ++at;
        if (at < word.size() && (word[at] == '+' || word[at] == '-')) {
            ++at;
        }
        if (digits() == 0) {
            return false;
        }
    }
    return at == word.size();
}

bool readCell(const std::string& word, float& value) {
    // Has to come before the stream, which would read "3x" as 3 and leave the x without failing.
    if (!isDecimal(word)) {
        return false;
    }
    // The classic locale's point, whatever locale the game runs in. (A stream, since not every
    // standard library this builds with parses floats with from_chars.)
    std::istringstream in(word);
    in.imbue(std::locale::classic());
    in >> value;
    // A well-formed number can still be out of range: 1e99 does not fit a float and is refused
    // here.
    return !in.fail() && std::isfinite(value);
}

// The line as it goes into a message: control bytes as '?', cut after 80 characters.
std::string quoted(const std::string& line) {
    std::string shown = line.substr(0, 80);
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        // The test is on the unsigned value: where char is signed, bytes above 127 are negative
        // and would all turn into '?', spoiling UTF-8 text.
        if (byte < 32 || byte == 127) {
            c = '?';
        }
    }
    return "\"" + shown + (line.size() > 80 ? "...\"" : "\"");
}

// Reads one line into script; false with the reason (without its place) in problem.
bool parseLine(const std::string& raw, int32_t number, Script& script, std::string& problem) {
    const std::vector<Word> words = splitWords(raw);
    if (words.empty() || words[0].text[0] == '#') {
        return true; // blank lines and comments
    }
    // Filled in step by step and added to the script only after the last test, so a refused line
    // leaves nothing half-read behind.
    ScriptLine line;
    line.lineNumber = number;
    // "End" and "END" work as well, while the action words below must be in lower case.
    if (sameLetters(words[0].text, "end")) {
        line.frame = ScriptLine::atEnd;
    } else if (!readCount(words[0].text, line.frame)) {
        problem = "the frame is not a whole number from 0 or \"end\"";
        return false;
    }
    if (words.size() < 2) {
        problem = "nothing to do at this frame";
        return false;
    }
    const std::string& action = words[1].text;
    // Compared at the end with the word count, where the 2 stands for the frame and the action:
    // "10 press Left Up" has four words, more than 2 + 1, and is refused.
    size_t arguments = 0; // how many words the action takes after it
    if (action == "press" || action == "release") {
        line.action = action == "press" ? ScriptLine::Action::Press : ScriptLine::Action::Release;
        // The size test must stay first, as words[2] does not exist in a line such as "10 press".
        // The key is stored within the condition and an unknown name shows up as Undefined.
        if (words.size() < 3 || (line.key = keyFromName(words[2].text)) == Key::Undefined) {
            problem = action + " needs the name of a key (Left, Space, A, Num1, Escape...)";
            return false;
        }
        arguments = 1;
    } else if (action == "move") {
        line.action = ScriptLine::Action::Move;
        if (words.size() < 4 || !readCell(words[2].text, line.position.x) ||
            !readCell(words[3].text, line.position.y)) {
            problem = "move needs a column and a row, in window cells";
            return false;
        }
        arguments = 2;
    } else if (action == "click" || action == "mouse-press" || action == "mouse-release") {
        line.action = action == "click"         ? ScriptLine::Action::Click
                      : action == "mouse-press" ? ScriptLine::Action::MousePress
                                                : ScriptLine::Action::MouseRelease;
        if (words.size() < 3 ||
            (line.button = mouseButtonFromName(words[2].text)) == MouseButton::Undefined) {
            problem = action + " needs a mouse button: Left, Right or Middle";
            return false;
        }
        arguments = 1;
    } else if (action == "expect") {
        const std::string kind = words.size() > 2 ? words[2].text : "";
        if (kind == "log" || kind == "no-log") {
            line.action =
                kind == "log" ? ScriptLine::Action::ExpectLog : ScriptLine::Action::ExpectNoLog;
            // The text is cut from the raw line rather than joined from words, so inner spacing
            // survives: "5 expect log game   over" looks for "game   over" with all three spaces.
            // Blanks around it are dropped.
            const size_t from = raw.find_first_not_of(" \t", words[2].end);
            const size_t to = raw.find_last_not_of(" \t");
            if (from == std::string::npos) {
                problem = "expect " + kind + " needs the text to look for";
                return false;
            }
            line.text = raw.substr(from, to - from + 1);
            arguments = words.size() - 2; // the text is the rest of the line
        } else if (kind == "exists" || kind == "count" || kind == "at") {
            line.action = kind == "exists"  ? ScriptLine::Action::ExpectExists
                          : kind == "count" ? ScriptLine::Action::ExpectCount
                                            : ScriptLine::Action::ExpectAt;
            // The kind counts as an argument too: "10 expect count Saucer 3" is five words, 2 + 3.
            arguments = kind == "exists" ? 2 : (kind == "count" ? 3 : 4);
            int64_t count = 0;
            // The word count is tested first, which keeps words[4] and words[5] in range. The
            // INT32_MAX limit makes the narrowing of count below lossless.
            const bool complete =
                words.size() >= 2 + arguments &&
                (kind != "count" || (readCount(words[4].text, count) && count <= INT32_MAX)) &&
                (kind != "at" || (readCell(words[4].text, line.position.x) &&
                                  readCell(words[5].text, line.position.y)));
            if (!complete) {
                problem = kind == "exists"  ? "expect exists needs an object type"
                          : kind == "count" ? "expect count needs an object type and a number"
                                            : "expect at needs an object type, a column and a row";
                return false;
            }
            line.text = words[3].text;
            line.count = static_cast<int32_t>(count);
        } else {
            problem = "expect needs exists, count, at, log or no-log";
            return false;
        }
    } else {
        problem = "unknown action " + quoted(action) +
                  " (press, release, move, click, mouse-press, mouse-release or expect)";
        return false;
    }
    if (words.size() > 2 + arguments) {
        problem = "more words than " + action + " takes";
        return false;
    }
    // No frame follows the end of the run, so a key or mouse event would have nothing left to act
    // on.
    if (line.frame == ScriptLine::atEnd && !line.isExpectation()) {
        problem = "only expect lines run at \"end\"";
        return false;
    }
    script.lines.push_back(std::move(line));
    return true;
}

// Puts the lines in running order: by frame, end lines last, one frame's lines as written.
void order(Script& script) {
    // The player stops at the first line that is not yet due, so an unsorted list would hold lines
    // back. Frames 30, end, 10 become 10, 30, end, because the end marker is compared as
    // INT64_MAX.
    std::stable_sort(script.lines.begin(), script.lines.end(),
                     [](const ScriptLine& a, const ScriptLine& b) {
                         const auto key = [](const ScriptLine& line) {
                             return line.frame == ScriptLine::atEnd ? INT64_MAX : line.frame;
                         };
                         return key(a) < key(b);
                     });
}

// Adds one line read from a script; false with error set when it cannot be read.
bool addLine(std::string text, int32_t number, Script& script, std::string& error) {
    // Left on, this byte would become part of the last word, and a key name at the end of the line
    // would no longer match.
    if (!text.empty() && text.back() == '\r') {
        text.pop_back(); // Windows line ends
    }
    std::string problem;
    // The limits come first in the chain, so a line over either of them is never parsed.
    if (number > scriptLinesLimit) {
        problem = "more than " + std::to_string(scriptLinesLimit) + " lines";
    } else if (text.size() > scriptLineLimit) {
        problem = "line longer than " + std::to_string(scriptLineLimit) + " characters";
    } else if (parseLine(text, number, script, problem)) {
        return true;
    }
    error = script.name + ":" + std::to_string(number) + ": " + problem + ": " + quoted(text);
    // Drops the good lines before this one as well, so a caller cannot play the first half of a
    // broken script.
    script.lines.clear();
    return false;
}

// Whether velquon.log holds an entry, not one of the script's own, with text in it.
bool logHolds(const std::string& text) {
    // Each call reads the log again from the top, so entries written since the last check are
    // seen, at a cost that grows with the log.
    TextFileReader reader;
    if (reader.open(LogManager::fileName) != TextFileReader::OpenResult::Opened) {
        return false;
    }
    std::string line;
    for (TextFileReader::LineResult result;
         (result = reader.nextLine(line, 1 << 20)) != TextFileReader::LineResult::End;) {
        if (result == TextFileReader::LineResult::TooLong) {
            // Moves past the rest of an overlong line, which would otherwise come back as if it
            // were a new entry. The part already read is still searched.
            reader.skipLine();
        }
        // An entry starts "<log number: ... ns since start: N> "; what follows is its message.
        size_t message = 0;
        if (line.rfind("<log number:", 0) == 0) {
            const size_t close = line.find("> ");
            message = close == std::string::npos ? 0 : close + 2;
        }
        // The player's own entries are passed over because a failure report quotes the text it
        // looked for, and a later search for the same text would find that report. message is
        // never beyond the line's end, so compare cannot throw.
        if (line.compare(message, 8, "script: ") == 0) {
            continue;
        }
        // Starting at message keeps the numbers in the entry's prefix from matching, so looking
        // for "12" does not find log number 12.
        if (line.find(text, message) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string positionText(const Vector& at) {
    char text[64];
    // %g keeps six significant digits, so 3.5 and 10 give "3.5,10", and positions that differ only
    // beyond that look alike in a report. Two such numbers fit well within 64 characters.
    std::snprintf(text, sizeof text, "%g,%g", static_cast<double>(at.x), static_cast<double>(at.y));
    return text;
}

void sendMouse(MouseAction action, MouseButton button, const Vector& position) {
    EventMouse event;
    event.setMouseAction(action);
    event.setMouseButton(button);
    event.setMousePosition(position);
    EventManager::getInstance().dispatch(event);
}

} // namespace

bool parseScript(const std::string& text, const std::string& name, Script& script,
                 std::string& error) {
    script.name = name;
    script.lines.clear();
    int32_t number = 0;
    // A newline at the very end adds no line: "a\nb\n" gives two. Without it, end is the text's
    // size and start goes one past it, which ends the loop. Empty text gives an empty script and
    // true.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (!addLine(text.substr(start, end - start), ++number, script, error)) {
            return false;
        }
        start = end + 1;
    }
    order(script);
    return true;
}

bool loadScript(const std::string& fileName, Script& script, std::string& error) {
    // The file name becomes the script's name, so errors and log entries read as file name, line
    // number, message.
    script.name = fileName;
    script.lines.clear();
    TextFileReader reader;
    switch (reader.open(fileName)) {
    case TextFileReader::OpenResult::Opened:
        break;
    case TextFileReader::OpenResult::Missing:
        error = "cannot read " + fileName + ": no such file";
        return false;
    case TextFileReader::OpenResult::NotRegular:
        error = "cannot read " + fileName + ": not a regular file";
        return false;
    default:
        error = "cannot read " + fileName + ": " + std::strerror(reader.openError());
        return false;
    }
    std::string text;
    int32_t number = 0;
    for (TextFileReader::LineResult result;
         (result = reader.nextLine(text, scriptLineLimit)) != TextFileReader::LineResult::End;) {
        // A too-long line arrives with one character over the limit, which addLine refuses.
        if (!addLine(text, ++number, script, error)) {
            return false;
        }
    }
    order(script);
    return true;
}

ScriptPlayer::ScriptPlayer(Script playedScript, int64_t frameLimit)
    : script(std::move(playedScript)), limit(frameLimit) {}

// The event manager was given a pointer to this object, and a step event after its destruction
// would otherwise reach a dead handler.
ScriptPlayer::~ScriptPlayer() {
    EventManager::getInstance().removeFromAll(this);
}

int32_t ScriptPlayer::start() {
    // Log expectations read the file, so every entry must be in it as soon as it is written.
    LogManager& log = LogManager::getInstance();
    log.setFlushEachEntry(true);
    log.writeLog("script: %s: %lld lines to play",
                 script.name.empty() ? "(none)" : script.name.c_str(),
                 static_cast<long long>(script.lines.size()));
    return EventManager::getInstance().subscribe(this, stepEvent);
}

int32_t ScriptPlayer::eventHandler(const Event& event) {
    if (event.getType() != stepEvent) {
        return 0;
    }
    // The cast relies on the type test above.
    const int64_t frame = static_cast<const EventStep&>(event).getStepCount();
    lastFrame = frame;
    // The test is "due by now" rather than an exact match, so a line whose frame has passed is
    // caught up on. End lines stop the loop and wait for finish. As the step event opens a frame,
    // an expectation at frame 10 runs before frame 10's timers and world update.
    for (; next < script.lines.size() && script.lines[next].frame != ScriptLine::atEnd &&
           script.lines[next].frame <= frame;
         ++next) {
        runLine(script.lines[next]);
    }
    // Frames count from 0, so a limit of 100 is reached in step 99, and that frame still runs to
    // its end. A limit of 0 or less means none. The game-over test avoids logging the limit for a
    // run that is already ending.
    if (limit > 0 && frame >= limit - 1 && !GameManager::getInstance().isGameOver()) {
        LogManager::getInstance().writeLog("script: the frame limit of %lld frames is reached",
                                           static_cast<long long>(limit));
        GameManager::getInstance().setGameOver(true);
    }
    return 1;
}

int32_t ScriptPlayer::finish() {
    // Lines for frames that never came are still ahead of the end lines here. An expectation among
    // them counts as failed, since it was never shown to hold, but unsent input is only logged and
    // does not change the result.
    for (; next < script.lines.size(); ++next) {
        const ScriptLine& line = script.lines[next];
        if (line.frame == ScriptLine::atEnd) {
            check(line);
        } else if (line.isExpectation()) {
            report(line, false,
                   "never checked: the run ended after frame " + std::to_string(lastFrame));
        } else {
            LogManager::getInstance().writeLog(
                "script: %s:%d: not sent: the run ended after frame %lld", script.name.c_str(),
                line.lineNumber, static_cast<long long>(lastFrame));
        }
    }
    LogManager::getInstance().writeLog("script: %d of %d expectations met", checked - failed,
                                       checked);
    return failed;
}

void ScriptPlayer::runLine(const ScriptLine& line) {
    EventManager& events = EventManager::getInstance();
    switch (line.action) {
    case ScriptLine::Action::Press:
    case ScriptLine::Action::Release:
        events.dispatch(EventKeyboard(line.key, line.action == ScriptLine::Action::Press
                                                    ? KeyAction::Pressed
                                                    : KeyAction::Released));
        break;
    case ScriptLine::Action::Move:
        sendMouse(MouseAction::Moved, MouseButton::Undefined, line.position);
        break;
    case ScriptLine::Action::Click:
        // A quick click arrives as the window delivers it: pressed, clicked, released.
        sendMouse(MouseAction::Pressed, line.button, Vector(-1.0f, -1.0f));
        sendMouse(MouseAction::Clicked, line.button, Vector(-1.0f, -1.0f));
        sendMouse(MouseAction::Released, line.button, Vector(-1.0f, -1.0f));
        break;
    case ScriptLine::Action::MousePress:
    case ScriptLine::Action::MouseRelease:
        sendMouse(line.action == ScriptLine::Action::MousePress ? MouseAction::Pressed
                                                                : MouseAction::Released,
                  line.button, Vector(-1.0f, -1.0f));
        break;
    default:
        check(line);
        break;
    }
}

void ScriptPlayer::check(const ScriptLine& line) {
    const WorldManager& world = WorldManager::getInstance();
    // Without this test, a world that has been shut down would be queried and the report would
    // blame the game's objects instead of the early end.
    if (!world.isStarted()) {
        report(line, false, "the engine had already shut down (was the window closed?)");
        return;
    }
    switch (line.action) {
    case ScriptLine::Action::ExpectExists: {
        const int32_t found = world.countByType(line.text);
        report(line, found > 0, "expected an object of type " + line.text + ", found none");
        break;
    }
    case ScriptLine::Action::ExpectCount: {
        const int32_t found = world.countByType(line.text);
        report(line, found == line.count,
               "expected " + std::to_string(line.count) + " objects of type " + line.text +
                   ", found " + std::to_string(found));
        break;
    }
    case ScriptLine::Action::ExpectAt: {
        const ObjectCollection objects = world.objectsByType(line.text);
        std::string seen;
        bool met = false;
        // Goes through all the objects even after a match, collecting positions for the message,
        // for example "found them at 1,2 5,6". One object in the right place is enough.
        for (int32_t i = 0; i < objects.count(); ++i) {
            const Vector& at = objects.at(i)->getPosition();
            met = met || line.position == at;
            if (!seen.empty()) {
                seen += ' ';
            }
            seen += positionText(at);
        }
        report(line, met,
               "expected an object of type " + line.text + " at " + positionText(line.position) +
                   ", found " + (seen.empty() ? "none" : "them at " + seen));
        break;
    }
    case ScriptLine::Action::ExpectLog:
        report(line, logHolds(line.text), "expected the log to hold \"" + line.text + "\"");
        break;
    case ScriptLine::Action::ExpectNoLog:
        report(line, !logHolds(line.text), "expected no log entry to hold \"" + line.text + "\"");
        break;
    // Input actions have nothing to check, so they leave both counts alone.
    default:
        break;
    }
}

// The one place where checked and failed change, so each expectation must come through here
// exactly once for finish to give the right totals. The "script: " at the start of the log entries
// is what logHolds recognises; changing it in one place breaks the other.
void ScriptPlayer::report(const ScriptLine& line, bool met, const std::string& detail) {
    ++checked;
    const std::string when =
        line.frame == ScriptLine::atEnd ? "at the end" : "at frame " + std::to_string(line.frame);
    if (met) {
        LogManager::getInstance().writeLog("script: %s:%d: met %s", script.name.c_str(),
                                           line.lineNumber, when.c_str());
        return;
    }
    ++failed;
    LogManager::getInstance().writeLog("script: %s:%d: failed %s: %s", script.name.c_str(),
                                       line.lineNumber, when.c_str(), detail.c_str());
    // Failures also go to stderr, so they can be seen without opening the log; met expectations
    // are only logged.
    std::fprintf(stderr, "script: %s:%d: failed %s: %s\n", script.name.c_str(), line.lineNumber,
                 when.c_str(), detail.c_str());
}

} // namespace vq
