/*
 * Makes a run repeatable: while recording, whatever comes from outside the code is written down,
 * and in a replay it is handed back and checked. A use call picks the mode of the next run, begin
 * takes it over and resets the run's state, frameStarts and frameEnds bracket each frame, and
 * finish reports and falls back to Play. In a replay the calls share one cursor, nextEntry, over
 * the record's entries, so the run has to ask for things in the order it was recorded. The first
 * mismatch is kept in divergence, and frameEnds then stops the run.
 */
#include "engine/core/detail/RunTape.hpp"

#include "engine/core/Clock.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace vq::detail {

namespace {

constexpr int64_t nanosPerMilli = 1'000'000;

// splitmix64's finaliser: every bit of the input reaches every bit of the output.
uint64_t mixHash(uint64_t value) {
    // Each of these steps can be undone (a shift-XOR, then an odd multiplier modulo 2^64), so two
    // different inputs never give the same output.
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

// Sixteen digits with leading zeros, so 255 becomes "00000000000000ff"; the 17th char holds the
// terminator.
std::string hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

const char* kindWord(RecordEntry::Kind kind) {
    switch (kind) {
    case RecordEntry::Kind::Seed:
        return "a seed";
    case RecordEntry::Kind::Arrival:
        return "an outside result";
    case RecordEntry::Kind::Hash:
        return "a hash";
    case RecordEntry::Kind::Keep:
        return "a text read from outside";
    default:
        return "an input event";
    }
}

// Turns any name into one that a record line can hold: cut to recordNameLimit bytes, each byte
// outside the allowed set replaced by '_', and "_" for an empty name. "my game" becomes "my_game".
// Names are compared in this form on replay too, so two names that clean to the same text count as
// one.
std::string cleanName(const std::string& name) {
    std::string clean = name.substr(0, recordNameLimit);
    for (char& ch : clean) {
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                           (ch >= '0' && ch <= '9') || ch == '-' || ch == '_' || ch == '.';
        if (!plain) {
            ch = '_';
        }
    }
    return clean.empty() ? std::string("_") : clean;
}

// A scripted run's seeds: fixed by the name, how many came before and the run's salt, so the
// run is the same every time.
uint32_t exactSeed(const std::string& name, int32_t drawn, uint32_t salt) {
    // Unsigned arithmetic wraps, which the hash relies on. Since drawn goes in, two draws under
    // one name start from different values.
    uint32_t hash = 2166136261u ^ static_cast<uint32_t>(drawn) ^ (salt * 2654435769u);
    for (const char ch : name) {
        hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
    }
    return hash;
}

} // namespace

const char* engineVersionText() {
    return VELQUON_VERSION;
}

RunTape& RunTape::get() {
    static RunTape tape;
    return tape;
}

// Like the other use calls, this first closes a record that an earlier useRecord opened, which
// leaves that file without an end line.
void RunTape::usePlay() {
    writer.close();
    exact = false;
    nextChaos = false;
    nextMode = RunMode::Play;
}

void RunTape::useExact() {
    writer.close();
    exact = true;
    nextMode = RunMode::Exact;
}

bool RunTape::useRecord(const std::string& fileName, const std::string& gameName,
                        const std::string& gameVersion, bool exactClock, std::string& error) {
    writer.close();
    // A chaos run keeps its exact clock when it is recorded, whichever of useChaos and useRecord
    // comes first: here nextChaos is looked at, and useChaos sets exact itself and leaves Record
    // mode as it is.
    exact = exactClock || nextChaos;
    // The file is opened now and not in begin, so the caller learns of a bad path before the run
    // starts. The names go in cleaned, as useReplay compares them.
    if (!writer.open(fileName, engineVersionText(), cleanName(gameName), cleanName(gameVersion),
                     error)) {
        nextMode = RunMode::Play;
        return false;
    }
    nextFile = fileName;
    nextMode = RunMode::Record;
    return true;
}

bool RunTape::useReplay(const std::string& fileName, const std::string& gameName,
                        const std::string& gameVersion, double speed, std::string& error,
                        int64_t fromFrame) {
    writer.close();
    exact = false;
    // Read into a local first: when loading or a check below fails, record and nextMode still hold
    // what they had.
    RunRecord read;
    if (!loadRecord(fileName, read, error)) {
        return false;
    }
    const std::string engine = engineVersionText();
    if (read.engineVersion != engine) {
        error = fileName + ": recorded with velquon " + read.engineVersion + ", this is velquon " +
                engine + "; it cannot be replayed here";
        return false;
    }
    const std::string name = cleanName(gameName);
    const std::string version = cleanName(gameVersion);
    if (read.gameName != name || read.gameVersion != version) {
        error = fileName + ": a record of " + read.gameName + " " + read.gameVersion +
                ", this is " + name + " " + version + "; it cannot be replayed here";
        return false;
    }
    record = std::move(read);
    nextFile = fileName;
    // 0 stands for a replay without pacing; a negative speed or NaN fails the comparison and ends
    // up there too.
    replaySpeed = speed > 0.0 ? speed : 0.0;
    paceFrom = fromFrame;
    nextMode = RunMode::Replay;
    return true;
}

void RunTape::useChaos(uint32_t seed, int64_t frames, std::vector<Key> keys) {
    // chaosInputs picks from chaosKeys by index, so an empty list must leave chaos off.
    nextChaos = !keys.empty() && frames > 0;
    chaosRandom.reseed(seed);
    // Each chaos run's seeds follow from its own seed too, so runs go through other forests.
    seedSalt = seed;
    chaosKeys = std::move(keys);
    frameLimit = frames;
    exact = true;
    if (nextMode == RunMode::Play) {
        nextMode = RunMode::Exact;
    }
}

// Gives at most one key event per call, and none unless the draw from 0 to 3 is 0. A key already
// in chaosHeld is released and any other is pressed, so no key goes down twice without coming up
// in between.
std::vector<RecordEntry> RunTape::chaosInputs() {
    std::vector<RecordEntry> inputs;
    if (!chaos || chaosRandom.below(4) != 0) {
        return inputs;
    }
    RecordEntry entry;
    entry.frame = frame;
    entry.key = chaosKeys[chaosRandom.below(static_cast<uint32_t>(chaosKeys.size()))];
    const auto held = std::find(chaosHeld.begin(), chaosHeld.end(), entry.key);
    if (held != chaosHeld.end()) {
        entry.kind = RecordEntry::Kind::Release;
        chaosHeld.erase(held);
    } else {
        entry.kind = RecordEntry::Kind::Press;
        chaosHeld.push_back(entry.key);
    }
    inputs.push_back(entry);
    return inputs;
}

// Must run after a use call and before the first frame: the use calls only set what comes next,
// and runMode changes here. Everything counted or gathered per run starts afresh, including the
// two cursors into the record.
void RunTape::begin() {
    runMode = nextMode;
    chaos = nextChaos && runMode != RunMode::Replay;
    chaosHeld.clear();
    frame = 0;
    nextEntry = 0;
    nextStep = 0;
    lastHash = 0;
    chainHash = 0;
    frameDigits.clear();
    checkedDigits.clear();
    lastMillis = 0;
    seedsDrawn = 0;
    kept.clear();
    divergence.clear();
    summaryText.clear();
    writeProblem.clear();
    realBase = steadyNanos();
    // Exact runs start from 0 so that a script's frames and times line up the same every run.
    reading = exact ? 0 : realBase;
}

// Moves the clock once per frame. Outside Play, now returns this one reading for the whole frame,
// so code that asks twice in a frame gets the same time.
void RunTape::frameStarts(int64_t number) {
    frame = number;
    switch (runMode) {
    case RunMode::Play:
        break;
    case RunMode::Exact:
        reading += int64_t{recordFrameMillis} * nanosPerMilli;
        break;
    case RunMode::Record: {
        if (exact) {
            reading += int64_t{recordFrameMillis} * nanosPerMilli;
            writer.clockStep(frame, recordFrameMillis);
            break;
        }
        // Whole milliseconds since the start, so that rounding never drifts from the real clock.
        const int64_t millis = (steadyNanos() - realBase) / nanosPerMilli;
        // The step is the difference of two whole totals, so the lost fractions don't add up.
        // Frames at 33.9 ms and 67.2 ms give totals of 33 and 67, hence steps of 33 and 34.
        const int64_t step = millis - lastMillis;
        lastMillis = millis;
        reading = realBase + millis * nanosPerMilli;
        writer.clockStep(frame,
                         static_cast<int32_t>(step < recordStepLimitMs ? step : recordStepLimitMs));
        break;
    }
    case RunMode::Replay: {
        int64_t step = recordFrameMillis;
        // Only steps other than recordFrameMillis are in the list, sorted by frame, so one
        // comparison at the cursor is enough and a missing frame means the usual step.
        if (nextStep < record.clockSteps.size() && record.clockSteps[nextStep].first == frame) {
            step = record.clockSteps[nextStep].second;
            ++nextStep;
        }
        reading += step * nanosPerMilli;
        break;
    }
    }
}

bool RunTape::frameEnds(int64_t number, uint64_t shownHash) {
    lastHash = shownHash;
    // Every frame counts, so a difference that shows for one frame only is still found; the first
    // digit of each frame's own hash tells which frame it was.
    chainHash = mixHash(chainHash ^ shownHash);
    // The top four bits are the first hex digit: a hash starting 0xa3 adds 'a'.
    frameDigits += "0123456789abcdef"[shownHash >> 60];
    const bool hashFrame = (number + 1) % recordHashEvery == 0;
    if (runMode == RunMode::Record && hashFrame) {
        RecordEntry entry;
        entry.frame = number;
        entry.kind = RecordEntry::Kind::Hash;
        entry.value = chainHash;
        entry.text = frameDigits;
        writer.add(entry);
    }
    if (hashFrame) {
        // Set aside before the replay check below, since divergeInShownCells compares these digits
        // with the recorded ones. A moved-from string has no promised content, hence the clear.
        checkedDigits = std::move(frameDigits);
        frameDigits.clear();
    }
    if (runMode != RunMode::Replay) {
        // frameLimit counts frames while number starts at 0: with a limit of 100, frame 99 gives
        // false and is the last. A limit of 0 or less means no end.
        return frameLimit <= 0 || number + 1 < frameLimit;
    }
    if (!divergence.empty()) {
        return false;
    }
    if (nextEntry < record.entries.size()) {
        const RecordEntry& next = record.entries[nextEntry];
        // By now the run should have used up this frame's other entries, leaving at most its hash
        // at the cursor. Anything else from this frame or an earlier one was never asked for.
        if (next.frame == number && next.kind == RecordEntry::Kind::Hash) {
            ++nextEntry;
            if (next.value != chainHash) {
                divergeInShownCells(number, next);
                return false;
            }
        } else if (next.frame <= number) {
            diverge(std::string("the record has ") + kindWord(next.kind) + " at frame " +
                    std::to_string(next.frame) + " that the run never took");
            return false;
        }
    }
    // An end after 100 frames makes frame 99 the last. Without an end line the run goes on to the
    // frame of the last entry, as nothing is known past it.
    const int64_t last = record.endFrame >= 0
                             ? record.endFrame - 1
                             : (record.entries.empty() ? 0 : record.entries.back().frame);
    return number < last;
}

void RunTape::finish(int64_t frames) {
    if (runMode == RunMode::Record) {
        if (!writer.finish(frames, lastHash)) {
            writeProblem = "the record " + nextFile + " could not be written in full";
        }
        summaryText = "recorded " + std::to_string(frames) + " frames into " + nextFile;
    } else if (runMode == RunMode::Replay && divergence.empty()) {
        if (record.endFrame < 0) {
            summaryText = "replayed " + std::to_string(frames) + " frames of " + nextFile +
                          ", which stops without its end";
        } else if (frames != record.endFrame) {
            // diverge puts frame into its message, so it is set to the last frame that ran.
            frame = frames - 1;
            diverge("the run ended after " + std::to_string(frames) + " frames, the record after " +
                    std::to_string(record.endFrame));
        } else if (lastHash != record.endHash) {
            frame = frames - 1;
            diverge("the shown cells differ at the end (hash " + hex(lastHash) + ", recorded " +
                    hex(record.endHash) + ")");
        } else {
            summaryText = "replayed " + std::to_string(frames) + " frames of " + nextFile + ": " +
                          std::to_string(seedsDrawn) + " seeds, final hash " + hex(lastHash);
        }
    }
    // Back to Play with chaos, limit and salt gone, so each later run needs its own use call. The
    // texts for the caller stay until the next begin.
    record = RunRecord();
    runMode = RunMode::Play;
    nextMode = RunMode::Play;
    replaySpeed = 0.0;
    exact = false;
    chaos = false;
    nextChaos = false;
    frameLimit = 0;
    seedSalt = 0;
}

bool RunTape::sleeps() const {
    switch (runMode) {
    case RunMode::Play:
        return true;
    case RunMode::Record:
        return !exact;
    case RunMode::Replay:
        // Frames before paceFrom run without sleeping, so a replay can hurry to a given frame and
        // show the rest at the chosen speed.
        return replaySpeed > 0.0 && frame >= paceFrom;
    case RunMode::Exact:
        return false;
    }
    return true;
}

int32_t RunTape::frameMillis(int32_t frameTimeMs) const {
    if (runMode == RunMode::Replay && replaySpeed > 0.0) {
        // Only the real time per frame changes, not the replayed clock: 33 ms at speed 2 becomes
        // 16, as the cast drops the half.
        return static_cast<int32_t>(frameTimeMs / replaySpeed);
    }
    return frameTimeMs;
}

int64_t RunTape::now() const {
    return runMode == RunMode::Play ? steadyNanos() : reading;
}

// A value from exactSeed is used only for chance seeds in an exact run; otherwise draw supplies
// it. A replay takes the recorded value if frame, kind and name all match at the cursor. If not,
// it notes the divergence and still returns a drawn value, so the caller can go on to the end of
// the frame.
uint32_t RunTape::seed(const std::string& name, const std::function<uint32_t()>& draw,
                       bool chance) {
    const std::string clean = cleanName(name);
    if (runMode != RunMode::Replay) {
        const uint32_t value = exact && chance ? exactSeed(clean, seedsDrawn, seedSalt) : draw();
        if (runMode == RunMode::Record) {
            RecordEntry entry;
            entry.frame = frame;
            entry.kind = RecordEntry::Kind::Seed;
            entry.name = clean;
            entry.value = value;
            writer.add(entry);
        }
        ++seedsDrawn;
        return value;
    }
    if (divergence.empty() && nextEntry < record.entries.size()) {
        const RecordEntry& next = record.entries[nextEntry];
        if (next.frame == frame && next.kind == RecordEntry::Kind::Seed && next.name == clean) {
            ++nextEntry;
            ++seedsDrawn;
            return static_cast<uint32_t>(next.value);
        }
    }
    diverge("the run drew the seed \"" + clean + "\" where the record has none");
    return draw();
}

// In a replay the record alone decides the frame and ready is ignored; wait, when given, is called
// before true is returned. False is no divergence here, because the result may belong to a later
// frame. One that is never taken is caught in frameEnds.
bool RunTape::arrived(const std::string& name, bool ready, const std::function<void()>& wait) {
    const std::string clean = cleanName(name);
    if (runMode == RunMode::Record && ready) {
        RecordEntry entry;
        entry.frame = frame;
        entry.kind = RecordEntry::Kind::Arrival;
        entry.name = clean;
        writer.add(entry);
    }
    if (runMode != RunMode::Replay) {
        return ready;
    }
    if (divergence.empty() && nextEntry < record.entries.size()) {
        const RecordEntry& next = record.entries[nextEntry];
        if (next.frame == frame && next.kind == RecordEntry::Kind::Arrival && next.name == clean) {
            ++nextEntry;
            if (wait) {
                wait();
            }
            return true;
        }
    }
    return false;
}

std::string RunTape::keep(const std::string& name, const std::string& text) {
    const std::string clean = cleanName(name);
    if (runMode == RunMode::Record) {
        const auto last = kept.find(clean);
        // Only a changed text is written. Reading "a", "a", "b" under one name gives two entries;
        // on replay the second read finds none at the cursor and falls back to the kept "a".
        if (last == kept.end() || last->second != text) {
            kept[clean] = text;
            if (text.size() > recordKeepLimit) {
                writeProblem = "the record " + nextFile + " cannot hold the text kept as \"" +
                               clean + "\": it is longer than " + std::to_string(recordKeepLimit) +
                               " bytes";
            } else {
                RecordEntry entry;
                entry.frame = frame;
                entry.kind = RecordEntry::Kind::Keep;
                entry.name = clean;
                entry.text = text;
                writer.add(entry);
            }
        }
        return text;
    }
    if (runMode != RunMode::Replay) {
        return text;
    }
    // The cursor comes before the kept text, or a change recorded in this frame would be missed.
    if (divergence.empty() && nextEntry < record.entries.size()) {
        const RecordEntry& next = record.entries[nextEntry];
        if (next.frame == frame && next.kind == RecordEntry::Kind::Keep && next.name == clean) {
            ++nextEntry;
            kept[clean] = next.text;
            return next.text;
        }
    }
    if (const auto last = kept.find(clean); last != kept.end()) {
        return last->second;
    }
    diverge("the run read \"" + clean + "\" from outside where the record has nothing");
    return text;
}

bool RunTape::isInput(RecordEntry::Kind kind) const {
    return kind != RecordEntry::Kind::Seed && kind != RecordEntry::Kind::Arrival &&
           kind != RecordEntry::Kind::Hash && kind != RecordEntry::Kind::Keep;
}

void RunTape::recordInput(const RecordEntry& input) {
    if (runMode != RunMode::Record) {
        return;
    }
    RecordEntry entry = input;
    // The tape's own frame replaces whatever the caller filled in, which keeps entries in frame
    // order.
    entry.frame = frame;
    writer.add(entry);
}

// Hands out one input per call and stops at the first entry that is not an input of this frame.
// Inputs recorded after a seed therefore wait until that seed is drawn.
std::optional<RecordEntry> RunTape::nextInput() {
    if (runMode != RunMode::Replay || !divergence.empty() || nextEntry >= record.entries.size()) {
        return std::nullopt;
    }
    const RecordEntry& next = record.entries[nextEntry];
    if (next.frame != frame || !isInput(next.kind)) {
        return std::nullopt;
    }
    ++nextEntry;
    return next;
}

void RunTape::divergeInShownCells(int64_t number, const RecordEntry& recorded) {
    // The first frame whose own digit differs, when the record has the digits of these frames.
    const std::string& digits = recorded.text;
    int64_t first = number;
    // Digits may be left out of a record; then the lengths differ and the hash line's own frame is
    // named.
    if (digits.size() == checkedDigits.size()) {
        for (size_t i = 0; i < digits.size(); ++i) {
            if (digits[i] != checkedDigits[i]) {
                // The last digit belongs to frame number. With 30 digits at frame 59, a difference
                // at index 10 means frame 59 - 19 = 40.
                first = number - static_cast<int64_t>(digits.size() - 1 - i);
                break;
            }
        }
    }
    frame = first;
    diverge("the shown cells differ from the record's (hash " + hex(chainHash) + " at frame " +
            std::to_string(number) + ", recorded " + hex(recorded.value) + ")");
}

void RunTape::diverge(const std::string& why) {
    // Only the first reason is kept, since later mismatches tend to follow from it.
    if (divergence.empty()) {
        divergence = "replay diverged at frame " + std::to_string(frame) + ": " + why;
    }
}

} // namespace vq::detail
