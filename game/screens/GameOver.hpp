#pragma once

#include "engine/world/Object.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* gameOverType = "GameOver";

// The death screen: the run's totals, the high-score table, initials for a top-ten run, and the
// way back to the title screen.
class GameOver : public vq::Object {
public:
    // Frames after creation during which keys are ignored.
    static constexpr int32_t inputDelayFrames = 30;
    // The widest line that says why a run was not saved: the panel (52 columns) less three on
    // each side, so the text never meets the trees beside it.
    static constexpr size_t failureWidth = 46;

    GameOver(int32_t moves, int32_t seeds, int32_t maps, double runTime);
    ~GameOver() override;

    int32_t eventHandler(const vq::Event& event) override;
    int32_t draw() override;

    int32_t getMoves() const { return moves; }
    int32_t getSeeds() const { return seeds; }
    int32_t getMaps() const { return maps; }
    double getRunTime() const { return runTime; }
    int32_t getRank() const { return rank; }
    bool isAskingInitials() const { return askingInitials; }
    const std::string& getInitials() const { return initials; }
    int32_t getInputDelay() const { return inputDelay; }
    // Why the run was not saved although it ranks; empty when it was saved or never asked to be.
    const std::string& getSaveFailure() const { return saveFailure; }
    // The one or two lines that say why a run was not saved, none wider than failureWidth; a
    // reason too long for them ends in "...".
    static std::vector<std::string> saveFailureLines(const std::string& reason);

private:
    friend struct GameOverAccess;

    int32_t handleStep();
    int32_t handleKeyboard(const vq::Event& event);
    void drawSaveFailure() const;

    int32_t moves;
    int32_t seeds;
    int32_t maps;
    double runTime;
    int32_t rank = -1;
    bool askingInitials = false;
    std::string initials;
    int32_t inputDelay = inputDelayFrames;
    bool returnRequested = false;
    std::string saveFailure;
};
