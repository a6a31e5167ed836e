#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace nivlet {

// The record of one generation run: its error messages and the debug pictures of the map. The
// worker thread writes it while the game-loop thread reads it and adds the rows of the built map,
// so every operation holds the log's lock from start to end. Once disabled, the log ignores every
// operation, which lets the builder retire it while a late writer may still hold a pointer.
class GenerationLog {
public:
    explicit GenerationLog(bool debugFlag = false);

    GenerationLog(const GenerationLog&) = delete;
    GenerationLog& operator=(const GenerationLog&) = delete;

    void disable();
    bool isDisabled() const;
    bool isDebug() const;

    void addError(const std::string& text);
    std::vector<std::string> errors() const;
    // Writes each error as one engine log line and empties the list; -1 if a write failed.
    int32_t flushErrors();

    // Debug map 1: the generated grid, one line per row.
    void setDebugText(const std::string& text);
    void appendDebugText(const std::string& text);
    std::string debugText() const;
    // Writes "debug map 1:" and the text as one engine log entry, then clears the text.
    int32_t writeDebugMap1();

    // Debug map 2: the built map, recorded cell by cell while the builder turns tiles into objects.
    void addDebugCell(const std::string& cell);
    void endDebugRow();
    // Composes the recorded rows into the second text, one line per cell position (that is, one
    // line per column of the map). -1 when the rows differ in length.
    int32_t composeDebugMap2();
    std::string debugMap2Text() const;
    // Writes "debug map 2:" and the second text as one engine log entry, then clears the text.
    int32_t writeDebugMap2();

private:
    mutable std::mutex lock;
    bool disabled = false;
    bool debug = false;
    std::vector<std::string> errorList;
    std::string firstDebugText;
    std::vector<std::string> debugRow;
    std::vector<std::vector<std::string>> debugRows;
    std::string secondDebugText;
};

} // namespace nivlet
