// The other game of the race tests on Windows (see SaverProcess.hpp): saves one run into a table
// and tells each stage of its save on its standard output, one letter each; at the stage it is
// held at, it waits for a byte on its standard input before going on.
//
//   test_game_scores_saver TABLE SEEDS LEVELS TIME NAME HOLD
//
// TABLE is the table's path, HOLD the letter of a stage ('w', 't', 'r') or '-' for none. The
// exit code is 0 when the run took a place in the table, 2 for wrong arguments, 3 and 4 when the
// test's pipes are gone and 5 when the run did not rank.
#include "../SaverProcess.hpp"
#include "game/scores/HighScoreStore.hpp"
#include "game/scores/detail/HighScoresAccess.hpp"

#include <windows.h>

#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string narrow(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// The arguments as UTF-8, whatever the system's code page.
std::vector<std::string> arguments() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    for (int i = 0; i < count; ++i) {
        utf8.push_back(narrow(wide[i]));
    }
    LocalFree(wide);
    return utf8;
}

} // namespace

int main() {
    const std::vector<std::string> args = arguments();
    if (args.size() != 7 || args[6].size() != 1) {
        return 2;
    }
    nivlet::setHighScoreFile(args[1]);
    nivlet::HighScoreEntry run;
    run.seeds = std::atoi(args[2].c_str());
    run.levels = std::atoi(args[3].c_str());
    run.time = std::strtod(args[4].c_str(), nullptr);
    run.name = args[5];
    const char hold = args[6][0];

    const HANDLE tell = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE hear = GetStdHandle(STD_INPUT_HANDLE);
    nivlet::HighScoresAccess::setStageHook([=](nivlet::SaveStage stage) {
        const char letter = scorestest::stageLetter(stage);
        DWORD count = 0;
        if (WriteFile(tell, &letter, 1, &count, nullptr) == 0 || count != 1) {
            ExitProcess(3);
        }
        char word = 0;
        if (letter == hold && (ReadFile(hear, &word, 1, &count, nullptr) == 0 || count != 1)) {
            ExitProcess(4); // the test is gone
        }
    });
    return nivlet::saveRun(run) >= 0 ? 0 : 5;
}
