// The audio half of the resource store: the only resource code that sees the audio library.
#include "engine/resources/ResourceManager.hpp"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <filesystem>

namespace vq {

// The buffer is declared before the sound so that even an implicit destruction releases the
// sound first: a sound must never outlive the samples it plays.
struct SoundRecord {
    std::unique_ptr<sf::SoundBuffer> buffer;
    std::unique_ptr<sf::Sound> sound;
    std::string label = "UndefinedSound";
};

struct MusicRecord {
    std::unique_ptr<sf::Music> music;
    std::string label = "undefinedMusic";
};

namespace {

// SFML 2.5 never returns when asked to decode a folder, so only regular files are handed over.
bool isReadableFile(const std::string& fileName) {
    std::error_code error;
    return std::filesystem::is_regular_file(fileName, error);
}

// The calls below are the ones whose names or argument types differ between SFML 2 and 3.
bool loadBuffer(sf::SoundBuffer& buffer, const std::string& fileName) {
    return isReadableFile(fileName) && buffer.loadFromFile(fileName);
}

bool openMusic(sf::Music& music, const std::string& fileName) {
    return isReadableFile(fileName) && music.openFromFile(fileName);
}

void setLooping(sf::Sound& sound, bool loop) {
    sound.setLoop(loop);
}

void setLooping(sf::Music& music, bool loop) {
    music.setLoop(loop);
}

} // namespace

void AudioRecordDeleter::operator()(SoundRecord* record) const {
    if (record == nullptr) {
        return;
    }
    record->label.clear();
    record->sound.reset();
    record->buffer.reset();
    delete record;
}

void AudioRecordDeleter::operator()(MusicRecord* record) const {
    if (record == nullptr) {
        return;
    }
    record->label.clear();
    record->music.reset();
    delete record;
}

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

int32_t ResourceManager::loadSound(const std::string& fileName, const std::string& label) {
    if (sounds.size() >= static_cast<size_t>(maxSounds) || getSound(label) != nullptr) {
        return -1;
    }
    SoundRecordPtr record(new SoundRecord);
    record->buffer = std::make_unique<sf::SoundBuffer>();
    if (!loadBuffer(*record->buffer, fileName)) {
        return -1;
    }
    record->sound = std::make_unique<sf::Sound>(*record->buffer);
    record->label = label;
    sounds.push_back(std::move(record));
    return 0;
}

SoundRecord* ResourceManager::getSound(const std::string& label) const {
    for (const SoundRecordPtr& record : sounds) {
        if (record->label == label) {
            return record.get();
        }
    }
    return nullptr;
}

int32_t ResourceManager::loadMusic(const std::string& fileName, const std::string& label) {
    if (music.size() >= static_cast<size_t>(maxMusic) || getMusic(label) != nullptr) {
        return -1;
    }
    MusicRecordPtr record(new MusicRecord);
    record->music = std::make_unique<sf::Music>();
    if (!openMusic(*record->music, fileName)) {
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

void ResourceManager::playSound(const std::string& label) const {
    SoundRecord* record = getSound(label);
    if (record == nullptr || record->sound == nullptr) {
        return;
    }
    setLooping(*record->sound, false);
    record->sound->play();
}

void ResourceManager::playMusic(const std::string& label, bool loop) const {
    MusicRecord* record = getMusic(label);
    if (record == nullptr || record->music == nullptr) {
        return;
    }
    setLooping(*record->music, loop);
    record->music->play();
}

void ResourceManager::stopMusic(const std::string& label) const {
    MusicRecord* record = getMusic(label);
    if (record == nullptr || record->music == nullptr) {
        return;
    }
    record->music->stop();
}

bool ResourceManager::isSoundPlaying(const std::string& label) const {
    const SoundRecord* record = getSound(label);
    return record != nullptr && record->sound != nullptr &&
           record->sound->getStatus() == sf::SoundSource::Playing;
}

bool ResourceManager::isMusicPlaying(const std::string& label) const {
    const MusicRecord* record = getMusic(label);
    return record != nullptr && record->music != nullptr &&
           record->music->getStatus() == sf::SoundSource::Playing;
}

void playSound(const std::string& label) {
    ResourceManager::getInstance().playSound(label);
}

} // namespace vq
