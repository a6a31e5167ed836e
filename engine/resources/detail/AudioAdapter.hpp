#pragma once

#include <memory>
#include <string>

// The audio library behind the resource store: SFML on the desktop (AudioAdapter.cpp), Web Audio
// in the browser (AudioAdapterWeb.cpp and its script). Every call whose form differs between
// SFML releases, every workaround for one of them and the handling of a machine or browser
// where audio cannot play live behind these functions; no library type shows here.
namespace vq::detail {

// A sound effect: its decoded samples and the one voice that plays them.
struct SoundClip;
// A music track: on the desktop streamed from its file while it plays, in the browser decoded
// once into memory.
struct MusicTrack;

struct AudioDeleter {
    void operator()(SoundClip* clip) const;
    void operator()(MusicTrack* track) const;
};
using SoundClipPtr = std::unique_ptr<SoundClip, AudioDeleter>;
using MusicTrackPtr = std::unique_ptr<MusicTrack, AudioDeleter>;

// The whole file decoded into memory; none when it is not a readable sound file.
SoundClipPtr loadSoundClip(const std::string& fileName);
// The file opened for playing; none when it is not a readable sound file. Unlike a clip, a
// track whose file ends before its header says it does still opens.
MusicTrackPtr openMusicTrack(const std::string& fileName);

// Plays the clip once from its start, cutting off a play still running.
void playOnce(SoundClip& clip);
// Plays the track from its start, over and over when asked to loop.
void playTrack(MusicTrack& track, bool loop);
void stopTrack(MusicTrack& track);
// Whether a play started and has not ended or been stopped. A browser that has not let the page
// play sound yet plays on unheard, as if muted.
bool isPlaying(const SoundClip& clip);
bool isPlaying(const MusicTrack& track);

// The audio device is opened when the first clip or track is made (on the desktop again after
// every one was released). When it does not open, audio goes silent for the rest of the process:
// clips and tracks are still checked and made, but no further audio call reaches the library.
bool audioIsSilent();
// What the library said when no device opened, handed out once per process: true and the
// reason the first time it is asked after audio went silent, false before and ever after.
bool takeSilenceReason(std::string& reason);

// Sets every sound and track to no volume (true) or full volume; they keep playing unheard.
void setAllMuted(bool muted);
bool allMuted();

} // namespace vq::detail
