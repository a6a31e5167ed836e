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

// A new owl, its forest keys and its first map.
void startRun();
// The death screen for the run that just ended.
void showDeathScreen(const RunTotals& totals);
// The run's map goes and a fresh title menu comes back.
void returnToTitle();

} // namespace nivlet
