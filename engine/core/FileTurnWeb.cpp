#include "engine/core/FileTurn.hpp"

#include "engine/core/LogManager.hpp"

#include <array>
#include <emscripten.h>

// FileTurnWeb.js keeps the storage, the locks and the versions; this side waits on it and writes
// what it has to say to the log, which the script cannot reach.
extern "C" {
void vq_file_turn_refresh(const char* path);
int32_t vq_file_turn_next_note(char* buffer, int32_t size);
}

// The turn's number, or -1 when another tab held the file past the wait. A promise that failed
// would never wake the program, so whatever goes wrong ends here as a turn not taken.
EM_ASYNC_JS(int32_t, vq_file_turn_take, (const char* path, double waitMs), {
    try {
        return await VQFileTurns.take(UTF8ToString(path), waitMs);
    } catch (error) {
        VQFileTurns.note("player's files: no turn at " + UTF8ToString(path) + ": " + error);
        return -1;
    }
});

EM_ASYNC_JS(void, vq_file_turn_end, (int32_t turn), {
    try {
        await VQFileTurns.end(turn);
    } catch (error) {
        VQFileTurns.note("player's files: a turn did not end cleanly: " + error);
    }
});

namespace {

void logNotes() {
    std::array<char, 512> note{};
    while (vq_file_turn_next_note(note.data(), static_cast<int32_t>(note.size())) > 0) {
        vq::LogManager::getInstance().writeLog("%s", note.data());
    }
}

} // namespace

namespace vq {

FileTurn::FileTurn(const std::string& path, std::chrono::milliseconds wait)
    : turn(vq_file_turn_take(path.c_str(), static_cast<double>(wait.count()))) {
    logNotes();
}

FileTurn::~FileTurn() {
    if (turn >= 0) {
        vq_file_turn_end(turn);
    }
    logNotes();
}

void FileTurn::refresh(const std::string& path) {
    vq_file_turn_refresh(path.c_str());
    logNotes();
}

} // namespace vq
