#pragma once

#include "engine/world/Object.hpp"

#include <cstdint>
#include <optional>

inline constexpr const char* titleScreenType = "TitleScreen";

// The title menu (Play, Controls, High scores, Quit) with its controls guide and high-score view.
// A choice is carried out at the next step event, so it takes effect in the frame after the key.
class TitleScreen : public vq::Object {
public:
    // The menu top to bottom; W and S wrap round at either end.
    enum class Option : int32_t { Play = 0, Controls = 1, HighScores = 2, Quit = 3 };
    static constexpr int32_t optionCount = 4;
    // The options as the integers getSelectedOption and getPendingChoice report.
    static constexpr int32_t optionPlay = static_cast<int32_t>(Option::Play);
    static constexpr int32_t optionControls = static_cast<int32_t>(Option::Controls);
    static constexpr int32_t optionHighScores = static_cast<int32_t>(Option::HighScores);
    static constexpr int32_t optionQuit = static_cast<int32_t>(Option::Quit);

    TitleScreen();
    ~TitleScreen() override;

    int32_t eventHandler(const vq::Event& event) override;
    int32_t draw() override;

    int32_t getSelectedOption() const { return static_cast<int32_t>(selectedOption); }
    // The choice waiting for the next step event, or -1.
    int32_t getPendingChoice() const {
        return pendingChoice ? static_cast<int32_t>(*pendingChoice) : -1;
    }
    bool isShowingControls() const { return showingControls; }
    bool isShowingHighScores() const { return showingHighScores; }

private:
    int32_t handleKeyboard(const vq::Event& event);
    int32_t handleStep();
    void drawControls() const;
    void drawHighScores() const;
    void drawMenu() const;

    void choose(Option option);

    Option selectedOption = Option::Play;
    std::optional<Option> pendingChoice;
    bool showingControls = false;
    bool showingHighScores = false;
};
