#include "game/core/ScreenFlow.hpp"

#include "game/level/LevelFlow.hpp"
#include "game/owl/ForestKeys.hpp"
#include "game/owl/Hero.hpp"
#include "game/screens/GameOver.hpp"
#include "game/screens/RunKeeping.hpp"
#include "game/screens/TitleScreen.hpp"

namespace nivlet {

// Every object made here is owned by the world from its construction on.

void startRun() {
    // A kept run is watched from here: what came before is the title screen.
    notePlayStart();
    auto* owl = new Hero();
    // The run's pause and arrow keys, beside the owl's own.
    new ForestKeys(*owl);
    startNewMap(owl);
}

void showDeathScreen(const RunTotals& totals) {
    new GameOver(totals.moves, totals.seeds, totals.maps, totals.runTime);
}

void returnToTitle() {
    clearOldMap();
    new TitleScreen();
}

} // namespace nivlet
