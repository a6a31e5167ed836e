#pragma once

#include <string>

namespace vq::detail {

// Opens a file for reading as a raw descriptor, in binary mode, not inherited by child
// processes, and without waiting when the path names a FIFO that has no writer. Returns the
// descriptor, or -1 with errno set: EISDIR for a folder where folders cannot be opened.
int openForReading(const std::string& path);

} // namespace vq::detail
