#pragma once

#include "engine/world/Object.hpp"

#include <cstdint>

inline constexpr const char* titleScreenType = "TitleScreen";

// The title menu (Play, Controls, High scores, Quit) with its controls guide and high-score view.
// A choice is carried out at the next step event, so it takes effect in the frame after the key.
class TitleScreen : public vq::Object {
public:
    static constexpr int32_t optionPlay = 0;
    static constexpr int32_t optionControls = 1;
    static constexpr int32_t optionHighScores = 2;
    static constexpr int32_t optionQuit = 3;

    TitleScreen();
    ~TitleScreen() override;

    int32_t eventHandler(const vq::Event& event) override;
    int32_t draw() override;

    int32_t getSelectedOption() const { return selectedOption; }
    int32_t getPendingChoice() const { return pendingChoice; }
    bool isShowingControls() const { return showingControls; }
    bool isShowingHighScores() const { return showingHighScores; }

private:
    int32_t handleKeyboard(const vq::Event& event);
    int32_t handleStep();
    void drawControls() const;
    void drawHighScores() const;
    void drawMenu() const;

    int32_t selectedOption = optionPlay;
    int32_t pendingChoice = -1;
    bool showingControls = false;
    bool showingHighScores = false;
};
