// Reads the input as a run record. A refusal leaves the record empty and says where and why; a
// record read keeps the format's order, formats to text that reads back the same, and a writer
// given its frames one by one writes exactly that text.
#include "engine/core/detail/RunRecord.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using vq::detail::RecordEntry;
using vq::detail::RecordWriter;
using vq::detail::RunRecord;

// Streaming walks every frame, so only records that end early enough are streamed.
constexpr int64_t streamedFramesLimit = 20000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void checkRefusal(const std::string& text, const RunRecord& record, const std::string& error) {
    fuzz::require(record == RunRecord(), "a refused record is left empty");
    // "fuzz:LINE: what is wrong...", the line within the text or just after its end.
    fuzz::require(error.rfind("fuzz:", 0) == 0, "the message starts with the name");
    size_t at = 5;
    int64_t line = 0;
    while (at < error.size() && isDigit(error[at]) && line < INT64_MAX / 10) {
        line = line * 10 + (error[at++] - '0');
    }
    fuzz::require(at > 5 && error.compare(at, 2, ": ") == 0 && error.size() > at + 2,
                  "the message gives the line and then the problem");
    const int64_t lines = std::count(text.begin(), text.end(), '\n') + 1;
    fuzz::require(line >= 1 && line <= lines + 1, "the line is one of the text's");
}

void checkOrder(const RunRecord& record) {
    for (size_t i = 1; i < record.entries.size(); ++i) {
        fuzz::require(record.entries[i - 1].frame <= record.entries[i].frame,
                      "entries go by frame");
    }
    for (size_t i = 0; i < record.clockSteps.size(); ++i) {
        const auto& [frame, millis] = record.clockSteps[i];
        fuzz::require(i == 0 || record.clockSteps[i - 1].first < frame,
                      "clock steps go by frame, each frame once");
        fuzz::require(millis != vq::detail::recordFrameMillis, "default steps are not kept");
        fuzz::require(millis >= 0 && millis <= vq::detail::recordStepLimitMs,
                      "steps within the limit");
        fuzz::require(record.endFrame < 0 || frame <= record.endFrame,
                      "no clock step after the end");
    }
    for (const RecordEntry& entry : record.entries) {
        fuzz::require(entry.frame >= 0 && entry.frame < vq::detail::recordFrameLimit,
                      "frames within the limit");
        fuzz::require(record.endFrame < 0 || entry.frame <= record.endFrame,
                      "no entry after the end");
    }
}

// The frame after the last one the record names.
int64_t framesNamed(const RunRecord& record) {
    int64_t frames = 0;
    if (!record.entries.empty()) {
        frames = record.entries.back().frame + 1;
    }
    if (!record.clockSteps.empty()) {
        frames = std::max(frames, record.clockSteps.back().first + 1);
    }
    return frames;
}

// Gives a writer a clock step for every frame and each entry after its frame's step, as the
// loop does, and requires the file to hold the formatted text.
void checkStreamed(const RunRecord& record, const std::string& formatted) {
    const int64_t frames = std::max(framesNamed(record), record.endFrame);
    if (frames > streamedFramesLimit) {
        return;
    }
    static const std::string file = (fuzz::scratchFolder() / "run.record").string();
    {
        RecordWriter writer;
        std::string error;
        fuzz::require(
            writer.open(file, record.engineVersion, record.gameName, record.gameVersion, error),
            "a read header can be written");
        size_t nextEntry = 0;
        size_t nextStep = 0;
        for (int64_t frame = 0; frame < frames; ++frame) {
            int32_t step = vq::detail::recordFrameMillis;
            if (nextStep < record.clockSteps.size() && record.clockSteps[nextStep].first == frame) {
                step = record.clockSteps[nextStep++].second;
            }
            writer.clockStep(frame, step);
            for (; nextEntry < record.entries.size() && record.entries[nextEntry].frame == frame;
                 ++nextEntry) {
                writer.add(record.entries[nextEntry]);
            }
        }
        if (record.endFrame >= 0) {
            fuzz::require(writer.finish(record.endFrame, record.endHash), "the writer finishes");
        }
    }
    fuzz::require(fuzz::readBytes(file) == formatted, "the streamed record is the formatted one");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    RunRecord record;
    std::string error;
    if (!vq::detail::parseRecord(text, "fuzz", record, error)) {
        checkRefusal(text, record, error);
        return 0;
    }
    checkOrder(record);
    const std::string formatted = vq::detail::formatRecord(record);
    RunRecord again;
    fuzz::require(vq::detail::parseRecord(formatted, "formatted", again, error),
                  "a formatted record reads back");
    fuzz::require(again == record, "a formatted record reads back unchanged");
    fuzz::require(vq::detail::formatRecord(again) == formatted, "formatting is canonical");
    checkStreamed(record, formatted);
    return 0;
}
