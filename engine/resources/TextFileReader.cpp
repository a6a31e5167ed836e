/*
 * Serves lines from a file descriptor through one fixed buffer. After a successful open, nextLine
 * and skipLine consume the bytes between position and filled, and call fill when the two meet.
 * Both advance the same position, so skipLine carries on exactly where nextLine cut a line that
 * was too long. Once ended is set, nothing more is read until another open succeeds.
 */
#include "engine/resources/TextFileReader.hpp"

#include "engine/resources/detail/FileOpening.hpp"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace vq {

TextFileReader::~TextFileReader() {
    close();
}

void TextFileReader::close() {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
    // With position equal to filled and ended set, later line calls report the end instead of
    // reading a closed descriptor.
    position = 0;
    filled = 0;
    ended = true;
}

TextFileReader::OpenResult TextFileReader::open(const std::string& path) {
    close();
    lastError = 0;
    const int opened = detail::openForReading(path);
    if (opened < 0) {
        lastError = errno;
        if (lastError == EISDIR) {
            return OpenResult::NotRegular;
        }
        return lastError == ENOENT || lastError == ENOTDIR ? OpenResult::Missing
                                                           : OpenResult::Unreadable;
    }
    struct stat status {};
    if (::fstat(opened, &status) != 0) {
        // Saved before ::close, which may itself change errno.
        lastError = errno;
        ::close(opened);
        return OpenResult::Unreadable;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(opened);
        return OpenResult::NotRegular;
    }
    descriptor = opened;
    ended = false;
    return OpenResult::Opened;
}

bool TextFileReader::fill() {
    if (ended) {
        return false;
    }
    while (true) {
        const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
        if (count > 0) {
            position = 0;
            filled = static_cast<size_t>(count);
            return true;
        }
        // A signal came before any byte was read, so the read is repeated; any other error ends
        // the file.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        ended = true;
        return false;
    }
}

TextFileReader::LineResult TextFileReader::nextLine(std::string& line, size_t maxLength) {
    line.clear();
    bool readAnything = false;
    while (true) {
        if (position == filled && !fill()) {
            // A last line without a line feed still counts, while a final line feed adds no empty
            // line.
            return readAnything ? LineResult::Line : LineResult::End;
        }
        readAnything = true;
        const char* start = buffer.data() + position;
        const size_t available = filled - position;
        const void* found = std::memchr(start, '\n', available);
        const size_t length = found != nullptr
                                  ? static_cast<size_t>(static_cast<const char*>(found) - start)
                                  : available;
        // With maxLength 5 and 4 characters held, room is 2: one more character fits, two give
        // TooLong with 6 held.
        const size_t room = maxLength + 1 - line.size();
        if (length >= room) {
            line.append(start, room);
            position += room;
            return LineResult::TooLong;
        }
        line.append(start, length);
        position += length;
        if (found != nullptr) {
            ++position;
            return LineResult::Line;
        }
    }
}

bool TextFileReader::skipLine() {
    bool readAnything = false;
    while (true) {
        if (position == filled && !fill()) {
            return readAnything;
        }
        readAnything = true;
        const char* start = buffer.data() + position;
        const size_t available = filled - position;
        const void* found = std::memchr(start, '\n', available);
        if (found != nullptr) {
            position += static_cast<size_t>(static_cast<const char*>(found) - start) + 1;
            return true;
        }
        // No line feed in this piece, so it is dropped whole and the next one is read.
        position = filled;
    }
}

} // namespace vq
