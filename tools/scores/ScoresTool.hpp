#pragma once

// The table tool's commands, on the table file the game uses ("highscores.csv" in the current
// folder unless setHighScoreFile moved it), through the game's own reading and saving:
//   show                        the table as the game ranks it, then the lines it leaves out;
//                               a run whose record is kept in runs/ beside the table is marked
//   add NAME SEEDS LEVELS TIME  saves a run as the death screen does; prints its rank
//   check                       exit 0 for a table the game could have written, 1 otherwise
// Exit codes: 0 done, 1 the table is not valid or the run could not be saved, 2 bad usage.
#include "game/scores/HighScoreStore.hpp"
#include "game/scores/KeptRuns.hpp"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace nivlet {

inline constexpr const char* scoresToolUsage =
    "usage: nivlet-scores show | add NAME SEEDS LEVELS TIME | check\n"
    "  works on highscores.csv in the current folder\n";

// What follows an entry's row: whether its run can be watched (nivlet --watch RANK).
inline std::vector<std::string> keptRunMarks(const std::vector<HighScoreEntry>& table,
                                             std::ostream& err) {
    const std::string folder = runsFolderFor(highScoreFile());
    std::string problem;
    const std::vector<KeptRun> runs = readKeptRuns(folder, problem);
    if (!problem.empty()) {
        err << "nivlet-scores: " << problem << "\n";
    }
    const std::vector<int32_t> found = keptRunsOfTable(table, runs);
    std::vector<std::string> marks(table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        if (found[i] < 0) {
            continue;
        }
        std::error_code error;
        const auto record =
            std::filesystem::path(folder) / runs[static_cast<size_t>(found[i])].file;
        marks[i] = std::filesystem::is_regular_file(record, error) ? "  (run kept)"
                                                                   : "  (run kept, record missing)";
    }
    return marks;
}

inline int showScores(std::ostream& out, std::ostream& err) {
    const HighScoreFileReport report = inspectHighScoreFile();
    if (report.exists && !report.read) {
        err << "nivlet-scores: " << highScoreFile() << " was not read: " << report.problem << "\n";
        return 1;
    }
    out << highScoreHeader << "\n";
    if (report.entries.empty()) {
        out << noHighScoresText << "\n";
    }
    const std::vector<std::string> marks = keptRunMarks(report.entries, err);
    for (size_t i = 0; i < report.entries.size(); ++i) {
        out << highScoreRowText(static_cast<int32_t>(i), report.entries[i]) << marks[i] << "\n";
    }
    for (const SkippedLine& line : report.badLines) {
        out << "line " << line.number << " skipped, not a score row: " << line.text << "\n";
    }
    for (const SkippedLine& line : report.renamedLines) {
        out << "line " << line.number << " read with the name " << blankName << ": " << line.text
            << "\n";
    }
    for (const int32_t line : report.unreadLines) {
        out << "line " << line << " not read: the table holds " << highScoreTableSize << " rows\n";
    }
    return 0;
}

// Everything that keeps the file from being a table the game could have written.
inline std::vector<std::string> tableProblems(const HighScoreFileReport& report) {
    std::vector<std::string> problems;
    if (!report.exists) {
        problems.push_back("there is no " + highScoreFile());
        return problems;
    }
    if (!report.read) {
        problems.push_back(highScoreFile() + " was not read: " + report.problem);
        return problems;
    }
    if (!report.header) {
        problems.push_back("line 1 is not the header \"name,seeds,levels,time\"");
    }
    for (const SkippedLine& line : report.badLines) {
        problems.push_back("line " + std::to_string(line.number) + " is not a score row");
    }
    for (const SkippedLine& line : report.renamedLines) {
        problems.push_back("line " + std::to_string(line.number) +
                           ": the name is not three capital letters or digits");
    }
    for (const int32_t line : report.unreadLines) {
        problems.push_back("line " + std::to_string(line) + ": more than " +
                           std::to_string(highScoreTableSize) + " rows");
    }
    for (size_t i = 1; i < report.entries.size(); ++i) {
        if (runBeatsRow(report.entries[i], report.entries[i - 1])) {
            problems.push_back("line " + std::to_string(report.entryLines[i]) +
                               " ranks above line " + std::to_string(report.entryLines[i - 1]));
        }
    }
    return problems;
}

inline int checkScores(std::ostream& out) {
    const HighScoreFileReport report = inspectHighScoreFile();
    const std::vector<std::string> problems = tableProblems(report);
    for (const std::string& problem : problems) {
        out << problem << "\n";
    }
    if (!problems.empty()) {
        return 1;
    }
    out << highScoreFile() << ": " << report.entries.size() << " rows, valid\n";
    return 0;
}

inline int addScore(const std::vector<std::string>& fields, std::ostream& out, std::ostream& err) {
    HighScoreEntry run;
    run.name = fields[0];
    if (!parseScoreInteger(fields[1], run.seeds)) {
        err << "nivlet-scores: SEEDS must be a whole number, not \"" << fields[1] << "\"\n";
        return 2;
    }
    if (!parseScoreInteger(fields[2], run.levels)) {
        err << "nivlet-scores: LEVELS must be a whole number, not \"" << fields[2] << "\"\n";
        return 2;
    }
    if (!parseScoreTime(fields[3], run.time)) {
        err << "nivlet-scores: TIME must be a number of seconds, not \"" << fields[3] << "\"\n";
        return 2;
    }
    if (!isValidRun(run)) {
        err << "nivlet-scores: the run is refused: seeds and levels must not be negative, and "
               "the time must be a finite number not below 0\n";
        return 1;
    }
    const SaveResult result = saveRunReporting(run);
    if (result.place < 0) {
        out << "not ranked\n";
        return 0;
    }
    if (!result.saved) {
        err << "nivlet-scores: the run could not be saved: " << result.failure
            << " (it would have been rank " << result.place + 1 << ")\n";
        return 1;
    }
    out << "rank " << result.place + 1;
    if (applyNameRule(run.name) != run.name) {
        out << ", saved as " << blankName;
    }
    out << "\n";
    return 0;
}

inline int runScoresTool(const std::vector<std::string>& arguments, std::ostream& out,
                         std::ostream& err) {
    if (arguments.size() == 1 && arguments[0] == "show") {
        return showScores(out, err);
    }
    if (arguments.size() == 1 && arguments[0] == "check") {
        return checkScores(out);
    }
    if (arguments.size() == 5 && arguments[0] == "add") {
        return addScore({arguments.begin() + 1, arguments.end()}, out, err);
    }
    err << scoresToolUsage;
    return 2;
}

} // namespace nivlet
