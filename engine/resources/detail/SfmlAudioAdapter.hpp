#pragma once

#include <memory>
#include <string>

// The audio library behind the resource store. Every audio call whose form differs between SFML
// releases (sound construction, looping, status) and every workaround for one of them lives in
// SfmlAudioAdapter.cpp; no SFML type shows here.
namespace vq {

// A sound effect: its decoded samples and the one voice that plays them.
struct SoundClip;
// A music track, streamed from its file while it plays.
struct MusicTrack;

struct AudioDeleter {
    void operator()(SoundClip* clip) const;
    void operator()(MusicTrack* track) const;
};
using SoundClipPtr = std::unique_ptr<SoundClip, AudioDeleter>;
using MusicTrackPtr = std::unique_ptr<MusicTrack, AudioDeleter>;

// The whole file decoded into memory; none when it is not a readable sound file.
SoundClipPtr loadSoundClip(const std::string& fileName);
// The file opened for streaming; none when it is not a readable sound file.
MusicTrackPtr openMusicTrack(const std::string& fileName);

// Plays the clip once from its start, cutting off a play still running.
void playOnce(SoundClip& clip);
// Plays the track from its start, over and over when asked to loop.
void playTrack(MusicTrack& track, bool loop);
void stopTrack(MusicTrack& track);
bool isPlaying(const SoundClip& clip);
bool isPlaying(const MusicTrack& track);

} // namespace vq
