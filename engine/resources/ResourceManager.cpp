/*
 * Keeps the loaded sprites under their labels and logs how each load went. startUp has to come
 * first: until then loadSprite gives -1 and getSprite null. The sprites stay owned by the list, so
 * a pointer from getSprite must not be used after shutDown.
 */
#include "engine/resources/ResourceManager.hpp"

#include "engine/core/LogManager.hpp"
#include "engine/resources/TextFileReader.hpp"
#include "engine/resources/detail/SpriteLoader.hpp"

namespace vq {

ResourceManager::ResourceManager() {
    setType("ResourceManager");
}

ResourceManager::~ResourceManager() {
    shutDown();
}

ResourceManager& ResourceManager::getInstance() {
    static ResourceManager instance;
    return instance;
}

// A second start gives -1 and leaves the loaded sprites alone.
int32_t ResourceManager::startUp() {
    if (isStarted()) {
        return -1;
    }
    sprites.clear();
    setStarted(true);
    return 0;
}

// Does not ask whether the manager is started, so the destructor can call it again after an
// earlier shut-down, when the lists are already empty.
void ResourceManager::shutDown() {
    sprites.clear();
    releaseAudio();
    setStarted(false);
}

int32_t ResourceManager::loadSprite(const std::string& fileName, const std::string& label) {
    if (!isStarted()) {
        return -1;
    }
    std::string message = "loading: " + label + " from: " + fileName + "\n";
    int32_t result = -1;

    // Limit and label are checked before the file is opened, so a refused load reads nothing.
    if (sprites.size() >= static_cast<size_t>(maxSprites)) {
        message += "load error: simaltainous sprite limit reached!";
    } else if (getSprite(label) != nullptr) {
        message += "load error: sprite with the label: \"" + label + "\" already exists!";
    } else {
        // Only a regular file is read: a folder never reads and a FIFO or device would block
        // the start of the game or never end.
        TextFileReader file;
        if (file.open(fileName) != TextFileReader::OpenResult::Opened) {
            message += "load error: asset file could not be loaded!";
        } else {
            detail::SpriteFileResult read = detail::readSpriteFile(file, label, message);
            if (read.sprite != nullptr) {
                sprites.push_back(std::move(read.sprite));
                result = 0;
                // Extra lines do not refuse the sprite: it is already stored and the result is 0,
                // so only the log tells of them.
                if (read.extraLines >= 1) {
                    message += "load error: more lines than neccesary, extra lines: " +
                               std::to_string(read.extraLines) +
                               " at line: " + std::to_string(read.lastRowLine) +
                               "!load completed with errors!";
                } else {
                    message += read.hadErrors ? "load completed with errors!" : "successful!";
                }
            }
        }
    }
    // Passed through "%s" because labels and file names may hold a percent sign, which would
    // otherwise be read as a format.
    LogManager::getInstance().writeLog("%s", message.c_str());
    return result;
}

const Sprite* ResourceManager::getSprite(const std::string& label) const {
    if (!isStarted()) {
        return nullptr;
    }
    for (const std::unique_ptr<Sprite>& sprite : sprites) {
        if (sprite->label == label) {
            return sprite.get();
        }
    }
    return nullptr;
}

} // namespace vq
