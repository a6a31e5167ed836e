/*
 * Runs the title menu and its two panels, controls and high scores. Keys only move the selection
 * or store a pending choice; the next step event carries that choice out, by starting a run,
 * opening a panel or ending the game. Drawing reads the two panel flags and falls back to the menu
 * when neither is set. A panel takes over the keyboard until a key closes it, so no choice can be
 * made while one is open.
 */
#include "game/screens/TitleScreen.hpp"

#include "engine/display/Color.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/loop/GameManager.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "engine/world/WorldManager.hpp"
#include "game/core/AssetLabels.hpp"
#include "game/core/ScreenFlow.hpp"
#include "game/core/Subscriptions.hpp"
#include "game/screens/HighScores.hpp"
#include "game/screens/MuteToggle.hpp"
#include "game/screens/ScreenText.hpp"

#include <array>
#include <string>

namespace {

constexpr std::array<const char*, 12> owlPicture{
    R"(__________-------____                 ____-------__________)",
    R"(\------____-------___--__---------__--___-------____------/)",
    R"( \//////// / / / / / \   _-------_   / \ \ \ \ \ \\\\\\\\/)",
    R"(   \////-/-/------/_/_| /___   ___\ |_\_\------\-\-\\\\/)",
    R"(     --//// / /  /  //|| (O)\ /(O) ||\\  \  \ \ \\\\--)",
    R"(          ---__/  // /| \_  /V\  _/ |\ \\  \__---)",
    R"(               -//  / /\_ ------- _/\ \  \\-)",
    R"(                 \_/_/ /\---------/\ \_\_/)",
    R"(                     ----\   |   /----)",
    R"(                          | -|- |)",
    R"(                         /   |   \)",
    R"(                         ---- \___|)",
};

// Indexed by the numeric value of TitleScreen::Option, so the order here must follow the enum's;
// otherwise the menu would highlight one text and carry out another.
constexpr std::array<const char*, 4> optionTexts{"[P]lay", "[C]ontrols", "[H]igh scores", "[Q]uit"};

// Adding count before the remainder keeps the result from going negative when moving up: with 4
// options, value 0 moved by -1 gives (0 - 1 + 4) % 4 = 3, the last one. Moving down from 3 gives
// (3 + 1 + 4) % 4 = 0.
TitleScreen::Option shifted(TitleScreen::Option option, int32_t by) {
    const int32_t count = TitleScreen::optionCount;
    return static_cast<TitleScreen::Option>((static_cast<int32_t>(option) + by + count) % count);
}

using nivlet::drawCentered;
using nivlet::drawLeft;

} // namespace

TitleScreen::TitleScreen() {
    setType(titleScreenType);
    setSolidness(vq::Solidness::Intangible);
    nivlet::subscribeTo(*this, {vq::keyboardEvent, vq::stepEvent});
}

TitleScreen::~TitleScreen() = default;

int32_t TitleScreen::eventHandler(const vq::Event& event) {
    if (event.getType() == vq::stepEvent) {
        return handleStep();
    }
    if (event.getType() == vq::keyboardEvent) {
        return handleKeyboard(event);
    }
    return 0;
}

int32_t TitleScreen::handleKeyboard(const vq::Event& event) {
    const auto& keyboard = static_cast<const vq::EventKeyboard&>(event);
    if (keyboard.getKeyboardAction() != vq::KeyAction::Pressed) {
        return 0;
    }
    // While a panel is open, a press closes it and does nothing else: P here returns to the menu
    // without starting a run, and no sound is played. The mute key leaves the panel open.
    if (showingControls || showingHighScores) {
        if (keyboard.getKey() == nivlet::muteKey) {
            return 0;
        }
        showingControls = false;
        showingHighScores = false;
        return 1;
    }
    // The sound for keys that make a choice; the cases that move the selection replace it.
    const char* sound = nivlet::assets::getSeedSound;
    switch (keyboard.getKey()) {
    case vq::Key::Space:
    case vq::Key::Enter:
        // Stored, not acted on: handleStep carries it out. If two choices are made before the next
        // step, the later one replaces the earlier.
        pendingChoice = selectedOption;
        break;
    case vq::Key::W:
    case vq::Key::Up:
        selectedOption = shifted(selectedOption, -1);
        sound = nivlet::assets::moveSound;
        break;
    case vq::Key::S:
    case vq::Key::Down:
        selectedOption = shifted(selectedOption, 1);
        sound = nivlet::assets::moveSound;
        break;
    case vq::Key::P:
        choose(Option::Play);
        break;
    case vq::Key::C:
        choose(Option::Controls);
        break;
    case vq::Key::H:
        choose(Option::HighScores);
        break;
    case vq::Key::Q:
    case vq::Key::Escape:
        choose(Option::Quit);
        break;
    default:
        // Leaves before playSound, so a key the menu does not use makes no sound.
        return 0;
    }
    vq::playSound(sound);
    return 1;
}

void TitleScreen::choose(Option option) {
    // The selection follows the letter key too, so the option is highlighted when the menu shows
    // again after a panel closes.
    selectedOption = option;
    pendingChoice = option;
}

int32_t TitleScreen::handleStep() {
    if (!pendingChoice) {
        return 1;
    }
    const Option choice = *pendingChoice;
    // Cleared before acting, so a choice is carried out once and not again on every following
    // step.
    pendingChoice.reset();
    switch (choice) {
    case Option::Play:
        nivlet::startRun();
        // The title only marks itself for deletion after startRun has been called, as this handler
        // is still running on the object.
        vq::WorldManager::getInstance().markForDelete(this);
        break;
    case Option::Controls:
        showingControls = true;
        break;
    case Option::HighScores:
        showingHighScores = true;
        break;
    case Option::Quit:
        // Without a started game manager, the choice is dropped and the menu stays as it is.
        if (vq::GameManager::getInstance().isStarted()) {
            vq::GameManager::getInstance().setGameOver(true);
        }
        break;
    }
    return 1;
}

int32_t TitleScreen::draw() {
    // The flags are never both set: a step opens one panel at a time, and an open panel lets no
    // new choice through.
    if (showingControls) {
        drawControls();
    } else if (showingHighScores) {
        drawHighScores();
    } else {
        drawMenu();
    }
    return 0;
}

void TitleScreen::drawControls() const {
    drawCentered(4, "controls", vq::Yellow);
    drawLeft(39, 7, "w or space    hop forward one tile", vq::White);
    drawLeft(39, 8, "a             turn left", vq::White);
    drawLeft(39, 9, "d             turn right", vq::White);
    drawLeft(39, 10, "esc           quit", vq::White);
    drawCentered(13, "you are the owl (^ > v <), pointing the way you face.", vq::White);
    drawCentered(14, "you can only hop forward one tile, or turn on the spot.", vq::White);
    drawCentered(16,
                 "collect the seeds (@) and avoid the trees (#) and poisonous bugs ( }{ ): "
                 "flying into either is fatal.",
                 vq::White);
    drawCentered(17, "reach the exit (E) to move on to a new forest.", vq::White);
    drawCentered(22, "press any key to return", vq::White);
}

void TitleScreen::drawHighScores() const {
    drawCentered(4, "high scores", vq::Yellow);
    drawCentered(5, "ranked by seeds, then levels, then fastest time", vq::White);
    // The header goes on row 8 and the entries from row 9 on; -1 highlights none, as no run has
    // just ended here.
    nivlet::drawHighScoreTable(8, -1);
    drawCentered(22, "press any key to return", vq::White);
}

void TitleScreen::drawMenu() const {
    for (size_t line = 0; line < owlPicture.size(); ++line) {
        // All lines start at column 28, and the leading spaces inside the strings give the picture
        // its shape. Its 12 lines fill rows 2 to 13, above the name on row 15.
        drawLeft(28, static_cast<int32_t>(2 + line), owlPicture[line], vq::White);
    }
    drawCentered(15, "n i v l e t", vq::Yellow);
    for (int32_t option = 0; option < optionCount; ++option) {
        const std::string text = optionTexts[static_cast<size_t>(option)];
        if (option == getSelectedOption()) {
            // Options sit on every second row: 18, 20, 22 and 24 for the four texts. The markers
            // add two characters on each side, so the centred text keeps its place when it is
            // selected.
            drawCentered(18 + 2 * option, "> " + text + " <", vq::Yellow);
        } else {
            drawCentered(18 + 2 * option, text, vq::White);
        }
    }
    drawCentered(26, "w/s or arrow keys to choose, enter to select", vq::White);
}
