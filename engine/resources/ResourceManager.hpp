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

/// Frees the sound and music records; defined next to the records, so that only the audio code
/// needs to see the audio library.
struct AudioRecordDeleter {
    /// Frees a sound record: its sound, then its samples.
    void operator()(SoundRecord* record) const;
    /// Frees a music record, closing its stream.
    void operator()(MusicRecord* record) const;
};
/// An owned sound record.
using SoundRecordPtr = std::unique_ptr<SoundRecord, AudioRecordDeleter>;
/// An owned music record.
using MusicRecordPtr = std::unique_ptr<MusicRecord, AudioRecordDeleter>;

/// Holds every sprite, sound and music track under a label, and owns them until shutDown.
///
/// On the desktop, sounds and music are read by SFML's audio module: WAV (PCM), OGG/Vorbis and
/// FLAC, with 8, 16, 24 or 32-bit samples, on SFML 2.5 and 3 alike; an engine built on SFML 3
/// also reads MP3. In the browser, WAV files of 8 to 32-bit integer or 32 or 64-bit float samples
/// are decoded as they load; OGG/Vorbis and FLAC go to the browser's decoder, the load waiting
/// for its answer; any other file, and a sample rate the browser cannot hold (Chromium: 3000 to
/// 768000 Hz), is refused. A page may sound only after the player's first key, click or touch:
/// until then everything plays on unheard, as if muted, and the music playing is heard from
/// then on. A machine without a working audio device, or a browser without Web Audio, runs
/// silent (see isAudioSilent).
class ResourceManager : public Manager {
public:
    /// Most sprites held at once.
    static constexpr int32_t maxSprites = 500;
    /// Most sounds held at once.
    static constexpr int32_t maxSounds = 50;
    /// Most music tracks held at once.
    static constexpr int32_t maxMusic = 50;
    /// Longest line a sprite file may hold, line feed not counted: far wider than any sprite the
    /// 115-column window can show, yet a bound on what one line can make the loader keep.
    static constexpr int32_t maxSpriteLineLength = 65536;

    /// The one resource manager, created on first use.
    static ResourceManager& getInstance();
    /// Releases everything still held.
    ~ResourceManager() override;

    /// Starts with no sprites. 0, or -1 when already started.
    [[nodiscard]] int32_t startUp() override;
    /// Deletes every sprite, then every music track, then every sound.
    void shutDown() override;

    /// Loads a sprite file (format on the \ref sprite-files "main page") and stores it under
    /// label. 0 when stored (also when the load completed with errors), -1 otherwise: when
    /// stopped, 500 sprites are held, the label is taken, the file cannot be read or an error
    /// ends the load. Every call while started writes one log entry with the load's messages.
    /// Note that "line too long" also reports a frame row wider than the declared width; that
    /// row is cut to the width and the load goes on.
    [[nodiscard]] int32_t loadSprite(const std::string& fileName, const std::string& label);
    /// The sprite stored under exactly this label, owned by the manager; none when there is
    /// none or the manager is stopped.
    const Sprite* getSprite(const std::string& label) const;
    /// Number of sprites held.
    int32_t spriteCount() const { return static_cast<int32_t>(sprites.size()); }

    /// Loads a whole sound file into memory under label (formats in the class description).
    /// 0 when stored; -1 when 50 sounds are held, the label is taken or the file is not a
    /// readable sound file. Nothing is logged here.
    [[nodiscard]] int32_t loadSound(const std::string& fileName, const std::string& label);
    /// The sound stored under exactly this label, owned by the manager; none when there is none.
    SoundRecord* getSound(const std::string& label) const;
    /// Number of sounds held.
    int32_t soundCount() const { return static_cast<int32_t>(sounds.size()); }
    /// Opens a music file for streaming under label; the file must stay readable while it plays.
    /// In the browser the track is decoded whole as it loads, once for all labels of one file.
    /// 0 when stored; -1 when 50 tracks are held, the label is taken or the file is not a
    /// readable sound file. Nothing is logged here.
    [[nodiscard]] int32_t loadMusic(const std::string& fileName, const std::string& label);
    /// The track stored under exactly this label, owned by the manager; none when there is none.
    MusicRecord* getMusic(const std::string& label) const;
    /// Number of music tracks held.
    int32_t musicCount() const { return static_cast<int32_t>(music.size()); }

    /// Plays a loaded sound once, from its start even when it is still playing; an unknown label
    /// plays nothing.
    void playSound(const std::string& label) const;
    /// Starts the track from its start, over and over when loop is true; an unknown label does
    /// nothing.
    void playMusic(const std::string& label, bool loop) const;
    /// Stops the track; an unknown label does nothing.
    void stopMusic(const std::string& label) const;
    /// Whether the sound is currently playing; false for an unknown label.
    bool isSoundPlaying(const std::string& label) const;
    /// Whether the track is currently playing; false for an unknown label.
    bool isMusicPlaying(const std::string& label) const;

    /// Mutes (true) or unmutes every sound and track at once, those playing and those to come.
    /// Muted audio plays on unheard, so unmuting brings the music back where it has got to. Not
    /// muted at first; the setting outlives shutDown.
    void setMuted(bool muted);
    /// Whether sound and music are muted.
    bool isMuted() const;
    /// True once no audio device opened. The first sound or track loaded opens the device (and
    /// the first one after all were released opens it again); when none opens, one log entry
    /// says so and the rest of the process plays nothing: loads still check their files, play
    /// calls do nothing and isSoundPlaying and isMusicPlaying are false. In the browser the
    /// device is Web Audio, looked for once, and kept for the page's life.
    bool isAudioSilent() const;

private:
    ResourceManager();
    void releaseAudio();

    std::vector<std::unique_ptr<Sprite>> sprites;
    std::vector<SoundRecordPtr> sounds;
    std::vector<MusicRecordPtr> music;
};

/// Plays the loaded sound with this label once; an unknown label plays nothing.
void playSound(const std::string& label);

} // namespace vq
