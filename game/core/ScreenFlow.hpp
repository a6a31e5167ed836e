#pragma once

#include <cstdint>

namespace nivlet {

// What a finished run hands to the death screen.
struct RunTotals {
    int32_t moves = 0;
    int32_t seeds = 0;
    int32_t maps = 0;
    double runTime = 0.0;
};

// The game's screen changes, title -> run -> death screen -> title. Each screen asks for the
// change it wants and then removes itself; the new screen is in the world from this frame on.
//
// The one seam through which the game calls upward: the title screen starts the owl, the owl
// asks for the death screen and the death screen for the title, so the changes are declared
// here, at the bottom of the game, and defined at its top (game/ScreenFlow.cpp), as the engine
// meets the game at engine/loop/GameEntry.hpp. The whole game (nivlet_game) links them in.

// A new owl, its forest keys and its first map.
void startRun();
// The death screen for the run that just ended.
void showDeathScreen(const RunTotals& totals);
// The run's map goes and a fresh title menu comes back.
void returnToTitle();

} // namespace nivlet
