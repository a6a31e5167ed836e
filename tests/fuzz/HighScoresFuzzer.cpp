// Reads every line of the input as a table row, then the whole input as the table file: load,
// save a run and load again must lose nothing but what the two-decimal format rounds.
#include "game/screens/HighScores.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using nivlet::HighScoreEntry;

// Writes the fields in the order of the file's header. The buffer holds any finite time: the
// largest double has 309 digits before the point, and sign, point, two decimals and terminator
// bring that to 314.
std::string writtenRow(const HighScoreEntry& entry) {
    char time[400];
    std::snprintf(time, sizeof time, "%.2f", entry.time);
    return entry.name + "," + std::to_string(entry.seeds) + "," + std::to_string(entry.levels) +
           "," + time;
}

// Times are compared exactly, so the caller must first pass the expected one through `savedTime`.
bool same(const HighScoreEntry& a, const HighScoreEntry& b) {
    return a.name == b.name && a.seeds == b.seeds && a.levels == b.levels && a.time == b.time;
}

void checkRows(const std::string& text) {
    size_t start = 0;
    // With `<=` the empty piece after a final newline is tried as a row too, and an empty input
    // still gives one empty row.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        HighScoreEntry entry;
        if (nivlet::parseHighScoreRow(text.substr(start, end - start), entry)) {
            fuzz::require(nivlet::isValidRun(entry), "a parsed row is a valid run");
            fuzz::require(nivlet::applyNameRule(entry.name) == entry.name, "names follow the rule");
            HighScoreEntry again;
            fuzz::require(nivlet::parseHighScoreRow(writtenRow(entry), again),
                          "a written row reads back");
            // The text keeps two decimals, so a time of 1.234 comes back as 1.23; the original is
            // rounded the same way before comparing.
            HighScoreEntry rounded = entry;
            rounded.time = nivlet::savedTime(entry.time);
            fuzz::require(same(again, rounded), "a written row reads back unchanged");
        }
        start = end + 1;
    }
}

void checkTable(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = fuzz::scratchFolder() / "highscores.csv";
    nivlet::setHighScoreFile(file.string());
    fuzz::writeBytes(file, data, size);

    const std::vector<HighScoreEntry> loaded = nivlet::loadHighScores();
    fuzz::require(loaded.size() <= 10, "at most ten rows");
    // The result is dropped; the call is there to run the text formatting over whatever rows were
    // loaded.
    nivlet::highScoreTableTexts(8, 0);

    // A run that depends on the input, so it lands anywhere in the table or nowhere.
    HighScoreEntry run;
    // Gives seeds from 0 to 39, levels from 0 to 3 and a time that grows with the input, 37 for
    // 100 bytes. The size checks keep an empty input from being read.
    run.seeds = size > 0 ? data[0] % 40 : 0;
    run.levels = size > 1 ? data[1] % 4 : 0;
    run.time = static_cast<double>(size) * 0.37;
    run.name = "FUZ";
    // Ranked before saving, because `saveRun` changes the table the rank refers to.
    const int32_t place = nivlet::rankRun(run);
    const std::string before = fuzz::readBytes(file);
    fuzz::require(nivlet::saveRun(run) == place, "saved where it ranked");
    if (place < 0) {
        fuzz::require(fuzz::readBytes(file) == before, "an unranked run changes nothing");
        return;
    }
    // Builds the table that saving should leave. A save rewrites the old rows as well, so their
    // times are rounded too. A run placed third in a full table makes eleven rows, and the last
    // one drops out.
    std::vector<HighScoreEntry> expected = loaded;
    for (HighScoreEntry& entry : expected) {
        entry.time = nivlet::savedTime(entry.time);
    }
    HighScoreEntry saved = run;
    saved.time = nivlet::savedTime(run.time);
    fuzz::require(static_cast<size_t>(place) <= expected.size(), "place inside the table");
    expected.insert(expected.begin() + place, saved);
    if (expected.size() > 10) {
        expected.pop_back();
    }
    const std::vector<HighScoreEntry> reloaded = nivlet::loadHighScores();
    fuzz::require(reloaded.size() == expected.size(), "no row lost or added");
    for (size_t i = 0; i < expected.size(); ++i) {
        fuzz::require(same(reloaded[i], expected[i]), "every row kept in its place");
    }
    // `rfind` limited to position 0 is a prefix test: it gives 0 only if the file begins with this
    // line.
    fuzz::require(fuzz::readBytes(file).rfind("name,seeds,levels,time\n", 0) == 0,
                  "the saved file starts with the header");
}

} // namespace

// The same bytes go through both checks: first row by row in memory, then as a whole file on disk.
// A broken rule aborts inside `require`, so reaching the return means the input passed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkRows(std::string(reinterpret_cast<const char*>(data), size));
    checkTable(data, size);
    return 0;
}
