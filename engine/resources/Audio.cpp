// The audio half of the resource store; the audio library itself is behind AudioAdapter.
#include "engine/resources/ResourceManager.hpp"

#include "engine/core/LogManager.hpp"
#include "engine/resources/detail/AudioAdapter.hpp"

namespace vq {

using detail::MusicTrackPtr;
using detail::SoundClipPtr;

namespace {

// The one log line of a game without sound, written by whichever load first opened the device.
void logSilence() {
    std::string reason;
    if (detail::takeSilenceReason(reason)) {
        LogManager::getInstance().writeLog("ResourceManager: no audio device opened (%s); the game "
                                           "runs silent",
                                           reason.c_str());
    }
}

} // namespace

// Complete only in this file. The deleters below have to stand after it, because delete needs the
// full type.
struct SoundRecord {
    SoundClipPtr clip;
    // Holds only until loadSound has its clip and sets the real label.
    std::string label = "UndefinedSound";
};

// Kept in a list of its own, so a sound and a piece of music may share a label.
struct MusicRecord {
    MusicTrackPtr track;
    std::string label = "undefinedMusic";
};

// Lets go of the clip before the record that holds it is deleted; a null record is left alone.
void AudioRecordDeleter::operator()(SoundRecord* record) const {
    if (record == nullptr) {
        return;
    }
    record->label.clear();
    record->clip.reset();
    delete record;
}

// Does for a track what the operator above does for a clip.
void AudioRecordDeleter::operator()(MusicRecord* record) const {
    if (record == nullptr) {
        return;
    }
    record->label.clear();
    record->track.reset();
    delete record;
}

// Called by shutDown. Both lists end up empty, so a second call finds nothing to do and all labels
// and places are free again.
void ResourceManager::releaseAudio() {
    // Each list is walked on its own, so any mix of sounds and tracks is released.
    for (MusicRecordPtr& record : music) {
        record.reset();
    }
    music.clear();
    for (SoundRecordPtr& record : sounds) {
        record.reset();
    }
    sounds.clear();
}

// Gives -1 when the list is full, the label is taken or no clip comes back. The record joins the
// list only once it has its clip, so a failed load changes nothing there and the label can be
// tried again.
int32_t ResourceManager::loadSound(const std::string& fileName, const std::string& label) {
    if (sounds.size() >= static_cast<size_t>(maxSounds) || getSound(label) != nullptr) {
        return -1;
    }
    SoundRecordPtr record(new SoundRecord);
    record->clip = detail::loadSoundClip(fileName);
    // Stands before the check for a clip, so the reason for silence is logged even when this load
    // fails.
    logSilence();
    if (record->clip == nullptr) {
        return -1;
    }
    record->label = label;
    sounds.push_back(std::move(record));
    return 0;
}

// Compares labels exactly, in loading order; loadSound refuses duplicates, so there is at most one
// match. The record stays owned by the list and is gone after releaseAudio.
SoundRecord* ResourceManager::getSound(const std::string& label) const {
    for (const SoundRecordPtr& record : sounds) {
        if (record->label == label) {
            return record.get();
        }
    }
    return nullptr;
}

// Follows the same steps as loadSound, but with the limit and the labels of the music list.
int32_t ResourceManager::loadMusic(const std::string& fileName, const std::string& label) {
    if (music.size() >= static_cast<size_t>(maxMusic) || getMusic(label) != nullptr) {
        return -1;
    }
    MusicRecordPtr record(new MusicRecord);
    record->track = detail::openMusicTrack(fileName);
    logSilence();
    if (record->track == nullptr) {
        return -1;
    }
    record->label = label;
    music.push_back(std::move(record));
    return 0;
}

MusicRecord* ResourceManager::getMusic(const std::string& label) const {
    for (const MusicRecordPtr& record : music) {
        if (record->label == label) {
            return record.get();
        }
    }
    return nullptr;
}

// An unknown label is passed over silently, without a log entry or a result to check.
void ResourceManager::playSound(const std::string& label) const {
    SoundRecord* record = getSound(label);
    if (record == nullptr || record->clip == nullptr) {
        return;
    }
    detail::playOnce(*record->clip);
}

void ResourceManager::playMusic(const std::string& label, bool loop) const {
    MusicRecord* record = getMusic(label);
    if (record == nullptr || record->track == nullptr) {
        return;
    }
    detail::playTrack(*record->track, loop);
}

// Needs the label of the track to stop; other tracks are not touched.
void ResourceManager::stopMusic(const std::string& label) const {
    MusicRecord* record = getMusic(label);
    if (record == nullptr || record->track == nullptr) {
        return;
    }
    detail::stopTrack(*record->track);
}

bool ResourceManager::isSoundPlaying(const std::string& label) const {
    const SoundRecord* record = getSound(label);
    // Each test guards the one after it, so the clip is reached only through a record that exists.
    // An unknown label counts as not playing.
    return record != nullptr && record->clip != nullptr && detail::isPlaying(*record->clip);
}

bool ResourceManager::isMusicPlaying(const std::string& label) const {
    const MusicRecord* record = getMusic(label);
    return record != nullptr && record->track != nullptr && detail::isPlaying(*record->track);
}

// The setting is handed to the audio adapter and not stored in the records; isMuted asks the
// adapter for it.
void ResourceManager::setMuted(bool muted) {
    detail::setAllMuted(muted);
}

bool ResourceManager::isMuted() const {
    return detail::allMuted();
}

bool ResourceManager::isAudioSilent() const {
    return detail::audioIsSilent();
}

// Forwards to the single ResourceManager, so a caller needs only the label.
void playSound(const std::string& label) {
    ResourceManager::getInstance().playSound(label);
}

} // namespace vq
