#include "game/screens/HighScores.hpp"

#include "engine/core/LogManager.hpp"
#include "engine/display/DisplayManager.hpp"
#include "game/screens/ScreenText.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace nivlet {

namespace {

// The header, and every row while its numbers fit, is 39 characters wide.
constexpr int32_t headerWidth = 39;
constexpr int32_t tableColumn = screenCenterColumn - headerWidth / 2;
constexpr const char* fileHeader = "name,seeds,levels,time\n";

std::string& tableFileSlot() {
    static std::string path = highScoreFileName;
    return path;
}

bool onlySpaceLeft(const char* from, const char* end) {
    while (from < end && std::isspace(static_cast<unsigned char>(*from)) != 0) {
        ++from;
    }
    return from == end;
}

bool readWholeInt(const std::string& field, int32_t& value) {
    const char* begin = field.c_str();
    char* stop = nullptr;
    errno = 0;
    const long long read = std::strtoll(begin, &stop, 10);
    if (stop == begin || errno == ERANGE || read < INT32_MIN || read > INT32_MAX) {
        return false;
    }
    if (!onlySpaceLeft(stop, begin + field.size())) {
        return false;
    }
    value = static_cast<int32_t>(read);
    return true;
}

bool readWholeDouble(const std::string& field, double& value) {
    const char* begin = field.c_str();
    const char* end = begin + field.size();
    // strtod also reads hexadecimal numbers; the file only ever holds decimal ones.
    const char* digits = begin;
    while (digits < end && std::isspace(static_cast<unsigned char>(*digits)) != 0) {
        ++digits;
    }
    if (digits < end && (*digits == '+' || *digits == '-')) {
        ++digits;
    }
    if (end - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        return false;
    }
    char* stop = nullptr;
    const double read = std::strtod(begin, &stop);
    if (stop == begin || !onlySpaceLeft(stop, end)) {
        return false;
    }
    value = read;
    return true;
}

// A comma that ends the line opens no further field, so ",," holds two empty fields.
std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = line.find(',', start);
        if (comma == std::string::npos) {
            if (start < line.size() || fields.empty()) {
                fields.push_back(line.substr(start));
            }
            return fields;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

bool beats(const HighScoreEntry& run, const HighScoreEntry& row) {
    if (run.seeds != row.seeds) {
        return run.seeds > row.seeds;
    }
    if (run.levels != row.levels) {
        return run.levels > row.levels;
    }
    return row.time > run.time;
}

// Makes the rename itself survive a power cut; the table is already in place when this runs,
// so a failure here is not worth reporting.
void syncFolderOf(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// Writes the whole table beside the real file and renames it into place, so a crash or a full
// disk leaves either the old table or the new one, never a cut-off file. On failure errno
// holds the cause.
bool writeTableAtomically(const std::string& path, const std::vector<HighScoreEntry>& table) {
    const std::string tempPath = path + ".tmp";
    std::FILE* file = std::fopen(tempPath.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    bool ok = std::fputs(fileHeader, file) >= 0;
    for (const HighScoreEntry& entry : table) {
        ok = ok && std::fprintf(file, "%s,%d,%d,%.2f\n", entry.name.c_str(), entry.seeds,
                                entry.levels, entry.time) >= 0;
    }
    ok = ok && std::fflush(file) == 0;
    ok = ok && ::fsync(::fileno(file)) == 0;
    int error = ok ? 0 : errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(tempPath.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        std::remove(tempPath.c_str());
        errno = error;
        return false;
    }
    syncFolderOf(path);
    return true;
}

} // namespace

const std::string& highScoreFile() {
    return tableFileSlot();
}

void setHighScoreFile(const std::string& path) {
    tableFileSlot() = path;
}

bool isValidRun(const HighScoreEntry& run) {
    return run.seeds >= 0 && run.levels >= 0 && std::isfinite(run.time) && run.time >= 0.0;
}

std::string applyNameRule(const std::string& name) {
    if (name.size() != 3) {
        return blankName;
    }
    for (const char c : name) {
        const bool letter = c >= 'A' && c <= 'Z';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) {
            return blankName;
        }
    }
    return name;
}

bool parseHighScoreRow(const std::string& line, HighScoreEntry& entry) {
    std::string text = line;
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    const std::vector<std::string> fields = splitFields(text);
    if (fields.size() != 4 && fields.size() != 3) {
        return false;
    }
    const size_t first = fields.size() - 3;
    HighScoreEntry read;
    read.name = first == 1 ? applyNameRule(fields[0]) : blankName;
    if (!readWholeInt(fields[first], read.seeds) || !readWholeInt(fields[first + 1], read.levels) ||
        !readWholeDouble(fields[first + 2], read.time) || !isValidRun(read)) {
        return false;
    }
    entry = read;
    return true;
}

std::vector<HighScoreEntry> loadHighScores() {
    std::vector<HighScoreEntry> table;
    std::ifstream file(highScoreFile());
    if (!file) {
        return table;
    }
    std::string line;
    while (static_cast<int32_t>(table.size()) < highScoreTableSize && std::getline(file, line)) {
        HighScoreEntry entry;
        if (parseHighScoreRow(line, entry)) {
            table.push_back(entry);
        }
    }
    return table;
}

int32_t rankRun(const HighScoreEntry& run) {
    if (!isValidRun(run)) {
        return -1;
    }
    const std::vector<HighScoreEntry> table = loadHighScores();
    int32_t place = static_cast<int32_t>(table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        if (beats(run, table[i])) {
            place = static_cast<int32_t>(i);
            break;
        }
    }
    return place < highScoreTableSize ? place : -1;
}

int32_t saveRun(const HighScoreEntry& run) {
    const int32_t place = rankRun(run);
    if (place < 0) {
        return -1;
    }
    HighScoreEntry saved = run;
    saved.name = applyNameRule(saved.name);
    std::vector<HighScoreEntry> table = loadHighScores();
    const size_t at = std::min(static_cast<size_t>(place), table.size());
    table.insert(table.begin() + static_cast<std::ptrdiff_t>(at), saved);
    if (static_cast<int32_t>(table.size()) > highScoreTableSize) {
        table.pop_back();
    }
    if (!writeTableAtomically(highScoreFile(), table)) {
        const std::string reason = std::strerror(errno);
        vq::LogManager::getInstance().writeLog("high scores could not be saved to %s: %s",
                                               highScoreFile().c_str(), reason.c_str());
    }
    return place;
}

std::vector<HighScoreText> highScoreTableTexts(int32_t topRow, int32_t highlight) {
    const auto column = static_cast<float>(tableColumn);
    std::vector<HighScoreText> texts;
    texts.push_back({vq::Vector(column, static_cast<float>(topRow)), highScoreHeader,
                     vq::Justification::Left, vq::White});
    const std::vector<HighScoreEntry> table = loadHighScores();
    if (table.empty()) {
        texts.push_back(
            {vq::Vector(static_cast<float>(screenCenterColumn), static_cast<float>(topRow + 2)),
             noHighScoresText, vq::Justification::Center, vq::White});
        return texts;
    }
    for (size_t i = 0; i < table.size(); ++i) {
        const HighScoreEntry& entry = table[i];
        const auto place = static_cast<int32_t>(i);
        char row[64];
        std::snprintf(row, sizeof(row), "%3d.    %3s   %5d   %6d   %7.1fs", place + 1,
                      entry.name.c_str(), entry.seeds, entry.levels, entry.time);
        texts.push_back({vq::Vector(column, static_cast<float>(topRow + 1 + place)), row,
                         vq::Justification::Left, place == highlight ? vq::Yellow : vq::White});
    }
    return texts;
}

void drawHighScoreTable(int32_t topRow, int32_t highlight) {
    vq::DisplayManager& display = vq::DisplayManager::getInstance();
    for (const HighScoreText& text : highScoreTableTexts(topRow, highlight)) {
        display.drawText(text.position, text.text, text.justification, text.color);
    }
}

} // namespace nivlet
