#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace vq {

/// Reads a text file line by line, only when it is a regular file and with a bound on every
/// line. A FIFO or a device in place of a file would block the open or never end, and one
/// endless line would grow without limit; this reader refuses the first and stops the second.
class TextFileReader {
public:
    /// How open went: Opened; Missing (the path names nothing); NotRegular (a folder, FIFO or
    /// device, closed again at once); Unreadable (any other failure, see openError).
    enum class OpenResult { Opened, Missing, NotRegular, Unreadable };
    /// What nextLine found: a Line; the End of the file; or a line TooLong for its bound.
    enum class LineResult { Line, End, TooLong };

    /// A reader with no file open.
    TextFileReader() = default;
    /// Closes the file.
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    /// Follows symlinks. The open never waits for a writer, and anything but a regular file is
    /// closed again at once. Missing covers a path that names nothing (ENOENT, ENOTDIR).
    OpenResult open(const std::string& path);
    /// The errno of the last failed open (0 after NotRegular).
    int openError() const { return lastError; }

    /// The next line without its line feed. A line longer than maxLength characters gives
    /// TooLong with its first maxLength + 1 characters in line; the rest of it is still unread,
    /// and skipLine passes over it. A read error ends the file like its end.
    LineResult nextLine(std::string& line, size_t maxLength);
    /// Passes over the rest of the current line, line feed included, without keeping it. False
    /// when nothing was left to read.
    bool skipLine();

private:
    bool fill();
    void close();

    int descriptor = -1;
    int lastError = 0;
    std::array<char, 8192> buffer{};
    size_t position = 0;
    size_t filled = 0;
    bool ended = false;
};

} // namespace vq
