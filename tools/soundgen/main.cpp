#include "tools/soundgen/SoundSynth.hpp"

#include <cstdio>

// Writes the game's sounds into the folder given as the only argument.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nivlet-soundgen <output folder>\n");
        return 2;
    }
    return nivlet::soundgen::writeAllSounds(argv[1]) == 0 ? 0 : 1;
}
