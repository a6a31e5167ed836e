#pragma once

// The labels under which the game loads and asks for its sprites, sounds and music, and the
// files they come from: the one list that the game loads and that the sound tool
// (tools/soundgen) synthesizes, whose build reads the sound files' names from here. Plain
// constants, so the tool reads them without the engine.

#include <array>

namespace nivlet::assets {

inline constexpr const char* heroSprite = "hero";
inline constexpr const char* treeSprite = "tree";
inline constexpr const char* seedSprite = "seed";
inline constexpr const char* exitSprite = "exit";
inline constexpr const char* enemySprite = "enemy";

inline constexpr const char* moveSound = "move";
inline constexpr const char* getSeedSound = "getseed";
inline constexpr const char* nextLevelSound = "nextlevel";
inline constexpr const char* deathSound = "death";
inline constexpr const char* outsideMusic = "outside";

// A label and the file, relative to the run folder, that it is loaded from.
struct AssetFile {
    const char* label;
    const char* file;
    // Streamed as music rather than loaded whole as a sound; sounds only.
    bool music = false;
};

inline constexpr std::array<AssetFile, 5> spriteFiles{{
    {heroSprite, "Resources/Sprites/player.sprite"},
    {treeSprite, "Resources/Sprites/tree.sprite"},
    {seedSprite, "Resources/Sprites/seed.sprite"},
    {exitSprite, "Resources/Sprites/exit.sprite"},
    {enemySprite, "Resources/Sprites/enemy.sprite"},
}};

inline constexpr std::array<AssetFile, 5> soundFiles{{
    {moveSound, "Resources/Sounds/move.wav"},
    {getSeedSound, "Resources/Sounds/getseed.wav"},
    {nextLevelSound, "Resources/Sounds/nextlevel.wav"},
    {deathSound, "Resources/Sounds/death.wav"},
    {outsideMusic, "Resources/Sounds/outside.wav", true},
}};

} // namespace nivlet::assets
