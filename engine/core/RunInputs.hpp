#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vq {

/// The engine clock in nanoseconds: the one time game code reads (frame timing, timers, input
/// hold times, a game's own durations), so that a recorded run can be played back exactly. Only
/// differences between readings mean anything.
///
/// - In play it is the steady clock (vq::steadyNanos). While a run is recorded, every reading in
///   a frame is the one taken as the frame began, in whole milliseconds, so the record can hold
///   it.
/// - In a scripted run (`--script`, `--frames`) it starts at 0 and advances exactly
///   GameManager::targetFrameTimeMs (33 ms) per frame, and the loop does not sleep: a timer of
///   330 ms started at frame 0 fires at frame 10.
/// - In a replay it gives back the recorded readings.
int64_t engineNanos();

/// A seed for one of the game's random generators, drawn from the platform's random device in
/// play and written into the record of a recorded run; a replay gives back the recorded seed.
/// name says which generator it is for (letters, digits, '-', '_' and '.', at most 64
/// characters; anything else is replaced by '_'), so a replay can tell a game that draws its
/// seeds in another order. The game seeds its own generator with it, for example a vq::Random.
/// In a scripted run the seed is fixed by the name and the seeds drawn before it, so the run is
/// the same every time.
uint32_t drawSeed(const std::string& name);

/// A seed drawn from the engine clock rather than the random device, for games that seed from
/// the time; recorded and replayed as drawSeed is.
uint32_t drawClockSeed(const std::string& name);

/// A seed the game chose itself, for example one that follows from a seed the player gave:
/// written into the record as drawSeed's are, so a replay that is not given the player's seed
/// gets the same back. Returns seed, or the recorded one in a replay.
uint32_t keepSeed(const std::string& name, uint32_t seed);

/// Whether a result that is made outside the main thread (a worker thread's, a file read in the
/// background) is to be taken in this frame. Ask once per frame with ready, whether it is
/// finished now.
///
/// In play the answer is ready. In a recorded run the frame of a true answer is written into the
/// record under name. In a replay the answer is true exactly in the recorded frame, and wait is
/// called first so that the result is finished by then however slow the machine; it is false in
/// every other frame, ready or not. wait must block until the result is finished (a thread's
/// join, for example).
bool hasArrived(const std::string& name, bool ready, const std::function<void()>& wait);

/// A value the game read from outside its code (a file, the platform) that changes what it
/// shows, as text. In a recorded run it is written into the record whenever it differs from the
/// last text kept under name, so a game may pass what it reads every frame; in a replay the
/// recorded text as it stood at this frame comes back instead of text. Texts of up to 1200 bytes;
/// a longer one is not recorded, and runEngine says so.
///
/// \code
/// // The table on screen is the one the recorded run saw, not the one on disk today.
/// const std::string table = vq::keepText("scores", readWholeFile("scores.csv"));
/// \endcode
std::string keepText(const std::string& name, const std::string& text);

/// Whether the loop is playing a recorded run back: the game should then save nothing (no
/// scores, no settings), since the run was played and kept before.
bool isReplaying();

} // namespace vq
