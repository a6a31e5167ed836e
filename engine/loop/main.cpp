#include "engine/loop/GameEntry.hpp"

int main(int argc, char* argv[]) {
    return vq::runGame(argc, argv);
}
