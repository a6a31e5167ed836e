#pragma once

#include "engine/core/Random.hpp"
#include "engine/core/detail/RunRecord.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vq::detail {

// How a run meets the world outside its code: the clock, the seeds, the input and the results
// of other threads.
enum class RunMode {
    Play,   // as they come: the steady clock, the random device
    Exact,  // a scripted run: the clock steps exactly one frame time per frame, no sleeping
    Record, // as in play, each frame's clock reading taken once, everything written to a record
    Replay, // everything taken from a record, and the run checked against its hashes
};

// The one place a run's outside readings go through. The loop moves it from frame to frame; the
// clock, the seeds, the input phase and hasArrived ask it.
class RunTape {
public:
    static RunTape& get();

    // What the next run is to be. Record and replay fail, with the reason, for a file that
    // cannot be written or read; a record of another engine or game version is refused.
    void usePlay();
    void useExact();
    // exactClock: the clock steps exactly one frame time per frame, as in Exact, and the loop
    // does not sleep (a scripted run that is also recorded).
    bool useRecord(const std::string& fileName, const std::string& gameName,
                   const std::string& gameVersion, bool exactClock, std::string& error);
    // A replay at a speed plays the frames before fromFrame without sleeping.
    bool useReplay(const std::string& fileName, const std::string& gameName,
                   const std::string& gameVersion, double speed, std::string& error,
                   int64_t fromFrame = 0);
    RunMode mode() const { return runMode; }
    // The next run's input is random: keys go down and up as a generator seeded with seed has
    // them, with an exact clock, for `frames` frames. Recorded as any input when recording.
    void useChaos(uint32_t seed, int64_t frames, std::vector<Key> keys);
    bool isChaos() const { return chaos; }
    // The random input of this frame, as record entries.
    std::vector<RecordEntry> chaosInputs();

    // The engine starts: the clock's first reading is taken, the frame is 0.
    void begin();
    // Frame `frame` starts: the clock moves on.
    void frameStarts(int64_t frame);
    // Frame `frame` ended showing cells whose hash is shownHash. false when a replay diverged
    // from the record or played its last frame: the loop is to end.
    bool frameEnds(int64_t frame, uint64_t shownHash);
    // The loop ended after `frames` frames: the record gets its end line, a replay checks that
    // it ended where the record does. The mode goes back to Play.
    void finish(int64_t frames);

    // Whether the loop should sleep out the rest of a frame, and the frame time to use.
    bool sleeps() const;
    int32_t frameMillis(int32_t frameTimeMs) const;

    int64_t now() const;
    // A seed from draw, or the record's. chance: draw leaves it to chance (the random device, the
    // clock), so an exact run uses a fixed seed instead.
    uint32_t seed(const std::string& name, const std::function<uint32_t()>& draw, bool chance);
    bool arrived(const std::string& name, bool ready, const std::function<void()>& wait);
    std::string keep(const std::string& name, const std::string& text);
    // The input phase hands over what the window sent (Record), or takes what the record holds
    // for this frame (Replay).
    void recordInput(const RecordEntry& input);
    // The record's next input event if it belongs to this frame: taken one at a time, as what
    // the game does with one (a seed drawn, a text kept) comes before the next in the record.
    std::optional<RecordEntry> nextInput();

    // After finish: 0 for a replay that matched (or no replay), otherwise why it did not.
    bool hasDiverged() const { return !divergence.empty(); }
    const std::string& divergenceText() const { return divergence; }
    // After finish: what a replay confirmed, for its report.
    const std::string& summary() const { return summaryText; }
    // Why the record could not be written in full; empty when it was.
    const std::string& recordProblem() const { return writeProblem; }

private:
    RunTape() = default;
    void diverge(const std::string& why);
    void divergeInShownCells(int64_t number, const RecordEntry& recorded);
    bool isInput(RecordEntry::Kind kind) const;

    RunMode runMode = RunMode::Play;
    RunMode nextMode = RunMode::Play;
    std::string nextFile;
    RecordWriter writer;
    RunRecord record;
    double replaySpeed = 0.0;
    int64_t paceFrom = 0;
    bool exact = false;
    bool chaos = false;
    bool nextChaos = false;
    Random chaosRandom{0};
    std::vector<Key> chaosKeys;
    std::vector<Key> chaosHeld;
    int64_t frameLimit = 0;
    uint32_t seedSalt = 0;

    int64_t frame = 0;
    int64_t reading = 0;
    int64_t realBase = 0;
    int64_t lastMillis = 0;
    size_t nextEntry = 0;
    size_t nextStep = 0;
    uint64_t lastHash = 0;
    // The hash of every frame's shown cells so far, and the first digit of each frame's own hash
    // since the last hash line (checkedDigits: those up to it).
    uint64_t chainHash = 0;
    std::string frameDigits;
    std::string checkedDigits;
    std::string divergence;
    std::string summaryText;
    std::string writeProblem;
    int32_t seedsDrawn = 0;
    // The texts kept so far, by name: a record holds a text only when it changed.
    std::map<std::string, std::string> kept;
};

// The engine's version, as records name it.
const char* engineVersionText();

// Frames between two hashes of the shown cells in a record.
inline constexpr int64_t recordHashEvery = 30;

} // namespace vq::detail
