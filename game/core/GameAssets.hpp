#pragma once

namespace nivlet {

// Loads every sprite, sound and music track the game uses. Failures are logged and the game
// runs without the missing asset.
void loadGameAssets();

} // namespace nivlet
