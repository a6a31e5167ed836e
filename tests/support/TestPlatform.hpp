#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace testsupport {

// What the test programs need from the system and do differently on Linux and Windows.

// Keeps the software GL driver loaded for the whole run where the leak checker needs it.
void pinSoftwareGlDriver();

// A new, empty folder under the system's temporary folder, its name starting with `prefix`;
// empty when none could be made.
std::filesystem::path makeTempFolder(const std::string& prefix);

// Makes `target` show what `source` holds: a symbolic link on Linux, a copy on Windows, where
// links need rights a player's account does not have.
void shareInto(const std::filesystem::path& source, const std::filesystem::path& target);

// `text` read in binary from a text file the engine wrote (its log, the self-test's results), with
// the system's line ends turned into line feeds: Windows writes CR LF, Linux line feeds alone.
std::string withLineFeeds(std::string text);

// Sets when the name `path` itself was last changed, to the second; a link is not followed.
// False when the system refused.
bool setChangedTime(const std::filesystem::path& path, std::chrono::system_clock::time_point time);

} // namespace testsupport
