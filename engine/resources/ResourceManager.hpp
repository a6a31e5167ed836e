#pragma once

#include "engine/core/Manager.hpp"
#include "engine/resources/Sprite.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vq {

// A loaded sound effect and a streamed music track; their audio objects live in the audio code.
struct SoundRecord;
struct MusicRecord;

// Defined next to the records, so that only the audio code needs to see the audio library.
struct AudioRecordDeleter {
    void operator()(SoundRecord* record) const;
    void operator()(MusicRecord* record) const;
};
using SoundRecordPtr = std::unique_ptr<SoundRecord, AudioRecordDeleter>;
using MusicRecordPtr = std::unique_ptr<MusicRecord, AudioRecordDeleter>;

// Holds every sprite, sound and music track under a label.
class ResourceManager : public Manager {
public:
    static constexpr int32_t maxSprites = 500;
    static constexpr int32_t maxSounds = 50;
    static constexpr int32_t maxMusic = 50;
    // Longest line a sprite file may hold, line feed not counted: far wider than any sprite the
    // 115-column window can show, yet a bound on what one line can make the loader keep.
    static constexpr int32_t maxSpriteLineLength = 65536;

    static ResourceManager& getInstance();
    ~ResourceManager() override;

    int32_t startUp() override;
    // Deletes every sprite, then every music track, then every sound.
    void shutDown() override;

    // Sprites. 0 when stored (also when the load completed with errors), -1 otherwise; every
    // call while started writes one log entry.
    int32_t loadSprite(const std::string& fileName, const std::string& label);
    const Sprite* getSprite(const std::string& label) const;
    int32_t spriteCount() const { return static_cast<int32_t>(sprites.size()); }

    // Sounds and music: 0 when stored, -1 otherwise. Nothing is logged here.
    int32_t loadSound(const std::string& fileName, const std::string& label);
    SoundRecord* getSound(const std::string& label) const;
    int32_t soundCount() const { return static_cast<int32_t>(sounds.size()); }
    int32_t loadMusic(const std::string& fileName, const std::string& label);
    MusicRecord* getMusic(const std::string& label) const;
    int32_t musicCount() const { return static_cast<int32_t>(music.size()); }

    // Plays a loaded sound once; an unknown label plays nothing.
    void playSound(const std::string& label) const;
    // Starts the track looping / stops it; an unknown label does nothing.
    void playMusic(const std::string& label, bool loop) const;
    void stopMusic(const std::string& label) const;
    // For tests: whether the sound / track is currently playing.
    bool isSoundPlaying(const std::string& label) const;
    bool isMusicPlaying(const std::string& label) const;

private:
    ResourceManager();
    void releaseAudio();

    std::vector<std::unique_ptr<Sprite>> sprites;
    std::vector<SoundRecordPtr> sounds;
    std::vector<MusicRecordPtr> music;
};

// The game's sound player.
void playSound(const std::string& label);

} // namespace vq
