#include "tools/icongen/OwlIcon.hpp"

#include <cstdio>

// Writes the owl icon in every size into the icon-theme folder given as the only argument.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nivlet-icongen <icon theme folder>\n");
        return 2;
    }
    return nivlet::icongen::writeIcons(argv[1]) == 0 ? 0 : 1;
}
