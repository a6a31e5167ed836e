#pragma once

#include "engine/core/InputTypes.hpp"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace vq::detail {

// The version of the record format this engine reads and writes (the file's first line,
// "velquon-record 1").
inline constexpr int32_t recordFormatVersion = 1;
// The step of the engine clock between two frames that a record leaves unwritten, in
// milliseconds: the loop's frame time.
inline constexpr int32_t recordFrameMillis = 33;
// Limits a record's reader holds every file to, so a hostile file costs bounded time and memory.
inline constexpr size_t recordLineLimit = 4096;
inline constexpr int64_t recordFrameLimit = int64_t{1} << 40;
inline constexpr int32_t recordStepLimitMs = 86'400'000;
inline constexpr size_t recordNameLimit = 64;
inline constexpr size_t recordHashDigitLimit = 64;
inline constexpr uintmax_t recordFileLimit = uintmax_t{256} << 20;

// One thing that happened at a frame, from outside the code: an input event, a seed drawn, an
// outside result taken, or the hash of the frame's shown cells.
struct RecordEntry {
    enum class Kind : uint8_t {
        Press,        // "press KEY": a key went down.
        Release,      // "release KEY": a key came up.
        Pointer,      // "pointer X Y": the pointer moved, to that whole window cell.
        MousePress,   // "mouse-press BUTTON"
        MouseRelease, // "mouse-release BUTTON"
        FocusLost,    // "focus-lost"
        FocusGained,  // "focus-gained"
        Close,        // "close": the window's close button.
        Seed,         // "seed NAME VALUE": a seed drawn, VALUE in 0..4294967295.
        Arrival,      // "arrive NAME": an outside result taken in this frame.
        Hash,         // "hash HEX DIGITS": the hash of every frame's shown cells so far, 16 hex
                      // digits, then the first hex digit of each frame's own hash since the last
                      // hash line (lower case; may be left out).
        Keep,         // "keep NAME =TEXT": a value the game read from outside (a file), as text;
                      // every byte but '!'..'~' and '%' itself written as %XX.
    };
    int64_t frame = 0;
    Kind kind = Kind::Press;
    Key key = Key::Undefined;                    // Press, Release
    MouseButton button = MouseButton::Undefined; // MousePress, MouseRelease
    int32_t x = 0;                               // Pointer
    int32_t y = 0;                               // Pointer
    std::string name;                            // Seed, Arrival, Keep
    std::string text;                            // Keep; Hash: its frame digits
    uint64_t value = 0;                          // Seed, Hash

    bool operator==(const RecordEntry&) const = default;
};

// A whole record as read from a file.
struct RunRecord {
    std::string engineVersion; // "engine VERSION"
    std::string gameName;      // "game NAME VERSION"
    std::string gameVersion;
    // In the order written: by frame, entries of one frame in the order they happened.
    std::vector<RecordEntry> entries;
    // The engine clock's steps that are not recordFrameMillis, as (frame, milliseconds): the
    // reading at the start of that frame minus the one at the start of the frame before (for
    // frame 0, the reading the game started with). By frame, each frame once.
    std::vector<std::pair<int64_t, int32_t>> clockSteps;
    // "N end HASH": the number of frames the run had and its last frame's own hash; -1 when
    // the record stops without its end line (the recording program was killed).
    int64_t endFrame = -1;
    uint64_t endHash = 0;

    bool operator==(const RunRecord&) const = default;
};

// The longest text a keep line holds, before its escapes: with every byte escaped the line still
// fits in recordLineLimit.
inline constexpr size_t recordKeepLimit = 1200;

// Whether name may stand in a record as a seed's or an arrival's name: 1 to recordNameLimit of
// letters, digits, '-', '_' and '.'.
bool isRecordName(const std::string& name);

// Reads a record from its text; fileName goes into the messages. true with the record, or false
// with the first problem in error as "fileName:line: what is wrong: "the line"" (record is then
// left empty). Never throws; bounded by the limits above.
bool parseRecord(const std::string& text, const std::string& fileName, RunRecord& record,
                 std::string& error);
// Reads a record file as parseRecord does. Only a regular file of at most recordFileLimit bytes
// is read; anything else gives false with the reason.
bool loadRecord(const std::string& fileName, RunRecord& record, std::string& error);
// The text of a record, as parseRecord reads it back.
std::string formatRecord(const RunRecord& record);

// Writes a record while the run goes on: the header at open, then lines as the frames happen,
// flushed every few frames so that a killed program leaves the record up to there.
class RecordWriter {
public:
    RecordWriter() = default;
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Creates (or replaces) the file and writes the header. false with the reason when it cannot.
    bool open(const std::string& fileName, const std::string& engineVersion,
              const std::string& gameName, const std::string& gameVersion, std::string& error);
    bool isOpen() const { return file != nullptr; }
    // Adds an entry at its frame; frames never go back.
    void add(const RecordEntry& entry);
    // The clock's step at the start of frame (see RunRecord::clockSteps); steps of
    // recordFrameMillis cost nothing.
    void clockStep(int64_t frame, int32_t millis);
    // Writes the end line and closes the file. false when some write failed (a full disk): the
    // record is then incomplete.
    bool finish(int64_t frames, uint64_t hash);
    // Closes the file without an end line; whether every write went through.
    bool close();

private:
    void flushSteps();
    void flushEvery(int64_t frame);

    std::FILE* file = nullptr;
    bool failed = false;
    int64_t stepsFrom = -1;
    std::vector<int32_t> steps;
    int32_t plainInARow = 0;
    int64_t lastFlushFrame = 0;
};

} // namespace vq::detail
