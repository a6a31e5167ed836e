/*
 * Turns the high-score table into positioned, coloured texts and draws them through the display
 * manager. The table is first written out as text and passed through vq::keepText, and what comes
 * back decides which rows are shown. This happens anew on every call, so nothing is cached between
 * draws.
 */
#include "game/screens/HighScores.hpp"

#include "engine/core/RunInputs.hpp"
#include "engine/display/DisplayManager.hpp"
#include "game/screens/ScreenText.hpp"

namespace nivlet {

namespace {

// The header, and every row while its numbers fit, is 39 characters wide.
constexpr int32_t headerWidth = 39;
// Integer division gives 57 - 39 / 2 = 57 - 19 = 38, so the header fills columns 38 to 76.
constexpr int32_t tableColumn = screenCenterColumn - headerWidth / 2;

// The table as the run sees it: the file's in play, the recorded one in a replay, whatever the
// file holds by then.
std::vector<HighScoreEntry> keptHighScores() {
    std::vector<HighScoreEntry> table = viewedHighScores();
    const std::string text = highScoreFileText(table, "\n");
    const std::string kept = vq::keepText("scores", text);
    // Equal text means the table in hand already has the kept content, so it is parsed again only
    // when the two differ.
    if (kept == text) {
        return table;
    }
    table.clear();
    size_t start = 0;
    while (start < kept.size()) {
        size_t end = kept.find('\n', start);
        if (end == std::string::npos) {
            // A last line without a newline ends at the end of the text; start then lands past the
            // size and ends the loop.
            end = kept.size();
        }
        HighScoreEntry entry;
        // A line that does not parse is left out, and the rows after it move up one place.
        if (parseHighScoreRow(kept.substr(start, end - start), entry)) {
            table.push_back(entry);
        }
        start = end + 1;
    }
    return table;
}

} // namespace

std::vector<HighScoreText> highScoreTableTexts(int32_t topRow, int32_t highlight) {
    const auto column = static_cast<float>(tableColumn);
    std::vector<HighScoreText> texts;
    texts.push_back({vq::Vector(column, static_cast<float>(topRow)), highScoreHeader,
                     vq::Justification::Left, vq::White});
    const std::vector<HighScoreEntry> table = keptHighScores();
    if (table.empty()) {
        texts.push_back(
            {vq::Vector(static_cast<float>(screenCenterColumn), static_cast<float>(topRow + 2)),
             noHighScoresText, vq::Justification::Center, vq::White});
        return texts;
    }
    for (size_t i = 0; i < table.size(); ++i) {
        const HighScoreEntry& entry = table[i];
        const auto place = static_cast<int32_t>(i);
        // Places count from 0 below the header: with topRow 13, place 0 is on row 14. A highlight
        // of -1 matches no place.
        texts.push_back({vq::Vector(column, static_cast<float>(topRow + 1 + place)),
                         highScoreRowText(place, entry), vq::Justification::Left,
                         place == highlight ? vq::Yellow : vq::White});
    }
    return texts;
}

void drawHighScoreTable(int32_t topRow, int32_t highlight) {
    vq::DisplayManager& display = vq::DisplayManager::getInstance();
    for (const HighScoreText& text : highScoreTableTexts(topRow, highlight)) {
        display.drawText(text.position, text.text, text.justification, text.color);
    }
}

} // namespace nivlet
