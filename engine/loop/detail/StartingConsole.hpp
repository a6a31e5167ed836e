#pragma once

namespace vq::detail {

// Lets a program built without a console of its own (a Windows GUI program, so that no console
// window opens beside the game) print on the console it was started from, if any: standard
// output and error that lead nowhere are joined to that console. Output already redirected to a
// file or a pipe stays where it goes. Nothing to do where every program has its terminal.
void useStartingConsole();

} // namespace vq::detail
