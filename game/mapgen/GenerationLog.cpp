/*
 * Gathers errors and two text pictures of the map, and hands them to the engine log on request.
 * The second picture grows in steps: cells join an open row, endDebugRow stores the row, and
 * composeDebugMap2 turns the stored rows into the text that writeDebugMap2 writes and clears. The
 * mutex is not recursive, so methods test the disabled flag directly; calling isDisabled from
 * inside one would lock it twice.
 */
#include "game/mapgen/GenerationLog.hpp"

#include "engine/core/LogManager.hpp"

namespace nivlet {

GenerationLog::GenerationLog(bool debugFlag) : debug(debugFlag) {}

void GenerationLog::disable() {
    std::lock_guard<std::mutex> guard(lock);
    disabled = true;
}

bool GenerationLog::isDisabled() const {
    std::lock_guard<std::mutex> guard(lock);
    return disabled;
}

bool GenerationLog::isDebug() const {
    std::lock_guard<std::mutex> guard(lock);
    return !disabled && debug;
}

void GenerationLog::addError(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock);
    if (disabled) {
        return;
    }
    errorList.push_back(text);
}

std::vector<std::string> GenerationLog::errors() const {
    std::lock_guard<std::mutex> guard(lock);
    if (disabled) {
        return {};
    }
    return errorList;
}

int32_t GenerationLog::flushErrors() {
    std::lock_guard<std::mutex> guard(lock);
    if (disabled) {
        return 0;
    }
    int32_t result = 0;
    for (const auto& text : errorList) {
        // A failed write does not stop the loop, and the list is emptied afterwards regardless, so
        // a message that could not be written is not tried again.
        if (vq::LogManager::getInstance().writeLog("%s", text.c_str()) < 0) {
            result = -1;
        }
    }
    errorList.clear();
    return result;
}

void GenerationLog::setDebugText(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock);
    if (disabled) {
        return;
    }
    firstDebugText = text;
}

void GenerationLog::appendDebugText(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock);
    if (disabled) {
        return;
    }
    firstDebugText += text;
}

std::string GenerationLog::debugText() const {
    std::lock_guard<std::mutex> guard(lock);
    if (disabled) {
        return {};
    }
    return firstDebugText;
}

int32_t GenerationLog::writeDebugMap1() {
    std::lock_guard<std::mutex> guard(lock);
    if (disabled) {
        return 0;
    }
    const int32_t written =
        vq::LogManager::getInstance().writeLog("debug map 1:\n%s", firstDebugText.c_str());
    // The text goes even when the write failed.
    firstDebugText.clear();
    return written < 0 ? -1 : 0;
}

void GenerationLog::addDebugCell(const std::string& cell) {
    std::lock_guard<std::mutex> guard(lock);
    if (disabled) {
        return;
    }
    debugRow.push_back(cell);
}

void GenerationLog::endDebugRow() {
    std::lock_guard<std::mutex> guard(lock);
    if (disabled) {
        return;
    }
    debugRows.push_back(std::move(debugRow));
    // A moved-from vector has no guaranteed content, so it is cleared before the next row starts.
    debugRow.clear();
}

// Cells of a row not yet closed by endDebugRow are left out. The stored rows are kept, so
// composing again after a write gives the text anew.
int32_t GenerationLog::composeDebugMap2() {
    std::lock_guard<std::mutex> guard(lock);
    if (disabled || debugRows.empty()) {
        return 0;
    }
    secondDebugText.clear();
    const size_t cells = debugRows.front().size();
    // All rows must match the first before any is indexed below; on a mismatch the second text
    // stays empty.
    for (const auto& row : debugRows) {
        if (row.size() != cells) {
            return -1;
        }
    }
    // Turns rows into columns: the rows "a b c" and "d e f" come out as the lines "ad", "be" and
    // "cf".
    for (size_t i = 0; i < cells; ++i) {
        for (const auto& row : debugRows) {
            secondDebugText += row[i];
        }
        secondDebugText += '\n';
    }
    return 0;
}

std::string GenerationLog::debugMap2Text() const {
    std::lock_guard<std::mutex> guard(lock);
    if (disabled) {
        return {};
    }
    return secondDebugText;
}

int32_t GenerationLog::writeDebugMap2() {
    std::lock_guard<std::mutex> guard(lock);
    if (disabled) {
        return 0;
    }
    const int32_t written =
        vq::LogManager::getInstance().writeLog("debug map 2:\n%s", secondDebugText.c_str());
    secondDebugText.clear();
    return written < 0 ? -1 : 0;
}

} // namespace nivlet
