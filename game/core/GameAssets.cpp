#include "game/core/GameAssets.hpp"

#include "engine/core/LogManager.hpp"
#include "engine/resources/ResourceManager.hpp"

#include <array>

namespace nivlet {

namespace {

struct Asset {
    const char* label;
    const char* file;
};

constexpr std::array<Asset, 5> sprites{{
    {"hero", "Resources/Sprites/player.sprite"},
    {"tree", "Resources/Sprites/tree.sprite"},
    {"seed", "Resources/Sprites/seed.sprite"},
    {"exit", "Resources/Sprites/exit.sprite"},
    {"enemy", "Resources/Sprites/enemy.sprite"},
}};

constexpr std::array<Asset, 4> sounds{{
    {"move", "Resources/Sounds/move.wav"},
    {"getseed", "Resources/Sounds/getseed.wav"},
    {"nextlevel", "Resources/Sounds/nextlevel.wav"},
    {"death", "Resources/Sounds/death.wav"},
}};

} // namespace

void loadGameAssets() {
    vq::ResourceManager& resources = vq::ResourceManager::getInstance();
    vq::LogManager& log = vq::LogManager::getInstance();
    // The sprite loader logs every load itself, failed ones included, and the game plays on
    // without a missing sprite.
    for (const Asset& sprite : sprites) {
        static_cast<void>(resources.loadSprite(sprite.file, sprite.label));
    }
    for (const Asset& sound : sounds) {
        if (resources.loadSound(sound.file, sound.label) != 0) {
            log.writeLog("Error loading sound %s from %s", sound.label, sound.file);
        }
    }
    if (resources.loadMusic("Resources/Sounds/outside.wav", "outside") != 0) {
        log.writeLog("Error loading music outside from Resources/Sounds/outside.wav");
    }
}

} // namespace nivlet
