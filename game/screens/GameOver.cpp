#include "game/screens/GameOver.hpp"

#include "engine/core/RunInputs.hpp"
#include "engine/display/Color.hpp"
#include "engine/events/EventKeyboard.hpp"
#include "engine/events/EventStep.hpp"
#include "engine/world/WorldManager.hpp"
#include "game/core/ScreenFlow.hpp"
#include "game/core/Subscriptions.hpp"
#include "game/screens/HighScores.hpp"
#include "game/screens/MuteToggle.hpp"
#include "game/screens/RunKeeping.hpp"
#include "game/screens/ScreenText.hpp"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace {

using nivlet::drawCentered;

// Columns 31 to 82.
constexpr size_t panelWidth = 52;
// Rows 24 and 25 lie between the longest table and the prompt.
constexpr int32_t firstFailureRow = 24;
constexpr size_t failureRows = 2;

// The text's words, each cut into pieces of at most width characters, packed greedily into
// lines of at most width.
std::vector<std::string> wrapWords(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i])) != 0) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end])) == 0 &&
               end - i < width) {
            ++end;
        }
        const std::string word = text.substr(i, end - i);
        i = end;
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// The character an initials key types, or 0 for keys that type nothing.
char initialFor(vq::Key key) {
    const auto value = static_cast<int32_t>(key);
    if (key >= vq::Key::A && key <= vq::Key::Z) {
        return static_cast<char>('A' + (value - static_cast<int32_t>(vq::Key::A)));
    }
    if (key >= vq::Key::Num1 && key <= vq::Key::Num9) {
        return static_cast<char>('1' + (value - static_cast<int32_t>(vq::Key::Num1)));
    }
    if (key == vq::Key::Num0) {
        return '0';
    }
    if (key >= vq::Key::Numpad0 && key <= vq::Key::Numpad9) {
        return static_cast<char>('0' + (value - static_cast<int32_t>(vq::Key::Numpad0)));
    }
    return 0;
}

// A number the run got from the table on disk, kept in its record so that a replay shows what
// the run showed.
int32_t keptNumber(const std::string& name, int32_t value) {
    const std::string kept = vq::keepText(name, std::to_string(value));
    int32_t number = value;
    const auto [end, problem] = std::from_chars(kept.data(), kept.data() + kept.size(), number);
    return problem == std::errc() && end == kept.data() + kept.size() ? number : value;
}

} // namespace

GameOver::GameOver(int32_t movesMade, int32_t seedsCollected, int32_t mapsCompleted,
                   double runSeconds)
    : moves(movesMade), seeds(seedsCollected), maps(mapsCompleted), runTime(runSeconds) {
    setType(gameOverType);
    setAltitude(4);
    setSolidness(vq::Solidness::Intangible);
    rank = keptNumber("rank", nivlet::rankRun(nivlet::HighScoreEntry{seeds, maps, runTime, "---"}));
    askingInitials = rank >= 0;
    nivlet::subscribeTo(*this, {vq::keyboardEvent, vq::stepEvent});
    if (vq::isReplaying()) {
        // What the watcher of a replay checks against the run as it was played.
        std::printf("run over: %d seeds, %d levels, %.2f s\n", seeds, maps, runTime);
        std::fflush(stdout);
    }
}

GameOver::~GameOver() = default;

int32_t GameOver::eventHandler(const vq::Event& event) {
    if (event.getType() == vq::stepEvent) {
        return handleStep();
    }
    if (event.getType() == vq::keyboardEvent) {
        return handleKeyboard(event);
    }
    return 0;
}

int32_t GameOver::handleStep() {
    if (inputDelay > 0) {
        --inputDelay;
    }
    if (returnRequested) {
        returnRequested = false;
        nivlet::returnToTitle();
        vq::WorldManager::getInstance().markForDelete(this);
    }
    return 0;
}

int32_t GameOver::handleKeyboard(const vq::Event& event) {
    const auto& keyboard = static_cast<const vq::EventKeyboard&>(event);
    if (keyboard.getKeyboardAction() != vq::KeyAction::Pressed || inputDelay > 0) {
        return 0;
    }
    if (!askingInitials) {
        if (keyboard.getKey() == nivlet::muteKey) {
            return 0;
        }
        returnRequested = true;
        return 1;
    }
    const vq::Key key = keyboard.getKey();
    if (const char initial = initialFor(key); initial != 0) {
        if (initials.size() < 3) {
            initials += initial;
        }
        return 1;
    }
    if (key == vq::Key::Backspace) {
        if (!initials.empty()) {
            initials.pop_back();
        }
        return 1;
    }
    if (key == vq::Key::Enter && initials.size() == 3) {
        const nivlet::HighScoreEntry entry{seeds, maps, runTime, initials};
        // A replayed run was saved when it was played; saving it again would enter it twice.
        const nivlet::SaveResult saved = vq::isReplaying() ? nivlet::SaveResult{rank, false, ""}
                                                           : nivlet::saveRunReporting(entry);
        if (saved.saved) {
            nivlet::noteKeptRun(entry);
        }
        rank = keptNumber("saved-place", saved.place);
        saveFailure = vq::keepText("save-failure", saved.failure);
        askingInitials = false;
        return 1;
    }
    return 0;
}

std::vector<std::string> GameOver::saveFailureLines(const std::string& reason) {
    const std::string lead = "your run could not be saved:";
    const std::vector<std::string> whole = wrapWords(lead + " " + reason, failureWidth);
    if (whole.size() == 1) {
        return whole;
    }
    if (const std::vector<std::string> alone = wrapWords(reason, failureWidth); alone.size() == 1) {
        return {lead, alone.front()};
    }
    if (whole.size() <= failureRows) {
        return whole;
    }
    // The last line takes as much of the rest as fits and shows that it goes on; the log has
    // the whole reason.
    std::vector<std::string> lines(whole.begin(), whole.begin() + failureRows - 1);
    std::string rest;
    for (size_t i = failureRows - 1; i < whole.size(); ++i) {
        rest += (rest.empty() ? "" : " ") + whole[i];
    }
    const size_t room = failureWidth - 3;
    size_t cut = room;
    // A word is cut only when stopping before it would leave most of the line empty.
    if (rest[room] != ' ') {
        if (const size_t space = rest.rfind(' ', room);
            space != std::string::npos && space > room / 2) {
            cut = space;
        }
    }
    lines.push_back(rest.substr(0, cut) + "...");
    return lines;
}

// Under the table, which ends on row 23 at most.
void GameOver::drawSaveFailure() const {
    int32_t row = firstFailureRow;
    for (const std::string& line : saveFailureLines(saveFailure)) {
        drawCentered(row++, line, vq::White);
    }
}

int32_t GameOver::draw() {
    // The panel hides the map behind it: every cell paints its background.
    const std::string blankRow(panelWidth, ' ');
    for (int32_t row = 2; row <= 27; ++row) {
        nivlet::drawLeft(31, row, blankRow, vq::White);
    }
    drawCentered(3, "you died!", vq::Red);
    drawCentered(5, "moves: " + std::to_string(moves), vq::White);
    drawCentered(6, "seeds collected: " + std::to_string(seeds), vq::White);
    drawCentered(7, "maps completed: " + std::to_string(maps), vq::White);
    // Shown from the time as the table saves it, so this screen and the table's row for the
    // same run never differ in the last digit.
    char timeText[400];
    std::snprintf(timeText, sizeof timeText, "time: %.1fs", nivlet::savedTime(runTime));
    drawCentered(8, timeText, vq::White);
    if (rank < 0) {
        drawCentered(10, "next time...", vq::White);
    } else {
        drawCentered(10, "new high score! #" + std::to_string(rank + 1), vq::Yellow);
    }
    if (askingInitials) {
        std::string slots = "_ _ _";
        for (size_t i = 0; i < initials.size(); ++i) {
            slots[i * 2] = initials[i];
        }
        drawCentered(11, "your initials: " + slots, vq::Yellow);
    }
    drawCentered(12, "high scores", vq::Yellow);
    // A run that was not saved has no row of its own, so no row is highlighted.
    nivlet::drawHighScoreTable(13, askingInitials || !saveFailure.empty() ? -1 : rank);
    if (!saveFailure.empty()) {
        drawSaveFailure();
    }
    drawCentered(26,
                 askingInitials ? "type, backspace to fix, enter to save"
                                : "press any key to return to the title screen",
                 vq::White);
    return 0;
}
