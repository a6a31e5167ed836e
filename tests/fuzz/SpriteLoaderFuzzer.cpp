// Loads every input as a sprite file and checks what the store then holds.
#include "engine/display/Color.hpp"
#include "engine/resources/ResourceManager.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made on the first call and kept, so each input overwrites the same file and the scratch
    // folder is looked up once.
    static const std::filesystem::path file = fuzz::scratchFolder() / "input.sprite";
    fuzz::writeBytes(file, data, size);

    vq::ResourceManager& resources = vq::ResourceManager::getInstance();
    // The store starts and shuts down again within each call. The count check below relies on it:
    // with a sprite left from an earlier input, a refused load would not give 0.
    fuzz::require(resources.startUp() == 0, "the store starts");
    const int32_t result = resources.loadSprite(file.string(), "fuzz");
    const vq::Sprite* sprite = resources.getSprite("fuzz");
    // Ties the two answers together both ways: a refused load must leave nothing under the label,
    // and a load that says 0 must have stored the sprite.
    fuzz::require((result == 0) == (sprite != nullptr), "stored exactly when the load says 0");
    fuzz::require(resources.spriteCount() == (result == 0 ? 1 : 0), "at most the one sprite");
    if (sprite != nullptr) {
        fuzz::require(sprite->width >= 1 && sprite->height >= 1, "size at least 1 by 1");
        fuzz::require(sprite->slowdown >= 0, "slowdown not negative");
        fuzz::require(sprite->color >= -1 && sprite->color <= vq::Custom, "a known colour or -1");
        fuzz::require(sprite->frameCount == sprite->maxFrameCount, "every declared frame read");
        fuzz::require(sprite->frames.size() == static_cast<size_t>(sprite->frameCount),
                      "frame count matches the frames");
        // Both sides widen to size_t before the product, so a large width and height cannot
        // overflow a signed 32-bit multiplication.
        const size_t cells =
            static_cast<size_t>(sprite->width) * static_cast<size_t>(sprite->height);
        for (const vq::Frame& frame : sprite->frames) {
            fuzz::require(frame.getText().size() == cells, "frame holds width times height");
            fuzz::require(frame.getWidth() == sprite->width && frame.getHeight() == sprite->height,
                          "frame has the sprite's size");
        }
        // Every stored character came from the file, which is no bigger than the input.
        fuzz::require(cells * sprite->frames.size() <= size, "no more characters than the file");
    }
    resources.shutDown();
    return 0;
}
