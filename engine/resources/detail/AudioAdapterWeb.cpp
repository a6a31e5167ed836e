#include "engine/resources/detail/AudioAdapter.hpp"

#include "engine/resources/detail/WavAudioReader.hpp"

#include <emscripten.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

// The page's half, AudioAdapterWeb.js: it keeps the decoded sounds as AudioBuffers and plays them.
// Buffers and voices are known here by the numbers it hands out, never 0.
extern "C" {
int vqAudioStart();
int vqAudioSilenceReason(char* reason, int size);
int vqAudioShareBuffer(const char* key);
int vqAudioMakeBuffer(const char* key, int channels, int frames, int sampleRate);
void vqAudioFillChannel(int buffer, int channel, const float* samples, int count, int offset);
int vqAudioDecodeStart(const char* key, const unsigned char* bytes, int size);
int vqAudioDecodeResult(int job);
void vqAudioReleaseBuffer(int buffer);
int vqAudioMakeVoice(int buffer);
void vqAudioReleaseVoice(int voice);
void vqAudioPlay(int voice, int loop);
void vqAudioStop(int voice);
int vqAudioIsPlaying(int voice);
void vqAudioSetMuted(int muted);
}

namespace vq::detail {

// The samples (shared with every other clip or track of the same file) and the voice that plays
// them. Made while audio is silent, a clip or track holds neither.
struct Playback {
    Playback();
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    int buffer = 0;
    int voice = 0;
};

struct SoundClip {
    Playback playback;
};

struct MusicTrack {
    Playback playback;
};

namespace {

struct AudioState {
    bool started = false;
    bool reasonTaken = false;
    bool muted = false;
};

AudioState& state() {
    static AudioState audio;
    return audio;
}

// How many frames go to the page at a time: the decoded track never sits whole in the program's
// memory, which grows for good once it has grown.
constexpr uint64_t framesPerPiece = 16384;

// What the file is, from its first bytes.
enum class FileKind { Unknown, Wav, Compressed };

FileKind kindOf(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    std::array<char, 12> start{};
    file.read(start.data(), start.size());
    const std::string_view head(start.data(), static_cast<size_t>(file.gcount()));
    if (head.size() == start.size() && head.starts_with("RIFF") && head.substr(8) == "WAVE") {
        return FileKind::Wav;
    }
    if (head.starts_with("OggS") || head.starts_with("fLaC")) {
        return FileKind::Compressed;
    }
    return FileKind::Unknown;
}

// Names the file's present contents: the same file loaded again shares its decoded samples, and a
// file written anew is decoded anew.
std::string bufferKey(const std::string& fileName) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path = fs::weakly_canonical(fs::path(fileName), error);
    if (error) {
        path = fs::absolute(fs::path(fileName), error).lexically_normal();
    }
    const uintmax_t size = fs::file_size(fileName, error);
    const auto written = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             fs::last_write_time(fileName, error).time_since_epoch())
                             .count();
    return path.string() + '\n' + std::to_string(size) + '\n' + std::to_string(written);
}

// Decodes the WAV file's frames into a new buffer, piece by piece. The buffer's number, or -1.
int decodeWav(WavAudioReader& reader, const std::string& key) {
    const WavFormat& wav = reader.format();
    constexpr auto mostFrames = static_cast<uint64_t>(std::numeric_limits<int>::max());
    if (wav.frames > mostFrames || wav.sampleRate > mostFrames) {
        return -1;
    }
    // Zero when the browser cannot hold the rate.
    const int buffer = vqAudioMakeBuffer(key.c_str(), wav.channels, static_cast<int>(wav.frames),
                                         static_cast<int>(wav.sampleRate));
    if (buffer == 0) {
        return -1;
    }
    std::vector<float> planar;
    uint64_t done = 0;
    while (done < wav.frames) {
        const uint64_t got = reader.read(planar, framesPerPiece);
        if (got == 0) {
            vqAudioReleaseBuffer(buffer);
            return -1;
        }
        for (uint16_t channel = 0; channel < wav.channels; ++channel) {
            vqAudioFillChannel(buffer, channel, planar.data() + channel * got,
                               static_cast<int>(got), static_cast<int>(done));
        }
        done += got;
    }
    return buffer;
}

// Checks a WAV file and, unless audio is silent, gives its samples' buffer: 0 when silent, -1
// when the file is refused. A clip needs every frame its header promises; a track plays what
// there is.
int wavBuffer(const std::string& fileName, bool wholeFile) {
    WavAudioReader reader;
    if (!reader.open(fileName) || (wholeFile && !reader.format().complete)) {
        return -1;
    }
    if (audioIsSilent()) {
        // Read to the end all the same, as a load that goes on to play would.
        std::vector<float> planar;
        uint64_t done = 0;
        while (const uint64_t got = reader.read(planar, framesPerPiece)) {
            done += got;
        }
        return done == reader.format().frames ? 0 : -1;
    }
    const std::string key = bufferKey(fileName);
    const int shared = vqAudioShareBuffer(key.c_str());
    return shared != 0 ? shared : decodeWav(reader, key);
}

// OGG and FLAC go to the browser's own decoder, which answers only later: the load waits for it,
// the page running meanwhile. Without Web Audio there is no decoder, so then the file's signature
// is all that is checked.
int compressedBuffer(const std::string& fileName) {
    if (audioIsSilent()) {
        return 0;
    }
    const std::string key = bufferKey(fileName);
    if (const int shared = vqAudioShareBuffer(key.c_str()); shared != 0) {
        return shared;
    }
    std::vector<unsigned char> bytes;
    {
        std::ifstream file(fileName, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return -1;
    }
    // The page keeps its own copy of the bytes from here on.
    const int job = vqAudioDecodeStart(key.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    bytes = std::vector<unsigned char>();
    if (job == 0) {
        return -1;
    }
    int result = 0;
    while ((result = vqAudioDecodeResult(job)) == 0) {
        emscripten_sleep(1);
    }
    return result > 0 ? result : -1;
}

// The samples for a clip or track, as for wavBuffer.
int fileBuffer(const std::string& fileName, bool wholeFile) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error)) {
        return -1;
    }
    switch (kindOf(fileName)) {
    case FileKind::Wav:
        return wavBuffer(fileName, wholeFile);
    case FileKind::Compressed:
        return compressedBuffer(fileName);
    case FileKind::Unknown:
        break;
    }
    return -1;
}

// Makes a clip's or track's playback from the file; false when the file is refused.
bool load(Playback& playback, const std::string& fileName, bool wholeFile) {
    const int buffer = fileBuffer(fileName, wholeFile);
    if (buffer < 0) {
        return false;
    }
    if (buffer > 0) {
        playback.buffer = buffer;
        playback.voice = vqAudioMakeVoice(buffer);
    }
    return true;
}

} // namespace

// The first clip or track made looks for Web Audio. The context itself is made only once the
// page may play sound, and then kept for the page's life: a new one would need the player's
// gesture again.
Playback::Playback() {
    AudioState& audio = state();
    if (!audio.started) {
        audio.started = true;
        static_cast<void>(vqAudioStart());
    }
}

Playback::~Playback() {
    if (voice != 0) {
        vqAudioReleaseVoice(voice);
    }
    if (buffer != 0) {
        vqAudioReleaseBuffer(buffer);
    }
}

void AudioDeleter::operator()(SoundClip* clip) const {
    delete clip;
}

void AudioDeleter::operator()(MusicTrack* track) const {
    delete track;
}

SoundClipPtr loadSoundClip(const std::string& fileName) {
    SoundClipPtr clip(new SoundClip);
    return load(clip->playback, fileName, true) ? std::move(clip) : nullptr;
}

MusicTrackPtr openMusicTrack(const std::string& fileName) {
    MusicTrackPtr track(new MusicTrack);
    return load(track->playback, fileName, false) ? std::move(track) : nullptr;
}

void playOnce(SoundClip& clip) {
    if (clip.playback.voice != 0) {
        vqAudioPlay(clip.playback.voice, 0);
    }
}

void playTrack(MusicTrack& track, bool loop) {
    if (track.playback.voice != 0) {
        vqAudioPlay(track.playback.voice, loop ? 1 : 0);
    }
}

void stopTrack(MusicTrack& track) {
    if (track.playback.voice != 0) {
        vqAudioStop(track.playback.voice);
    }
}

bool isPlaying(const SoundClip& clip) {
    return clip.playback.voice != 0 && vqAudioIsPlaying(clip.playback.voice) != 0;
}

bool isPlaying(const MusicTrack& track) {
    return track.playback.voice != 0 && vqAudioIsPlaying(track.playback.voice) != 0;
}

bool audioIsSilent() {
    return vqAudioSilenceReason(nullptr, 0) != 0;
}

bool takeSilenceReason(std::string& reason) {
    AudioState& audio = state();
    constexpr int longest = 200;
    std::array<char, longest + 1> text{};
    if (audio.reasonTaken ||
        vqAudioSilenceReason(text.data(), static_cast<int>(text.size())) == 0) {
        return false;
    }
    audio.reasonTaken = true;
    reason = text.data();
    return true;
}

void setAllMuted(bool muted) {
    state().muted = muted;
    vqAudioSetMuted(muted ? 1 : 0);
}

bool allMuted() {
    return state().muted;
}

} // namespace vq::detail
