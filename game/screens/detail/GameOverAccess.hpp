#pragma once

#include "game/screens/GameOver.hpp"

#include <string>

// The death screen's private state, for tests only.
struct GameOverAccess {
    // Leaves the screen as a save that failed for reason leaves it.
    static void failSave(GameOver& screen, const std::string& reason) {
        screen.askingInitials = false;
        screen.saveFailure = reason;
    }
};
