#pragma once

// The high-score table drawn in the window. The table itself and its file are in game/scores;
// they are included here so that the screens and the self-test reach the whole table through
// one header.
#include "engine/core/Vector.hpp"
#include "engine/display/Color.hpp"
#include "game/scores/HighScoreStore.hpp"
#include "game/scores/HighScoreTable.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace nivlet {

// One text of the drawn table, as handed to the display.
struct HighScoreText {
    vq::Vector position;
    std::string text;
    vq::Justification justification = vq::Justification::Left;
    int32_t color = vq::White;
};

// The texts that drawHighScoreTable draws, top first.
std::vector<HighScoreText> highScoreTableTexts(int32_t topRow, int32_t highlight);
// Draws the table with its header at topRow; the row at place highlight is drawn in yellow.
void drawHighScoreTable(int32_t topRow, int32_t highlight);

} // namespace nivlet
