#pragma once

#include <cstdint>
#include <string>

namespace nivlet {

// The window's centre column, on which the screens centre their texts.
constexpr int32_t screenCenterColumn = 57;

// A text centred on the centre column at a row.
void drawCentered(int32_t row, const std::string& text, int32_t color);
// A text starting at a column of a row.
void drawLeft(int32_t column, int32_t row, const std::string& text, int32_t color);

} // namespace nivlet
