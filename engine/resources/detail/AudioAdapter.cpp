#include "engine/resources/detail/AudioAdapter.hpp"

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Audio/Listener.hpp>
#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Config.hpp>
#include <SFML/System/Err.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

namespace vq::detail {

// The buffer is declared before the sound, so the sound is always destroyed first: a sound must
// never outlive the samples it plays. The sound is made once the samples are in, as SFML 3 has
// no sound without a buffer. A clip made while audio is silent holds neither.
struct SoundClip {
    SoundClip();
    ~SoundClip();
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;

    std::optional<sf::SoundBuffer> buffer;
    std::optional<sf::Sound> sound;
};

// A track made while audio is silent holds no stream.
struct MusicTrack {
    MusicTrack();
    ~MusicTrack();
    MusicTrack(const MusicTrack&) = delete;
    MusicTrack& operator=(const MusicTrack&) = delete;

    std::optional<sf::Music> music;
};

namespace {

// Without a device, SFML 2.5 reports every later OpenAL call as failed on its error stream
// (megabytes a second while a game plays), and its music thread writes to that same unguarded
// stream, which has frozen the game. So the device's opening is checked once, before any audio
// object uses it, and when it did not open no audio call is made again.
struct AudioState {
    bool silent = false;
    bool reasonTaken = false;
    std::string reason;
    bool muted = false;
    int64_t liveObjects = 0;
    // Keeps the device that was checked open for as long as clips or tracks use it; SFML closes
    // its device when its last audio object goes.
    std::optional<sf::SoundBuffer> holderBuffer;
    std::optional<sf::Sound> holderSound;
};

// Never destroyed: clips and tracks may still be released by other static objects at exit.
AudioState& state() {
    static auto* audio = new AudioState;
    return *audio;
}

// SFML's error stream goes into a string for the life of this object. It is made only while no
// clip or track exists, so no music thread is running and none can write to the stream
// meanwhile; the program's other SFML calls are made on this same thread.
class ErrorCapture {
public:
    ErrorCapture() : previous(sf::err().rdbuf(&captured)) {}
    ~ErrorCapture() { sf::err().rdbuf(previous); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    std::string text() const { return captured.str(); }

private:
    std::stringbuf captured;
    std::streambuf* previous;
};

// The first line of the library's report: what failed, not the calls that failed after it.
std::string firstLine(const std::string& text) {
    constexpr size_t longest = 200;
    std::string line;
    for (const char c : text) {
        if (c == '\n' && !line.empty()) {
            break;
        }
        if (static_cast<unsigned char>(c) >= 0x20) {
            line += c;
        }
    }
    if (line.size() > longest) {
        line.resize(longest);
    }
    return line.empty() ? "no reason given" : line;
}

bool playing(const sf::SoundSource& source) {
    return source.getStatus() == sf::SoundSource::Status::Playing;
}

// Opens the device by making the holder and tells whether it works. SFML 2.5 writes nothing
// while a device opens; anything written means there is none, and every later call would fail
// and say so. SFML 3 reports a missing device too, but then falls back to an output of its own
// or plays on without one, without a report per call, so there only a sound that does not
// start counts as no device.
void openDevice(AudioState& audio) {
    ErrorCapture capture;
    audio.holderBuffer.emplace();
#if SFML_VERSION_MAJOR >= 3
    // An SFML 3 device opens with the first sound, and a sound needs samples.
    const std::array<std::int16_t, 1> sample{0};
    bool usable = audio.holderBuffer->loadFromSamples(sample.data(), sample.size(), 1, 44100,
                                                      {sf::SoundChannel::Mono});
    if (usable) {
        audio.holderSound.emplace(*audio.holderBuffer);
        audio.holderSound->play();
        usable = playing(*audio.holderSound);
        audio.holderSound->stop();
    }
#else
    const bool usable = capture.text().empty();
#endif
    if (!usable) {
        audio.silent = true;
        audio.reason = firstLine(capture.text());
        // Still inside the capture: releasing an object of a device that never opened reports
        // another failure.
        audio.holderSound.reset();
        audio.holderBuffer.reset();
    }
}

// Called by every clip and track as it is made, before it touches the library.
void objectMade() {
    AudioState& audio = state();
    if (audio.liveObjects == 0 && !audio.silent && !audio.holderBuffer.has_value()) {
        openDevice(audio);
    }
    ++audio.liveObjects;
}

void objectGone() {
    AudioState& audio = state();
    --audio.liveObjects;
    if (audio.liveObjects == 0) {
        audio.holderSound.reset();
        audio.holderBuffer.reset();
    }
}

// SFML 2.5 never returns when asked to decode a folder, so only regular files are handed over.
bool isReadableFile(const std::string& fileName) {
    std::error_code error;
    return std::filesystem::is_regular_file(fileName, error);
}

// Whether the whole file decodes, as loading it into a sound buffer would check, without making
// anything that needs the audio device.
bool decodesFully(const std::string& fileName) {
    sf::InputSoundFile file;
    if (!file.openFromFile(fileName)) {
        return false;
    }
    std::vector<std::int16_t> chunk(16384);
    std::uint64_t total = 0;
    for (;;) {
        const std::uint64_t got = file.read(chunk.data(), chunk.size());
        if (got == 0) {
            break;
        }
        total += got;
    }
    return total == file.getSampleCount();
}

template <typename Source> void setLooping(Source& source, bool loop) {
#if SFML_VERSION_MAJOR >= 3
    source.setLooping(loop);
#else
    source.setLoop(loop);
#endif
}

void applyVolume(const AudioState& audio) {
    if (!audio.silent) {
        // Kept by SFML for a device that opens later, so it may be set at any time.
        sf::Listener::setGlobalVolume(audio.muted ? 0.F : 100.F);
    }
}

} // namespace

SoundClip::SoundClip() {
    objectMade();
}

SoundClip::~SoundClip() {
    sound.reset();
    buffer.reset();
    objectGone();
}

MusicTrack::MusicTrack() {
    objectMade();
}

MusicTrack::~MusicTrack() {
    music.reset();
    objectGone();
}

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
    if (audioIsSilent()) {
        return decodesFully(fileName) ? std::move(clip) : nullptr;
    }
    clip->buffer.emplace();
    if (!clip->buffer->loadFromFile(fileName)) {
        return nullptr;
    }
    clip->sound.emplace(*clip->buffer);
    return clip;
}

MusicTrackPtr openMusicTrack(const std::string& fileName) {
    if (!isReadableFile(fileName)) {
        return nullptr;
    }
    MusicTrackPtr track(new MusicTrack);
    if (audioIsSilent()) {
        sf::InputSoundFile file;
        return file.openFromFile(fileName) ? std::move(track) : nullptr;
    }
    track->music.emplace();
    if (!track->music->openFromFile(fileName)) {
        return nullptr;
    }
    return track;
}

void playOnce(SoundClip& clip) {
    if (!clip.sound.has_value()) {
        return;
    }
    setLooping(*clip.sound, false);
    clip.sound->play();
}

void playTrack(MusicTrack& track, bool loop) {
    if (!track.music.has_value()) {
        return;
    }
    setLooping(*track.music, loop);
    track.music->play();
}

void stopTrack(MusicTrack& track) {
    if (track.music.has_value()) {
        track.music->stop();
    }
}

bool isPlaying(const SoundClip& clip) {
    return clip.sound.has_value() && playing(*clip.sound);
}

bool isPlaying(const MusicTrack& track) {
    return track.music.has_value() && playing(*track.music);
}

bool audioIsSilent() {
    return state().silent;
}

bool takeSilenceReason(std::string& reason) {
    AudioState& audio = state();
    if (!audio.silent || audio.reasonTaken) {
        return false;
    }
    audio.reasonTaken = true;
    reason = audio.reason;
    return true;
}

void setAllMuted(bool muted) {
    AudioState& audio = state();
    audio.muted = muted;
    applyVolume(audio);
}

bool allMuted() {
    return state().muted;
}

} // namespace vq::detail
