/*
 * Joins the starting console before runGame, so that its messages can appear there.
 */
#include "engine/loop/GameEntry.hpp"
#include "engine/loop/detail/StartingConsole.hpp"

int main(int argc, char* argv[]) {
    vq::detail::useStartingConsole();
    return vq::runGame(argc, argv);
}
