#include "engine/resources/ResourceManager.hpp"

#include "engine/core/LogManager.hpp"
#include "engine/resources/TextFileReader.hpp"
#include "engine/resources/detail/SpriteLoader.hpp"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace vq {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f');
}

} // namespace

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

int32_t ResourceManager::startUp() {
    if (isStarted()) {
        return -1;
    }
    sprites.clear();
    setStarted(true);
    return 0;
}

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
            SpriteFileResult read = readSpriteFile(*this, file, label, message);
            if (read.sprite != nullptr) {
                sprites.push_back(std::move(read.sprite));
                result = 0;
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

std::string ResourceManager::firstWord(const std::string& text) const {
    if (!isStarted()) {
        return "";
    }
    size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin])) {
        ++begin;
    }
    size_t end = begin;
    while (end < text.size() && !isBlank(text[end])) {
        ++end;
    }
    std::string word = text.substr(begin, end - begin);
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return word;
}

std::string ResourceManager::numberText(const std::string& text) const {
    const std::string word = firstWord(text);
    size_t digitsFrom = 0;
    if (word.size() >= 2 && word[0] == '#') {
        digitsFrom = 1;
    } else if (word.size() >= 3 && word.compare(0, 2, "0x") == 0) {
        digitsFrom = 2;
    }
    if (digitsFrom > 0) {
        for (size_t i = digitsFrom; i < word.size(); ++i) {
            if (!isHexDigit(word[i])) {
                return "";
            }
        }
        return "0x" + word.substr(digitsFrom);
    }
    if (word.empty()) {
        return "";
    }
    for (char c : word) {
        if (!isDecimalDigit(c)) {
            return "";
        }
    }
    return word;
}

int32_t ResourceManager::readInt(const std::string& text) const {
    const std::string number = numberText(text);
    if (number.empty()) {
        return -1;
    }
    // Only the leading decimal digits count, so the hexadecimal form reads as its leading 0.
    int64_t value = 0;
    for (char c : number) {
        if (!isDecimalDigit(c)) {
            break;
        }
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int32_t>::max()) {
            return -1;
        }
    }
    return static_cast<int32_t>(value);
}

uint64_t ResourceManager::readUnsigned(const std::string& text) const {
    const std::string number = numberText(text);
    if (number.empty()) {
        return readFailure;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(number.c_str(), &end, 0);
    const bool usedAll = end == number.c_str() + number.size();
    if (!usedAll || errno == ERANGE || value > 0xFFFFFFFFULL) {
        return readFailure;
    }
    return static_cast<uint64_t>(value);
}

} // namespace vq
