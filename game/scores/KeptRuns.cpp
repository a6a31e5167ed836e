/*
 * Keeps a text index of which recorded session holds which table run, and deletes records that no
 * longer matter. A run passes through asStoredEntry before it is written or compared, so index
 * lines and table rows can be matched by plain equality. addKeptRun and pruneRuns both take the
 * lock file first, then read the index, change it in memory and have writeKeptRuns replace the
 * file. pruneRuns also matches the index against the table through keptRunsOfTable and removes
 * surplus records only after the index has been dealt with.
 */
#include "game/scores/KeptRuns.hpp"

#include "game/scores/detail/TableFiles.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

namespace nivlet {

namespace files = detail;

namespace {

namespace fs = std::filesystem;

// ageKey takes its offsets from this prefix being four characters long, and newRunRecordName
// spells it out again in its format string, so a change here has to reach both.
constexpr const char* recordPrefix = "run-";
constexpr const char* recordSuffix = ".vqrec";
// An index of ten runs is under a kilobyte; anything much larger is not one the game wrote.
constexpr size_t maxIndexBytes = 1 << 20;
// Longest wait for another holder of the lock. With the 20 ms pause between tries this comes to
// about a hundred tries.
constexpr auto lockWait = std::chrono::seconds(2);

// Splits at any run of white space, so doubled blanks and a carriage return before the line feed
// do no harm. A blank line gives no fields, which parseKeptRuns uses to tell it from a bad one.
std::vector<std::string> splitBlanks(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (in >> field) {
        fields.push_back(field);
    }
    return fields;
}

// The whole text has to be one non-negative number: "12x", "+3", " 3", "-3", an empty text and a
// value past 64 bits all give false and leave frame alone. ageKey uses it too, for the number
// after the time stamp.
bool readFrame(const std::string& text, int64_t& frame) {
    int64_t value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || value < 0) {
        return false;
    }
    frame = value;
    return true;
}

bool isDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// How recent a record's name says it is: "run-YYYYMMDD-HHMMSS" and the number after it ("-3"; 1
// without one), so that "-10" sorts after "-9" and the plain name before both. A name of another
// form has no time in it and counts as older than any the game named.
std::tuple<bool, std::string, int64_t> ageKey(const std::string& name) {
    // The name must already have passed isRunRecordName; one shorter than the suffix would make
    // this subtraction wrap around.
    const std::string stem = name.substr(0, name.size() - std::string(recordSuffix).size());
    constexpr size_t stampLength = 19;
    // In "run-20240102-030405" the date takes positions 4 to 11, the dash is at 12 and the time
    // takes 13 to 18, 19 characters in all. The length is tested first so that the index and both
    // substr calls stay inside the stem.
    const bool stamped = stem.size() >= stampLength && stem[12] == '-' &&
                         isDigits(stem.substr(4, 8)) && isDigits(stem.substr(13, 6));
    if (!stamped) {
        return {false, stem, 0};
    }
    int64_t number = 1;
    // Whatever follows the stamp has to be a dash and a number. "run-20240102-030405-10" gives 10,
    // while "-x" or a lone dash at the end makes the name count as unstamped.
    if (stem.size() > stampLength &&
        (stem[stampLength] != '-' || !readFrame(stem.substr(stampLength + 1), number))) {
        return {false, stem, 0};
    }
    return {true, stem.substr(0, stampLength), number};
}

std::string pathIn(const std::string& folder, const std::string& name) {
    return files::joinPath(folder, name);
}

// The index's lock file beside it, held while the index is read and replaced, so two games that
// note a run at once both keep theirs. Empty when held, otherwise why not.
std::string takeLock(const std::string& folder, files::OpenFile& file) {
    const std::string path = pathIn(folder, std::string(keptRunsFileName) + ".lock");
    std::string reason;
    if (files::openLockFile(path, file, reason) != files::LockOpen::Opened) {
        return "its lock file " + path + " cannot be opened" +
               (reason.empty() ? std::string() : ": " + reason);
    }
    // A steady clock, so that setting the system time can neither cut the wait short nor stretch
    // it. The deadline is looked at only after a try, so at least one try is made.
    const auto deadline = std::chrono::steady_clock::now() + lockWait;
    for (;;) {
        switch (files::tryLock(file, reason)) {
        case files::LockTry::Locked:
            return {};
        case files::LockTry::Failed:
            return "its lock file " + path + " cannot be locked: " + reason;
        case files::LockTry::Busy:
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return "another game held its lock file " + path;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Writes the index beside the old one and puts it in place in one step, as the table is saved.
std::string writeKeptRuns(const std::string& folder, const std::vector<KeptRun>& runs) {
    std::string text;
    for (const KeptRun& run : runs) {
        text += keptRunLine(run) + "\n";
    }
    const std::string path = pathIn(folder, keptRunsFileName);
    const files::ExistingFile old = files::existingFile(path);
    files::OpenFile file;
    std::string tempPath;
    std::string reason;
    bool created = false;
    // The process id keeps two running games from choosing the same temporary name. A name that is
    // already there is removed, but the loop still moves on to the next number, up to 99.
    for (int attempt = 0; attempt < 100 && !created; ++attempt) {
        tempPath =
            path + ".tmp." + std::to_string(files::processId()) + "." + std::to_string(attempt);
        switch (files::createNewFile(tempPath, old, file, reason)) {
        case files::Create::Created:
            created = true;
            break;
        case files::Create::Exists:
            files::removeName(tempPath); // a killed write's leftover: this process's name
            break;
        case files::Create::Failed:
            return reason;
        }
    }
    if (!created) {
        return "no free name for a temporary file";
    }
    bool ok = files::writeAll(file, text, reason);
    std::string closeReason;
    // flushAndClose stands left of the && so that the file is closed even after a failed write.
    // The first failure's reason is the one kept, and the file is closed before it is moved into
    // place.
    if (!files::flushAndClose(file, closeReason) && ok) {
        ok = false;
        reason = closeReason;
    }
    if (ok) {
        ok = files::replaceFile(tempPath, path, reason);
    }
    // On failure only the temporary file goes; the index that was there before has not been
    // written to.
    if (!ok) {
        files::removeName(tempPath);
        return reason;
    }
    return {};
}

} // namespace

std::string runsFolderFor(const std::string& tablePath) {
    return files::joinPath(files::folderOf(tablePath), runsFolderName);
}

bool isRunRecordName(const std::string& name) {
    const std::string prefix = recordPrefix;
    const std::string suffix = recordSuffix;
    // At least one character must stand between prefix and suffix, so the shortest name has 11.
    // This also keeps the loop's bounds from crossing.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
        return false;
    }
    // With no dot, slash or blank allowed in the middle, a name cannot lead out of the runs folder
    // and always stays a single field of an index line.
    for (size_t i = prefix.size(); i < name.size() - suffix.size(); ++i) {
        const char c = name[i];
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

std::string newRunRecordName(std::chrono::system_clock::time_point now,
                             const std::vector<std::string>& existing) {
    using namespace std::chrono;
    // Splits the time into whole days and the rest of the day. The zero-padded fields make the
    // stamps sort by time as plain text, which ageKey relies on.
    const auto day = floor<days>(now);
    const year_month_day date(day);
    const hh_mm_ss clock(floor<seconds>(now - day));
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "run-%04d%02u%02u-%02d%02d%02d",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    const std::set<std::string> taken(existing.begin(), existing.end());
    // Number 1 is the plain name, so the first clash gives "-2" and the last name tried ends in
    // "-999".
    for (int number = 1; number < 1000; ++number) {
        // Appended piece by piece: MinGW's g++ 12 at -O3 warns wrongly (-Wrestrict) of
        // "-" + std::to_string(number).
        std::string name = stamp;
        if (number > 1) {
            name += '-';
            name += std::to_string(number);
        }
        name += recordSuffix;
        if (!taken.contains(name)) {
            return name;
        }
    }
    return {};
}

// Gets the stored form by writing a table of one row and parsing that row back, so a time such as
// 12.3456 becomes the very double that reading the file gives. The substr skips the header line
// and leaves out the final line feed.
HighScoreEntry asStoredEntry(const HighScoreEntry& entry) {
    HighScoreEntry named = entry;
    named.name = applyNameRule(entry.name);
    const std::string text = highScoreFileText({named}, "\n");
    const size_t rowStart = text.find('\n') + 1;
    HighScoreEntry stored = named;
    // The row just written always reads back; the entry stays as given if it ever did not.
    static_cast<void>(parseHighScoreRow(text.substr(rowStart, text.size() - rowStart - 1), stored));
    return stored;
}

std::string keptRunLine(const KeptRun& run) {
    const HighScoreEntry stored = asStoredEntry(run.entry);
    const std::string text = highScoreFileText({stored}, "\n");
    std::string row = text.substr(text.find('\n') + 1);
    row.pop_back();
    // The row is "NAME,SEEDS,LEVELS,TIME"; the index puts the name last.
    const size_t nameEnd = row.find(',');
    std::string numbers = row.substr(nameEnd + 1);
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    return run.file + " " + std::to_string(run.frame) + " " + numbers + " " +
           row.substr(0, nameEnd);
}

// Puts the fields back into the table's order and leaves the number checks to parseHighScoreRow. A
// comma inside the name is refused, since it would add a field to the rebuilt row. The result is
// built in a local, so run changes only on true.
bool parseKeptRunLine(const std::string& line, KeptRun& run) {
    const std::vector<std::string> fields = splitBlanks(line);
    if (fields.size() != 6 || !isRunRecordName(fields[0])) {
        return false;
    }
    KeptRun read;
    read.file = fields[0];
    if (!readFrame(fields[1], read.frame) || fields[5].find(',') != std::string::npos ||
        !parseHighScoreRow(fields[5] + "," + fields[2] + "," + fields[3] + "," + fields[4],
                           read.entry)) {
        return false;
    }
    run = read;
    return true;
}

std::vector<KeptRun> parseKeptRuns(const std::string& text, int32_t& skipped) {
    std::vector<KeptRun> runs;
    skipped = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // A last line without a line feed still counts; start then lands past the end of the
            // text and the loop stops.
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        KeptRun run;
        if (parseKeptRunLine(line, run)) {
            runs.push_back(run);
        } else if (!splitBlanks(line).empty()) {
            ++skipped;
        }
        start = end + 1;
    }
    return runs;
}

// Bad lines do not empty the result: the good runs come back together with a problem that counts
// the skipped lines, so a non-empty problem alone does not mean that nothing was read.
std::vector<KeptRun> readKeptRuns(const std::string& folder, std::string& problem) {
    problem.clear();
    const std::string path = pathIn(folder, keptRunsFileName);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // Tested before error, because a missing file may set the error code as well. symlink_status
    // does not follow links, so a link standing here is refused as not a regular file.
    if (status.type() == fs::file_type::not_found) {
        return {};
    }
    if (error || status.type() != fs::file_type::regular) {
        problem = path + " is not a regular file";
        return {};
    }
    files::OpenFile file;
    std::string reason;
    if (files::openForReading(path, file, reason) != files::ReadOpen::Opened) {
        problem = path + " cannot be read" + (reason.empty() ? std::string() : ": " + reason);
        return {};
    }
    std::string text;
    char buffer[4096];
    while (const size_t count = files::readSome(file, buffer, sizeof buffer)) {
        text.append(buffer, count);
        // The size is checked after each piece, so no more than one buffer beyond the limit is
        // ever held.
        if (text.size() > maxIndexBytes) {
            problem = path + " is too large to be the index of kept runs";
            return {};
        }
    }
    int32_t skipped = 0;
    std::vector<KeptRun> runs = parseKeptRuns(text, skipped);
    if (skipped > 0) {
        problem = path + ": " + std::to_string(skipped) + " line(s) skipped, not a kept run";
    }
    return runs;
}

std::string addKeptRun(const std::string& folder, const KeptRun& run) {
    if (!isRunRecordName(run.file)) {
        return "\"" + run.file + "\" is not the name of a run's record";
    }
    // Declared at function scope so that it outlives both the read and the replace. Were the lock
    // taken after the read, two games could start from the same index and the later write would
    // lose the other's run.
    files::OpenFile lock;
    if (std::string failure = takeLock(folder, lock); !failure.empty()) {
        return failure;
    }
    std::string problem;
    std::vector<KeptRun> runs = readKeptRuns(folder, problem);
    const std::string path = pathIn(folder, keptRunsFileName);
    std::error_code error;
    if (!problem.empty() && fs::symlink_status(path, error).type() != fs::file_type::regular) {
        // Replacing whatever stands there would lose what the player put in its place.
        return problem;
    }
    KeptRun stored = run;
    stored.entry = asStoredEntry(run.entry);
    // New runs go to the end, and keptRunsOfTable searches from the end, so the order of lines
    // decides which record an equal run gets.
    runs.push_back(stored);
    return writeKeptRuns(folder, runs);
}

std::vector<int32_t> keptRunsOfTable(const std::vector<HighScoreEntry>& table,
                                     const std::vector<KeptRun>& runs) {
    std::vector<int32_t> found(table.size(), -1);
    std::vector<bool> taken(runs.size(), false);
    for (size_t row = 0; row < table.size(); ++row) {
        const HighScoreEntry stored = asStoredEntry(table[row]);
        for (size_t i = runs.size(); i-- > 0;) {
            const HighScoreEntry& entry = runs[i].entry;
            // Comparing times exactly works because both sides have been through the same rounding
            // to text and back.
            if (!taken[i] && entry.seeds == stored.seeds && entry.levels == stored.levels &&
                entry.time == stored.time && entry.name == stored.name) {
                taken[i] = true;
                found[row] = static_cast<int32_t>(i);
                break;
            }
        }
    }
    return found;
}

PruneReport pruneRuns(const std::string& folder, const std::vector<HighScoreEntry>& table) {
    PruneReport report;
    std::error_code error;
    // Unlike the checks on the index and the records, this one follows links, so the runs folder
    // may itself be a link to a folder. A missing folder returns before takeLock would try to open
    // a file in it.
    const fs::file_status folderStatus = fs::status(folder, error);
    if (folderStatus.type() == fs::file_type::not_found) {
        return report;
    }
    if (error || folderStatus.type() != fs::file_type::directory) {
        report.problems.push_back(folder + " is not a folder; no records were pruned");
        return report;
    }
    // Held until the function returns, deletions included, so no other game can add a line for a
    // record while this one decides what to delete.
    files::OpenFile lock;
    if (std::string failure = takeLock(folder, lock); !failure.empty()) {
        report.problems.push_back("the records in " + folder + " were not pruned: " + failure);
        return report;
    }
    std::string problem;
    const std::vector<KeptRun> runs = readKeptRuns(folder, problem);
    const std::string indexPath = pathIn(folder, keptRunsFileName);
    if (!problem.empty()) {
        report.problems.push_back(problem);
        if (fs::symlink_status(indexPath, error).type() != fs::file_type::regular) {
            // Without the index every record would look unkept.
            report.problems.push_back("the records in " + folder + " were not pruned");
            return report;
        }
    }
    std::vector<KeptRun> still;
    std::set<std::string> keptNames;
    const std::vector<int32_t> found = keptRunsOfTable(table, runs);
    std::vector<bool> onTable(runs.size(), false);
    for (const int32_t index : found) {
        if (index >= 0) {
            onTable[static_cast<size_t>(index)] = true;
        }
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        if (onTable[i]) {
            still.push_back(runs[i]);
            // Names are kept per file, not per line: when two lines name the same record and only
            // one run is still on the table, the record stays.
            keptNames.insert(runs[i].file);
        }
    }
    report.droppedLines = static_cast<int32_t>(runs.size() - still.size());
    // Skipped lines also cause a rewrite, even when no run left the table; only the lines in still
    // are written, so the bad ones disappear. This comes before any deletion, so stopping in
    // between leaves surplus files rather than lines naming deleted records.
    if (report.droppedLines > 0 || !problem.empty()) {
        if (std::string failure = writeKeptRuns(folder, still); !failure.empty()) {
            report.problems.push_back(indexPath + " could not be rewritten: " + failure);
            // The old index still names the dropped runs, so their records stay too.
            for (const KeptRun& run : runs) {
                keptNames.insert(run.file);
            }
        }
    }

    // The names are gathered before anything is deleted, since the order needs the full list and
    // removing files during a directory walk may change what the walk yields.
    std::vector<std::string> others;
    fs::directory_iterator entries(folder, error);
    if (error) {
        report.problems.push_back(folder + " cannot be listed: " + error.message());
        return report;
    }
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        std::error_code statusError;
        // A link is never followed nor removed: what it points to is not the game's.
        if (!isRunRecordName(name) || keptNames.contains(name) ||
            entry.symlink_status(statusError).type() != fs::file_type::regular || statusError) {
            continue;
        }
        others.push_back(name);
    }
    // Newest first, with names of another form at the end, where they are deleted first. The name
    // itself breaks ties, as between a plain name and one ending in "-1", so the order does not
    // depend on the directory's listing.
    std::sort(others.begin(), others.end(), [](const std::string& a, const std::string& b) {
        return std::pair(ageKey(a), a) > std::pair(ageKey(b), b);
    });
    // Passes over the newest ones: with 8 other records and 5 to leave, those at 5, 6 and 7 are
    // deleted, and with 5 or fewer the loop does not run. A file that is already gone makes remove
    // return false without an error and is not reported.
    for (size_t i = static_cast<size_t>(unkeptRecordsLeft); i < others.size(); ++i) {
        std::error_code removeError;
        if (fs::remove(pathIn(folder, others[i]), removeError) && !removeError) {
            report.removed.push_back(others[i]);
        } else if (removeError) {
            report.problems.push_back(pathIn(folder, others[i]) +
                                      " could not be deleted: " + removeError.message());
        }
    }
    return report;
}

} // namespace nivlet
