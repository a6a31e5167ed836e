#include "game/core/GameAssets.hpp"

#include "engine/core/LogManager.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "game/core/AssetLabels.hpp"

namespace nivlet {

void loadGameAssets() {
    vq::ResourceManager& resources = vq::ResourceManager::getInstance();
    vq::LogManager& log = vq::LogManager::getInstance();
    // The sprite loader logs every load itself, failed ones included, and the game plays on
    // without a missing sprite.
    for (const assets::AssetFile& sprite : assets::spriteFiles) {
        static_cast<void>(resources.loadSprite(sprite.file, sprite.label));
    }
    for (const assets::AssetFile& sound : assets::soundFiles) {
        const char* kind = sound.music ? "music" : "sound";
        const int32_t loaded = sound.music ? resources.loadMusic(sound.file, sound.label)
                                           : resources.loadSound(sound.file, sound.label);
        if (loaded != 0) {
            log.writeLog("Error loading %s %s from %s", kind, sound.label, sound.file);
        }
    }
}

} // namespace nivlet
