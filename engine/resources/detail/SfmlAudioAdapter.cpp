#include "engine/resources/detail/SfmlAudioAdapter.hpp"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Config.hpp>

#include <filesystem>
#include <optional>

namespace vq {

// The buffer is declared before the sound, so the sound is always destroyed first: a sound must
// never outlive the samples it plays. The sound is made once the samples are in, as SFML 3 has
// no sound without a buffer.
struct SoundClip {
    sf::SoundBuffer buffer;
    std::optional<sf::Sound> sound;
};

struct MusicTrack {
    sf::Music music;
};

namespace {

// SFML 2.5 never returns when asked to decode a folder, so only regular files are handed over.
bool isReadableFile(const std::string& fileName) {
    std::error_code error;
    return std::filesystem::is_regular_file(fileName, error);
}

template <typename Source> void setLooping(Source& source, bool loop) {
#if SFML_VERSION_MAJOR >= 3
    source.setLooping(loop);
#else
    source.setLoop(loop);
#endif
}

bool playing(const sf::SoundSource& source) {
    return source.getStatus() == sf::SoundSource::Status::Playing;
}

} // namespace

void AudioDeleter::operator()(SoundClip* clip) const {
    delete clip;
}

void AudioDeleter::operator()(MusicTrack* track) const {
    delete track;
}

SoundClipPtr loadSoundClip(const std::string& fileName) {
    if (!isReadableFile(fileName)) {
        return nullptr;
    }
    SoundClipPtr clip(new SoundClip);
    if (!clip->buffer.loadFromFile(fileName)) {
        return nullptr;
    }
    clip->sound.emplace(clip->buffer);
    return clip;
}

MusicTrackPtr openMusicTrack(const std::string& fileName) {
    if (!isReadableFile(fileName)) {
        return nullptr;
    }
    MusicTrackPtr track(new MusicTrack);
    if (!track->music.openFromFile(fileName)) {
        return nullptr;
    }
    return track;
}

void playOnce(SoundClip& clip) {
    setLooping(*clip.sound, false);
    clip.sound->play();
}

void playTrack(MusicTrack& track, bool loop) {
    setLooping(track.music, loop);
    track.music.play();
}

void stopTrack(MusicTrack& track) {
    track.music.stop();
}

bool isPlaying(const SoundClip& clip) {
    return playing(*clip.sound);
}

bool isPlaying(const MusicTrack& track) {
    return playing(track.music);
}

} // namespace vq
