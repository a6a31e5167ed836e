#include "engine/core/FileTurn.hpp"

namespace vq {

// On the desktop every copy of the game works on the same file, so there is nothing to bring in
// or store, and the caller's own lock already keeps the copies apart.
FileTurn::FileTurn(const std::string& /*path*/, std::chrono::milliseconds /*wait*/) : turn(0) {}

FileTurn::~FileTurn() = default;

void FileTurn::refresh(const std::string& /*path*/) {}

} // namespace vq
