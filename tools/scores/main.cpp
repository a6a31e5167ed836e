// nivlet-scores show | add NAME SEEDS LEVELS TIME | check, on highscores.csv in the current
// folder. See ScoresTool.hpp.
#include "tools/scores/ScoresTool.hpp"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return nivlet::runScoresTool(arguments, std::cout, std::cerr);
}
