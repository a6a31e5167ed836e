#include "game/core/ScreenFlow.hpp"

#include "game/level/LevelFlow.hpp"
#include "game/owl/Hero.hpp"
#include "game/screens/GameOver.hpp"
#include "game/screens/TitleScreen.hpp"

namespace nivlet {

// Every object made here is owned by the world from its construction on.

void startRun() {
    startNewMap(new Hero());
}

void showDeathScreen(const RunTotals& totals) {
    new GameOver(totals.moves, totals.seeds, totals.maps, totals.runTime);
}

void returnToTitle() {
    clearOldMap();
    new TitleScreen();
}

} // namespace nivlet
